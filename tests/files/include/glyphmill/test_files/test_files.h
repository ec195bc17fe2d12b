// glyphmill/test_files/test_files.h - the host's files as the tests meet
// them: the calls of another table (the POSIX one, or a confined one),
// counted, with the room left on the disk and the right to write that a test
// may take away.
#pragma once
#include "glyphmill/files/files.h"

// Installs the table over the calls of below (which must outlive it), with
// everything as TestFilesReset leaves it.
void TestFilesInstall(const FileCalls& below);
// As much room as the disk has, writing allowed, the counts cleared.
void TestFilesReset();

// From now on the disk has this many bytes of room left: a write that would
// make files longer by more comes back short (or fails with ENOSPC when no
// byte fits), as on a full disk; writing over bytes a file already has needs
// no room. A negative count: as much as the disk has.
void TestFilesSetDiskRoom(long bytes);
// While on, the user may write nothing, as when running without write
// permission (tests run as root, for whom the permission bits refuse
// nothing): opening for writing, creating, truncating, renaming and removing
// fail with EACCES, and access() refuses W_OK.
void TestFilesRefuseWriting(bool refused);

// What the files have asked of the host since the last call: the write()
// calls and the bytes they wrote, the flushes to the disk (fsync), the files
// closed with data written (or cut) since their last flush, and the refreshes
// of the host's files. Clears the counts.
struct TestFileCalls {
    int writes;
    long bytesWritten;
    int flushes;
    int closedUnflushed;
    int refreshes;
};
TestFileCalls TestFilesTakeCalls();
