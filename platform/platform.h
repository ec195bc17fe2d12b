// platform/platform.h - the system's own thin layer over the DOS services:
// files, directories, keyboard, console and the end of the process.
#pragma once
#include <cstdint>
#include <string>

// Ends the process with the exit code.
[[noreturn]] void PlatformExit(int code);
// Writes "Runtime error N" to the console and ends the process with exit code N.
[[noreturn]] void PlatformRuntimeError(int code);
// Writes one line to the console (a pending Ctrl+Break ends the process first,
// with exit code 255).
void PlatformWriteLine(const std::string& text);

// Waits for a key: its character code, or 0 and then the scan code on the
// next call (a pending Ctrl+Break ends the process with exit code 255).
uint8_t PlatformReadKey();
// True when a key is waiting; the key stays waiting.
bool PlatformKeyWaiting();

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
