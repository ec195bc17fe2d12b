// convert/output_formats.h - the formats glyphmill-font writes, one row each:
// the name --to takes, the endings of OUT that pick it, which options act on
// it, and its writer.
#pragma once
#ifndef GLYPHMILL_BUILDING_CONVERT
#error "output_formats.h is private to the convert module"
#endif
#include <cstdint>
#include <string>

#include "glyphmill/convert/options.h"
#include "glyphmill/formats/glyph.h"

// What a writer is given: the 256 glyphs and what the command line says of
// them.
struct OutputRequest {
    const FontGlyphs* glyphs;
    Hp48Layout layout;
    Charset charset;       // the codes' characters (--charset)
    std::string fontName;  // the name a BDF font is given
    int scale;             // a PNG's pixels a font pixel, each way
};

struct OutputFormatRow {
    OutputFormat format;
    const char* name;        // what --to takes: "fnt", "hp48-text", ...
    const char* endings[3];  // OUT's extensions that pick it, the usual one first; nullptr after the last
    bool layoutActs;         // --layout chooses its GROB
    bool scaleActs;          // --scale sizes its pixels
    bool codesAsCharacters;  // it writes each code's character, so --charset acts on it
    // The file's bytes into data, and the glyphs that lost columns into lost;
    // false when they cannot be encoded (a PNG that the library refuses).
    bool (*write)(const OutputRequest& request, std::string& data, int& lost);
};

// In OutputFormat's order, from Fnt on.
constexpr int OutputFormatCount = 6;
extern const OutputFormatRow OutputFormats[OutputFormatCount];

// The format's row; nullptr for OutputFormat::None.
const OutputFormatRow* OutputFormatRowOf(OutputFormat format);
