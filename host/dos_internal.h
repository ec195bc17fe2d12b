// host/dos_internal.h - what the parts of the DOS kernel share, private to
// host/dos_*.cpp: short names (dos_names.cpp), host directories as DOS shows
// them and path resolution (dos_paths.cpp), directory search (dos_search.cpp),
// file handles and the saves that replace a file when complete
// (dos_files.cpp), and the DOS names of a host path (dos_host_path.cpp).
// DosReset and DosSetRoot (dos.cpp) reset every part; the parts never call
// back up into it.
#pragma once
#ifndef GLYPHMILL_BUILDING_HOST
#error "dos_internal.h is private to the host module"
#endif
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// --- Short names and aliases (dos_names.cpp) ---

std::string DosUpper(std::string text);
// A character that a DOS short name may hold (bytes from 80h up are not: host
// names are UTF-8, whose bytes would read as other characters here).
bool IsShortNameChar(unsigned char c);
// True when the host name already is an 8.3 name, case aside.
bool IsValidShortName(const std::string& name);
// Reads a name as DOS does: base up to the first dot cut to 8 characters,
// extension cut to 3; the case is kept. False for an empty base, a second dot
// or a character DOS forbids.
bool NormalizeName(const std::string& given, std::string& normalized);
// The alias that a host name would take as the only one of its kind (~1).
std::string FirstAlias(const std::string& hostName);

// One entry of a host directory as DOS shows it.
struct HostEntry {
    std::string hostName;
    std::string shortName;
    uint8_t attributes;
};
// Gives every entry of a directory its short name, in any order they come:
// names that already are short names keep them (the first in byte order
// winning among names equal but for case), every other name then takes the
// lowest free alias number, in byte order of the host names.
void AssignShortNames(std::vector<HostEntry>& entries);

// --- Host directories and paths (dos_paths.cpp) ---

struct OperationListings;

// Reads the working directory once, before the first service does anything.
void DosStart();
// The paths' own state back to a fresh start: the current directory read
// again from the working directory. DosReset calls it, with the search's and
// the files'.
void DosPathsReset();
// Sets the host directory of C:\ (kept through resets), then DosPathsReset.
void DosPathsSetRoot(const std::string& hostDirectory);
// The host directory (an absolute path without "." or "..") as drive C:
// shows it: its host names from the root of C: down, and the short names each
// parent lists them under (a parent that cannot be listed: the name as it
// would show alone). 0; DosErrorPathNotFound when the directory is not under
// the root of C:; DosErrorPathTooLong when its DOS path would pass 255
// characters: the parts then stop above the first directory too deep.
int DosWalkHostDirectory(const std::string& hostDirectory, OperationListings& listings,
                         std::vector<std::string>& hostParts, std::vector<std::string>& dosParts);
// The same for a directory given by any host path (relative to the working
// directory): its links followed first; but where that form is too deep for
// a DOS path, the path as given, links kept and made absolute against the
// working directory as the shell names it ($PWD), is walked instead when it
// leads to the same directory and fits. DosErrorPathNotFound also when the
// path names no directory.
int DosWalkReachableDirectory(const std::string& path, OperationListings& listings,
                              std::vector<std::string>& hostParts, std::vector<std::string>& dosParts);
// "C:\A\B" for the parts A, B.
std::string DosPathOf(const std::vector<std::string>& dosParts);

// The host path of a directory given by its host names from the root of
// drive C: down.
std::string HostPath(const std::vector<std::string>& parts);
std::string HostChild(const std::vector<std::string>& parts, const std::string& name);

// A host directory listed once: its entries, in the order the host gives
// them, with their short names and attributes but for the read-only bit
// (which costs a system call per file and is asked for only where it is
// used). Symbolic links count as what they point to; broken ones are left
// out.
struct DirectoryListing {
    std::vector<std::string> hostParts;
    std::vector<HostEntry> entries;
};
// Lists the host directory at this host path (not under the root of drive
// C:, the host's own) as a DirectoryListing holds it; false when it cannot be
// read.
bool ListHostDirectory(const std::string& hostPath, std::vector<HostEntry>& entries);
// The listings that one operation has made, so that it lists no directory
// twice (a path such as "A\..\B" passes its first directory again).
struct OperationListings {
    std::deque<DirectoryListing> made;  // a deque: what was handed out stays in place
    bool refreshed = false;             // the file calls' refresh has come
};
// The listing of the directory, made at most once per operation; nullptr
// when the directory cannot be read. The operation's first listing asks the
// file calls to refresh the host's files first.
const DirectoryListing* ListDirectory(OperationListings& listings, const std::vector<std::string>& dirParts);
// The entry's whole attribute byte: a file that the user may not write, for
// want of permission or because its file system is mounted read-only, is
// read-only (01h). dirFd, when not -1, is the listed directory, open.
uint8_t DosAttributesOf(const DirectoryListing& listing, const HostEntry& entry, int dirFd = -1);
// The entry with this (normalized) short name, any case; nullptr if none.
const HostEntry* FindEntry(const DirectoryListing& listing, const std::string& normalized);

// Where a DOS path leads: the host directory that holds its last component,
// that directory's DOS components, and the last component as given.
struct ResolvedPath {
    std::vector<std::string> hostParts;
    std::vector<std::string> dosParts;
    std::string last;
};
// Walks every component of the path but the last, which is handed back as
// given. 0 or DosErrorPathNotFound.
int ResolveDirectory(const std::string& path, OperationListings& listings, ResolvedPath& resolved);

// --- Directory search and files (dos_search.cpp, dos_files.cpp) ---

// Their state back to a fresh start; called by DosReset (dos.cpp).
void DosSearchReset();
void DosFilesReset();
