// formats/source_font.cpp - other formats' glyph pictures, and picking one glyph
// for each code.
#include "glyphmill/formats/source_font.h"

#include <algorithm>
#include <utility>

// Keeps the rows of a font's glyphs in one shared byte array, and picks a glyph for each of 256
// codes. A glyph holds only its offset, rowsAt, so SourceSetBox must give it a box before pixels
// are set or read through it. ChooseSourceGlyphs sorts (key, glyph index) pairs, keyed by number
// or by character, and looks each code up among them. GiveNumbersCharacters, where used, has to
// run before that choice to affect it.
size_t SourceRowBytes(int32_t width)
{
    return (static_cast<size_t>(width) + 7) / 8;
}

size_t SourceGlyphBytes(const SourceGlyph& glyph)
{
    return SourceRowBytes(glyph.width) * static_cast<size_t>(glyph.height);
}

const uint8_t* SourceRows(const SourceFont& font, const SourceGlyph& glyph)
{
    return font.pixels.data() + glyph.rowsAt;
}

uint8_t* SourceRows(SourceFont& font, const SourceGlyph& glyph)
{
    return font.pixels.data() + glyph.rowsAt;
}

// Appends cleared rows to the shared array. Growing it may move it, so pointers from SourceRows
// taken earlier are no longer valid, while the rowsAt offsets still are.
void SourceSetBox(SourceFont& font, SourceGlyph& glyph, int64_t left, int64_t top, int32_t width,
                  int32_t height)
{
    glyph.left = left;
    glyph.top = top;
    glyph.width = width;
    glyph.height = height;
    glyph.rowsAt = font.pixels.size();
    glyph.empty = true;
    font.pixels.resize(font.pixels.size() + SourceGlyphBytes(glyph), 0);
}

// x and y count from the box's top-left corner, not from the font's origin, and must lie inside
// the box. x = 10 sets bit 0x20 of the row's second byte.
void SourceSetPixel(SourceFont& font, SourceGlyph& glyph, int32_t x, int32_t y)
{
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

// Replaces the characters a glyph had. Numbers outside 0..255, or with NoCharacter in the table,
// leave it with none.
void GiveNumbersCharacters(SourceFont& font, const int32_t unicode[256])
{
    font.hasUnicode = true;
    for (SourceGlyph& glyph : font.glyphs) {
        glyph.codePoints.clear();
        glyph.sequences.clear();
        if (glyph.number >= 0 && glyph.number < 256 && unicode[glyph.number] != NoCharacter)
            glyph.codePoints.push_back(static_cast<uint32_t>(unicode[glyph.number]));
    }
}

namespace {

using KeyedGlyph = std::pair<int64_t, int32_t>;  // (key, glyph index)

// The glyphs of a key: those of the sorted pairs that carry it.
struct KeyRange {
    // Points into the searched vector, so it holds only while that is unchanged; first may be read
    // only when count is above 0.
    const KeyedGlyph* first;
    size_t count;
};

KeyRange Find(const std::vector<KeyedGlyph>& byKey, int64_t key)
{
    // Index 0 is the lowest there is, so the search lands on the key's first pair. In (65,3),
    // (65,9), (66,1) the key 65 gives two pairs from (65,3).
    auto low = std::lower_bound(byKey.begin(), byKey.end(), KeyedGlyph{key, 0});
    auto high = low;
    while (high != byKey.end() && high->first == key) ++high;
    return {byKey.data() + (low - byKey.begin()), static_cast<size_t>(high - low)};
}

// The code's glyph when its characters are looked up, or -1.
int32_t GlyphByCharacter(const std::vector<KeyedGlyph>& byKey, Charset charset, int code)
{
    // For a character that an earlier code also holds, a glyph stored under the code's own direct
    // key wins over sharing by character.
    if (CharsetEarlierHolder(charset, code) >= 0) {
        KeyRange direct = Find(byKey, static_cast<int64_t>(DirectCodeBase) + code);
        if (direct.count > 0) return direct.first->second;
        // The how-manieth holder of its character the code is.
        int32_t codePoint = CharsetUnicode(charset, code);
        // With one earlier holder, before is 1: of glyphs 4 and 9 the code takes 9, but if 4 is
        // the only one it takes that.
        size_t before = 0;
        for (int other = 0; other < code; ++other) before += CharsetUnicode(charset, other) == codePoint;
        KeyRange range = Find(byKey, codePoint);
        if (range.count == 0) return -1;
        return range.first[before < range.count ? before : 0].second;
    }
    // A glyph for the whole sequence is preferred; without one, the code's single character is
    // tried.
    CodeSequence sequence = CharsetSequence(charset, code);
    if (sequence.count == 2) {
        KeyRange range = Find(byKey, SequenceKey(sequence.points[0], sequence.points[1]));
        if (range.count > 0) return range.first->second;
    }
    KeyRange range = Find(byKey, CharsetUnicode(charset, code));
    return range.count > 0 ? range.first->second : -1;
}

}  // namespace

SourceChoice ChooseSourceGlyphs(const SourceFont& source, const ChoiceOptions& options)
{
    SourceChoice choice;
    bool byCharacter = options.charset != Charset::Raw && source.hasUnicode;
    choice.used = byCharacter ? options.charset : Charset::Raw;
    // (key, glyph) pairs in order, so that the first glyph of a key comes first.
    std::vector<KeyedGlyph> byKey;
    byKey.reserve(source.glyphs.size());
    bool anyInk = false;
    bool anyCharacter = false;
    for (size_t i = 0; i < source.glyphs.size(); ++i) {
        const SourceGlyph& glyph = source.glyphs[i];
        anyInk = anyInk || !glyph.empty;
        int32_t index = static_cast<int32_t>(i);
        if (!byCharacter) {
            // Glyphs with a negative number cannot be picked by code.
            if (glyph.number >= 0) byKey.push_back({glyph.number, index});
            continue;
        }
        for (uint32_t codePoint : glyph.codePoints) {
            byKey.push_back({codePoint, index});
            // The first code point sets both limits, later ones widen them; sequences do not
            // count.
            choice.lowestCharacter = anyCharacter ? std::min(choice.lowestCharacter, codePoint) : codePoint;
            choice.highestCharacter = anyCharacter ? std::max(choice.highestCharacter, codePoint) : codePoint;
            anyCharacter = true;
        }
        for (int64_t key : glyph.sequences) byKey.push_back({key, index});
    }
    // Find's binary search needs this order, and ties by index make the earliest glyph win.
    std::sort(byKey.begin(), byKey.end());
    bool codeInk = false;
    for (int code = 0; code < 256; ++code) {
        int32_t found;
        if (byCharacter) {
            found = GlyphByCharacter(byKey, choice.used, code);
        } else {
            KeyRange range = Find(byKey, code);
            found = range.count > 0 ? range.first->second : -1;
        }
        // Looks at the glyph found even when the code is left out, so leaving codes out cannot by
        // itself raise noInkForCodes.
        codeInk = codeInk || (found >= 0 && !source.glyphs[static_cast<size_t>(found)].empty);
        choice.glyphOf[code] = found >= 0 && !options.leftOut[code] ? found : -1;
        // A code left out on request gets -1 as well, but is not counted as missing.
        choice.missing += found < 0 && !options.leftOut[code];
    }
    choice.noInkForCodes = anyInk && !codeInk;
    return choice;
}
