// host/posix_files/posix_files.cpp - the table of file calls over the POSIX
// calls of the same names.
#include "glyphmill/posix_files/posix_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Locks, relocks or unlocks the whole file behind fd, as type is F_RDLCK, F_WRLCK or F_UNLCK, and
// returns fcntl's result: 0, or -1 with errno set. A read lock needs fd open for reading, a write
// lock needs it open for writing.
int LockWhole(int fd, short type)
{
    // The zeroing matters: l_start 0 with l_len 0 covers byte 0 to the end however far the file
    // grows, and the open-file-description commands fail with EINVAL unless l_pid is 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // The lock belongs to the open file description, not the process: closing another descriptor
    // of the same file does not drop it, and two separate opens in one process conflict. SETLK
    // does not wait, so a conflicting lock gives -1 at once.
    return fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace

// Constant data: ready before any other table is made from it.
constinit const FileCalls PosixFiles = {
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .close = [](int fd) { return ::close(fd); },
    .read = [](int fd, void* bytes, size_t count) { return ::read(fd, bytes, count); },
    .write = [](int fd, const void* bytes, size_t count) { return ::write(fd, bytes, count); },
    .lseek = [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); },
    .ftruncate = [](int fd, off_t size) { return ::ftruncate(fd, size); },
    .fsync = [](int fd) { return ::fsync(fd); },
    .fchown = [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
    .fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
    .lock = LockWhole,
    .stat = [](const char* path, struct stat* info) { return ::stat(path, info); },
    .lstat = [](const char* path, struct stat* info) { return ::lstat(path, info); },
    .fstatat = [](int dir, const char* name, struct stat* info,
                  int flags) { return ::fstatat(dir, name, info, flags); },
    .access = [](const char* path, int mode) { return ::access(path, mode); },
    .faccessat = [](int dir, const char* name, int mode,
                    int flags) { return ::faccessat(dir, name, mode, flags); },
    .opendir = [](const char* path) { return ::opendir(path); },
    .readdir = [](DIR* dir) { return ::readdir(dir); },
    .closedir = [](DIR* dir) { return ::closedir(dir); },
    .dirfd = [](DIR* dir) { return ::dirfd(dir); },
    .realpath = [](const char* path, char* resolved) { return ::realpath(path, resolved); },
    .rename = [](const char* from, const char* to) { return ::rename(from, to); },
    .unlink = [](const char* path) { return ::unlink(path); },
    .getcwd = [](char* buffer, size_t size) { return ::getcwd(buffer, size); },
    .refresh = [] {},  // the files are the host's own: always up to date
};
