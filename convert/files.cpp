// convert/files.cpp - reading an input whole and writing OUT as what it is:
// saved as the editor saves a file, or written into.
#include "files.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "glyphmill/files/files.h"
#include "glyphmill/files/safe_save.h"

namespace {

std::string Cause(int error)
{
    return std::string("cannot write: ") + std::strerror(error);
}

// Reads to the end with the reader given (the file calls' read(), or the
// host's for standard input); false with error set, or error 0 past the
// limit.
template <typename Reader>
bool ReadAll(Reader read, std::vector<uint8_t>& bytes, size_t limit, int& error)
{
    bytes.clear();
    uint8_t chunk[65536];
    for (;;) {
        ssize_t got = read(chunk, sizeof chunk);
        // A signal can interrupt a read before any byte arrives; that is no failure, so the read
        // is made again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0) return true;
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Checked after every chunk, so an endless stream ends here with at most one chunk held
        // beyond the limit. An input of exactly limit bytes passes.
        if (bytes.size() > limit) {
            // No errno value is 0, so 0 can mark the limit; ReadInput turns it into the "over 256
            // MiB" message.
            error = 0;
            return false;
        }
    }
}

// Writes everything with the writer given (write() or the save's); 0 or the
// errno value.
template <typename Writer>
int WriteAll(Writer write, const void* data, size_t size)
{
    const char* next = static_cast<const char*>(data);
    size_t done = 0;
    // A writer may take fewer bytes than it was offered: of 100000 bytes with 65536 taken, the
    // next call offers the 34464 left. With size 0 the writer is never called and the result is 0.
    while (done < size) {
        ssize_t written = write(next + done, size - done);
        if (written < 0 && errno == EINTR) continue;
        // A writer that takes nothing while bytes remain would keep this loop going for ever, so 0
        // counts as an I/O error.
        if (written <= 0) return written < 0 ? errno : EIO;
        done += static_cast<size_t>(written);
    }
    return 0;
}

int WriteAllTo(int fd, const void* data, size_t size)
{
    return WriteAll([fd](const void* bytes, size_t count) { return ::write(fd, bytes, count); }, data, size);
}

// A regular file or a new name, saved: "" or what went wrong.
std::string Save(const SafeSaveTarget& target, const std::string& bytes)
{
    SafeSave save;
    int error = SafeSaveStart(target, save);
    // Once the start has succeeded, exactly one of SafeSaveFinish and SafeSaveAbandon follows;
    // after a failed start neither is called.
    if (error == 0) {
        error = WriteAll([&save](const void* data, size_t count) { return SafeSaveWrite(save, data, count); },
                         bytes.data(), bytes.size());
        if (error == 0) {
            error = SafeSaveFinish(save);
        } else {
            SafeSaveAbandon(save);
        }
    }
    if (error == 0) return std::string();
    // SafeSaveTooMuchToKeep is the save's own code, so it is told apart before Cause hands the
    // number to strerror.
    std::string what = error == SafeSaveTooMuchToKeep
                           ? "cannot write: over 256 MiB to keep while it is rewritten in place"
                           : Cause(error);
    // Looked at only after the save has failed, and added to the first cause rather than put in
    // its place.
    if (save.restoreError != 0)
        what += std::string("; its earlier bytes could not be put back: ") + std::strerror(save.restoreError);
    return what;
}

// A character device, a FIFO (which waits for its reader) or a socket: not
// files that the host's file calls keep, written here directly.
bool WriteInto(const std::string& path, const struct stat& info, const std::string& bytes, std::string& what)
{
    int fd = -1;
    int error = 0;
    if (S_ISSOCK(info.st_mode)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must fit with its closing zero, hence >= and the size() + 1 copied below.
        if (path.size() >= sizeof address.sun_path) {
            what = "cannot write: the socket's path is too long to connect to";
            return false;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // The file's mode does not tell which type of socket listens there. Connecting with the
        // wrong type gives EPROTOTYPE, and the next type is tried on a new socket; any other error
        // ends the search, since another type would not cure it.
        for (int type : {SOCK_STREAM, SOCK_SEQPACKET, SOCK_DGRAM}) {
            fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
            // Kept before close, which may change errno.
            error = errno;
            close(fd);
            fd = -1;
            if (error != EPROTOTYPE) break;
        }
        if (fd < 0) {
            // error is still 0 when the very first socket() call failed; the cause is then in
            // errno.
            what = Cause(error != 0 ? error : errno);
            return false;
        }
    } else {
        // Neither O_CREAT nor O_TRUNC: the node exists already and is only written into. O_NOCTTY
        // keeps a terminal from becoming the process's controlling one.
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            what = Cause(errno);
            return false;
        }
    }
    error = WriteAllTo(fd, bytes.data(), bytes.size());
    // Some write errors show only at close. An earlier error is kept, being the first cause.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) what = Cause(error);
    return error == 0;
}

}  // namespace

bool ReadInput(const std::string& path, std::vector<uint8_t>& bytes, std::string& what)
{
    bool ok = false;
    int error = 0;
    if (path == "-") {
        ok = ReadAll([](void* chunk, size_t size) { return ::read(STDIN_FILENO, chunk, size); }, bytes,
                     MaxInputBytes, error);
    } else {
        const FileCalls& files = Files();
        int fd = files.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY, 0);
        if (fd < 0) {
            what = std::string("unreadable: ") + std::strerror(errno);
            return false;
        }
        ok = ReadAll([&files, fd](void* chunk, size_t size) { return files.read(fd, chunk, size); }, bytes,
                     MaxInputBytes, error);
        // The read's errno is already in error, so closing cannot disturb the message below.
        files.close(fd);
    }
    if (!ok)
        what = error == 0 ? "over 256 MiB: not a font" : std::string("unreadable: ") + std::strerror(error);
    return ok;
}

bool WriteOutput(const std::string& path, const std::string& bytes, std::string& what)
{
    if (path == "-") {
        int error = WriteAllTo(STDOUT_FILENO, bytes.data(), bytes.size());
        if (error != 0) what = Cause(error);
        return error == 0;
    }
    SafeSaveTarget target;
    // This comes first because the checks below and the save itself all work on the resolved
    // target, not on the path as given.
    int error = SafeSaveResolve(path, target);
    if (error != 0) {
        what = error == SafeSaveDanglingLink ? "cannot write: a symbolic link to a file that does not exist"
                                             : Cause(error);
        return false;
    }
    if (target.exists && S_ISDIR(target.info.st_mode)) {
        what = Cause(EISDIR);
        return false;
    }
    if (target.exists && S_ISBLK(target.info.st_mode)) {
        what = "cannot write: a block device (a disk) is never written";
        return false;
    }
    // Directories and block devices are gone by now, so this takes character devices, FIFOs and
    // sockets. Only regular files and new names go on to Save.
    if (target.exists && !S_ISREG(target.info.st_mode))
        return WriteInto(target.path, target.info, bytes, what);
    what = Save(target, bytes);
    return what.empty();
}
