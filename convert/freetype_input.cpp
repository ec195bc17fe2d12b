// convert/freetype_input.cpp - fonts that FreeType knows: PCF and BDF bitmap
// fonts, TrueType and OpenType with bitmap strikes or outlines.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H
#include FT_BDF_H

#include <cstdlib>
#include <vector>

#include "font_tables.h"
#include "glyphmill/convert/input.h"

namespace {

// Renders one glyph into its box: its left edge bitmap_left pixels right of
// the pen's origin, its top row bitmap_top pixels above the baseline, which
// lies the ascent below the font's top line. Outlines are hinted for
// FreeType's normal target and rendered in black and white, as otf2bdf does,
// with the glyph's own hinted metrics; strikes are taken as they are.
bool LoadGlyph(FT_Face face, FT_UInt index, int ascent, SourceFont& font, SourceGlyph& glyph)
{
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return false;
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

// A PCF (or a BDF that FreeType reads): every glyph, each numbered by its
// encoding (-1 for one without), and the font's facts, as the BDF reader
// gives them; which characters the numbers stand for is decided after, for
// both alike. FreeType puts a copy of the default character before the
// font's own glyphs (one more glyph than the metrics hold): it is left out.
void LoadBitmapFont(FT_Face face, int ascent, const PcfFacts& pcf, SourceFont& font)
{
    font.facts.declared = true;
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0) {
        font.facts.registry = registry != nullptr ? registry : "";
        font.facts.encoding = encoding != nullptr ? encoding : "";
    }
    std::vector<int64_t> numberOf(static_cast<size_t>(face->num_glyphs), -1);
    if (face->charmap == nullptr && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index))
        if (index < numberOf.size() && numberOf[index] < 0) numberOf[index] = static_cast<int64_t>(code);
    FT_UInt from = pcf.glyphs > 0 && face->num_glyphs == pcf.glyphs + 1 ? 1 : 0;
    font.fileGlyphs = pcf.glyphs > 0 ? pcf.glyphs : face->num_glyphs;
    for (FT_UInt i = from; i < static_cast<FT_UInt>(face->num_glyphs); ++i) {
        SourceGlyph glyph;
        glyph.number = numberOf[i];
        if (LoadGlyph(face, i, ascent, font, glyph)) font.glyphs.push_back(std::move(glyph));
    }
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
    // What FreeType reads without checking: a TrueType font cut short, a
    // PCF's bitmaps at another padding than their sizes.
    PcfFacts pcf;
    if (IsSfnt(data, size) && !CheckSfntTables(data, size, error)) return false;
    if (IsPcf(data, size) && !ReadPcfTables(data, size, pcf, error)) return false;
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

    std::string format = font.format;
    if (format == "PCF" || format == "BDF") {
        LoadBitmapFont(face, ascent, pcf, font);
    } else if ((font.hasUnicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) &&
               options.charset != Charset::Raw) {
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
