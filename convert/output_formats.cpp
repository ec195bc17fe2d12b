// convert/output_formats.cpp - the table of the formats glyphmill-font writes,
// with a writer for each over the codecs.
#include "output_formats.h"

#include "glyphmill/convert/input.h"
#include "glyphmill/formats/bdf.h"
#include "glyphmill/formats/hex.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/formats/psf.h"
#include "glyphmill/formats/sheet.h"

namespace {

// The encoder reports through lost. Only this writer and WriteHp48Text pass it on; the other four
// leave the caller's value as it was, so it must be set before the call.
bool WriteFnt(const OutputRequest& request, std::string& data, int& lost)
{
    data = EncodeHp48Binary(*request.glyphs, request.layout, lost);
    return true;
}

bool WriteHp48Text(const OutputRequest& request, std::string& data, int& lost)
{
    data = EncodeHp48Text(*request.glyphs, request.layout, lost);
    return true;
}

// BDF and .hex key each glyph by one code point (CharsetSingleKeys); a PSF's
// Unicode table holds the codes' sequences and both holders of a character.
bool WriteBdf(const OutputRequest& request, std::string& data, int&)
{
    int32_t keys[256];
    CharsetSingleKeys(request.charset, keys);
    data = EncodeBdf(*request.glyphs, keys, request.charset != Charset::Raw, request.fontName);
    return true;
}

bool WritePsf(const OutputRequest& request, std::string& data, int&)
{
    data = EncodePsf2(*request.glyphs, request.charset);
    return true;
}

bool WritePng(const OutputRequest& request, std::string& data, int&)
{
    // The one writer that can return false: a refusal by the PNG encoder goes straight back to the
    // caller.
    return EncodePng(EncodeSheet(*request.glyphs, request.scale), data);
}

bool WriteHex(const OutputRequest& request, std::string& data, int&)
{
    int32_t keys[256];
    CharsetSingleKeys(request.charset, keys);
    data = EncodeHex(*request.glyphs, keys);
    return true;
}

}  // namespace

// The three flags are layoutActs, scaleActs and codesAsCharacters, in that order. Endings not
// given become nullptr, but the hp48-text row fills all three places, so a search must also stop
// after the third.
constexpr OutputFormatRow OutputFormats[OutputFormatCount] = {
    {OutputFormat::Fnt, "fnt", {"fnt"}, true, false, false, WriteFnt},
    {OutputFormat::Hp48Text, "hp48-text", {"txt", "hp", "hp48"}, true, false, false, WriteHp48Text},
    {OutputFormat::Bdf, "bdf", {"bdf"}, false, false, true, WriteBdf},
    {OutputFormat::Psf, "psf", {"psf"}, false, false, true, WritePsf},
    {OutputFormat::Png, "png", {"png"}, false, true, false, WritePng},
    {OutputFormat::Hex, "hex", {"hex"}, false, false, true, WriteHex},
};

namespace {

constexpr bool RowsInOrder()
{
    for (int i = 0; i < OutputFormatCount; ++i)
        if (static_cast<int>(OutputFormats[i].format) != i + 1) return false;
    // A format added after Hex, with the count raised to 7, fails here until this line names the
    // new last one.
    return static_cast<int>(OutputFormat::Hex) == OutputFormatCount;
}
static_assert(RowsInOrder(), "one row a format, in OutputFormat's order");

}  // namespace

const OutputFormatRow* OutputFormatRowOf(OutputFormat format)
{
    // Formats count from 1 and rows from 0: Psf is 4, so its row is 3. RowsInOrder proves this at
    // compile time, so no search is needed.
    int index = static_cast<int>(format) - 1;
    return index >= 0 && index < OutputFormatCount ? &OutputFormats[index] : nullptr;
}
