// convert/files.h - glyphmill-font's files: an input read whole, an output
// written the way its kind of file wants, "-" for standard input or output.
#pragma once
#ifndef GLYPHMILL_BUILDING_CONVERT
#error "files.h is private to the convert module"
#endif
#include <cstdint>
#include <string>
#include <vector>

// Inputs are read up to this size; a larger one is no font.
constexpr size_t MaxInputBytes = 256u << 20;

// The whole file, or standard input to its end for "-". False with what is
// wrong ("unreadable: No such file or directory").
bool ReadInput(const std::string& path, std::vector<uint8_t>& bytes, std::string& what);

// Writes the bytes as cp(1) writes a file, so that OUT stays what it is:
// - "-": standard output;
// - a new name, or a regular file of one name: a temporary file of a short
//   name of its own beside it, renamed over it once complete; it takes the
//   earlier file's mode and, where the caller may give them, its owner and
//   group (a setuid or setgid bit only with the owner kept);
// - a regular file of several names, or one in a directory that cannot be
//   written: rewritten in place, its earlier bytes kept in memory and put
//   back when the write fails;
// - a symbolic link: what it leads to, by the same rules; the link stays
//   (one that leads nowhere is refused, as cp refuses it);
// - a character device, FIFO or socket: opened (connected) and written into,
//   never renamed over; a directory or block device is refused.
// On failure the file is left as it was and what names the cause.
bool WriteOutput(const std::string& path, const std::string& bytes, std::string& what);
