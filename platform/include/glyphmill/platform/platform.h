// glyphmill/platform/platform.h - the system's own thin layer over the DOS services:
// files, directories, keyboard, console and the end of the process.
#pragma once
#ifndef GLYPHMILL_LINKS_PLATFORM
#error "glyphmill/platform: only code that links the platform module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>

#include "glyphmill/host/io_error.h"

// Ends the process with the exit code.
[[noreturn]] void PlatformExit(int code);
// Writes one line to the console (a pending Ctrl+Break ends the process first,
// with exit code 255).
void PlatformWriteLine(const std::string& text);

// Waits for a key: its character code, or 0 and then the scan code on the
// next call (a pending Ctrl+Break ends the process with exit code 255).
uint8_t PlatformReadKey();
// True when a key is waiting; the key stays waiting.
bool PlatformKeyWaiting();

// The system's strings hold at most 255 characters.
constexpr std::size_t PlatformMaxString = 255;
// The system's upper-case rule: a..z become A..Z, every other code stays.
char PlatformUpperCase(uint8_t code);
// The text cut to PlatformMaxString characters.
std::string PlatformCutString(const std::string& text);
// A file's full name in a directory given the way PlatformCurrentDirectory
// gives it: the root "C:\" followed by the name ("C:\NOUVEAU.FNT"), or the
// directory, a backslash and the name ("C:\FONTES\NOUVEAU.FNT"); cut to
// PlatformMaxString characters.
std::string PlatformJoinPath(const std::string& directory, const std::string& name);

// The current directory of the current drive, "C:\" for a root, otherwise
// "C:\DIR\SUB" without a trailing backslash; at most 255 characters.
std::string PlatformCurrentDirectory();
// Changes the current directory by a name relative to it ("." and ".."
// included); returns 0 or the DOS error number.
int PlatformChangeDirectory(const std::string& name);
// Makes the drive with this letter current ("X:" with nothing after); false
// when the current drive afterwards is not the one asked for.
bool PlatformSelectDrive(char letter);

// Directory search: one entry, its short name as stored and its attribute byte.
struct PlatformFindEntry {
    std::string name;
    uint8_t attributes;
};
// False when nothing (more) matches; any failure ends the search.
bool PlatformFindFirst(const std::string& pattern, uint8_t attributeMask, PlatformFindEntry& entry);
bool PlatformFindNext(PlatformFindEntry& entry);

// Files, by handle. Each call returns 0, the DOS error number (2 file not
// found, 3 path not found or invalid name, 4 too many open files, 5 access
// denied) or the run-time I/O error (IoError: 100 short read, 101 short write
// or disk full, 150 write-protected, 152 drive not ready). Names are relative
// to the current directory unless they start with a drive or a backslash.

// Opens an existing file for reading and writing (so a read-only file fails
// with 5).
int PlatformOpenFileForReadingAndWriting(const std::string& name, int& handle);
// Opens an existing file for reading alone: a file the user may read but not
// write opens too.
int PlatformOpenFileForReading(const std::string& name, int& handle);
// Starts a replacement of the named file: the data goes to a new file beside
// it, which PlatformCloseFile puts in its place only when complete. Where no
// file can be made beside it (a directory the user may not write, holding a
// file the user may write), the file is written in place and its earlier
// bytes, kept in memory, are put back if the save does not complete. Until
// then, and after any failure, a file of that name holds what it held.
int PlatformCreateReplacement(const std::string& name, int& handle);
// Moves to an absolute byte position; the next read starts there.
int PlatformSeekFile(int handle, uint32_t position);
// Reads exactly count bytes; 100 when the file ends first.
int PlatformReadBlock(int handle, void* buffer, int count);
// Writes exactly count bytes; 101 when fewer fit (a full disk).
int PlatformWriteBlock(int handle, const void* buffer, int count);
// Closes the file, complete on disk; a replacement takes its target's place
// here (and on failure is removed, the target untouched).
int PlatformCloseFile(int handle);
// Closes a file after a failure: a replacement is removed, its target stays.
void PlatformAbandonFile(int handle);
