// tests/readers/psf.cpp - the tests' own PSF reader.
#include "glyphmill/readers/psf.h"

namespace {

// Each byte is widened before its shift: a bare uint8_t would promote to int, and a top byte of
// 80h or more shifted by 24 would reach the sign bit.
uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// Works in three steps: the header gives the sizes and where the glyphs start, the bitmaps fill
// cells, then the table is walked entry by entry. A false return can leave psf partly filled, so
// its contents count only after true.
bool ReadReferencePsf(const uint8_t* data, size_t size, ReferencePsf& psf)
{
    psf.version = 0;
    psf.count = psf.width = psf.height = 0;
    psf.table = false;
    psf.cells.clear();
    psf.points.clear();
    psf.first.clear();
    psf.sequencePoints.clear();
    psf.sequenceFirst.clear();
    psf.glyphSequences.clear();
    size_t glyphsAt = 0, rowBytes = 1, charSize = 0;
    if (size >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A && data[3] == 0x86) {
        if (size < 32) return false;
        psf.version = 2;
        uint32_t headerSize = Le32(data + 8);
        psf.table = (Le32(data + 12) & 1) != 0;
        psf.count = Le32(data + 16);
        charSize = Le32(data + 20);
        psf.height = Le32(data + 24);
        psf.width = Le32(data + 28);
        if (headerSize < 32 || headerSize > size || psf.count == 0 || psf.width == 0 || psf.height == 0)
            return false;
        // Rows are padded to whole bytes: a width of 12 gives (12 + 7) / 8 = 2. The 64-bit sum
        // keeps a width near the 32-bit limit from wrapping to a small row size.
        uint64_t wideRowBytes = (static_cast<uint64_t>(psf.width) + 7) / 8;
        if (static_cast<uint64_t>(charSize) != wideRowBytes * psf.height) return false;
        rowBytes = static_cast<size_t>(wideRowBytes);
        glyphsAt = headerSize;
    } else if (size >= 2 && data[0] == 0x36 && data[1] == 0x04) {
        if (size < 4) return false;
        psf.version = 1;
        psf.count = (data[2] & 1) ? 512 : 256;
        psf.table = (data[2] & 6) != 0;
        psf.width = 8;
        psf.height = data[3];
        if (psf.height == 0) return false;
        charSize = psf.height;
        glyphsAt = 4;
    } else {
        return false;
    }
    // The subtraction cannot wrap, since both branches have made sure that glyphsAt is at most
    // size.
    if (static_cast<uint64_t>(psf.count) * charSize > size - glyphsAt) return false;
    psf.cells.resize(psf.count);
    for (uint32_t g = 0; g < psf.count; ++g) {
        ReferenceGlyph& glyph = psf.cells[g];
        glyph = ReferenceGlyph{};
        for (uint32_t y = 0; y < 8 && y < psf.height; ++y) {
            // Only the first byte of a row is read, as it holds the eight leftmost columns; wider
            // glyphs are cropped here.
            uint8_t row = data[glyphsAt + g * charSize + y * rowBytes];
            // Clears the padding bits of a narrow row: for width 6 the mask is FCh, which keeps
            // the top six bits.
            if (rowBytes == 1 && psf.width < 8) row &= static_cast<uint8_t>(0xFF << (8 - psf.width));
            for (int x = 0; x < 8; ++x) glyph.cells[x][y] = (row >> (7 - x)) & 1;
        }
    }
    // Without a table the index vectors stay empty, so the lookup functions below may only be
    // called when table is true.
    if (!psf.table) return true;
    size_t at = glyphsAt + static_cast<size_t>(psf.count) * charSize;
    for (uint32_t g = 0; g < psf.count; ++g) {
        psf.first.push_back(psf.points.size());
        psf.glyphSequences.push_back(psf.sequenceFirst.size());
        bool inSequences = false;
        for (;;) {
            uint32_t value;
            if (psf.version == 1) {
                if (size - at < 2) return false;
                value = data[at] | data[at + 1] << 8;
                at += 2;
                if (value == 0xFFFF) break;
                if (value == 0xFFFE) {
                    inSequences = true;
                    // Only the start is recorded; the next start, or the closing one after the
                    // loop, ends the sequence. Two marks in a row thus give an empty sequence.
                    psf.sequenceFirst.push_back(psf.sequencePoints.size());
                    continue;
                }
            } else {
                if (at >= size) return false;
                uint8_t lead = data[at];
                if (lead == 0xFF) {
                    ++at;
                    break;
                }
                if (lead == 0xFE) {
                    ++at;
                    inSequences = true;
                    psf.sequenceFirst.push_back(psf.sequencePoints.size());
                    continue;
                }
                // Lead byte 0xxxxxxx, 110xxxxx, 1110xxxx or 11110xxx, then
                // that many 10xxxxxx bytes.
                int more;
                // For example C3h A9h: the lead leaves 3, and 3 * 64 + 29h = E9h. A stray
                // continuation byte or a lead of F8h to FDh is refused.
                if (lead < 0x80)
                    more = 0, value = lead;
                else if (lead >= 0xC0 && lead < 0xE0)
                    more = 1, value = lead & 0x1F;
                else if (lead >= 0xE0 && lead < 0xF0)
                    more = 2, value = lead & 0x0F;
                else if (lead >= 0xF0 && lead < 0xF8)
                    more = 3, value = lead & 0x07;
                else
                    return false;
                if (size - at < static_cast<size_t>(more) + 1) return false;
                for (int i = 1; i <= more; ++i) {
                    if (data[at + i] < 0x80 || data[at + i] >= 0xC0) return false;
                    value = value * 64 + (data[at + i] - 0x80);
                }
                at += static_cast<size_t>(more) + 1;
            }
            if (inSequences)
                psf.sequencePoints.push_back(value);
            else
                psf.points.push_back(value);
        }
    }
    // Closing entries let the last glyph and sequence find their end at index + 1. glyphSequences
    // must take its count before sequenceFirst gets its own closing entry, or the last glyph would
    // own one sequence too many.
    psf.first.push_back(psf.points.size());
    psf.glyphSequences.push_back(psf.sequenceFirst.size());
    psf.sequenceFirst.push_back(psf.sequencePoints.size());
    return true;
}

// Order and repeats count: the same characters in another order do not match.
bool ReferencePsfSingles(const ReferencePsf& psf, uint32_t g, const std::vector<uint32_t>& points)
{
    size_t from = psf.first[g], to = psf.first[g + 1];
    if (points.size() != to - from) return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i] != psf.points[from + i]) return false;
    return true;
}

size_t ReferencePsfSequenceCount(const ReferencePsf& psf, uint32_t g)
{
    return psf.glyphSequences[g + 1] - psf.glyphSequences[g];
}

// index must be below ReferencePsfSequenceCount for g. The pointer leads into psf's own vector, so
// the next read into the same psf invalidates it; with a count of 0 it must not be dereferenced.
const uint32_t* ReferencePsfSequence(const ReferencePsf& psf, uint32_t g, size_t index, size_t& count)
{
    size_t s = psf.glyphSequences[g] + index;
    count = psf.sequenceFirst[s + 1] - psf.sequenceFirst[s];
    return psf.sequencePoints.data() + psf.sequenceFirst[s];
}
