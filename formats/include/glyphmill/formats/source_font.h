// glyphmill/formats/source_font.h - fonts of other formats as their readers give them: any
// number of glyphs of any size, each with its number in the file and the
// Unicode characters it stands for; and the choice of one glyph per code.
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

struct SourceGlyph {
    Glyph cell{};         // the top-left 8 x 8 of the font's cell
    bool cut = false;     // set pixels lie outside that 8 x 8
    bool empty = true;    // no set pixel at all
    int64_t number = -1;  // glyph number: PSF order, BDF ENCODING; -1 for none
    std::vector<uint32_t> codePoints;
};

struct SourceFont {
    std::string format;  // "PSF1", "PSF2", "BDF 2.1", ...
    int width = 0;       // the font's cell in pixels
    int height = 0;
    bool hasUnicode = false;  // the glyphs' codePoints are Unicode characters
    std::vector<SourceGlyph> glyphs;
    long long fileGlyphs = -1;  // glyphs in the file when only some are in glyphs
};

// Sets pixel (x, y) of the font's cell, x to the right and y down from its
// top-left corner: inside the 8 x 8 a cell, anywhere else a cut.
void SourceSetPixel(SourceGlyph& glyph, long long x, long long y);

struct SourceChoice {
    Charset used = Charset::Raw;  // Raw when the font has no Unicode information
    int cut = 0;                  // codes whose glyph lost set pixels outside the 8 x 8
    int missing = 0;              // codes with no glyph
    int set = 0;                  // codes whose glyph has a set cell
    bool inkOutside = false;      // some glyph of the font has set pixels, yet no code got one
};
// One glyph a code: under Raw (or for a font without Unicode information)
// code c is glyph number c; otherwise the glyph standing for the code's
// character. The first glyph found wins.
SourceChoice ChooseGlyphs(const SourceFont& source, Charset charset, FontGlyphs& font);
