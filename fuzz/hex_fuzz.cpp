// fuzz/hex_fuzz.cpp - the GNU Unifont .hex reader in memory, and the glyphs
// placed in their window. An accepted font holds no more glyphs than lines;
// its 256 codes written as .hex must read back the same.
#include <string>

#include "format_fuzz_checks.h"
#include "glyphmill/formats/hex.h"

namespace {
constexpr const char* Target = "hex_fuzz";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SourceFont source;
    FormatError error;
    if (!DecodeHex(data, size, source, error)) {
        CheckRefusal(Target, error, size);
        return 0;
    }
    if (source.glyphs.empty() || source.glyphs.size() * 34 > size + 1)
        FormatFuzzBroken(Target, "more glyphs than lines");
    static FontGlyphs font, again;
    // One set an input, so that each run stays short: by character or by number.
    // Code page 850 for its characters held twice.
    Charset charset = size % 3 == 0 ? Charset::Hp48 : size % 3 == 1 ? Charset::Cp850 : Charset::Raw;
    if (!PlaceAndCheck(Target, source, charset, font, size)) return 0;
    CheckCells(Target, font);
    int32_t keys[256];
    CharsetSingleKeys(charset, keys);
    std::string hex = EncodeHex(font, keys);
    SourceFont back;
    if (!DecodeHex(reinterpret_cast<const uint8_t*>(hex.data()), hex.size(), back, error))
        FormatFuzzBroken(Target, "its own .hex refused");
    if (!PlaceAndCheck(Target, back, charset, again, hex.size(), false))
        FormatFuzzBroken(Target, "its own .hex unplaced");
    if (!SameGlyphs(font, again)) FormatFuzzBroken(Target, "its own .hex reads back differently");
    return 0;
}
