// glyphmill/convert/input.h - a font file of any format, recognised by its content, as
// the 256 glyphs of a font; and PNG pictures to and from bytes.
#pragma once
#ifndef GLYPHMILL_LINKS_CONVERT
#error "glyphmill/convert: only code that links the convert module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "glyphmill/convert/charsets.h"
#include "glyphmill/formats/charset.h"
#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/formats/placement.h"
#include "glyphmill/formats/sheet.h"
#include "glyphmill/formats/source_font.h"

struct ReadOptions {
    Charset charset = Charset::Hp48;
    // What the glyph numbers of a font without Unicode information stand for:
    // a set's name, "raw" (nothing: codes take them by number), or empty for
    // the set that a BDF or PCF font declares (FindEightBitSet, GiveFontCharacters).
    std::string fromCharset;
    int sizePixels = 8;      // outlines are rendered at this many pixels an em
    bool leftOut[256] = {};  // codes not written: no glyph, and no say in the window
    bool byHand = false;     // the 8 x 8 window at (left, top), not the one found
    int64_t left = 0;
    int64_t top = 0;
};

struct InputFont {
    FontGlyphs glyphs{};
    std::string format;  // "HP48 binary object", "PSF2", "PCF (through FreeType)", ...
    std::string size;    // "layout 8/2048", "8 x 16 pixels", ...
    bool gzipped = false;
    bool isHp48 = false;  // a .fnt in either form: codes are the calculator's own
    Hp48Info hp48;
    bool isSheet = false;   // a PNG sheet: codes by place
    bool isSource = false;  // any other format: glyphs chosen and cut to the window
    bool throughFreeType = false;
    long long sourceGlyphs = 0;  // glyphs in the file, for the other formats
    bool sourceUnicode = false;
    FontFacts facts;              // what a BDF or PCF font says of its characters
    NumbersRead numbersRead;      // the set its glyph numbers were read as, for the other formats
    SourceChoice choice;          // how the codes got their glyphs, for the other formats
    Placement window;             // and the window they were cut to
    bool windowNotFound = false;  // the glyphs spread too far apart to search for the window
    bool hasGlyph[256];           // the code found a glyph in the file (always, for HP48 fonts and sheets)
    int64_t glyphNumber[256];     // its number there: the code itself, or the other format's glyph number
};

// Recognises the format by the first bytes ("HPHP48-" or "HPHP49-", "%%HP:"
// or "GROB", STARTFONT, the PSF magics, .hex lines, the PNG signature,
// gzip's), else hands the bytes to FreeType.
bool ReadFontBytes(const std::vector<uint8_t>& bytes, const ReadOptions& options, InputFont& font,
                   FormatError& error);

// A font through FreeType: bitmap strikes (PCF, BDF, TrueType and OpenType)
// or outlines rendered in black and white at options.sizePixels. Glyphs are
// placed from the pen's origin below the font's ascent: a PCF's, a strike's
// own line metrics (the same in a TrueType font with outlines and in a
// bitmap-only one), or the outlines' at the size.
bool ReadWithFreeType(const uint8_t* data, size_t size, const ReadOptions& options, SourceFont& font,
                      std::string& sizeText, FormatError& error);

// gzip's content: every member of the file, one after another, at most 64
// MiB in all; zero bytes may follow the last, nothing else.
bool Gunzip(const uint8_t* data, size_t size, std::vector<uint8_t>& out, FormatError& error);

bool IsPng(const uint8_t* data, size_t size);
bool DecodePng(const uint8_t* data, size_t size, GreyPicture& picture, FormatError& error);
bool EncodePng(const GreyPicture& picture, std::string& bytes);
