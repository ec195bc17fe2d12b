// fuzz/font_input_fuzz.cpp - glyphmill-font's whole input path in memory:
// the choice of reader by content, gzip, and FreeType for what no reader of
// ours takes. Only one-line refusals and cells of 0 or 1 may come out.
#include <vector>

#include "format_fuzz_checks.h"
#include "glyphmill/convert/input.h"

namespace {
constexpr const char* Target = "font_input_fuzz";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    static InputFont font;
    FormatError error;
    ReadOptions options;
    options.sizePixels = size > 0 ? 1 + data[0] % 24 : 8;
    if (!ReadFontBytes(bytes, options, font, error)) {
        if (error.message.empty() || error.message.find('\n') != std::string::npos)
            FormatFuzzBroken(Target, "refused without a one-line message");
        return 0;
    }
    CheckCells(Target, font.glyphs);
    return 0;
}
