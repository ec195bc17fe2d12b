// convert/font_tables.h - TrueType's table directory and a PCF's tables, checked against
// the file's length and the glyphs' sizes before FreeType reads them.
#pragma once
#ifndef GLYPHMILL_BUILDING_CONVERT
#error "font_tables.h is private to the convert module"
#endif
#include <cstddef>
#include <cstdint>

#include "glyphmill/formats/glyph.h"

// TrueType, OpenType and their collections: "\0\1\0\0", "true", "typ1", "OTTO", "ttcf".
bool IsSfnt(const uint8_t* data, size_t size);
// Every table that a font's directory lists lies within the file.
bool CheckSfntTables(const uint8_t* data, size_t size, FormatError& error);

bool IsPcf(const uint8_t* data, size_t size);  // starts "\1fcp"

struct PcfFacts {
    long long glyphs = 0;  // the glyphs in the file, by its metrics
};
// The tables within the file, one bitmap for each glyph's metrics, and the
// bitmaps' size at the padding that the format names equal to what the
// glyphs' boxes need at it and within the table.
bool ReadPcfTables(const uint8_t* data, size_t size, PcfFacts& facts, FormatError& error);
