// convert/input.cpp - which reader a file's first bytes call for.
#include "glyphmill/convert/input.h"

#include <cstring>

#include "glyphmill/formats/bdf.h"
#include "glyphmill/formats/psf.h"

namespace {

constexpr uint8_t GzipMagic[2] = {0x1F, 0x8B};

std::string PixelSize(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

bool FromSource(const SourceFont& source, const ReadOptions& options, InputFont& font, FormatError& error)
{
    font.sourceGlyphs =
        source.fileGlyphs >= 0 ? source.fileGlyphs : static_cast<long long>(source.glyphs.size());
    font.sourceUnicode = source.hasUnicode;
    font.choice = ChooseGlyphs(source, options.charset, font.glyphs);
    if (source.glyphs.empty()) {
        error = {"not a font: it holds no glyphs", -1};
        return false;
    }
    if (font.choice.inkOutside) {
        error = {"no glyphs in an 8 x 8 cell: every glyph's pixels lie outside its top-left 8 x 8", -1};
        return false;
    }
    return true;
}

bool ReadPlain(const uint8_t* data, size_t size, const ReadOptions& options, InputFont& font,
               FormatError& error)
{
    if (size >= 7 && std::memcmp(data, "HPHP48-", 7) == 0) {
        font.isHp48 = true;
        font.format = "HP48 binary object";
        if (DecodeHp48Binary(data, size, font.glyphs, font.hp48, error) != Hp48Status::Decoded) return false;
        font.size = "layout " + std::to_string(Hp48LayoutWidth(font.hp48.layout)) + "/" +
                    std::to_string(Hp48LayoutHeight(font.hp48.layout));
        return true;
    }
    if (LooksLikeHp48Text(data, size)) {
        font.isHp48 = true;
        font.format = "HP48 text transfer form";
        if (DecodeHp48Text(data, size, font.glyphs, font.hp48, error) != Hp48Status::Decoded) return false;
        font.size = "layout " + std::to_string(font.hp48.width) + "/" + std::to_string(font.hp48.height);
        return true;
    }
    SourceFont source;
    if (IsBdf(data, size) || IsPsf1(data, size) || IsPsf2(data, size)) {
        bool bdf = IsBdf(data, size);
        if (!(bdf ? DecodeBdf(data, size, source, error) : DecodePsf(data, size, source, error))) {
            font.format = bdf ? "BDF" : IsPsf2(data, size) ? "PSF2" : "PSF1";
            return false;
        }
        font.format = source.format;
        font.size = PixelSize(source.width, source.height);
        return FromSource(source, options, font, error);
    }
    if (IsPng(data, size)) {
        font.format = "PNG font sheet";
        font.isSheet = true;
        GreyPicture picture;
        if (!DecodePng(data, size, picture, error) || !DecodeSheet(picture, font.glyphs, error)) return false;
        font.size = PixelSize(picture.width, picture.height) + ", scale " +
                    std::to_string(SheetScale(picture.width, picture.height));
        return true;
    }
    if (!ReadWithFreeType(data, size, options, source, font.size, error)) return false;
    font.format = source.format + " (through FreeType)";
    return FromSource(source, options, font, error);
}

}  // namespace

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
