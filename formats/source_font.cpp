// formats/source_font.cpp - placing other formats' glyphs in 8 x 8 cells and
// picking one for each code.
#include "glyphmill/formats/source_font.h"

#include <algorithm>
#include <utility>

void SourceSetPixel(SourceGlyph& glyph, long long x, long long y)
{
    glyph.empty = false;
    if (x >= 0 && x < 8 && y >= 0 && y < 8)
        glyph.cell.cells[x][y] = 1;
    else
        glyph.cut = true;
}

SourceChoice ChooseGlyphs(const SourceFont& source, Charset charset, FontGlyphs& font)
{
    SourceChoice choice;
    choice.used = source.hasUnicode ? charset : Charset::Raw;
    // (key, glyph) pairs in order, so that the first glyph of a key comes first.
    std::vector<std::pair<int64_t, size_t>> byKey;
    byKey.reserve(source.glyphs.size());
    bool anyInk = false;
    for (size_t i = 0; i < source.glyphs.size(); ++i) {
        const SourceGlyph& glyph = source.glyphs[i];
        anyInk = anyInk || !glyph.empty;
        if (choice.used == Charset::Raw) {
            if (glyph.number >= 0) byKey.push_back({glyph.number, i});
        } else {
            for (uint32_t codePoint : glyph.codePoints) byKey.push_back({codePoint, i});
        }
    }
    std::sort(byKey.begin(), byKey.end());
    for (int code = 0; code < 256; ++code) {
        int64_t key = choice.used == Charset::Raw ? code : CharsetUnicode(choice.used, code);
        auto found = std::lower_bound(byKey.begin(), byKey.end(), std::pair<int64_t, size_t>{key, 0});
        font.glyphs[code] = Glyph{};
        if (found == byKey.end() || found->first != key) {
            ++choice.missing;
            continue;
        }
        const SourceGlyph& glyph = source.glyphs[found->second];
        font.glyphs[code] = glyph.cell;
        choice.cut += glyph.cut;
        bool set = false;
        for (const auto& column : glyph.cell.cells)
            for (uint8_t cell : column) set = set || cell != 0;
        choice.set += set;
    }
    choice.inkOutside = anyInk && choice.set == 0;
    return choice;
}
