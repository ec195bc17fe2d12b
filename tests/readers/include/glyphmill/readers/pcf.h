// glyphmill/readers/pcf.h - a second reader of PCF fonts (those X.org ships
// and those its bdftopcf compiles), written from the format alone, so that
// what the program reads through FreeType is checked against something else.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A font as the pixels each glyph sets, by glyph key: (x, y) in the font's
// cell, x from the pen's origin, y down from the font's top line.
struct ReferencePixels {
    std::map<uint32_t, std::vector<std::pair<int, int>>> glyphs;
};

// The glyphs of a whole PCF, by their encoding (byte 1 times 256 plus byte
// 2); false for one cut short or without the tables it needs.
bool ReadReferencePcf(const std::string& bytes, ReferencePixels& pixels);
