// fuzz/hp48_binary_fuzz.cpp - the HP48 binary object reader in memory.
// Its verdict must be the tools' own reader's (decoded, short or of unknown
// width) with the same cells, and a decoded font written in its layout again
// must give back the input's pixel rows byte for byte (6-wide: but for the
// padding bits, which the writer leaves clear).
#include <string>

#include "format_fuzz_checks.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/readers/font_file.h"

namespace {
constexpr const char* Target = "hp48_binary_fuzz";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FontGlyphs font;
    Hp48Info info;
    FormatError error;
    Hp48Status status = DecodeHp48Binary(data, size, font, info, error);
    FontPixels expected;
    DecodeResult verdict =
        DecodeBinaryFontFile(std::string(reinterpret_cast<const char*>(data), size), expected);
    if (status != Hp48Status::Decoded) {
        CheckRefusal(Target, error, size);
        if ((status == Hp48Status::Truncated) != (verdict == DecodeResult::Unreadable) ||
            (status == Hp48Status::UnknownWidth) != (verdict == DecodeResult::UnknownWidth))
            FormatFuzzBroken(Target, "a verdict other than the tools' reader's");
        return 0;
    }
    if (verdict != DecodeResult::Loaded) FormatFuzzBroken(Target, "decoded what the tools' reader refuses");
    CheckCells(Target, font);
    CheckAgainstToolsReader(Target, font, expected);
    int cut = 0;
    std::string again = EncodeHp48Binary(font, info.layout, cut);
    for (size_t i = 18; i < again.size(); ++i) {
        uint8_t mask = info.layout == Hp48Layout::Narrow6 ? 0x3F : 0xFF;
        if (static_cast<uint8_t>(again[i]) != (data[i] & mask))
            FormatFuzzBroken(Target, "written back differently");
    }
    return 0;
}
