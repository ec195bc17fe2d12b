// fuzz/format_fuzz_checks.h - what every font format reader's fuzz target
// checks: a refusal is one line of text, a font's cells are 0 or 1, and an
// HP48 font decodes as the tools' own reader decodes it.
#pragma once
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <vector>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/placement.h"
#include "glyphmill/readers/font_file.h"

[[noreturn]] inline void FormatFuzzBroken(const char* target, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline void CheckRefusal(const char* target, const FormatError& error, size_t size)
{
    if (error.message.empty()) FormatFuzzBroken(target, "refused without a message");
    if (error.message.find('\n') != std::string::npos) FormatFuzzBroken(target, "a message of several lines");
    if (error.offset < -1 || error.offset > static_cast<long long>(size))
        FormatFuzzBroken(target, "an offset outside the input");
}

inline void CheckCells(const char* target, const FontGlyphs& font)
{
    for (const Glyph& glyph : font.glyphs)
        for (const auto& column : glyph.cells)
            for (uint8_t cell : column)
                if (cell > 1) FormatFuzzBroken(target, "a cell neither 0 nor 1");
}

inline bool SameGlyphs(const FontGlyphs& a, const FontGlyphs& b)
{
    for (int code = 0; code < 256; ++code)
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (a.glyphs[code].cells[x][y] != b.glyphs[code].cells[x][y]) return false;
    return true;
}

// The window is the first (by row, then column) of those that keep the most
// set pixels, tried here one by one when there are few enough; what it keeps
// and leaves out add up to every set pixel of the codes' glyphs.
inline void CheckPlacement(const char* target, const SourceFont& font, const SourceChoice& choice,
                           const Placement& window)
{
    long long total = 0;
    for (int code = 0; code < 256; ++code)
        if (choice.glyphOf[code] >= 0) {
            const SourceGlyph& glyph = font.glyphs[static_cast<size_t>(choice.glyphOf[code])];
            const uint8_t* rows = SourceRows(font, glyph);
            for (size_t i = 0; i < SourceGlyphBytes(glyph); ++i) total += __builtin_popcount(rows[i]);
        }
    if (window.kept + window.outside != total) FormatFuzzBroken(target, "the window's pixels do not add up");
    if (total == 0 || total > 4096) return;
    std::vector<std::pair<int64_t, int64_t>> pixels;  // (x, y), once for each code that shows it
    pixels.reserve(static_cast<size_t>(total));
    for (int code = 0; code < 256; ++code) {
        if (choice.glyphOf[code] < 0) continue;
        const SourceGlyph& glyph = font.glyphs[static_cast<size_t>(choice.glyphOf[code])];
        size_t rowBytes = SourceRowBytes(glyph.width);
        const uint8_t* rows = SourceRows(font, glyph);
        for (size_t i = 0; i < SourceGlyphBytes(glyph); ++i)
            for (int bit = 0; bit < 8 && rows[i] != 0; ++bit)
                if (rows[i] & (0x80 >> bit))
                    pixels.push_back({glyph.left + static_cast<int64_t>(8 * (i % rowBytes)) + bit,
                                      glyph.top + static_cast<int64_t>(i / rowBytes)});
    }
    int64_t minX = pixels[0].first, maxX = minX, minY = pixels[0].second, maxY = minY;
    for (auto [x, y] : pixels) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    int64_t firstX = std::min<int64_t>(0, minX), lastX = std::max<int64_t>(0, maxX - 7);
    int64_t firstY = std::min<int64_t>(0, minY), lastY = std::max<int64_t>(0, maxY - 7);
    int64_t places = (lastX - firstX + 1) * (lastY - firstY + 1);
    int64_t count = static_cast<int64_t>(pixels.size());
    // Each place counted from the pixels, or, where that costs more, from a
    // grid of the pixels' counts summed over its 8 x 8.
    bool byPixel = count <= 64;
    if (byPixel ? places * count > 200000 : places > 6250) return;
    long long best = -1;
    int64_t bestLeft = 0, bestTop = 0;
    static std::vector<uint32_t> grid;
    int64_t gridWidth = lastX - firstX + 8;
    if (!byPixel) {
        grid.assign(static_cast<size_t>(gridWidth * (lastY - firstY + 8)), 0);
        for (auto [x, y] : pixels) ++grid[static_cast<size_t>((y - firstY) * gridWidth + (x - firstX))];
    }
    for (int64_t top = firstY; top <= lastY; ++top)
        for (int64_t left = firstX; left <= lastX; ++left) {
            long long kept = 0;
            if (byPixel) {
                for (auto [x, y] : pixels) kept += x >= left && x < left + 8 && y >= top && y < top + 8;
            } else {
                for (int64_t y = top; y < top + 8; ++y)
                    for (int64_t x = left; x < left + 8; ++x)
                        kept += grid[static_cast<size_t>((y - firstY) * gridWidth + (x - firstX))];
            }
            if (kept > best) best = kept, bestLeft = left, bestTop = top;
        }
    if (window.left != bestLeft || window.top != bestTop || window.kept != best)
        FormatFuzzBroken(target, "a window other than the first that keeps the most");
}

// Chooses and places with the window searched, and checks the window when
// asked; false (after checking the refusal) when the glyphs are too far
// apart to search.
inline bool PlaceAndCheck(const char* target, const SourceFont& font, Charset charset, FontGlyphs& out,
                          size_t size, bool check = true)
{
    PlaceOptions options;
    options.choice.charset = charset;
    SourceChoice choice;
    Placement window;
    FormatError error;
    if (!PlaceSourceFont(font, options, out, choice, window, error)) {
        CheckRefusal(target, error, size);
        return false;
    }
    if (check) CheckPlacement(target, font, choice, window);
    return true;
}

// Every cell is the one that the tools' own reader found in the same file.
inline void CheckAgainstToolsReader(const char* target, const FontGlyphs& font, const FontPixels& expected)
{
    for (int code = 0; code < 256; ++code)
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                if (font.glyphs[code].cells[x - 1][y - 1] != (CellSet(expected, code, x, y) ? 1 : 0))
                    FormatFuzzBroken(target, "a cell other than the tools' reader's");
}
