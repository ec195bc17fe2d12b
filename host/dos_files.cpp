// host/dos_files.cpp - DOS file handles over POSIX descriptors: open, create,
// the replace-beside write (a hidden new file renamed over its target when
// complete) and, where the directory may not be written, the write in place
// that can put the earlier contents back.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "dos_internal.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/host/dos.h"

namespace {

// Like DOS's default FILES=20, less the five standard handles.
constexpr int MaxOpenFiles = 15;
constexpr int FirstHandle = 5;

enum class FileKind {
    Plain,
    Beside,   // written to tempPath, renamed over targetPath at close
    InPlace,  // written over its target, whose earlier bytes are kept until close
};

struct OpenFile {
    bool used;
    int fd;
    FileKind kind;
    std::string tempPath;       // beside: the host path written to
    std::string targetPath;     // beside and in place: the host path it replaces
    std::string targetName;     // beside and in place: the DOS name the target shows
    std::vector<char> earlier;  // in place: the target as it was
    off_t end;                  // in place: how far the new contents reach
    bool unflushed;             // written since the last flush to the disk
};

struct FileState {
    OpenFile files[MaxOpenFiles];
    bool simulatingFullDisk;  // the test hook: only bytesLeft more bytes fit
    long bytesLeft;
    unsigned tempCounter;
    DosFileCalls calls;  // what the files asked of the host since the last look
};
FileState state = {};

// --- The host's calls that change a file's contents ---
// Every write, flush and close of a file goes through these, and they count
// what they do, so that a test can see how a save reaches the disk.

ssize_t HostWrite(OpenFile& file, const void* bytes, size_t count)
{
    ssize_t put = write(file.fd, bytes, count);
    state.calls.writes++;
    if (put > 0) {
        state.calls.bytesWritten += put;
        file.unflushed = true;
    }
    return put;
}

ssize_t HostWriteAt(OpenFile& file, const void* bytes, size_t count, off_t at)
{
    ssize_t put = pwrite(file.fd, bytes, count, at);
    state.calls.writes++;
    if (put > 0) {
        state.calls.bytesWritten += put;
        file.unflushed = true;
    }
    return put;
}

int HostTruncate(OpenFile& file, off_t size)
{
    int result = ftruncate(file.fd, size);
    file.unflushed = true;
    return result;
}

int HostFlush(OpenFile& file)
{
    state.calls.flushes++;
    int result = fsync(file.fd);
    if (result == 0) file.unflushed = false;
    return result;
}

int HostCloseFile(OpenFile& file)
{
    if (file.unflushed) state.calls.closedUnflushed++;
    return close(file.fd);
}

// The DOS number for a failed host call. notFound is what a missing entry
// means where it happened (2 for the file itself, 3 for its directory).
int ErrorFromErrno(int error, int notFound)
{
    switch (error) {
    case ENOENT: return notFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DosErrorPathNotFound;
    case EMFILE:
    case ENFILE: return DosErrorTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return DosErrorShortWrite;
    case EROFS: return DosErrorWriteProtected;
    case EIO:
    case ENXIO:
    case ENODEV: return DosErrorNotReady;
    default: return DosErrorAccessDenied;
    }
}

int FreeSlot()
{
    for (int i = 0; i < MaxOpenFiles; ++i) {
        if (!state.files[i].used) return i;
    }
    return -1;
}

OpenFile* FileOf(int handle)
{
    int slot = handle - FirstHandle;
    if (slot < 0 || slot >= MaxOpenFiles || !state.files[slot].used) return nullptr;
    return &state.files[slot];
}

int Allocate(OpenFile file)
{
    int slot = FreeSlot();
    file.used = true;
    state.files[slot] = std::move(file);
    return slot + FirstHandle;
}

// Puts the earlier contents of a file written in place back, whole. Writing
// over bytes the file already had needs no room on most file systems, so
// this holds even when the new contents met a full disk.
int RestoreInPlace(OpenFile& file)
{
    size_t done = 0;
    while (done < file.earlier.size()) {
        ssize_t put = HostWriteAt(file, file.earlier.data() + done, file.earlier.size() - done,
                                  static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return ErrorFromErrno(put < 0 ? errno : ENOSPC, DosErrorAccessDenied);
        done += static_cast<size_t>(put);
    }
    if (HostTruncate(file, static_cast<off_t>(file.earlier.size())) != 0)
        return ErrorFromErrno(errno, DosErrorAccessDenied);
    if (HostFlush(file) != 0) return ErrorFromErrno(errno, DosErrorAccessDenied);
    return 0;
}

// Closes a file without completing it: a file beside its target is removed,
// a file written in place gets its earlier contents back.
void Abandon(OpenFile& file)
{
    if (file.kind == FileKind::InPlace) RestoreInPlace(file);
    HostCloseFile(file);
    if (file.kind == FileKind::Beside) unlink(file.tempPath.c_str());
    file = OpenFile{};
}

// The file a create writes: the existing regular file that the name
// matches, or a new file with the name as given.
struct WriteTarget {
    std::string hostPath;
    std::string dosName;  // as the directory shows it
    bool exists;
};

// Refuses directories, devices and files the user may not write.
int ResolveWriteTarget(const std::string& path, WriteTarget& target)
{
    ResolvedPath resolved;
    OperationListings listings;
    int error = ResolveDirectory(path, listings, resolved);
    if (error != 0) return error;
    std::string normalized;
    if (!NormalizeName(resolved.last, normalized)) return DosErrorPathNotFound;
    const DirectoryListing* listing = ListDirectory(listings, resolved.hostParts);
    if (listing == nullptr) return DosErrorPathNotFound;
    if (DosWritingRefused()) return DosErrorAccessDenied;
    const HostEntry* entry = FindEntry(*listing, normalized);
    target.exists = entry != nullptr;
    if (entry == nullptr) {
        target.hostPath = HostChild(resolved.hostParts, normalized);
        target.dosName = DosUpper(normalized);
        return 0;
    }
    if (DosAttributesOf(*listing, *entry) != DosAttrArchive) return DosErrorAccessDenied;
    target.hostPath = HostChild(resolved.hostParts, entry->hostName);
    target.dosName = entry->shortName;
    return 0;
}

// What both creates do first: the file to write, and a free handle for it.
int PrepareCreate(const std::string& path, WriteTarget& target)
{
    DosStart();
    int error = ResolveWriteTarget(path, target);
    if (error != 0) return error;
    return FreeSlot() < 0 ? DosErrorTooManyOpenFiles : 0;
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

// A lock on the whole file, held while the descriptor is open (the file's
// own, not the process's: no other descriptor's close releases it).
bool LockWhole(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Removes the temporary files of saves whose process has ended, in the
// directory (a host path ending in "/"). A file whose process id names a
// process that runs is kept, and so is one whose lock is still held: a save
// from another machine on a shared directory, or from another process
// namespace, where the id means another process.
void RemoveStaleTemporaries(const std::string& directory)
{
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return;
    int dirFd = dirfd(dir);
    while (dirent* item = readdir(dir)) {
        pid_t owner = 0;
        if (!TemporaryOwner(item->d_name, owner) || owner == getpid() || ProcessExists(owner)) continue;
        struct stat info {};
        if (fstatat(dirFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        std::string path = directory + item->d_name;
        // A file that this user may not read cannot be asked for its lock:
        // the process id decides alone.
        bool stale = true;
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            if (!LockWhole(fd, F_RDLCK)) stale = errno != EAGAIN && errno != EACCES;
            close(fd);
        }
        if (stale) unlink(path.c_str());
    }
    closedir(dir);
}

// A new file that replaces an old one keeps the old one's owner and group
// where the process may give them (root may; others only a group of theirs),
// then its permission bits (set last: a change of owner clears set-id bits).
void KeepOwnerAndMode(int fd, const struct stat& old)
{
    bool given = fchown(fd, old.st_uid, old.st_gid) == 0;
    if (!given) given = fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    (void)given;  // neither allowed: the new file stays the process's own
    fchmod(fd, old.st_mode & 07777);
}

// Opens the target itself for writing, after reading its contents into
// memory: used when no file can be made beside it.
int OpenInPlace(const WriteTarget& target, int& handle)
{
    int fd = open(target.hostPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno, DosErrorFileNotFound);
    OpenFile file{};
    file.fd = fd;
    file.kind = FileKind::InPlace;
    file.targetPath = target.hostPath;
    file.targetName = target.dosName;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = ErrorFromErrno(errno, DosErrorAccessDenied);
            close(fd);
            return error;
        }
        if (got == 0) break;
        file.earlier.insert(file.earlier.end(), buffer, buffer + got);
    }
    lseek(fd, 0, SEEK_SET);
    handle = Allocate(std::move(file));
    return 0;
}

}  // namespace

void DosFilesReset()
{
    for (OpenFile& file : state.files) {
        if (file.used) Abandon(file);
    }
    state = {};
}

int DosOpen(const std::string& path, DosAccess access, int& handle)
{
    DosStart();
    ResolvedPath resolved;
    OperationListings listings;
    int error = ResolveDirectory(path, listings, resolved);
    if (error != 0) return error;
    std::string normalized;
    if (!NormalizeName(resolved.last, normalized)) return DosErrorPathNotFound;
    const DirectoryListing* listing = ListDirectory(listings, resolved.hostParts);
    if (listing == nullptr) return DosErrorPathNotFound;
    const HostEntry* entry = FindEntry(*listing, normalized);
    if (entry == nullptr) return DosErrorFileNotFound;
    if (!(entry->attributes & DosAttrArchive)) return DosErrorAccessDenied;
    bool writing = access != DosAccess::Read;
    if (writing && (DosAttributesOf(*listing, *entry) & DosAttrReadOnly)) return DosErrorAccessDenied;
    if (FreeSlot() < 0) return DosErrorTooManyOpenFiles;
    int flags = access == DosAccess::Read ? O_RDONLY : access == DosAccess::Write ? O_WRONLY : O_RDWR;
    int fd = open(HostChild(resolved.hostParts, entry->hostName).c_str(), flags | O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno, DosErrorFileNotFound);
    OpenFile file{};
    file.fd = fd;
    handle = Allocate(std::move(file));
    return 0;
}

int DosCreate(const std::string& path, int& handle)
{
    WriteTarget target{};
    int error = PrepareCreate(path, target);
    if (error != 0) return error;
    int fd = open(target.hostPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return ErrorFromErrno(errno, DosErrorPathNotFound);
    OpenFile file{};
    file.fd = fd;
    handle = Allocate(std::move(file));
    return 0;
}

int DosCreateBeside(const std::string& path, int& handle)
{
    WriteTarget target{};
    int error = PrepareCreate(path, target);
    if (error != 0) return error;
    struct stat info {};
    if (target.exists) {
        // Replace what a symbolic link points to, not the link itself.
        std::vector<char> real(PATH_MAX + 1);
        if (realpath(target.hostPath.c_str(), real.data()) != nullptr) target.hostPath = real.data();
        if (stat(target.hostPath.c_str(), &info) != 0) return ErrorFromErrno(errno, DosErrorFileNotFound);
    }
    std::string directory = target.hostPath.substr(0, target.hostPath.rfind('/') + 1);
    RemoveStaleTemporaries(directory);
    // A hidden name of its own in the target's directory, so the rename at
    // the end replaces the target in one step.
    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = directory + TemporaryName(++state.tempCounter);
        fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno == EEXIST) continue;
        // A directory the user may not write, around a file the user may:
        // the file is written where it is.
        if (target.exists && (errno == EACCES || errno == EPERM)) return OpenInPlace(target, handle);
        return ErrorFromErrno(errno, DosErrorPathNotFound);
    }
    if (fd < 0) return DosErrorAccessDenied;
    // Where locks cannot be had (some network file systems), the process id
    // alone tells whether the file is still being written.
    LockWhole(fd, F_WRLCK);
    if (target.exists) KeepOwnerAndMode(fd, info);
    OpenFile file{};
    file.fd = fd;
    file.kind = FileKind::Beside;
    file.tempPath = temp;
    file.targetPath = target.hostPath;
    file.targetName = target.dosName;
    handle = Allocate(std::move(file));
    return 0;
}

int DosSeek(int handle, uint32_t position)
{
    DosStart();
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    if (lseek(file->fd, static_cast<off_t>(position), SEEK_SET) < 0)
        return ErrorFromErrno(errno, DosErrorAccessDenied);
    return 0;
}

int DosRead(int handle, void* buffer, int count, int& transferred)
{
    DosStart();
    transferred = 0;
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    if (file->kind == FileKind::InPlace) {
        // Like a new file: only what has been written so far is there.
        off_t at = lseek(file->fd, 0, SEEK_CUR);
        count = at >= file->end ? 0 : static_cast<int>(std::min<off_t>(count, file->end - at));
    }
    char* bytes = static_cast<char*>(buffer);
    while (transferred < count) {
        ssize_t got = read(file->fd, bytes + transferred, static_cast<size_t>(count - transferred));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ErrorFromErrno(errno, DosErrorAccessDenied);
        if (got == 0) break;
        transferred += static_cast<int>(got);
    }
    return 0;
}

int DosWrite(int handle, const void* buffer, int count, int& transferred)
{
    DosStart();
    transferred = 0;
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    int room = count;
    if (state.simulatingFullDisk) room = static_cast<int>(std::min<long>(count, state.bytesLeft));
    const char* bytes = static_cast<const char*>(buffer);
    while (transferred < room) {
        ssize_t put = HostWrite(*file, bytes + transferred, static_cast<size_t>(room - transferred));
        if (put < 0 && errno == EINTR) continue;
        // A full disk is a short count, not an error.
        if (put < 0 && (errno == ENOSPC || errno == EDQUOT)) break;
        if (put < 0) return ErrorFromErrno(errno, DosErrorAccessDenied);
        transferred += static_cast<int>(put);
    }
    if (state.simulatingFullDisk) state.bytesLeft -= transferred;
    if (file->kind == FileKind::InPlace) file->end = std::max(file->end, lseek(file->fd, 0, SEEK_CUR));
    return 0;
}

int DosClose(int handle)
{
    DosStart();
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    if (file->kind == FileKind::Plain) {
        OpenFile closing = std::move(*file);
        *file = OpenFile{};
        return HostCloseFile(closing) == 0 ? 0 : ErrorFromErrno(errno, DosErrorAccessDenied);
    }
    if (file->kind == FileKind::InPlace) {
        // The earlier contents stay in memory until the new ones are on disk.
        // The new contents went in one write (a save writes its file as one
        // block), so a process killed at any moment leaves the earlier file
        // or the new one; the cut to the new length comes after it.
        int error = 0;
        if (HostTruncate(*file, file->end) != 0 || HostFlush(*file) != 0)
            error = ErrorFromErrno(errno, DosErrorAccessDenied);
        if (error != 0) {
            Abandon(*file);
            return error;
        }
        OpenFile closing = std::move(*file);
        *file = OpenFile{};
        if (HostCloseFile(closing) != 0) return ErrorFromErrno(errno, DosErrorAccessDenied);
        BackendFileSaved(closing.targetPath, closing.targetName);
        return 0;
    }
    OpenFile closing = std::move(*file);
    *file = OpenFile{};
    // Complete on disk before it takes the target's place.
    int error = 0;
    if (HostFlush(closing) != 0) error = ErrorFromErrno(errno, DosErrorAccessDenied);
    if (HostCloseFile(closing) != 0 && error == 0) error = ErrorFromErrno(errno, DosErrorAccessDenied);
    if (error == 0 && rename(closing.tempPath.c_str(), closing.targetPath.c_str()) != 0) {
        error = ErrorFromErrno(errno, DosErrorPathNotFound);
    }
    if (error != 0) {
        unlink(closing.tempPath.c_str());
        return error;
    }
    std::string directory = closing.targetPath.substr(0, closing.targetPath.rfind('/') + 1);
    int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);  // the rename itself on disk; a failure here changes nothing we can mend
        close(dirFd);
    }
    BackendFileSaved(closing.targetPath, closing.targetName);
    return 0;
}

void DosDiscard(int handle)
{
    DosStart();
    OpenFile* file = FileOf(handle);
    if (file != nullptr) Abandon(*file);
}

DosFileCalls DosTakeFileCalls()
{
    DosFileCalls calls = state.calls;
    state.calls = {};
    return calls;
}

void DosSimulateDiskFull(long bytesLeft)
{
    DosStart();
    state.simulatingFullDisk = bytesLeft >= 0;
    state.bytesLeft = bytesLeft < 0 ? 0 : bytesLeft;
}
