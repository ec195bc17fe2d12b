// convert/files.h - glyphmill-font's files: an input read whole, an output
// written the way its kind of file wants, "-" for standard input or output,
// through the installed file calls.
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

// Writes the bytes so that OUT stays what it is:
// - "-": standard output;
// - a new name, a regular file (of one name or several), or a symbolic link
//   to one: saved by the rules of glyphmill/files/safe_save.h, as the editor
//   saves (replaced through a file beside it, or rewritten in place; its
//   mode, owner and links kept; a link that leads nowhere is refused);
// - a character device, FIFO or socket: opened (connected) and written into,
//   never renamed over; a directory or block device is refused.
// On failure the file is left as it was and what names the cause.
bool WriteOutput(const std::string& path, const std::string& bytes, std::string& what);
