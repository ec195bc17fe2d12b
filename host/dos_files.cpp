// host/dos_files.cpp - DOS file handles over the host's file calls: open,
// create, and the saves that replace a file only once they are complete
// (glyphmill/files/safe_save.h: a new file beside the target, or the target
// rewritten in place with its earlier contents kept).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos_internal.h"
#include "glyphmill/files/files.h"
#include "glyphmill/files/safe_save.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/host/dos.h"

namespace {

// Like DOS's default FILES=20, less the five standard handles.
constexpr int MaxOpenFiles = 15;
constexpr int FirstHandle = 5;

struct OpenFile {
    bool used;
    bool saving;             // made by DosCreateBeside: written through save
    int fd;                  // the others: the host file
    SafeSave save;           //
    std::string targetName;  // saving: the DOS name the target shows
};

struct FileState {
    OpenFile files[MaxOpenFiles];
};
FileState state = {};

int Descriptor(const OpenFile& file)
{
    return file.saving ? file.save.fd : file.fd;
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
    case EDQUOT: return IoErrorShortWrite;
    case EROFS: return IoErrorWriteProtected;
    case EIO:
    case ENXIO:
    case ENODEV: return IoErrorNotReady;
    default: return DosErrorAccessDenied;
    }
}

// The DOS number for a save that failed: a refusal of the save itself (a
// link to nothing, a file too large to keep while it is rewritten) denies
// access.
int ErrorOfSave(int error)
{
    return error < 0 ? DosErrorAccessDenied : ErrorFromErrno(error, DosErrorPathNotFound);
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

// A plain file just opened on fd (or the error of its open, with notFound
// for a missing file), given its handle.
int Opened(int fd, int notFound, int& handle)
{
    if (fd < 0) return ErrorFromErrno(errno, notFound);
    OpenFile file{};
    file.fd = fd;
    handle = Allocate(std::move(file));
    return 0;
}

// Closes a file without completing it: a save is abandoned.
void Abandon(OpenFile& file)
{
    if (file.saving) {
        SafeSaveAbandon(file.save);
    } else {
        Files().close(file.fd);
    }
    file = OpenFile{};
}

// The file a create writes: the existing regular file that the name
// matches, or a new file with the name as given.
struct WriteTarget {
    std::string hostPath;
    std::string dosName;  // as the directory shows it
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
    const HostEntry* entry = FindEntry(*listing, normalized);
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
    int fd = Files().open(HostChild(resolved.hostParts, entry->hostName).c_str(), flags | O_CLOEXEC, 0);
    return Opened(fd, DosErrorFileNotFound, handle);
}

int DosCreate(const std::string& path, int& handle)
{
    WriteTarget target{};
    int error = PrepareCreate(path, target);
    if (error != 0) return error;
    int fd = Files().open(target.hostPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return Opened(fd, DosErrorPathNotFound, handle);
}

int DosCreateBeside(const std::string& path, int& handle)
{
    WriteTarget target{};
    int error = PrepareCreate(path, target);
    if (error != 0) return error;
    SafeSaveTarget saveTarget;
    OpenFile file{};
    file.saving = true;
    file.targetName = target.dosName;
    error = SafeSaveResolve(target.hostPath, saveTarget);
    if (error == 0) error = SafeSaveStart(saveTarget, file.save);
    if (error != 0) return ErrorOfSave(error);
    handle = Allocate(std::move(file));
    return 0;
}

int DosSeek(int handle, uint32_t position)
{
    DosStart();
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    if (Files().lseek(Descriptor(*file), static_cast<off_t>(position), SEEK_SET) < 0)
        return ErrorFromErrno(errno, DosErrorAccessDenied);
    return 0;
}

int DosRead(int handle, void* buffer, int count, int& transferred)
{
    DosStart();
    transferred = 0;
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    const FileCalls& files = Files();
    int fd = Descriptor(*file);
    if (file->saving && file->save.kind == SafeSaveKind::InPlace) {
        // Like a new file: only what has been written so far is there.
        off_t at = files.lseek(fd, 0, SEEK_CUR);
        off_t end = file->save.end;
        count = at >= end ? 0 : static_cast<int>(std::min<off_t>(count, end - at));
    }
    char* bytes = static_cast<char*>(buffer);
    while (transferred < count) {
        ssize_t got = files.read(fd, bytes + transferred, static_cast<size_t>(count - transferred));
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
    const char* bytes = static_cast<const char*>(buffer);
    while (transferred < count) {
        const void* next = bytes + transferred;
        size_t left = static_cast<size_t>(count - transferred);
        ssize_t put =
            file->saving ? SafeSaveWrite(file->save, next, left) : Files().write(file->fd, next, left);
        if (put < 0 && errno == EINTR) continue;
        // A full disk is a short count, not an error.
        if (put == 0 || (put < 0 && (errno == ENOSPC || errno == EDQUOT))) break;
        if (put < 0) return ErrorFromErrno(errno, DosErrorAccessDenied);
        transferred += static_cast<int>(put);
    }
    return 0;
}

int DosClose(int handle)
{
    DosStart();
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    OpenFile closing = std::move(*file);
    *file = OpenFile{};
    if (!closing.saving)
        return Files().close(closing.fd) == 0 ? 0 : ErrorFromErrno(errno, DosErrorAccessDenied);
    int error = SafeSaveFinish(closing.save);
    if (error != 0) return ErrorOfSave(error);
    BackendFileSaved(closing.save.target, closing.targetName);
    return 0;
}

void DosDiscard(int handle)
{
    DosStart();
    OpenFile* file = FileOf(handle);
    if (file != nullptr) Abandon(*file);
}
