// fuzz/font_input_fuzz.cpp - glyphmill-font's whole input path in memory:
// the choice of reader by content, gzip, FreeType for what no reader of ours
// takes, and the glyphs placed by the options the input's first bytes pick
// (a size, a set, a window by hand, codes left out). Only one-line refusals
// and cells of 0 or 1 may come out, and no left-out code has a glyph.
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
    static ReadOptions options;
    options = {};
    options.sizePixels = size > 0 ? 1 + data[0] % 24 : 8;
    if (size > 1) {
        constexpr Charset Sets[] = {Charset::Hp48, Charset::Raw, Charset::Latin1, Charset::Cp437,
                                    Charset::Cp850};
        options.charset = Sets[data[1] % 5];
        // The font's own set, by number, one of the program's own, two of iconv's.
        const char* fromSets[] = {"", "raw", "cp437", "koi8-r", "iso8859-2"};
        options.fromCharset = fromSets[(data[1] / 5) % 5];
        options.byHand = (data[1] & 0x80) != 0;
        options.left = static_cast<int8_t>(data[0]) / 8;
        options.top = static_cast<int8_t>(data[1] << 1) / 8;
        for (int code = 0; code < 256; ++code)
            options.leftOut[code] = (code + data[0]) % 7 == 0 && (data[1] & 0x40);
    }
    if (!ReadFontBytes(bytes, options, font, error)) {
        if (error.message.empty() || error.message.find('\n') != std::string::npos)
            FormatFuzzBroken(Target, "refused without a one-line message");
        return 0;
    }
    CheckCells(Target, font.glyphs);
    if (font.isSource)
        for (int code = 0; code < 256; ++code)
            if (options.leftOut[code] && (font.hasGlyph[code] || font.choice.glyphOf[code] >= 0))
                FormatFuzzBroken(Target, "a code left out has a glyph");
    return 0;
}
