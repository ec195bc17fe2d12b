// glyphmill/formats/psf.h - the Linux console's PC Screen Fonts: PSF1 and PSF2 read, PSF2
// with a Unicode table written.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/source_font.h"

bool IsPsf1(const uint8_t* data, size_t size);  // starts 36h 04h
bool IsPsf2(const uint8_t* data, size_t size);  // starts 72h B5h 4Ah 86h

// Either version, with or without a Unicode table (sequences of several code
// points in the table are skipped: they name no single character).
bool DecodePsf(const uint8_t* data, size_t size, SourceFont& font, FormatError& error);

// 256 glyphs of 8 x 8; when some code has a character (unicode[code] is not
// NoCharacter), a Unicode table giving each glyph its own.
std::string EncodePsf2(const FontGlyphs& font, const int32_t unicode[256]);
