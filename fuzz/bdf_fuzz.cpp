// fuzz/bdf_fuzz.cpp - the BDF reader in memory. An accepted font's 256 codes
// written as BDF must read back the same.
#include <string>

#include "format_fuzz_checks.h"
#include "glyphmill/formats/bdf.h"

namespace {
constexpr const char* Target = "bdf_fuzz";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SourceFont source;
    FormatError error;
    if (!DecodeBdf(data, size, source, error)) {
        CheckRefusal(Target, error, size);
        return 0;
    }
    if (source.glyphs.size() > size) FormatFuzzBroken(Target, "more glyphs than bytes");
    static FontGlyphs font, again;
    ChooseGlyphs(source, Charset::Latin1, font);
    CheckCells(Target, font);
    int32_t encoding[256];
    for (int code = 0; code < 256; ++code) encoding[code] = code;
    std::string bdf = EncodeBdf(font, encoding, true, "fuzz");
    SourceFont back;
    if (!DecodeBdf(reinterpret_cast<const uint8_t*>(bdf.data()), bdf.size(), back, error))
        FormatFuzzBroken(Target, "its own BDF refused");
    ChooseGlyphs(back, Charset::Latin1, again);
    if (!SameGlyphs(font, again)) FormatFuzzBroken(Target, "its own BDF reads back differently");
    return 0;
}
