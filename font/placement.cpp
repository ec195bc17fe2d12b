// font/placement.cpp - finding the 8 x 8 window over every code's glyph
// with a table of sums, and cutting the glyphs to it.
#include "font/placement.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int Cell = 8;

struct Bounds {
    int64_t minX = 0, maxX = -1, minY = 0, maxY = -1;  // empty when maxX < minX
};

// The box around the glyph's set pixels, in the font's coordinates.
Bounds InkBounds(const SourceFont& font, const SourceGlyph& glyph)
{
    Bounds bounds;
    if (glyph.empty) return bounds;
    size_t rowBytes = SourceRowBytes(glyph.width);
    int32_t minX = glyph.width, maxX = -1, minY = -1, maxY = -1;
    for (int32_t y = 0; y < glyph.height; ++y) {
        const uint8_t* row = SourceRows(font, glyph) + static_cast<size_t>(y) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i) {
            if (row[i] == 0) continue;
            if (minY < 0) minY = y;
            maxY = y;
            int32_t first = static_cast<int32_t>(8 * i) + __builtin_clz(row[i]) - 24;
            int32_t last = static_cast<int32_t>(8 * i) + 7 - __builtin_ctz(row[i]);
            minX = std::min(minX, first);
            maxX = std::max(maxX, last);
        }
    }
    if (maxY < 0) return bounds;
    bounds = {glyph.left + minX, glyph.left + maxX, glyph.top + minY, glyph.top + maxY};
    return bounds;
}

long long CountSet(const SourceFont& font, const SourceGlyph& glyph)
{
    long long count = 0;
    const uint8_t* rows = SourceRows(font, glyph);
    for (size_t i = 0; i < SourceGlyphBytes(glyph); ++i) count += __builtin_popcount(rows[i]);
    return count;
}

// The 8 pixels of box row y from box column x on (the first the top bit);
// pixels outside the box are clear, as are the bits that pad its rows.
uint8_t RowSlice(const SourceFont& font, const SourceGlyph& glyph, int32_t y, int64_t x)
{
    int64_t rowBytes = static_cast<int64_t>(SourceRowBytes(glyph.width));
    const uint8_t* row = SourceRows(font, glyph) + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
    int64_t first = x >> 3;  // rounded down, also for x < 0
    unsigned shift = static_cast<unsigned>(x & 7);
    unsigned high = first >= 0 && first < rowBytes ? row[first] : 0;
    unsigned low = first + 1 >= 0 && first + 1 < rowBytes ? row[first + 1] : 0;
    return static_cast<uint8_t>(((high << 8 | low) << shift) >> 8);
}

// The window's row wy (0..7) of the glyph, as RowSlice gives it.
uint8_t WindowRow(const SourceFont& font, const SourceGlyph& glyph, int64_t left, int64_t top, int wy)
{
    int64_t y = top + wy - glyph.top;
    int64_t x = left - glyph.left;
    if (y < 0 || y >= glyph.height || x >= glyph.width || x + Cell <= 0) return 0;
    return RowSlice(font, glyph, static_cast<int32_t>(y), x);
}

// Set pixels of the glyph inside the window at (left, top).
long long CountInside(const SourceFont& font, const SourceGlyph& glyph, int64_t left, int64_t top)
{
    long long count = 0;
    for (int wy = 0; wy < Cell; ++wy) count += __builtin_popcount(WindowRow(font, glyph, left, top, wy));
    return count;
}

}  // namespace

Placement MeasureWindow(const SourceFont& font, const int32_t glyphOf[256], int64_t left, int64_t top)
{
    Placement placement;
    placement.left = left;
    placement.top = top;
    for (int code = 0; code < 256; ++code) {
        if (glyphOf[code] < 0) continue;
        const SourceGlyph& glyph = font.glyphs[static_cast<size_t>(glyphOf[code])];
        if (glyph.empty) continue;
        long long all = CountSet(font, glyph);
        long long inside = CountInside(font, glyph, left, top);
        placement.kept += inside;
        placement.outside += all - inside;
        placement.glyphsCut += inside < all;
    }
    return placement;
}

