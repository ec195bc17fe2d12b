// glyphmill/host/cp437.h - code page 437 to and from UTF-8, for the backends'
// text input and console.
#pragma once
#ifndef GLYPHMILL_LINKS_HOST
#error "glyphmill/host: only code that links the host module sees its headers"
#endif
#include <cstdint>
#include <string>

// The code page 437 bytes of the characters of a UTF-8 text; characters that
// the code page lacks, control characters and malformed bytes are dropped.
std::string Cp437FromUtf8(const std::string& utf8);
// A code page 437 text as UTF-8. Control bytes (below 20h, and 7Fh) pass
// through as themselves, as a text console takes them.
std::string Cp437ToUtf8(const std::string& cp437);
