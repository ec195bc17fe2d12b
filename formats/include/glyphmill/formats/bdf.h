// glyphmill/formats/bdf.h - X11's Glyph Bitmap Distribution Format, version 2.1: read, and
// written as a font of 256 glyphs of 8 x 8 that bdftopcf compiles.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/source_font.h"

bool IsBdf(const uint8_t* data, size_t size);  // starts "STARTFONT"

// Glyphs are placed by their BBX: the font's top line is FONT_ASCENT above the
// baseline (or the top of FONTBOUNDINGBOX), x = 0 the glyph's origin.
// Each glyph's number is its ENCODING; the font's CHARSET_REGISTRY and
// CHARSET_ENCODING go into its facts, and which characters the numbers
// stand for is left to the caller (the glyphs have none yet).
bool DecodeBdf(const uint8_t* data, size_t size, SourceFont& font, FormatError& error);

// One glyph a code, ENCODING encoding[code]; the registry names Unicode
// (ISO10646-1) when unicode is true, else an encoding of the font's own.
// name goes into the font's XLFD name (letters, digits and spaces).
std::string EncodeBdf(const FontGlyphs& font, const int32_t encoding[256], bool unicode,
                      const std::string& name);