bool FindWindow(const SourceFont& font, const int32_t glyphOf[256], Placement& placement)
{
    placement = {};
    Bounds all;
    bool any = false;
    for (int code = 0; code < 256; ++code) {
        if (glyphOf[code] < 0) continue;
        Bounds bounds = InkBounds(font, font.glyphs[static_cast<size_t>(glyphOf[code])]);
        if (bounds.maxX < bounds.minX) continue;
        if (!any) all = bounds;
        all.minX = std::min(all.minX, bounds.minX), all.maxX = std::max(all.maxX, bounds.maxX);
        all.minY = std::min(all.minY, bounds.minY), all.maxY = std::max(all.maxY, bounds.maxY);
        any = true;
    }
    if (!any) return true;
    // The window's places, and the pixels that any of them covers.
    int64_t firstX = std::min<int64_t>(0, all.minX), lastX = std::max<int64_t>(0, all.maxX - (Cell - 1));
    int64_t firstY = std::min<int64_t>(0, all.minY), lastY = std::max<int64_t>(0, all.maxY - (Cell - 1));
    if (firstX == lastX && firstY == lastY) {
        placement.left = firstX;  // one place only: the set pixels fit in the 8 x 8 at 0,0
        placement.top = firstY;
        return true;
    }
    int64_t width = lastX + Cell - firstX, height = lastY + Cell - firstY;
    if (width > PlacementMaxArea || height > PlacementMaxArea || width * height > PlacementMaxArea)
        return false;

    // sums[(y + 1) * (width + 1) + x + 1]: the set pixels above and left of
    // (x, y), that pixel included; first the counts alone.
    size_t stride = static_cast<size_t>(width) + 1;
    std::vector<uint32_t> sums(stride * (static_cast<size_t>(height) + 1), 0);
    for (int code = 0; code < 256; ++code) {
        if (glyphOf[code] < 0) continue;
        const SourceGlyph& glyph = font.glyphs[static_cast<size_t>(glyphOf[code])];
        if (glyph.empty) continue;
        size_t rowBytes = SourceRowBytes(glyph.width);
        // Only set pixels are counted, and they all lie inside the table
        // (the glyph's box may not).
        for (int32_t y = 0; y < glyph.height; ++y) {
            const uint8_t* row = SourceRows(font, glyph) + static_cast<size_t>(y) * rowBytes;
            int64_t line =
                (glyph.top + y - firstY + 1) * static_cast<int64_t>(stride) + glyph.left - firstX + 1;
            for (size_t i = 0; i < rowBytes; ++i)
                for (uint8_t b = row[i]; b != 0; b = static_cast<uint8_t>(b & (b - 1)))
                    ++sums[static_cast<size_t>(line + static_cast<int64_t>(8 * i) + 7 - __builtin_ctz(b))];
        }
    }
    for (size_t y = 1; y <= static_cast<size_t>(height); ++y)
        for (size_t x = 1; x < stride; ++x)
            sums[y * stride + x] +=
                sums[(y - 1) * stride + x] + sums[y * stride + x - 1] - sums[(y - 1) * stride + x - 1];
    long long best = -1;
    for (int64_t top = firstY; top <= lastY; ++top)
        for (int64_t left = firstX; left <= lastX; ++left) {
            size_t x0 = static_cast<size_t>(left - firstX), y0 = static_cast<size_t>(top - firstY);
            size_t x1 = x0 + Cell, y1 = y0 + Cell;
            long long inside = static_cast<long long>(sums[y1 * stride + x1]) - sums[y0 * stride + x1] -
                               sums[y1 * stride + x0] + sums[y0 * stride + x0];
            if (inside > best) {
                best = inside;
                placement.left = left;
                placement.top = top;
            }
        }
    return true;
}

void CutWindow(const SourceFont& font, const int32_t glyphOf[256], int64_t left, int64_t top, FontGlyphs& out)
{
    for (int code = 0; code < 256; ++code) {
        Glyph& cell = out.glyphs[code];
        cell = Glyph{};
        if (glyphOf[code] < 0) continue;
        const SourceGlyph& glyph = font.glyphs[static_cast<size_t>(glyphOf[code])];
        if (glyph.empty) continue;
        for (int wy = 0; wy < Cell; ++wy) {
            uint8_t row = WindowRow(font, glyph, left, top, wy);
            for (int wx = 0; wx < Cell; ++wx) cell.cells[wx][wy] = (row >> (7 - wx)) & 1;
        }
    }
}

bool PlaceSourceFont(const SourceFont& font, const PlaceOptions& options, FontGlyphs& out,
                     SourceChoice& choice, Placement& placement, FormatError& error)
{
    choice = ChooseSourceGlyphs(font, options.choice);
    Placement found;
    if (options.byHand) {
        found.left = options.left;
        found.top = options.top;
    } else if (!FindWindow(font, choice.glyphOf, found)) {
        error = {"the glyphs' set pixels spread too far apart to search for the 8 x 8 window (over " +
                     std::to_string(PlacementMaxArea) + " pixel positions): give it by hand",
                 -1};
        return false;
    }
    CutWindow(font, choice.glyphOf, found.left, found.top, out);
    placement = MeasureWindow(font, choice.glyphOf, found.left, found.top);
    return true;
}
