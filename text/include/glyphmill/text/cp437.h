// glyphmill/text/cp437.h - code page 437, the PC's own character set: its
// characters as Unicode, and texts to and from UTF-8.
#pragma once
#ifndef GLYPHMILL_LINKS_TEXT
#error "glyphmill/text: only code that links the text module sees its headers"
#endif
#include <cstdint>
#include <string>

// The character the PC shows for the code: its pictures for 00h..1Fh and 7Fh,
// ASCII for 20h..7Eh, the code page's letters, lines and symbols above.
uint32_t Cp437Unicode(uint8_t code);
// The code of a printable character (20h and above), or 0 when the code page
// has no such character.
uint8_t Cp437Byte(uint32_t codePoint);

// The code page 437 bytes of the characters of a UTF-8 text; characters that
// the code page lacks, control characters and malformed bytes are dropped.
std::string Cp437FromUtf8(const std::string& utf8);
// A code page 437 text as UTF-8. Control bytes (below 20h, and 7Fh) pass
// through as themselves, as a text console takes them.
std::string Cp437ToUtf8(const std::string& cp437);
