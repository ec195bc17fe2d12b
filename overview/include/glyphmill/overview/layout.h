// glyphmill/overview/layout.h - where the main screen puts its glyphs, its
// code box and its buttons, for the screen and for whatever checks it.
#pragma once
#ifndef GLYPHMILL_LINKS_OVERVIEW
#error "glyphmill/overview: only code that links the overview module sees its headers"
#endif

// The glyph grid: 32 columns by 8 rows of cells on a 25-pixel pitch, from
// x = 0 and y = 100. Glyph c sits in grid column c mod 32 and row c div 32;
// its 8 x 8 dots are 2 x 2 squares on a 3-pixel pitch, the dot of glyph
// column l and row k (1..8) from (25i + 3l - 2, 100 + 25j + 3k - 2).
constexpr int GlyphGridTop = 100;
constexpr int GlyphPitch = 25;
constexpr int GlyphGridColumns = 32;
constexpr int GlyphGridRows = 8;
constexpr int GlyphGridBottom = GlyphGridTop + GlyphGridRows * GlyphPitch;  // 300
constexpr int GlyphGridRight = GlyphGridColumns * GlyphPitch - 1;           // 799
constexpr int GlyphDotPitch = 3;

// The code box's frame, and the area inside it where the code is written.
constexpr int CodeBoxLeft = 380;
constexpr int CodeBoxTop = 400;
constexpr int CodeBoxRight = 420;
constexpr int CodeBoxBottom = 420;
constexpr int CodeDigitsLeft = 385;
constexpr int CodeDigitsTop = 405;
constexpr int CodeDigitsRight = 415;
constexpr int CodeDigitsBottom = 415;
// CurrentChar while the pointer rests on no glyph.
constexpr int NoGlyphCode = 120;

// The first unit of each main button on the button row, in the order of
// OverviewButtonLabels: the odd units, unit 0 left empty.
constexpr int OverviewButtonFirst[4] = {1, 3, 5, 7};
