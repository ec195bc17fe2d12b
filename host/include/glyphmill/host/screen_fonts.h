// glyphmill/host/screen_fonts.h - the two text faces of the screen, as glyph data for
// host/graphics. The build compiles the font files in (cmake/screen_fonts.cmake):
// the body face is the 8x8 code page 437 ROM font, taken from console-data's
// 8x9 PSF1 file; the title face is the Hershey gothic font, from
// hershey-fonts-data's gothiceng.jhf, with a few accented letters composed.
#pragma once
#ifndef GLYPHMILL_LINKS_HOST
#error "glyphmill/host: only code that links the host module sees its headers"
#endif
#include <cstddef>
#include <cstdint>

// Row 0..7 (top to bottom) of the body face's glyph for a code page 437 code;
// bit 7 is the leftmost pixel.
uint8_t ScreenFontBodyRow(uint8_t code, int row);

// The gothic face in font units: x to the right, y downwards, the baseline
// at y = 9. A glyph is a run of points; a point that starts a stroke moves the
// pen there, every other point draws a line from the point before it.
struct GothicPoint {
    int x;
    int y;
    bool startsStroke;
};
struct GothicGlyph {
    bool present;  // false: the face has no glyph for the code
    int left;      // the glyph's origin; its advance is right - left
    int right;
    int first;  // index of its first point in ScreenFontGothicPoints()
    int count;
};

// The glyph for a code page 437 code: ASCII 32..127 from the file, and the
// composed letters \x82 (e acute), \x85 (a grave), \x8A (e grave), \x95 (o
// grave), \x97 (u grave), \xA0 (a acute), \xA2 (o acute), \xA3 (u acute).
// Other codes have no glyph.
const GothicGlyph& ScreenFontGothicGlyph(uint8_t code);
const GothicPoint* ScreenFontGothicPoints();
// The face's em: the smallest and the largest y of the file's glyphs (the
// tops and bottoms of brackets and bars), -16 and 16 for gothiceng.
int ScreenFontGothicTop();
int ScreenFontGothicBottom();
