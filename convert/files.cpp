// convert/files.cpp - reading an input whole and writing OUT as what it is:
// replaced through a temporary file, rewritten in place, or written into.
#include "files.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string Cause(int error)
{
    return std::string("cannot write: ") + std::strerror(error);
}

// Reads to the end; false with error set, or error 0 past the limit.
bool ReadAll(int fd, std::vector<uint8_t>& bytes, size_t limit, int& error)
{
    bytes.clear();
    uint8_t chunk[65536];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0) return true;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > limit) {
            error = 0;
            return false;
        }
    }
}

bool WriteAll(int fd, const void* data, size_t size, int& error)
{
    const char* next = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t written = write(fd, next + done, size - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// The whole file becomes these bytes, from its start.
bool WriteFromStart(int fd, const void* data, size_t size, int& error)
{
    if (lseek(fd, 0, SEEK_SET) != 0) {
        error = errno;
        return false;
    }
    if (!WriteAll(fd, data, size, error)) return false;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 || fsync(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A new file of a short name of its own beside path (so that a name of 255
// bytes still has room), renamed over path once complete. noTemporary: the
// temporary file could not be made.
bool Replace(const std::string& path, const std::string& bytes, const struct stat* earlier, int& error,
             bool& noTemporary)
{
    std::string temporary = DirectoryOf(path) + ".glyphmill-XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = errno;
        noTemporary = true;
        return false;
    }
    mode_t mode;
    if (earlier != nullptr) {
        // The earlier owner and group where the caller may give them (as
        // root; or the group alone, one of the caller's own); a setuid or
        // setgid bit only goes with its owner.
        bool owned = fchown(fd, earlier->st_uid, earlier->st_gid) == 0;
        if (!owned && fchown(fd, static_cast<uid_t>(-1), earlier->st_gid) != 0) {
            // The file stays the caller's.
        }
        mode = earlier->st_mode & 07777;
        if (!owned) mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
    } else {
        // A new file gets the usual permissions, not mkstemp's private ones.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0;
    if (!ok) error = errno;
    ok = ok && WriteAll(fd, bytes.data(), bytes.size(), error);
    if (ok && fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) unlink(temporary.c_str());
    return ok;
}

// The file's own bytes rewritten, so that every name of it sees them; the
// earlier bytes are put back when that fails.
bool Rewrite(const std::string& path, const std::string& bytes, std::string& what)
{
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        what = Cause(errno);
        return false;
    }
    std::vector<uint8_t> earlier;
    int error = 0;
    if (!ReadAll(fd, earlier, MaxInputBytes, error)) {
        close(fd);
        what =
            error == 0 ? "cannot write: over 256 MiB to keep while it is rewritten in place" : Cause(error);
        return false;
    }
    bool ok = WriteFromStart(fd, bytes.data(), bytes.size(), error);
    if (!ok) {
        what = Cause(error);
        int again = 0;
        if (!WriteFromStart(fd, earlier.data(), earlier.size(), again))
            what += std::string("; its earlier bytes could not be put back: ") + std::strerror(again);
    }
    if (close(fd) != 0 && ok) {
        what = Cause(errno);
        ok = false;
    }
    return ok;
}

// A character device, a FIFO (which waits for its reader) or a socket.
bool WriteInto(const std::string& path, const struct stat& info, const std::string& bytes, std::string& what)
{
    int fd = -1;
    int error = 0;
    if (S_ISSOCK(info.st_mode)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            what = "cannot write: the socket's path is too long to connect to";
            return false;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        for (int type : {SOCK_STREAM, SOCK_SEQPACKET, SOCK_DGRAM}) {
            fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
            error = errno;
            close(fd);
            fd = -1;
            if (error != EPROTOTYPE) break;
        }
        if (fd < 0) {
            what = Cause(error != 0 ? error : errno);
            return false;
        }
    } else {
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            what = Cause(errno);
            return false;
        }
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size(), error);
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok) what = Cause(error);
    return ok;
}

}  // namespace

bool ReadInput(const std::string& path, std::vector<uint8_t>& bytes, std::string& what)
{
    int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        what = std::string("unreadable: ") + std::strerror(errno);
        return false;
    }
    int error = 0;
    bool ok = ReadAll(fd, bytes, MaxInputBytes, error);
    if (fd != STDIN_FILENO) close(fd);
    if (!ok)
        what = error == 0 ? "over 256 MiB: not a font" : std::string("unreadable: ") + std::strerror(error);
    return ok;
}

bool WriteOutput(const std::string& path, const std::string& bytes, std::string& what)
{
    int error = 0;
    if (path == "-") {
        if (WriteAll(STDOUT_FILENO, bytes.data(), bytes.size(), error)) return true;
        what = Cause(error);
        return false;
    }
    std::string target = path;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (real == nullptr) {
            what = errno == ENOENT ? "cannot write: a symbolic link to a file that does not exist"
                                   : Cause(errno);
            return false;
        }
        target = real;
        std::free(real);
    }
    bool noTemporary = false;
    if (stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            what = Cause(errno);
            return false;
        }
        if (Replace(target, bytes, nullptr, error, noTemporary)) return true;
        what = Cause(error);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        what = Cause(EISDIR);
        return false;
    }
    if (S_ISBLK(info.st_mode)) {
        what = "cannot write: a block device (a disk) is never written";
        return false;
    }
    if (!S_ISREG(info.st_mode)) return WriteInto(target, info, bytes, what);
    if (info.st_nlink > 1) return Rewrite(target, bytes, what);
    if (Replace(target, bytes, &info, error, noTemporary)) return true;
    // A directory closed to new files: the file itself may still be written.
    if (noTemporary && (error == EACCES || error == EPERM)) return Rewrite(target, bytes, what);
    what = Cause(error);
    return false;
}
