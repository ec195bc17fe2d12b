// glyphmill/formats/text_layout.h - text laid out in the font's 8 x 8 cells, a character
// a cell: the picture of glyphmill-font's render and the web page's preview.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "glyphmill/formats/charset.h"
#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/sheet.h"

// The calculator's screen, in pixels and in whole 8 x 8 cells.
constexpr int LcdWidth = 131;
constexpr int LcdHeight = 64;
constexpr int LcdColumns = LcdWidth / 8;
constexpr int LcdRows = LcdHeight / 8;

struct TextCell {
    int column = 0;  // from 0, left to right
    int row = 0;     // from 0, top to bottom
    int code = -1;   // the character's code; -1 for a character the set lacks (an empty cell)
};

struct TextLayout {
    int columns = 0;  // cells across the widest row
    int rows = 0;     // rows, the empty ones included
    std::vector<TextCell> cells;
    std::vector<uint32_t> unknown;  // characters the set has no code for, each once, in order
    size_t leftOut = 0;             // characters past the last row allowed, not laid out
};

// Lays UTF-8 text out from the top-left cell, left to right. A line break
// (LF, CR LF or CR) starts the next row; a row is also ended before the
// character that would make it longer than wrapColumns (0: rows never
// wrap), and no more than maxRows rows are laid out (0: no limit). Each
// character's code is its code in the charset (under Raw its code point
// below 256); x followed by the combining macron is the calculator's one
// character. False for text that is not UTF-8.
bool LayOutText(const std::string& utf8, Charset charset, int wrapColumns, int maxRows, TextLayout& layout);

// The laid-out glyphs black on white in a picture of width x height font
// pixels (large enough for the layout's cells), each font pixel scale x scale.
GreyPicture PaintText(const FontGlyphs& font, const TextLayout& layout, int width, int height, int scale);
