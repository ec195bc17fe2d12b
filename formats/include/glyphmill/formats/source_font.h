// glyphmill/formats/source_font.h - fonts of other formats as their readers give them: any
// number of glyphs of any size, each with its number in the file, the
// Unicode characters it stands for and its picture placed in the font's
// coordinates; and the choice of one glyph per code.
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

// Every reader places its glyphs by one rule, so that one font gives one
// result whatever file it comes in: x runs to the right of the pen's origin,
// y down from the font's top line, which lies the font's ascent above the
// baseline. A glyph's box sits where its origin and its offsets from it say.
struct SourceGlyph {
    int64_t number = -1;  // glyph number: PSF order, BDF ENCODING, FreeType index; -1 for none
    std::vector<uint32_t> codePoints;
    // Sequences of two code points that the glyph stands for (a letter and a
    // combining mark, as a PSF table may name them), each SequenceKey(first, second).
    std::vector<int64_t> sequences;
    int64_t left = 0;  // the box's top-left pixel in the font's coordinates
    int64_t top = 0;
    int32_t width = 0;  // the box in pixels
    int32_t height = 0;
    size_t rowsAt = 0;  // where its rows start in the font's pixels
    bool empty = true;  // no set pixel at all
};

// What a BDF or PCF font says of itself, as its properties have it; which
// characters its glyph numbers stand for is worked out from these elsewhere.
struct FontFacts {
    bool declared = false;  // the format has these properties (BDF, PCF)
    std::string registry;   // CHARSET_REGISTRY, "ISO8859"
    std::string encoding;   // CHARSET_ENCODING, "2"
};

struct SourceFont {
    std::string format;  // "PSF1", "PSF2", "BDF 2.1", ...
    int width = 0;       // the font's cell in pixels
    int height = 0;
    bool hasUnicode = false;  // the glyphs' codePoints are Unicode characters
    FontFacts facts;
    std::vector<SourceGlyph> glyphs;
    // Every glyph's rows, one glyph after another: height rows of
    // SourceRowBytes(width) bytes each, the top bit leftmost, the bits past
    // the width clear. One buffer for all, not one a glyph.
    std::vector<uint8_t> pixels;
    long long fileGlyphs = -1;  // glyphs in the file when only some are in glyphs
};

// A two-code-point sequence as one key, apart from every single code point.
constexpr int64_t SequenceKey(uint32_t first, uint32_t second)
{
    return int64_t{1} << 42 | static_cast<int64_t>(first) << 21 | second;
}

// Gives glyph numbers 0..255 the characters of an 8-bit set (unicode[number],
// NoCharacter for none) in place of any they had; the font then has Unicode
// information.
void GiveNumbersCharacters(SourceFont& font, const int32_t unicode[256]);

size_t SourceRowBytes(int32_t width);
size_t SourceGlyphBytes(const SourceGlyph& glyph);
const uint8_t* SourceRows(const SourceFont& font, const SourceGlyph& glyph);
uint8_t* SourceRows(SourceFont& font, const SourceGlyph& glyph);
// Gives the glyph a clear box of width x height pixels whose top-left pixel
// lies at (left, top), its rows at the end of the font's pixels.
void SourceSetBox(SourceFont& font, SourceGlyph& glyph, int64_t left, int64_t top, int32_t width,
                  int32_t height);
// Sets pixel (x, y) of the box, counted from its top-left pixel; x < width, y < height.
void SourceSetPixel(SourceFont& font, SourceGlyph& glyph, int32_t x, int32_t y);
bool SourcePixel(const SourceFont& font, const SourceGlyph& glyph, int32_t x, int32_t y);

// How the codes find their glyphs.
struct ChoiceOptions {
    Charset charset = Charset::Hp48;  // the codes' characters; Raw: code c is glyph number c
    bool leftOut[256] = {};           // codes that get no glyph (not among those written)
};

struct SourceChoice {
    Charset used = Charset::Raw;  // Raw: codes took glyphs by number
    int32_t glyphOf[256];         // the code's glyph (an index into the font's glyphs), or -1
    int missing = 0;              // codes written that found no glyph
    // Some glyph of the font has set pixels, yet none of the 256 codes found
    // one that has: its glyphs stand for other characters (or numbers).
    bool noInkForCodes = false;
    uint32_t lowestCharacter = 0;  // the range of the font's characters, when it has any
    uint32_t highestCharacter = 0;
};
// One glyph a code: by character through Unicode when the font has Unicode
// information and charset is not Raw; otherwise code c is glyph number c.
// The first glyph found for a character wins, but for the second code of a
// character that the set holds twice, which takes the glyph of its direct
// code point (DirectCodeBase + code), else the character's second glyph,
// else its first; and for x with a macron, which takes the glyph of the
// sequence, else that of its single code point.
SourceChoice ChooseSourceGlyphs(const SourceFont& source, const ChoiceOptions& options);
