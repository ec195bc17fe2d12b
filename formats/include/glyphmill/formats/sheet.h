// glyphmill/formats/sheet.h - a font as a picture: 16 x 16 cells of 8 x 8 pixels, code 16 x
// row + column, set pixels black on white; and a line of text in a font. The
// pictures are grey levels, one byte a pixel (0 black, 255 white), row by
// row; turning them into PNG files is the caller's business.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <vector>

#include "glyphmill/formats/glyph.h"

constexpr int SheetMaxScale = 64;  // pictures up to 8192 x 8192

struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Each font pixel becomes scale x scale picture pixels (1..SheetMaxScale).
GreyPicture EncodeSheet(const FontGlyphs& font, int scale);
// Any picture of 128 k x 128 k pixels: a font pixel is set when the mean of
// its k x k block is darker than mid-grey.
bool DecodeSheet(const GreyPicture& picture, FontGlyphs& font, FormatError& error);
// The sheet's scale for a picture of this size, or 0 when it is not one.
int SheetScale(long long width, long long height);

// Paints the glyph's set pixels black with its top-left corner at (left,
// top), each scale x scale picture pixels; the picture must hold it.
void SheetPaintGlyph(GreyPicture& picture, const Glyph& glyph, int left, int top, int scale);
// A white picture of this size.
GreyPicture SheetBlank(int width, int height);

// The glyphs of the codes side by side, 8 pixels a character, black on white.
GreyPicture RenderCodes(const FontGlyphs& font, const uint8_t* codes, size_t count, int scale);
