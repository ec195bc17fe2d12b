// fuzz/format_fuzz_checks.h - what every font format reader's fuzz target
// checks: a refusal is one line of text, a font's cells are 0 or 1, and an
// HP48 font decodes as the tools' own reader decodes it.
#pragma once
#include <cstdio>
#include <cstdlib>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/tools/fontfile.h"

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

// Every cell is the one that the tools' own reader found in the same file.
inline void CheckAgainstToolsReader(const char* target, const FontGlyphs& font, const FontPixels& expected)
{
    for (int code = 0; code < 256; ++code)
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                if (font.glyphs[code].cells[x - 1][y - 1] != (CellSet(expected, code, x, y) ? 1 : 0))
                    FormatFuzzBroken(target, "a cell other than the tools' reader's");
}
