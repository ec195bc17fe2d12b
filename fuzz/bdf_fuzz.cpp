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
    // Written by number, or under the calculator's set or code page 850 (its
    // characters held twice), with each ENCODING read back as a code point.
    Charset charset = size % 3 == 0 ? Charset::Raw : size % 3 == 1 ? Charset::Hp48 : Charset::Cp850;
    int32_t encoding[256];
    CharsetSingleKeys(charset, encoding);
    std::string bdf = EncodeBdf(font, encoding, charset != Charset::Raw, "fuzz");
    // The checks of the written text below depend on nothing else: text
    // checked for the input before need not be read again (a mutation of a
    // comment, a name or a property often writes the same font).
    static std::string checked;
    if (bdf == checked) return 0;
    static SourceFont back;
    if (!DecodeBdf(reinterpret_cast<const uint8_t*>(bdf.data()), bdf.size(), back, error))
        FormatFuzzBroken(Target, "its own BDF refused");
    if (charset != Charset::Raw) {
        back.hasUnicode = true;
        for (SourceGlyph& glyph : back.glyphs)
            glyph.codePoints.assign(1, static_cast<uint32_t>(glyph.number));
    }
    if (!PlaceAndCheck(Target, back, charset, again, bdf.size(), false))
        FormatFuzzBroken(Target, "its own BDF unplaced");
    if (!SameGlyphs(font, again)) FormatFuzzBroken(Target, "its own BDF reads back differently");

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
    checked.swap(bdf);
    return 0;
}
