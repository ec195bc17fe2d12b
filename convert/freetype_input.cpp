// convert/freetype_input.cpp - fonts that FreeType knows: PCF and BDF bitmap
// fonts, TrueType and OpenType with bitmap strikes or outlines.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H

#include <cstdlib>
#include <vector>

#include "glyphmill/convert/input.h"

namespace {

// Renders one glyph into its box: its left edge bitmap_left pixels right of
// the pen's origin, its top row bitmap_top pixels above the baseline, which
// lies the ascent below the font's top line.
bool LoadGlyph(FT_Face face, FT_UInt index, int ascent, SourceFont& font, SourceGlyph& glyph)
{
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    SourceSetBox(font, glyph, slot->bitmap_left, ascent - static_cast<int64_t>(slot->bitmap_top),
                 static_cast<int32_t>(bitmap.width), static_cast<int32_t>(bitmap.rows));
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO   ? (row[x / 8] & (0x80 >> (x % 8))) != 0
                       : bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] >= 128
                                                                 : false;
            if (set) SourceSetPixel(font, glyph, static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
    return true;
}

uint32_t BigEndian32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The strike's ascent from its own line metrics in the EBLC table (or CBLC,
// or Apple's bloc), found by its size. FreeType gives a font with outlines
// the outlines' ascent scaled to the strike's size instead, which may lie
// rows away; the strike's own is the same in every file that holds it.
bool StrikeAscent(FT_Face face, int strike, int& ascent)
{
    if (!FT_IS_SFNT(face)) return false;
    long ppemX = (face->available_sizes[strike].x_ppem + 32) >> 6;
    long ppemY = (face->available_sizes[strike].y_ppem + 32) >> 6;
    constexpr size_t EntryBytes = 48;  // bitmapSizeTable: hori line metrics at 16, ppem at 44 and 45
    for (FT_ULong tag : {FT_MAKE_TAG('E', 'B', 'L', 'C'), FT_MAKE_TAG('C', 'B', 'L', 'C'),
                         FT_MAKE_TAG('b', 'l', 'o', 'c')}) {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length < 8) continue;
        std::vector<uint8_t> table(length);
        if (FT_Load_Sfnt_Table(face, tag, 0, table.data(), &length) != 0) continue;
        uint32_t count = BigEndian32(table.data() + 4);
        for (uint32_t i = 0; i < count && 8 + EntryBytes * (i + 1) <= length; ++i) {
            const uint8_t* entry = table.data() + 8 + EntryBytes * i;
            if (entry[44] != ppemX || entry[45] != ppemY) continue;
            int own = static_cast<int8_t>(entry[16]);
            if (own <= 0) return false;  // no measure: FreeType's, then
            ascent = own;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ReadWithFreeType(const uint8_t* data, size_t size, const ReadOptions& options, SourceFont& font,
                      std::string& sizeText, FormatError& error)
{
    font = {};
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        error = {"cannot start FreeType", -1};
        return false;
    }
    FT_Face face;
    if (FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), 0, &face) != 0) {
        FT_Done_FreeType(library);
        error = {"not a font (no format that this program or FreeType knows)", -1};
        return false;
    }
    font.format = FT_Get_Font_Format(face) != nullptr ? FT_Get_Font_Format(face) : "font";
    font.fileGlyphs = face->num_glyphs;
    bool sized = false;
    int strike = -1;
    if (face->num_fixed_sizes > 0) {
        // The strike nearest --size, or one of exactly that size when the
        // font also has outlines.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::abs(face->available_sizes[i].height - options.sizePixels) <
                std::abs(face->available_sizes[best].height - options.sizePixels))
                best = i;
        if (!FT_IS_SCALABLE(face) || face->available_sizes[best].height == options.sizePixels) {
            sized = FT_Select_Size(face, best) == 0;
            strike = best;
            font.width = face->available_sizes[best].width;
            font.height = face->available_sizes[best].height;
            sizeText = "bitmap strike of " + std::to_string(font.width) + " x " +
                       std::to_string(font.height) + " pixels";
        }
    }
    if (!sized && FT_IS_SCALABLE(face)) {
        sized = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.sizePixels)) == 0;
        font.width = font.height = options.sizePixels;
        sizeText = "outlines rendered at " + std::to_string(options.sizePixels) + " pixels";
    }
    if (!sized) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        error = {"FreeType cannot size the font", -1};
        return false;
    }
    int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    if (strike >= 0) StrikeAscent(face, strike, ascent);

    font.hasUnicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    if (font.hasUnicode && options.charset != Charset::Raw) {
        for (int code = 0; code < 256; ++code) {
            uint32_t codePoint = static_cast<uint32_t>(CharsetUnicode(options.charset, code));
            FT_UInt index = FT_Get_Char_Index(face, codePoint);
            if (index == 0) continue;
            SourceGlyph glyph;
            glyph.number = index;
            glyph.codePoints.push_back(codePoint);
            if (LoadGlyph(face, index, ascent, font, glyph)) font.glyphs.push_back(std::move(glyph));
        }
    } else {
        // Raw: glyph number c is character code c of the font's own encoding,
        // or glyph index c for a font without one.
        if (face->charmap == nullptr && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
        for (int code = 0; code < 256; ++code) {
            FT_UInt index = face->charmap != nullptr  ? FT_Get_Char_Index(face, static_cast<FT_ULong>(code))
                            : code < face->num_glyphs ? static_cast<FT_UInt>(code)
                                                      : 0;
            if (index == 0 && !(face->charmap == nullptr && code == 0)) continue;
            SourceGlyph glyph;
            glyph.number = code;
            if (LoadGlyph(face, index, ascent, font, glyph)) font.glyphs.push_back(std::move(glyph));
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}
