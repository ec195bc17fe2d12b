// fuzz/hp48_text_fuzz.cpp - the text transfer form reader and writer in
// memory. Its verdict must be the tools' own reader's, a decoded font what
// that reader finds, and the font written in the text form again must read
// back the same, by both readers.
#include <string>

#include "format_fuzz_checks.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/readers/font_file.h"

namespace {
constexpr const char* Target = "hp48_text_fuzz";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FontGlyphs font, again;
    Hp48Info info;
    FormatError error;
    static FontPixels toolsPixels;
    bool toolsRead = DecodeTextFontFile(std::string(reinterpret_cast<const char*>(data), size), toolsPixels);
    if (DecodeHp48Text(data, size, font, info, error) != Hp48Status::Decoded) {
        CheckRefusal(Target, error, size);
        if (toolsRead) FormatFuzzBroken(Target, "refused a font GROB that the tools' reader reads");
        return 0;
    }
    CheckCells(Target, font);
    FontPixels expected;
    if (DecodeFontFile(std::string(reinterpret_cast<const char*>(data), size), expected) !=
        DecodeResult::Loaded)
        FormatFuzzBroken(Target, "decoded what the tools' reader refuses");
    CheckAgainstToolsReader(Target, font, expected);
    int cut = 0;
    std::string text = EncodeHp48Text(font, info.layout, cut);
    Hp48Info infoAgain;
    if (DecodeHp48Text(reinterpret_cast<const uint8_t*>(text.data()), text.size(), again, infoAgain, error) !=
            Hp48Status::Decoded ||
        infoAgain.layout != info.layout)
        FormatFuzzBroken(Target, "its own text form refused");
    // The 6-wide writer leaves the padding columns out.
    if (info.layout == Hp48Layout::Narrow6)
        for (Glyph& glyph : font.glyphs)
            for (int x = 6; x < 8; ++x)
                for (int y = 0; y < 8; ++y) glyph.cells[x][y] = 0;
    if (!SameGlyphs(font, again)) FormatFuzzBroken(Target, "its own text form reads back differently");
    // The written text form as the tools' reader decodes it.
    FontPixels written;
    if (!DecodeTextFontFile(text, written))
        FormatFuzzBroken(Target, "its own text form refused by the tools' reader");
    CheckAgainstToolsReader(Target, again, written);
    return 0;
}
