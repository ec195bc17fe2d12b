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

// Either version, with or without a Unicode table (of its sequences, those
// of two code points are kept; longer ones name no character here).
bool DecodePsf(const uint8_t* data, size_t size, SourceFont& font, FormatError& error);

// 256 glyphs of 8 x 8; but under Raw, a Unicode table giving each glyph its
// code's character (CharsetSequence: x with a macron as a sequence, a
// character held twice in both entries), an empty entry where it has none.
std::string EncodePsf2(const FontGlyphs& font, Charset charset);
