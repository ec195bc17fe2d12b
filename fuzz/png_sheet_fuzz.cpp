// fuzz/png_sheet_fuzz.cpp - PNG pictures read as font sheets: libpng in
// memory, then the sheet's cells. An accepted sheet written again at its
// scale must read back the same.
#include <string>

#include "format_fuzz_checks.h"
#include "glyphmill/convert/input.h"

namespace {
constexpr const char* Target = "png_sheet_fuzz";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GreyPicture picture;
    FormatError error;
    static FontGlyphs font, again;
    if (!DecodePng(data, size, picture, error) || !DecodeSheet(picture, font, error)) {
        CheckRefusal(Target, error, size);
        return 0;
    }
    CheckCells(Target, font);
    GreyPicture sheet = EncodeSheet(font, SheetScale(picture.width, picture.height));
    if (!DecodeSheet(sheet, again, error) || !SameGlyphs(font, again))
        FormatFuzzBroken(Target, "its own sheet reads back differently");
    return 0;
}
