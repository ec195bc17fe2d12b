// tests/files/test_files.cpp - the tests' table of file calls: another
// table's, counted, limited by a test's room on the disk and write access.
#include "glyphmill/test_files/test_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>

namespace {

struct TestFilesState {
    const FileCalls* below;
    FileCalls table;
    bool roomLimited;
    long room;
    bool writingRefused;
    TestFileCalls calls;
    std::set<int> unflushed;  // descriptors written or cut since their last flush
};
TestFilesState state = {};

int Refuse()
{
    errno = EACCES;
    return -1;
}

int Open(const char* path, int flags, mode_t mode)
{
    bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC));
    if (state.writingRefused && writing) return Refuse();
    return state.below->open(path, flags, mode);
}

int Close(int fd)
{
    if (state.unflushed.erase(fd) > 0) state.calls.closedUnflushed++;
    return state.below->close(fd);
}

ssize_t Write(int fd, const void* bytes, size_t count)
{
    state.calls.writes++;
    // Only what makes the file longer takes room. (The descriptors of every
    // table below are the host's own, so its size can be asked directly.)
    off_t at = 0, size = 0;
    struct stat info {};
    bool limited =
        state.roomLimited && (at = state.below->lseek(fd, 0, SEEK_CUR)) >= 0 && fstat(fd, &info) == 0;
    if (limited) {
        size = info.st_size;
        off_t fits = std::max<off_t>(size - at, 0) + state.room;
        if (fits <= 0) {
            errno = ENOSPC;
            return -1;
        }
        count = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(count), fits));
    }
    ssize_t put = state.below->write(fd, bytes, count);
    if (put > 0) {
        state.calls.bytesWritten += put;
        state.unflushed.insert(fd);
        if (limited) state.room -= std::max<off_t>(at + put - size, 0);
    }
    return put;
}

int Truncate(int fd, off_t size)
{
    state.unflushed.insert(fd);
    return state.below->ftruncate(fd, size);
}

int Flush(int fd)
{
    state.calls.flushes++;
    int result = state.below->fsync(fd);
    if (result == 0) state.unflushed.erase(fd);
    return result;
}

void Refresh()
{
    state.calls.refreshes++;
    state.below->refresh();
}

int Access(const char* path, int mode)
{
    if (state.writingRefused && (mode & W_OK)) return Refuse();
    return state.below->access(path, mode);
}

int AccessAt(int dir, const char* name, int mode, int flags)
{
    if (state.writingRefused && (mode & W_OK)) return Refuse();
    return state.below->faccessat(dir, name, mode, flags);
}

int Rename(const char* from, const char* to)
{
    if (state.writingRefused) return Refuse();
    return state.below->rename(from, to);
}

int Unlink(const char* path)
{
    if (state.writingRefused) return Refuse();
    return state.below->unlink(path);
}

}  // namespace

void TestFilesInstall(const FileCalls& below)
{
    state.below = &below;
    // Every call passes to the table below, but those that a test limits or
    // counts.
    state.table = below;
    state.table.open = Open;
    state.table.close = Close;
    state.table.write = Write;
    state.table.ftruncate = Truncate;
    state.table.fsync = Flush;
    state.table.access = Access;
    state.table.faccessat = AccessAt;
    state.table.rename = Rename;
    state.table.unlink = Unlink;
    state.table.refresh = Refresh;
    TestFilesReset();
    FilesInstall(state.table);
}

void TestFilesReset()
{
    state.roomLimited = false;
    state.room = 0;
    state.writingRefused = false;
    state.calls = {};
    state.unflushed.clear();
}

void TestFilesSetDiskRoom(long bytes)
{
    state.roomLimited = bytes >= 0;
    state.room = std::max(bytes, 0L);
}

void TestFilesRefuseWriting(bool refused)
{
    state.writingRefused = refused;
}

TestFileCalls TestFilesTakeCalls()
{
    TestFileCalls calls = state.calls;
    state.calls = {};
    return calls;
}
