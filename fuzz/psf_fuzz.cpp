// fuzz/psf_fuzz.cpp - the PSF1 and PSF2 reader in memory, and the glyphs
// placed in their window. Its verdict, every glyph's top-left 8 x 8 and
// every Unicode table entry (its characters standing alone, and its
// sequences of two code points) must be what the tests' own reader finds;
// an accepted font holds no more glyphs than its bytes allow; its 256 codes
// written as PSF2 must read back the same, and the written table must hold
// each code's character (both codes of a character its set holds twice).
#include <string>

#include "format_fuzz_checks.h"
#include "glyphmill/formats/psf.h"
#include "glyphmill/readers/psf.h"

namespace {
constexpr const char* Target = "psf_fuzz";

bool SameCells(const Glyph& a, const ReferenceGlyph& b)
{
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if ((a.cells[x][y] != 0) != (b.cells[x][y] != 0)) return false;
    return true;
}

// The top-left 8 x 8 of the glyph's box, as cells, from its rows' bytes.
Glyph TopLeftCells(const SourceFont& font, const SourceGlyph& glyph)
{
    Glyph cells = {};
    const uint8_t* rows = SourceRows(font, glyph);
    size_t rowBytes = SourceRowBytes(glyph.width);
    for (int32_t y = 0; y < 8 && y < glyph.height; ++y) {
        uint8_t row = rows[static_cast<size_t>(y) * rowBytes];
        for (int32_t x = 0; x < 8 && x < glyph.width; ++x) cells.cells[x][y] = (row >> (7 - x)) & 1;
    }
    return cells;
}

// Whether the glyph's sequences are the entry's sequences of two code points,
// in the table's order (longer and shorter ones name no character here).
bool SameSequences(const SourceGlyph& glyph, const ReferencePsf& reference, uint32_t g)
{
    size_t kept = 0;
    for (size_t s = 0; s < ReferencePsfSequenceCount(reference, g); ++s) {
        size_t count = 0;
        const uint32_t* points = ReferencePsfSequence(reference, g, s, count);
        if (count != 2) continue;
        if (kept == glyph.sequences.size() || glyph.sequences[kept] != SequenceKey(points[0], points[1]))
            return false;
        ++kept;
    }
    return kept == glyph.sequences.size();
}

void CheckAgainstReference(const SourceFont& source, const ReferencePsf& reference)
{
    if (source.glyphs.size() != reference.count)
        FormatFuzzBroken(Target, "a glyph count other than the reference's");
    if (source.hasUnicode != reference.table)
        FormatFuzzBroken(Target, "a Unicode table the reference does not see");
    for (size_t g = 0; g < source.glyphs.size(); ++g) {
        const SourceGlyph& glyph = source.glyphs[g];
        if (glyph.number != static_cast<int64_t>(g))
            FormatFuzzBroken(Target, "a glyph numbered out of order");
        if (!SameCells(TopLeftCells(source, glyph), reference.cells[g]))
            FormatFuzzBroken(Target, "a glyph's cells other than the reference's");
        if (reference.table && !ReferencePsfSingles(reference, static_cast<uint32_t>(g), glyph.codePoints))
            FormatFuzzBroken(Target, "a Unicode table entry read other than the reference reads it");
        if (reference.table ? !SameSequences(glyph, reference, static_cast<uint32_t>(g))
                            : !glyph.sequences.empty())
            FormatFuzzBroken(Target,
                             "a Unicode table entry's sequences read other than the reference reads them");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SourceFont source;
    FormatError error;
    static ReferencePsf reference;
    bool referenceRead = ReadReferencePsf(data, size, reference);
    if (!DecodePsf(data, size, source, error)) {
        CheckRefusal(Target, error, size);
        if (referenceRead) FormatFuzzBroken(Target, "refused a font that the reference reads");
        return 0;
    }
    if (!referenceRead) FormatFuzzBroken(Target, "read a font that the reference refuses");
    CheckAgainstReference(source, reference);
    if (source.glyphs.empty() || source.glyphs.size() > size)
        FormatFuzzBroken(Target, "more glyphs than bytes");
    static FontGlyphs font, again;
    // One set an input, so that each run stays short: by character (code page
    // 850 for its doubled characters, whose table entries both name them) or
    // by number.
    {
        Charset charset = size % 3 == 0 ? Charset::Hp48 : size % 3 == 1 ? Charset::Cp850 : Charset::Raw;
        if (!PlaceAndCheck(Target, source, charset, font, size)) return 0;
        CheckCells(Target, font);
        std::string psf = EncodePsf2(font, charset);
        SourceFont back;
        if (!DecodePsf(reinterpret_cast<const uint8_t*>(psf.data()), psf.size(), back, error))
            FormatFuzzBroken(Target, "its own PSF2 refused");
        if (!PlaceAndCheck(Target, back, charset, again, psf.size(), false))
            FormatFuzzBroken(Target, "its own PSF2 unplaced");
        if (!SameGlyphs(font, again)) FormatFuzzBroken(Target, "its own PSF2 reads back differently");
        // The written file as the reference reads it: the same cells, and
        // each code's character alone in its entry.
        if (!ReadReferencePsf(reinterpret_cast<const uint8_t*>(psf.data()), psf.size(), reference) ||
            reference.version != 2 || reference.count != 256)
            FormatFuzzBroken(Target, "its own PSF2 does not read as a PSF2 of 256 glyphs");
        for (int code = 0; code < 256; ++code)
            if (!SameCells(font.glyphs[code], reference.cells[code]))
                FormatFuzzBroken(Target, "its own PSF2 holds other cells");
        if (reference.table != (charset != Charset::Raw))
            FormatFuzzBroken(Target, "its own PSF2's table flag is wrong");
        // Each code's character alone, or x with a macron as the entry's one sequence.
        for (int code = 0; code < 256 && reference.table; ++code) {
            static std::vector<uint32_t> expected;
            expected.clear();
            CodeSequence sequence = CharsetSequence(charset, code);
            if (sequence.count == 1) expected.push_back(sequence.points[0]);
            size_t count = 0;
            size_t sequences = ReferencePsfSequenceCount(reference, static_cast<uint32_t>(code));
            const uint32_t* points =
                sequences == 1 ? ReferencePsfSequence(reference, static_cast<uint32_t>(code), 0, count)
                               : nullptr;
            bool sameSequence = sequence.count == 2 ? count == 2 && points[0] == sequence.points[0] &&
                                                          points[1] == sequence.points[1]
                                                    : sequences == 0;
            if (!ReferencePsfSingles(reference, static_cast<uint32_t>(code), expected) || !sameSequence)
                FormatFuzzBroken(Target, "its own PSF2 table holds another character");
        }
    }
    return 0;
}
