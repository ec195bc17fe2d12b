// glyphmill/files/safe_save.h - writing a file so that a failure, or the end
// of the process, at any moment leaves the earlier file or the new one whole:
// the one rule of the editor's saves and the converter's, over the installed
// file calls.
//
// - A new name, or a regular file of one name: a new file beside it, named
//   ".~gm<process id>-<n>.tmp" and locked while it is open, is written, flushed
//   to the disk, renamed over the target, and the directory flushed. The
//   temporary files that saves of ended processes left in that directory are
//   removed first (a file is kept while its process runs or its lock is held).
//   It takes the earlier file's owner and group where the process may give
//   them (root; others only a group of their own), then its permission bits;
//   a setuid or setgid bit only goes with the owner kept. A new name gets
//   0666 less the umask.
// - A regular file of several names, or one in a directory where no new file
//   may be made: rewritten in place, so that every name sees the new bytes.
//   Its earlier contents are kept in memory until the new ones are on disk,
//   and put back when the save does not complete. A save that writes its
//   whole contents in one write leaves the earlier file or the new one even
//   when the process is killed: the cut to the new length comes after.
// - A symbolic link: what it leads to, by the same rules; the link stays. A
//   link that leads to nothing is refused.
#pragma once
#ifndef GLYPHMILL_LINKS_FILES
#error "glyphmill/files: only code that links the files module sees its headers"
#endif
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// A file rewritten in place keeps at most this much of its earlier contents.
constexpr size_t SafeSaveMaxKept = 256u << 20;

// The failures of a save that are no failure of a host call (which give
// their errno value, always above 0).
enum SafeSaveRefusal : int {
    SafeSaveDanglingLink = -1,   // a symbolic link that leads to no file
    SafeSaveTooMuchToKeep = -2,  // rewritten in place, its earlier contents pass SafeSaveMaxKept
};

// Where a save of a path lands.
struct SafeSaveTarget {
    std::string path;  // the path given, or what its symbolic link leads to
    bool exists;
    struct stat info;  // when it exists
};
// 0, an errno value, or SafeSaveDanglingLink.
int SafeSaveResolve(const std::string& path, SafeSaveTarget& target);

enum class SafeSaveKind { Beside, InPlace };

// A save under way.
struct SafeSave {
    bool open;
    int fd;  // the file being written, open for reading and writing
    SafeSaveKind kind;
    std::string target;
    std::string temporary;      // beside: the file written
    std::vector<char> earlier;  // in place: the target's contents before the save
    off_t end;                  // in place: how far the new contents reach
    int restoreError;           // in place: why the earlier contents could not be put back
};

// Starts a save of a new name or a regular file (as SafeSaveResolve gave
// it): the file to write is open from its start, empty. 0, an errno value
// (EISDIR for a directory, EINVAL for another kind of file), or
// SafeSaveTooMuchToKeep.
int SafeSaveStart(const SafeSaveTarget& target, SafeSave& save);
// One write of the bytes at the file's position; what write() returns.
ssize_t SafeSaveWrite(SafeSave& save, const void* bytes, size_t count);
// Completes the save: the new contents take the target's place. On failure
// (an errno value) the save is abandoned as SafeSaveAbandon does.
int SafeSaveFinish(SafeSave& save);
// Ends the save without completing it: the file beside is removed, a file
// written in place gets its earlier contents back. 0, or the errno value of
// a restore that failed (also left in restoreError).
int SafeSaveAbandon(SafeSave& save);
