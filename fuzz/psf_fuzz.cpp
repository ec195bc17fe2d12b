// fuzz/psf_fuzz.cpp - the PSF1 and PSF2 reader in memory. An accepted font
// holds no more glyphs than its bytes allow; its 256 codes written as PSF2
// must read back the same.
#include <string>

#include "format_fuzz_checks.h"
#include "glyphmill/formats/psf.h"

namespace {
constexpr const char* Target = "psf_fuzz";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SourceFont source;
    FormatError error;
    if (!DecodePsf(data, size, source, error)) {
        CheckRefusal(Target, error, size);
        return 0;
    }
    if (source.glyphs.empty() || source.glyphs.size() > size)
        FormatFuzzBroken(Target, "more glyphs than bytes");
    static FontGlyphs font, again;
    // One set an input, so that each run stays short: by character or by number.
    {
        Charset charset = size % 2 == 0 ? Charset::Hp48 : Charset::Raw;
        ChooseGlyphs(source, charset, font);
        CheckCells(Target, font);
        int32_t unicode[256];
        for (int code = 0; code < 256; ++code) unicode[code] = CharsetUnicode(charset, code);
        std::string psf = EncodePsf2(font, unicode);
        SourceFont back;
        if (!DecodePsf(reinterpret_cast<const uint8_t*>(psf.data()), psf.size(), back, error))
            FormatFuzzBroken(Target, "its own PSF2 refused");
        ChooseGlyphs(back, charset, again);
        if (!SameGlyphs(font, again)) FormatFuzzBroken(Target, "its own PSF2 reads back differently");
    }
    return 0;
}
