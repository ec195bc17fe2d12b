// fuzz/bdf_fuzz.cpp - the BDF reader and writer in memory, and the glyphs
// placed in their window. An accepted font's 256 codes written as BDF must
// read back the same; and the written text, read by the fuzzer's own reader
// of what the writer emits, must give every character its ENCODING in order
// and, through its BBX and BITMAP, exactly the glyph's cells.
#include <string>
#include <vector>

#include "format_fuzz_checks.h"
#include "glyphmill/formats/bdf.h"
#include "glyphmill/readers/bdf.h"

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
    if (!PlaceAndCheck(Target, source, Charset::Latin1, font, size)) return 0;
    CheckCells(Target, font);
    int32_t encoding[256];
    for (int code = 0; code < 256; ++code)
        encoding[code] = size % 2 == 0 ? code : CharsetUnicode(Charset::Hp48, code);
    std::string bdf = EncodeBdf(font, encoding, true, "fuzz");
    SourceFont back;
    if (!DecodeBdf(reinterpret_cast<const uint8_t*>(bdf.data()), bdf.size(), back, error))
        FormatFuzzBroken(Target, "its own BDF refused");
    if (size % 2 == 0) {
        if (!PlaceAndCheck(Target, back, Charset::Latin1, again, bdf.size(), false))
            FormatFuzzBroken(Target, "its own BDF unplaced");
        if (!SameGlyphs(font, again)) FormatFuzzBroken(Target, "its own BDF reads back differently");
    }

    static std::vector<int64_t> encodings;
    static std::vector<ReferenceGlyph> cells;
    std::string wrong;
    if (!ReadReferenceBdf(bdf, encodings, cells, wrong)) {
        std::fprintf(stderr, "%s: the reference reader stops at: %s\n", Target, wrong.c_str());
        FormatFuzzBroken(Target, "its own BDF does not read as the writer's format");
    }
    if (cells.size() != 256) FormatFuzzBroken(Target, "its own BDF does not hold 256 characters");
    for (int code = 0; code < 256; ++code) {
        if (encodings[code] != encoding[code])
            FormatFuzzBroken(Target, "its own BDF gives a character another ENCODING");
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if ((cells[code].cells[x][y] != 0) != (font.glyphs[code].cells[x][y] != 0))
                    FormatFuzzBroken(Target, "its own BDF's BBX and BITMAP place other cells");
    }
    return 0;
}
