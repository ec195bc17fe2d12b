// glyphmill/host/dos.h - the DOS kernel as the system sees it, over the host file system.
//
// Drive C: is the host's root directory (or another, DosSetRoot); no other
// drive exists. Every name
// that crosses this seam is a DOS name in code page 437: short names of at
// most 8 characters, a dot and at most 3, in upper case. A host name that
// already is such a name (case aside) shows as itself in upper case; any other
// gets an alias such as MY_COO~1.FNT. Aliases are stable: the names of a
// directory are considered in byte order and numbered in that order.
//
// Paths may be absolute ("C:\A\B"), rooted ("\A\B") or relative ("A\B", "."
// and ".." included); each component is matched case-insensitively against the
// short names of its directory, after DOS's own cut of the base to 8
// characters and the extension to 3.
//
// Every procedure that can fail returns 0, a DOS error number (below) or a
// run-time I/O error. The host's files are reached through the installed
// file calls (glyphmill/files/files.h) alone.
#pragma once
#ifndef GLYPHMILL_LINKS_HOST
#error "glyphmill/host: only code that links the host module sees its headers"
#endif
#include <cstdint>
#include <string>

#include "glyphmill/host/io_error.h"

// DOS's own error numbers. A service may also fail with a run-time I/O error
// (glyphmill/host/io_error.h): a full disk or a device error.
enum DosError : int {
    DosErrorFileNotFound = 2,
    DosErrorPathNotFound = 3,  // also an invalid name
    DosErrorTooManyOpenFiles = 4,
    DosErrorAccessDenied = 5,
    DosErrorInvalidHandle = 6,
    DosErrorInvalidDrive = 15,
    DosErrorNoMoreFiles = 18,
    DosErrorPathTooLong = 206,  // a host directory whose DOS path would pass 255 characters
};

// Attribute bits of a directory entry.
constexpr uint8_t DosAttrReadOnly = 0x01;
constexpr uint8_t DosAttrHidden = 0x02;
constexpr uint8_t DosAttrSystem = 0x04;
constexpr uint8_t DosAttrVolume = 0x08;
constexpr uint8_t DosAttrDirectory = 0x10;
constexpr uint8_t DosAttrArchive = 0x20;

// Back to the state of a fresh start: every open file closed (a file being
// written beside its target is removed, a file written in place gets its
// earlier contents back), no search, current drive C: and its current
// directory the process's working directory. Called by the first DOS service
// that runs, and by tests after they chdir().
void DosReset();

// The DOS upper-case rule: a..z become A..Z, every other byte stays.
char DosUpper(char c);

// Makes a host directory the root of drive C: instead of the host's root, for
// a host whose own root holds nothing of the user's (the web page's drive is a
// directory of its own). Then resets as DosReset does: the current directory
// is the working directory when it lies under the new root, otherwise C:\.
// The root stays through later resets.
void DosSetRoot(const std::string& hostDirectory);
// The host path of the current directory of drive C:.
std::string DosCurrentHostDirectory();

// --- Drives and directories ---

// The current drive's letter: always 'C'.
char DosCurrentDrive();
// Makes the drive current if it exists (only C:); like DOS, it reports
// nothing: the caller compares DosCurrentDrive() with what it asked for.
void DosSelectDrive(char letter);
// The current directory of a drive: "C:\" for the root, otherwise "C:\DIR\SUB"
// (no trailing backslash), at most 255 characters. drive 0 is the current
// drive. DosErrorInvalidDrive for a drive that does not exist.
int DosGetCurrentDirectory(char drive, std::string& path);
// Changes the current directory. "X:" alone selects nothing and answers
// DosErrorInvalidDrive unless X is C. A missing directory, a file or an
// invalid name in the path gives DosErrorPathNotFound.
int DosChangeDirectory(const std::string& path);

// --- Directory search ---

struct DosFindEntry {
    std::string name;    // short name, at most 12 characters
    uint8_t attributes;  // DosAttr* bits
};
// Starts a search: the pattern is a path whose last component may hold the
// wildcards * and ? (DOS rules: each of base and extension is matched in its
// padded form, * fills the rest of its part with ?, "*.*" also matches names
// without a dot). Entries with the hidden, system or directory bit are
// returned only when the mask holds that bit. "." and ".." come first (a root
// has neither), then the entries in order of their short names.
// DosErrorNoMoreFiles when nothing matches, DosErrorPathNotFound for a bad
// directory.
int DosFindFirst(const std::string& pattern, uint8_t attributeMask, DosFindEntry& entry);
// The next entry of the search; DosErrorNoMoreFiles when there is none.
int DosFindNext(DosFindEntry& entry);

// --- Files ---

enum class DosAccess { Read, Write, ReadWrite };

// Opens an existing regular file. Asking for write access on a file that the
// user may not write (attribute 01h: no write permission, or a file system
// mounted read-only) gives DosErrorAccessDenied, as does a directory.
int DosOpen(const std::string& path, DosAccess access, int& handle);
// Creates a file, or empties an existing one, open for reading and writing.
int DosCreate(const std::string& path, int& handle);
// Starts a save of the target that replaces it only once it is complete, by
// the rules of glyphmill/files/safe_save.h: a new, empty file beside it
// (".~gm<process id>-<n>.tmp", locked while it is open, the temporary files
// of ended saves in that directory removed first), which DosClose renames
// over the target and DosDiscard removes; or, for a file of several names or
// one in a directory the user may not write, the target itself, its earlier
// contents kept in memory: the handle then reads only what has been written
// since, DosClose cuts the file to that, and DosDiscard (or a failed
// DosClose) puts the earlier contents back. The handle is open for reading
// and writing. Fails as DosCreate would for the target (bad path, invalid
// name, a target that is a directory or read-only, a new file in a directory
// the user may not write), and for a symbolic link that leads nowhere.
int DosCreateBeside(const std::string& path, int& handle);
// Moves the file pointer to an absolute byte position.
int DosSeek(int handle, uint32_t position);
// Reads up to count bytes; transferred is less than count only at the end
// of the file (or on an error).
int DosRead(int handle, void* buffer, int count, int& transferred);
// Writes up to count bytes; a full disk shows as transferred < count with no
// error, as on DOS.
int DosWrite(int handle, const void* buffer, int count, int& transferred);
// Closes the file; it is then complete on disk. A file made by
// DosCreateBeside is renamed over its target here (or, written in place, is
// complete), and the backend is told (BackendFileSaved); if that fails, the
// new file is removed (the earlier contents put back) and the target stays
// as it was.
int DosClose(int handle);
// Closes the file; a file made by DosCreateBeside is removed and its target
// left untouched (written in place: its earlier contents put back). Other
// files are closed as by DosClose.
void DosDiscard(int handle);

// --- Host paths ---

// How the system names a file given by its host path (absolute, or relative to
// the process's working directory): directory is the DOS path of the directory
// that holds it ("C:\" or "C:\DIR\SUB", each name the short name or alias its
// parent shows), name the file's own short name there (MY_COO~1.FNT for a long
// name). Symbolic links in the directory part are followed first; where that
// gives a DOS path longer than 255 characters, the directory as the path
// names it (its links kept, and against the working directory as the shell
// names it) is taken when its DOS path fits. Returns 0; DosErrorFileNotFound
// when the directory exists but holds no entry of that name (name is then
// empty; so is a path ending in "/", "." or ".."); DosErrorPathNotFound, both
// left empty, when the directory does not exist (or lies outside drive C:);
// DosErrorPathTooLong, both left empty, when no DOS path of 255 characters
// reaches it.
int DosNamesOfHostPath(const std::string& hostPath, std::string& directory, std::string& name);
