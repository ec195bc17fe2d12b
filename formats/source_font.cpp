// formats/source_font.cpp - other formats' glyph pictures, and picking one glyph
// for each code.
#include "glyphmill/formats/source_font.h"

#include <algorithm>
#include <utility>

// Keeps glyph pictures of varying sizes as packed rows in one shared pixel buffer, and picks a
// glyph for each of the 256 codes. A glyph holds only its box and the offset of its rows, so
// SourceSetBox has to reserve the rows before SourceSetPixel draws in them. ChooseSourceGlyphs
// then matches glyphs to codes, by character or by number, and gives indexes into the font's
// glyphs.
size_t SourceRowBytes(int32_t width)
{
    return (static_cast<size_t>(width) + 7) / 8;
}

size_t SourceGlyphBytes(const SourceGlyph& glyph)
{
    return SourceRowBytes(glyph.width) * static_cast<size_t>(glyph.height);
}

// The pointer holds only until the pixel buffer grows, as the next SourceSetBox may move it; the
// stored offset stays good.
const uint8_t* SourceRows(const SourceFont& font, const SourceGlyph& glyph)
{
    return font.pixels.data() + glyph.rowsAt;
}

uint8_t* SourceRows(SourceFont& font, const SourceGlyph& glyph)
{
    return font.pixels.data() + glyph.rowsAt;
}

void SourceSetBox(SourceFont& font, SourceGlyph& glyph, int64_t left, int64_t top, int32_t width,
                  int32_t height)
{
    glyph.left = left;
    glyph.top = top;
    glyph.width = width;
    glyph.height = height;
    glyph.rowsAt = font.pixels.size();
    glyph.empty = true;
    // The glyph's size fields must be set by now, since they give the number of bytes. The new
    // rows go at the buffer's end, all clear, which is why empty starts out true.
    font.pixels.resize(font.pixels.size() + SourceGlyphBytes(glyph), 0);
}

void SourceSetPixel(SourceFont& font, SourceGlyph& glyph, int32_t x, int32_t y)
{
    // The pixel must lie inside the box, as nothing is checked here. Pixel x = 10 is in the row's
    // byte 1, under the bit 0x80 >> 2 = 0x20.
    uint8_t& b = SourceRows(
        font, glyph)[static_cast<size_t>(y) * SourceRowBytes(glyph.width) + static_cast<size_t>(x) / 8];
    b = static_cast<uint8_t>(b | (0x80 >> (x % 8)));
    glyph.empty = false;
}

bool SourcePixel(const SourceFont& font, const SourceGlyph& glyph, int32_t x, int32_t y)
{
    size_t at = static_cast<size_t>(y) * SourceRowBytes(glyph.width) + static_cast<size_t>(x) / 8;
    return (SourceRows(font, glyph)[at] & (0x80 >> (x % 8))) != 0;
}

SourceChoice ChooseSourceGlyphs(const SourceFont& source, const ChoiceOptions& options)
{
    SourceChoice choice;
    // Matching by character needs a target charset and a source of characters: the font's own
    // Unicode table or, failing that, a charset to read its glyph numbers in. Otherwise a glyph's
    // number is taken as the code itself.
    bool byCharacter =
        options.charset != Charset::Raw && (source.hasUnicode || options.fromCharset != Charset::Raw);
    choice.used = byCharacter ? options.charset : Charset::Raw;
    choice.numbersAsCharacters = byCharacter && !source.hasUnicode;
    // (key, glyph) pairs in order, so that the first glyph of a key comes first.
    std::vector<std::pair<int64_t, int32_t>> byKey;
    byKey.reserve(source.glyphs.size());
    bool anyInk = false;
    bool anyCharacter = false;
    for (size_t i = 0; i < source.glyphs.size(); ++i) {
        const SourceGlyph& glyph = source.glyphs[i];
        anyInk = anyInk || !glyph.empty;
        int32_t index = static_cast<int32_t>(i);
        if (!byCharacter) {
            if (glyph.number >= 0) byKey.push_back({glyph.number, index});
            continue;
        }
        auto add = [&](uint32_t codePoint) {
            byKey.push_back({codePoint, index});
            // The first character sets both ends of the range, so the fields' initial values do
            // not matter.
            choice.lowestCharacter = anyCharacter ? std::min(choice.lowestCharacter, codePoint) : codePoint;
            choice.highestCharacter = anyCharacter ? std::max(choice.highestCharacter, codePoint) : codePoint;
            anyCharacter = true;
        };
        if (source.hasUnicode) {
            for (uint32_t codePoint : glyph.codePoints) add(codePoint);
        } else if (glyph.number >= 0 && glyph.number < 256) {
            int32_t codePoint = CharsetUnicode(options.fromCharset, static_cast<int>(glyph.number));
            if (codePoint != NoCharacter) add(static_cast<uint32_t>(codePoint));
        }
    }
    std::sort(byKey.begin(), byKey.end());
    bool codeInk = false;
    for (int code = 0; code < 256; ++code) {
        int64_t key = byCharacter ? CharsetUnicode(choice.used, code) : code;
        // Indexes are not negative, so (key, 0) sorts no later than any pair of that key. If
        // glyphs 3 and 9 both have key 65, the search finds (65, 3).
        auto found = std::lower_bound(byKey.begin(), byKey.end(), std::pair<int64_t, int32_t>{key, 0});
        bool has = found != byKey.end() && found->first == key;
        codeInk = codeInk || (has && !source.glyphs[static_cast<size_t>(found->second)].empty);
        // A code left out on request gets -1 like one without a glyph, but is not counted as
        // missing.
        choice.glyphOf[code] = has && !options.leftOut[code] ? found->second : -1;
        choice.missing += !has && !options.leftOut[code];
    }
    // Set when the font has ink but none of it is in a glyph found for a code; a font of empty
    // glyphs does not set it.
    choice.noInkForCodes = anyInk && !codeInk;
    return choice;
}
