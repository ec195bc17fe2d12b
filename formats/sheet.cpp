// formats/sheet.cpp - the font sheet and rendered text, as grey pictures.
#include "glyphmill/formats/sheet.h"

#include <string>

namespace {

// Draws 8 x 8 glyphs as black squares on a white grey-scale picture and reads them back from one.
// EncodeSheet and DecodeSheet share one layout, 16 x 16 cells with the code's low four bits as
// column and its high four as row, so a change to one needs the same in the other. RenderCodes
// paints a single line of glyphs with the same painter.
constexpr uint8_t Black = 0;
constexpr uint8_t White = 255;

}  // namespace

// Paints only the set cells, leaving the background as it was. Nothing is clipped, so the caller
// must make sure that the 8 * scale square at (left, top) lies inside the picture.
void SheetPaintGlyph(GreyPicture& picture, const Glyph& glyph, int left, int top, int scale)
{
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            if (glyph.cells[x][y] == 0) continue;
            for (int dy = 0; dy < scale; ++dy) {
                uint8_t* row = &picture.pixels[static_cast<size_t>(top + y * scale + dy) * picture.width];
                for (int dx = 0; dx < scale; ++dx) row[left + x * scale + dx] = Black;
            }
        }
}

GreyPicture SheetBlank(int width, int height)
{
    GreyPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * height, White);
    return picture;
}

// The scale of a sheet with these sides, or 0 if they cannot be a sheet's: 256 x 256 gives 2, 200
// x 200 gives 0.
int SheetScale(long long width, long long height)
{
    if (width <= 0 || width != height || width % 128 != 0 || width / 128 > SheetMaxScale) return 0;
    return static_cast<int>(width / 128);
}

GreyPicture EncodeSheet(const FontGlyphs& font, int scale)
{
    GreyPicture picture = SheetBlank(128 * scale, 128 * scale);
    // Code 65 at scale 2 lands in column 1, row 4, so at pixel (16, 64).
    for (int code = 0; code < 256; ++code)
        SheetPaintGlyph(picture, font.glyphs[code], (code % 16) * 8 * scale, (code / 16) * 8 * scale, scale);
    return picture;
}

bool DecodeSheet(const GreyPicture& picture, FontGlyphs& font, FormatError& error)
{
    int scale = SheetScale(picture.width, picture.height);
    // The pixel count is checked as well as the sides, because the loops below index the pixels
    // from the sides alone.
    if (scale == 0 || picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
        error = {"a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                     " pixels is no font sheet (16 x 16 cells of 8 x 8, 128 x 128 pixels or a multiple)",
                 -1};
        return false;
    }
    for (int code = 0; code < 256; ++code)
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                int left = ((code % 16) * 8 + x) * scale, top = ((code / 16) * 8 + y) * scale;
                // The sum is compared with 128 * scale * scale, which avoids a rounded mean. At
                // scale 2 the limit is 512: two black and two white pixels add up to 510, and the
                // cell is set.
                long long sum = 0;
                for (int dy = 0; dy < scale; ++dy) {
                    const uint8_t* row =
                        &picture.pixels[static_cast<size_t>(top + dy) * picture.width + left];
                    for (int dx = 0; dx < scale; ++dx) sum += row[dx];
                }
                // Darker than mid-grey: a mean below 128.
                font.glyphs[code].cells[x][y] = sum < 128LL * scale * scale ? 1 : 0;
            }
    return true;
}

GreyPicture RenderCodes(const FontGlyphs& font, const uint8_t* codes, size_t count, int scale)
{
    // A count of 0 gives a picture of width 0 with no pixels.
    GreyPicture picture = SheetBlank(static_cast<int>(count) * 8 * scale, 8 * scale);
    for (size_t i = 0; i < count; ++i)
        SheetPaintGlyph(picture, font.glyphs[codes[i]], static_cast<int>(i) * 8 * scale, 0, scale);
    return picture;
}
