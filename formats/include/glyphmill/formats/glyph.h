// glyphmill/formats/glyph.h - one glyph and a font of 256 of them, as values: shared by the
// font store and by every reader and writer of font formats.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstdint>
#include <string>

// One character's picture: 8 columns of 8 cells, stored column by column, so
// cells[column - 1][row - 1] with column 1 leftmost and row 1 topmost. Writers
// store 0 (clear) or 1 (set); readers take any non-zero cell as set.
struct Glyph {
    uint8_t cells[8][8];
};
static_assert(sizeof(Glyph) == 64);

// The 256 glyphs of a font, by character code.
struct FontGlyphs {
    Glyph glyphs[256];
};

// Why a reader refused its input: a message for the user ("truncated at byte
// 1200", "unknown width 5") and, where one byte is to blame, its offset.
struct FormatError {
    std::string message;
    long long offset = -1;  // -1: no single byte
};
