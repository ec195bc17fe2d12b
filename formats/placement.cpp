// formats/placement.cpp - finding the 8 x 8 window over every code's glyph
// with a table of sums, and cutting the glyphs to it.
#include "glyphmill/formats/placement.h"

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

long long CountSetPixels(const SourceFont& font, const SourceGlyph& glyph)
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
        long long all = CountSetPixels(font, glyph);
        long long inside = CountInside(font, glyph, left, top);
        placement.kept += inside;
        placement.outside += all - inside;
        placement.glyphsCut += inside < all;
    }
    return placement;
}

namespace {

// The places the window may take: from the smaller of 0 and the first set
// column (row) to the larger of 0 and the last one less 7.
struct Places {
    int64_t firstX, lastX, firstY, lastY;
};

template <typename Visit>
void ForEachSetPixel(const SourceFont& font, const int32_t glyphOf[256], Visit visit)
{
    for (int code = 0; code < 256; ++code) {
        if (glyphOf[code] < 0) continue;
        const SourceGlyph& glyph = font.glyphs[static_cast<size_t>(glyphOf[code])];
        if (glyph.empty) continue;
        size_t rowBytes = SourceRowBytes(glyph.width);
        const uint8_t* rows = SourceRows(font, glyph);
        for (int32_t y = 0; y < glyph.height; ++y)
            for (size_t i = 0; i < rowBytes; ++i)
                for (uint8_t b = rows[static_cast<size_t>(y) * rowBytes + i]; b != 0;
                     b = static_cast<uint8_t>(b & (b - 1)))
                    visit(glyph.left + static_cast<int64_t>(8 * i) + 7 - __builtin_ctz(b), glyph.top + y);
    }
}

// Every place tried, with a table of sums over the pixels any of them covers.
bool SearchTable(const SourceFont& font, const int32_t glyphOf[256], const Places& places,
                 Placement& placement)
{
    int64_t width = places.lastX + Cell - places.firstX, height = places.lastY + Cell - places.firstY;
    if (width > PlacementMaxArea || height > PlacementMaxArea || width * height > PlacementMaxArea)
        return false;
    // sums[(y + 1) * (width + 1) + x + 1]: the set pixels above and left of
    // (x, y), that pixel included; first the counts alone.
    size_t stride = static_cast<size_t>(width) + 1;
    std::vector<uint32_t> sums(stride * (static_cast<size_t>(height) + 1), 0);
    ForEachSetPixel(font, glyphOf, [&](int64_t x, int64_t y) {
        ++sums[static_cast<size_t>(y - places.firstY + 1) * stride +
               static_cast<size_t>(x - places.firstX + 1)];
    });
    for (size_t y = 1; y <= static_cast<size_t>(height); ++y)
        for (size_t x = 1; x < stride; ++x)
            sums[y * stride + x] +=
                sums[(y - 1) * stride + x] + sums[y * stride + x - 1] - sums[(y - 1) * stride + x - 1];
    long long best = -1;
    for (int64_t top = places.firstY; top <= places.lastY; ++top)
        for (int64_t left = places.firstX; left <= places.lastX; ++left) {
            size_t x0 = static_cast<size_t>(left - places.firstX),
                   y0 = static_cast<size_t>(top - places.firstY);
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

struct Point {
    int64_t y, x;
    uint32_t count;  // codes that show a set pixel there
};

// The places worth trying, from the set pixels alone, for glyphs far apart.
// The first best place either is the first row or has a set pixel in its
// last row (else the place one row up would keep as many), and likewise for
// its column within its rows; so only rows y - 7 of set pixels are tried,
// and in each band of 8 rows only the columns x - 7 of its pixels.
bool SearchPoints(const SourceFont& font, const int32_t glyphOf[256], const Places& places,
                  Placement& placement)
{
    std::vector<Point> points;
    bool tooMany = false;
    ForEachSetPixel(font, glyphOf, [&](int64_t x, int64_t y) {
        if (points.size() < PlacementMaxPoints)
            points.push_back({y, x, 1});
        else
            tooMany = true;
    });
    if (tooMany) return false;
    auto byPlace = [](const Point& a, const Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    std::sort(points.begin(), points.end(), byPlace);
    size_t kept = 0;  // one point a place, with the count of all
    for (size_t i = 0; i < points.size(); ++i) {
        if (kept > 0 && points[kept - 1].y == points[i].y && points[kept - 1].x == points[i].x)
            points[kept - 1].count += points[i].count;
        else
            points[kept++] = points[i];
    }
    points.resize(kept);
    // The points are in order of row, so the rows worth trying come in order.
    std::vector<int64_t> tops = {places.firstY};
    for (const Point& point : points) {
        int64_t top = point.y - (Cell - 1);
        if (top > tops.back() && top <= places.lastY) tops.push_back(top);
    }
    long long best = -1;
    std::vector<std::pair<int64_t, uint32_t>> band, merged;  // (x, count) of the points in the rows
    std::vector<size_t> runs, nextRuns;                      // where each row's points start in band
    size_t from = 0;
    for (int64_t top : tops) {
        while (from < points.size() && points[from].y < top) ++from;
        // The band's rows, each in order of column, merged into one order.
        band.clear();
        runs.clear();
        for (size_t i = from; i < points.size() && points[i].y < top + Cell; ++i) {
            if (i == from || points[i].y != points[i - 1].y) runs.push_back(band.size());
            band.push_back({points[i].x, points[i].count});
        }
        runs.push_back(band.size());
        while (runs.size() > 2) {
            merged.resize(band.size());
            nextRuns.clear();
            for (size_t k = 0; k + 1 < runs.size(); k += 2) {
                size_t end = k + 2 < runs.size() ? runs[k + 2] : runs[k + 1];
                std::merge(
                    band.begin() + static_cast<long>(runs[k]), band.begin() + static_cast<long>(runs[k + 1]),
                    band.begin() + static_cast<long>(runs[k + 1]), band.begin() + static_cast<long>(end),
                    merged.begin() + static_cast<long>(runs[k]));
                nextRuns.push_back(runs[k]);
            }
            nextRuns.push_back(band.size());
            band.swap(merged);
            runs.swap(nextRuns);
        }
        // The band's counts in the window's columns, sliding to the right
        // over the columns worth trying, which come in order too.
        size_t first = 0, last = 0;
        long long inside = 0;
        int64_t previous = 0;
        for (size_t i = 0; i <= band.size(); ++i) {
            int64_t left = i == 0 ? places.firstX : band[i - 1].first - (Cell - 1);
            if (i > 0 && (left <= previous || left > places.lastX)) continue;
            previous = left;
            while (last < band.size() && band[last].first < left + Cell) inside += band[last++].second;
            while (first < last && band[first].first < left) inside -= band[first++].second;
            if (inside > best) {
                best = inside;
                placement.left = left;
                placement.top = top;
            }
        }
    }
    return true;
}

}  // namespace

bool FindWindow(const SourceFont& font, const int32_t glyphOf[256], Placement& placement, WindowSearch search)
{
    placement = {};
    Bounds all;
    bool any = false;
    long long count = 0;
    for (int code = 0; code < 256; ++code) {
        if (glyphOf[code] < 0) continue;
        const SourceGlyph& glyph = font.glyphs[static_cast<size_t>(glyphOf[code])];
        Bounds bounds = InkBounds(font, glyph);
        if (bounds.maxX < bounds.minX) continue;
        if (!any) all = bounds;
        all.minX = std::min(all.minX, bounds.minX), all.maxX = std::max(all.maxX, bounds.maxX);
        all.minY = std::min(all.minY, bounds.minY), all.maxY = std::max(all.maxY, bounds.maxY);
        any = true;
        count += CountSetPixels(font, glyph);
    }
    if (!any) return true;
    Places places = {std::min<int64_t>(0, all.minX), std::max<int64_t>(0, all.maxX - (Cell - 1)),
                     std::min<int64_t>(0, all.minY), std::max<int64_t>(0, all.maxY - (Cell - 1))};
    if (places.firstX == places.lastX && places.firstY == places.lastY) {
        placement.left = places.firstX;  // one place only: the set pixels fit in the 8 x 8 at 0,0
        placement.top = places.firstY;
        return true;
    }
    if (search == WindowSearch::Table) return SearchTable(font, glyphOf, places, placement);
    if (search == WindowSearch::Points) return SearchPoints(font, glyphOf, places, placement);
    // The table costs a step a place, the points a few a set pixel: the
    // cheaper, when it can be had.
    int64_t width = places.lastX + Cell - places.firstX, height = places.lastY + Cell - places.firstY;
    bool tableFits =
        width <= PlacementMaxArea && height <= PlacementMaxArea && width * height <= PlacementMaxArea;
    bool fewPoints = count <= static_cast<long long>(PlacementMaxPoints);
    if (fewPoints && (!tableFits || 16 * count < width * height))
        return SearchPoints(font, glyphOf, places, placement);
    return tableFits && SearchTable(font, glyphOf, places, placement);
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
        error = {
            "the glyphs' set pixels are too many and too far apart to search for the 8 x 8 window: give "
            "it by hand",
            -1};
        return false;
    }
    CutWindow(font, choice.glyphOf, found.left, found.top, out);
    placement = MeasureWindow(font, choice.glyphOf, found.left, found.top);
    return true;
}
