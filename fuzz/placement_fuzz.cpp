// fuzz/placement_fuzz.cpp - the shared placement alone, on fonts built from
// the input's bytes: glyphs of any box at any place (now and then thousands
// of pixels apart), some codes left out, the window searched or given by
// hand. The window found must be the first of those that keep the most set
// pixels (tried one by one where they are few), the same whether counted in
// a table or from the set pixels, and the cells cut must be the pixels the
// window keeps.
#include <algorithm>
#include <cstring>
#include <string>

#include "format_fuzz_checks.h"
#include "glyphmill/formats/placement.h"

namespace {

constexpr const char* Target = "placement_fuzz";

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

uint8_t Next(Reader& reader)
{
    return reader.at < reader.size ? reader.data[reader.at++] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader reader{data, size};
    uint8_t flags = Next(reader);
    SourceFont font;
    // Glyphs: number, left, top, width and height (1 to 32), then their rows;
    // from the first 1,024 bytes, so that a run stays short.
    reader.size = std::min<size_t>(reader.size, 1024);
    while (reader.at < reader.size && font.glyphs.size() < 32) {
        SourceGlyph glyph;
        glyph.number = Next(reader);
        // Within 32 pixels of the origin, so that a table of every place
        // stays small; or far apart now and then.
        int64_t far = (flags & 1) != 0 ? 3989 : 1;
        int64_t left = static_cast<int8_t>(Next(reader)) / 4 * far;
        int64_t top = static_cast<int8_t>(Next(reader)) / 4 * far;
        int32_t width = 1 + Next(reader) % 32, height = 1 + Next(reader) % 32;
        SourceSetBox(font, glyph, left, top, width, height);
        uint8_t lastMask = width % 8 == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - width % 8));
        size_t rowBytes = SourceRowBytes(width);
        uint8_t* rows = SourceRows(font, glyph);
        for (size_t i = 0; i < SourceGlyphBytes(glyph); ++i) {
            rows[i] = Next(reader);
            if (i % rowBytes == rowBytes - 1) rows[i] &= lastMask;
            glyph.empty = glyph.empty && rows[i] == 0;
        }
        font.glyphs.push_back(glyph);
    }
    ChoiceOptions choose{Charset::Raw};
    for (int code = 0; code < 256; ++code) choose.leftOut[code] = (flags & 2) != 0 && code % 3 == 0;
    SourceChoice choice = ChooseSourceGlyphs(font, choose);
    // With no more than 8,192 set pixels the search never gives up; both ways
    // of counting, where both can, find the same window.
    Placement found, other;
    if (!FindWindow(font, choice.glyphOf, found)) FormatFuzzBroken(Target, "gave up on a few set pixels");
    if (!FindWindow(font, choice.glyphOf, other, WindowSearch::Points))
        FormatFuzzBroken(Target, "the points gave up on a few set pixels");
    if (other.left != found.left || other.top != found.top)
        FormatFuzzBroken(Target, "the points found another window");
    // The table only for glyphs near each other: far apart, it is large.
    if ((flags & 1) == 0 && FindWindow(font, choice.glyphOf, other, WindowSearch::Table) &&
        (other.left != found.left || other.top != found.top))
        FormatFuzzBroken(Target, "the table found another window");
    Placement window = MeasureWindow(font, choice.glyphOf, found.left, found.top);
    CheckPlacement(Target, font, choice, window);
    int64_t left = found.left, top = found.top;
    if ((flags & 4) != 0) {  // a window by hand instead
        left = static_cast<int8_t>(flags);
        top = static_cast<int8_t>(size);
        window = MeasureWindow(font, choice.glyphOf, left, top);
    }
    static FontGlyphs cut;
    CutWindow(font, choice.glyphOf, left, top, cut);
    CheckCells(Target, cut);
    long long cells = 0;
    for (int code = 0; code < 256; ++code)
        for (const auto& column : cut.glyphs[code].cells)
            for (uint8_t cell : column) cells += cell;
    if (cells != window.kept) FormatFuzzBroken(Target, "cells other than the pixels the window keeps");
    return 0;
}
