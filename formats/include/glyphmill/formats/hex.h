// glyphmill/formats/hex.h - GNU Unifont's .hex format: a line a glyph, its code point in
// hex, a colon, then its 16 rows as hex digits (the top bit of each row's
// first digit the leftmost pixel): 32 digits for 8 x 16, 64 for 16 x 16.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/source_font.h"

// The first line starts as a glyph's does: hex digits, a colon, a hex digit.
bool IsHex(const uint8_t* data, size_t size);

// Glyphs 8, 16, 24 or 32 pixels wide and 16 high; each stands for its code
// point and has it as its number. The font's top line lies above row 4
// (where Unifont's capitals start), rows 0 to 3 above it. Blank lines are
// skipped.
bool DecodeHex(const uint8_t* data, size_t size, SourceFont& font, FormatError& error);

// One line a code, for code point keys[code], in increasing order of code
// point (a code point that two codes share is written once, for the first):
// 8 x 16 glyphs with the 8 x 8 glyph in rows 4 to 11 (counting from 0), its
// top row on the top row of Unifont's capitals.
std::string EncodeHex(const FontGlyphs& font, const int32_t keys[256]);
