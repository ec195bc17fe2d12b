// convert/input.cpp - which reader a file's first bytes call for, and the
// other formats' glyphs placed in the 256 codes.
#include "glyphmill/convert/input.h"

#include <cstring>

#include "glyphmill/formats/bdf.h"
#include "glyphmill/formats/hex.h"
#include "glyphmill/formats/psf.h"

namespace {

// ReadFontBytes compares these two bytes twice: with the file's start, and with the start of what
// was unpacked from it.
constexpr uint8_t GzipMagic[2] = {0x1F, 0x8B};

std::string PixelSize(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Every code has its own glyph: an HP48 font or a sheet.
void OwnGlyphs(InputFont& font)
{
    for (int code = 0; code < 256; ++code) {
        font.hasGlyph[code] = true;
        font.glyphNumber[code] = code;
    }
}

// Takes a decoded font to the 256 codes in a fixed order: glyph numbers get their characters, then
// codes get glyphs cut to the window, then the choice is copied to hasGlyph and glyphNumber.
// ReadPlain comes here for BDF, PSF, .hex and FreeType fonts alike.
bool FromSource(SourceFont& source, const ReadOptions& options, InputFont& font, FormatError& error)
{
    font.isSource = true;
    // A negative fileGlyphs stands for no count from the reader; the glyphs it delivered are
    // counted instead.
    font.sourceGlyphs =
        source.fileGlyphs >= 0 ? source.fileGlyphs : static_cast<long long>(source.glyphs.size());
    // Copied before GiveFontCharacters gets the source, so it tells what the reader reported.
    font.sourceUnicode = source.hasUnicode;
    font.facts = source.facts;
    if (source.glyphs.empty()) {
        error = {"not a font: it holds no glyphs", -1};
        return false;
    }
    if (!GiveFontCharacters(source, options.fromCharset, font.numbersRead, error)) return false;
    PlaceOptions place;
    place.choice.charset = options.charset;
    std::memcpy(place.choice.leftOut, options.leftOut, sizeof place.choice.leftOut);
    place.byHand = options.byHand;
    place.left = options.left;
    place.top = options.top;
    // Only a failure at this step sets windowNotFound; an empty font or a failed
    // GiveFontCharacters returns with it still false.
    if (!PlaceSourceFont(source, place, font.glyphs, font.choice, font.window, error)) {
        font.windowNotFound = true;
        return false;
    }
    for (int code = 0; code < 256; ++code) {
        // A negative index means no glyph. With glyphOf[65] at 12, code 65 reports
        // glyphs[12].number, which need not be 12.
        int32_t index = font.choice.glyphOf[code];
        font.hasGlyph[code] = index >= 0;
        font.glyphNumber[code] = index >= 0 ? source.glyphs[static_cast<size_t>(index)].number : -1;
    }
    return true;
}

bool IsHp48Binary(const uint8_t* data, size_t size)
{
    // The length is tested first, since memcmp would read past the end of a shorter file.
    return size >= 7 && (std::memcmp(data, "HPHP48-", 7) == 0 || std::memcmp(data, "HPHP49-", 7) == 0);
}

// The first test that matches decides: if its reader then fails, no later format is tried.
// FreeType stands last because it gets whatever no test has claimed. The tested formats set
// font.format before decoding, so the name is there even when decoding fails.
bool ReadPlain(const uint8_t* data, size_t size, const ReadOptions& options, InputFont& font,
               FormatError& error)
{
    if (IsHp48Binary(data, size)) {
        // The HP 49G, 49G+ and 50G keep the same objects under their own
        // header; the editor reads both alike.
        font.isHp48 = true;
        // Offset 5 is the second digit of the header's 48 or 49, so it alone tells the two apart.
        font.format = data[5] == '9' ? "HP49 binary object" : "HP48 binary object";
        if (DecodeHp48Binary(data, size, font.glyphs, font.hp48, error) != Hp48Status::Decoded) return false;
        font.size = "layout " + std::to_string(Hp48LayoutWidth(font.hp48.layout)) + "/" +
                    std::to_string(Hp48LayoutHeight(font.hp48.layout));
        OwnGlyphs(font);
        return true;
    }
    if (LooksLikeHp48Text(data, size)) {
        font.isHp48 = true;
        font.format = "HP48 text transfer form";
        if (DecodeHp48Text(data, size, font.glyphs, font.hp48, error) != Hp48Status::Decoded) return false;
        font.size = "layout " + std::to_string(font.hp48.width) + "/" + std::to_string(font.hp48.height);
        OwnGlyphs(font);
        return true;
    }
    SourceFont source;
    if (IsBdf(data, size) || IsPsf1(data, size) || IsPsf2(data, size) || IsHex(data, size)) {
        bool ok;
        if (IsBdf(data, size)) {
            font.format = "BDF";
            ok = DecodeBdf(data, size, source, error);
        } else if (IsHex(data, size)) {
            font.format = "GNU Unifont .hex";
            ok = DecodeHex(data, size, source, error);
        } else {
            font.format = IsPsf2(data, size) ? "PSF2" : "PSF1";
            ok = DecodePsf(data, size, source, error);
        }
        if (!ok) return false;
        // The reader's own name replaces the one set above, which remains only after a failed
        // read.
        font.format = source.format;
        font.size = PixelSize(source.width, source.height);
        return FromSource(source, options, font, error);
    }
    if (IsPng(data, size)) {
        font.format = "PNG font sheet";
        font.isSheet = true;
        GreyPicture picture;
        // DecodeSheet runs only once DecodePng has filled the picture.
        if (!DecodePng(data, size, picture, error) || !DecodeSheet(picture, font.glyphs, error)) return false;
        font.size = PixelSize(picture.width, picture.height) + ", scale " +
                    std::to_string(SheetScale(picture.width, picture.height));
        OwnGlyphs(font);
        return true;
    }
    if (!ReadWithFreeType(data, size, options, source, font.size, error)) return false;
    font.format = source.format + " (through FreeType)";
    font.throughFreeType = true;
    return FromSource(source, options, font, error);
}

}  // namespace

// Clears font first, so nothing from an earlier read survives. After false it may be partly
// filled. Unpacked bytes live only until the return, so font must keep no pointer into them.
bool ReadFontBytes(const std::vector<uint8_t>& bytes, const ReadOptions& options, InputFont& font,
                   FormatError& error)
{
    font = {};
    if (bytes.size() >= 2 && std::memcmp(bytes.data(), GzipMagic, 2) == 0) {
        std::vector<uint8_t> inner;
        if (!Gunzip(bytes.data(), bytes.size(), inner, error)) return false;
        font.gzipped = true;
        // One level only: gzip inside gzip is no font format.
        if (inner.size() >= 2 && std::memcmp(inner.data(), GzipMagic, 2) == 0) {
            error = {"gzip inside gzip", -1};
            return false;
        }
        return ReadPlain(inner.data(), inner.size(), options, font, error);
    }
    return ReadPlain(bytes.data(), bytes.size(), options, font, error);
}
