// glyphmill/readers/psf.h - a second reader of PSF fonts, written from the
// format alone and as plainly as it goes, so that the program's codec is
// checked against something other than itself: PSF1 with its 16-bit Unicode
// table and PSF2 with its UTF-8 one, sequences included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "glyphmill/readers/cells.h"

struct ReferencePsf {
    int version = 0;  // 1 or 2
    uint32_t count = 0, width = 0, height = 0;
    std::vector<ReferenceGlyph> cells;  // the top-left 8 x 8 of each glyph
    bool table = false;
    // For each glyph, the characters of its table entry that stand alone,
    // points[first[g]] to points[first[g + 1]].
    std::vector<uint32_t> points;
    std::vector<size_t> first;
    // The sequences after them, each a start mark and the code points up to
    // the next mark or the entry's end, of any length (none included), in
    // the table's order: sequence s is sequencePoints[sequenceFirst[s]] to
    // sequencePoints[sequenceFirst[s + 1]], and glyph g's are the sequences
    // glyphSequences[g] to glyphSequences[g + 1].
    std::vector<uint32_t> sequencePoints;
    std::vector<size_t> sequenceFirst;
    std::vector<size_t> glyphSequences;
};

// False for anything that is no whole PSF font: a header that does not fit,
// no glyph, a glyph size that does not match, glyphs or a table cut short,
// UTF-8 that does not decode. The buffers of psf are kept from call to call.
bool ReadReferencePsf(const uint8_t* data, size_t size, ReferencePsf& psf);

// Whether glyph g's characters standing alone are these.
bool ReferencePsfSingles(const ReferencePsf& psf, uint32_t g, const std::vector<uint32_t>& points);
// How many sequences glyph g's entry holds, and the code points of its
// index'th (from 0) as a pointer and a count.
size_t ReferencePsfSequenceCount(const ReferencePsf& psf, uint32_t g);
const uint32_t* ReferencePsfSequence(const ReferencePsf& psf, uint32_t g, size_t index, size_t& count);
