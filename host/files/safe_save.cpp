// host/files/safe_save.cpp - a file replaced through a new file beside it, or
// rewritten in place with its earlier contents kept, as safe_save.h says.
#include "glyphmill/files/safe_save.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "glyphmill/files/files.h"

namespace {

unsigned temporaryCounter = 0;

// The directory of a path, with its trailing slash; "" for a bare name.
std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const char* OpenableDirectory(const std::string& directory)
{
    return directory.empty() ? "." : directory.c_str();
}

// --- The temporary files of saves ---
// A file written beside its target is named ".~gm<process id>-<n>.tmp" and
// holds a lock while it is open. A save that was killed leaves its file
// behind; the next save into that directory removes it.

constexpr char TemporaryPrefix[] = ".~gm";
constexpr char TemporarySuffix[] = ".tmp";

std::string TemporaryName(unsigned number)
{
    return TemporaryPrefix + std::to_string(getpid()) + "-" + std::to_string(number) + TemporarySuffix;
}

// The process id in a name of that form; false for any other name.
bool TemporaryOwner(const char* name, pid_t& owner)
{
    size_t length = std::strlen(name);
    size_t prefix = sizeof TemporaryPrefix - 1, suffix = sizeof TemporarySuffix - 1;
    if (length <= prefix + suffix || std::strncmp(name, TemporaryPrefix, prefix) != 0 ||
        std::strcmp(name + length - suffix, TemporarySuffix) != 0)
        return false;
    std::string middle(name + prefix, length - prefix - suffix);
    size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size() || dash > 9) return false;
    for (size_t i = 0; i < middle.size(); ++i) {
        if (i != dash && (middle[i] < '0' || middle[i] > '9')) return false;
    }
    owner = static_cast<pid_t>(std::strtol(middle.c_str(), nullptr, 10));
    return owner > 0;
}

