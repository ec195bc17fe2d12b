// glyphmill/text/utf8.h - UTF-8, one character at a time.
#pragma once
#ifndef GLYPHMILL_LINKS_TEXT
#error "glyphmill/text: only code that links the text module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>

// Reads the UTF-8 character at data[at] and moves at past it; false, with at
// unchanged, for a malformed or cut-off sequence.
bool Utf8Next(const uint8_t* data, size_t size, size_t& at, uint32_t& codePoint);
// Appends the code point as UTF-8 (one to four bytes).
void Utf8Append(std::string& out, uint32_t codePoint);