bool ProcessExists(pid_t pid)
{
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Removes the temporary files of saves whose process has ended from the
// directory. A file whose process id names a process that runs is kept, and
// so is one whose lock is still held: a save from another machine on a
// shared directory, or from another process namespace, where the id means
// another process.
void RemoveStaleTemporaries(const std::string& directory)
{
    const FileCalls& files = Files();
    DIR* dir = files.opendir(OpenableDirectory(directory));
    if (dir == nullptr) return;
    int dirFd = files.dirfd(dir);
    while (dirent* item = files.readdir(dir)) {
        pid_t owner = 0;
        if (!TemporaryOwner(item->d_name, owner) || owner == getpid() || ProcessExists(owner)) continue;
        struct stat info {};
        if (files.fstatat(dirFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        std::string path = directory + item->d_name;
        // A file that this user may not read cannot be asked for its lock:
        // the process id decides alone.
        bool stale = true;
        int fd = files.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
        if (fd >= 0) {
            if (files.lock(fd, F_RDLCK) != 0) stale = errno != EAGAIN && errno != EACCES;
            files.close(fd);
        }
        if (stale) files.unlink(path.c_str());
    }
    files.closedir(dir);
}

// The earlier file's owner and group where the process may give them, then
// its permission bits (set last: a change of owner clears set-id bits), the
// set-id bits only with the owner. 0 or the errno value of the change of mode.
int KeepOwnerAndMode(int fd, const struct stat& earlier)
{
    const FileCalls& files = Files();
    bool owned = files.fchown(fd, earlier.st_uid, earlier.st_gid) == 0;
    // Not allowed: the group alone, one of the process's own; or neither,
    // and the file stays the process's.
    if (!owned) files.fchown(fd, static_cast<uid_t>(-1), earlier.st_gid);
    mode_t mode = earlier.st_mode & 07777;
    if (!owned) mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
    return files.fchmod(fd, mode) == 0 ? 0 : errno;
}

// Opens the target itself, after reading its contents into memory.
int StartInPlace(SafeSave& save)
{
    const FileCalls& files = Files();
    int fd = files.open(save.target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) return errno;
    char buffer[65536];
    for (;;) {
        ssize_t got = files.read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        int error = got < 0 ? errno : 0;
        if (got > 0 && save.earlier.size() + static_cast<size_t>(got) > SafeSaveMaxKept)
            error = SafeSaveTooMuchToKeep;
        if (error != 0) {
            files.close(fd);
            save.earlier = std::vector<char>();
            return error;
        }
        if (got == 0) break;
        save.earlier.insert(save.earlier.end(), buffer, buffer + got);
    }
    if (files.lseek(fd, 0, SEEK_SET) != 0) {
        int error = errno;
        files.close(fd);
        return error;
    }
    save.open = true;
    save.fd = fd;
    save.kind = SafeSaveKind::InPlace;
    save.end = 0;
    return 0;
}

// Puts the earlier contents of a file written in place back, whole. Writing
// over bytes the file already had needs no room on most file systems, so
// this holds even when the new contents met a full disk.
int RestoreInPlace(SafeSave& save)
{
    const FileCalls& files = Files();
    if (files.lseek(save.fd, 0, SEEK_SET) != 0) return errno;
    size_t done = 0;
    while (done < save.earlier.size()) {
        ssize_t put = files.write(save.fd, save.earlier.data() + done, save.earlier.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return put < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(put);
    }
    if (files.ftruncate(save.fd, static_cast<off_t>(save.earlier.size())) != 0) return errno;
    if (files.fsync(save.fd) != 0) return errno;
    return 0;
}

}  // namespace

int SafeSaveResolve(const std::string& path, SafeSaveTarget& target)
{
    const FileCalls& files = Files();
    target = SafeSaveTarget{};
    target.path = path;
    if (files.lstat(path.c_str(), &target.info) != 0) {
        if (errno != ENOENT) return errno;
        target.info = {};
        return 0;
    }
    target.exists = true;
    if (!S_ISLNK(target.info.st_mode)) return 0;
    // What the link leads to is replaced, not the link itself.
    std::vector<char> real(PATH_MAX + 1);
    if (files.realpath(path.c_str(), real.data()) == nullptr)
        return errno == ENOENT ? SafeSaveDanglingLink : errno;
    target.path = real.data();
    if (files.stat(target.path.c_str(), &target.info) != 0)
        return errno == ENOENT ? SafeSaveDanglingLink : errno;
    return 0;
}

int SafeSaveStart(const SafeSaveTarget& target, SafeSave& save)
{
    const FileCalls& files = Files();
    save = SafeSave{};
    save.target = target.path;
    if (target.exists && S_ISDIR(target.info.st_mode)) return EISDIR;
    if (target.exists && !S_ISREG(target.info.st_mode)) return EINVAL;
    // Every name of a file of several names sees the new contents.
    if (target.exists && target.info.st_nlink > 1) return StartInPlace(save);
    std::string directory = DirectoryOf(target.path);
    RemoveStaleTemporaries(directory);
    // A name of its own in the target's directory, so the rename at the end
    // replaces the target in one step; private until it has the earlier
    // file's owner and mode.
    int fd = -1;
    std::string temporary;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = directory + TemporaryName(++temporaryCounter);
        fd =
            files.open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, target.exists ? 0600 : 0666);
        if (fd >= 0 || errno == EEXIST) continue;
        // A directory the user may not write, around a file the user may:
        // the file is written where it is.
        if (target.exists && (errno == EACCES || errno == EPERM)) return StartInPlace(save);
        return errno;
    }
    if (fd < 0) return EEXIST;
    // Where locks cannot be had (some network file systems), the process id
    // alone tells whether the file is still being written.
    files.lock(fd, F_WRLCK);
    int error = target.exists ? KeepOwnerAndMode(fd, target.info) : 0;
    if (error != 0) {
        files.close(fd);
        files.unlink(temporary.c_str());
        return error;
    }
    save.open = true;
    save.fd = fd;
    save.kind = SafeSaveKind::Beside;
    save.temporary = temporary;
    return 0;
}

ssize_t SafeSaveWrite(SafeSave& save, const void* bytes, size_t count)
{
    const FileCalls& files = Files();
    ssize_t put = files.write(save.fd, bytes, count);
    if (put > 0 && save.kind == SafeSaveKind::InPlace) {
        int error = errno;
        save.end = std::max(save.end, files.lseek(save.fd, 0, SEEK_CUR));
        errno = error;
    }
    return put;
}

int SafeSaveFinish(SafeSave& save)
{
    const FileCalls& files = Files();
    if (save.kind == SafeSaveKind::InPlace) {
        // The earlier contents stay in memory until the new ones are on disk.
        if (files.ftruncate(save.fd, save.end) != 0 || files.fsync(save.fd) != 0) {
            int error = errno;
            SafeSaveAbandon(save);
            return error;
        }
        save.open = false;
        save.earlier = std::vector<char>();
        return files.close(save.fd) == 0 ? 0 : errno;
    }
    // Complete on disk before it takes the target's place.
    int error = 0;
    if (files.fsync(save.fd) != 0) error = errno;
    if (files.close(save.fd) != 0 && error == 0) error = errno;
    save.open = false;
    if (error == 0 && files.rename(save.temporary.c_str(), save.target.c_str()) != 0) error = errno;
    if (error != 0) {
        files.unlink(save.temporary.c_str());
        return error;
    }
    std::string directory = DirectoryOf(save.target);
    int dirFd = files.open(OpenableDirectory(directory), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        files.fsync(dirFd);  // the rename itself on disk; a failure here changes nothing we can mend
        files.close(dirFd);
    }
    return 0;
}

int SafeSaveAbandon(SafeSave& save)
{
    if (!save.open) return 0;
    const FileCalls& files = Files();
    save.open = false;
    if (save.kind == SafeSaveKind::InPlace) {
        save.restoreError = RestoreInPlace(save);
        files.close(save.fd);
        save.earlier = std::vector<char>();
        return save.restoreError;
    }
    files.close(save.fd);
    files.unlink(save.temporary.c_str());
    return 0;
}
