// fuzz/reference_readers.h - second readers of the PSF and BDF formats for
// the format fuzzers, each written from the format alone and as plainly as it
// goes, so that the codecs are checked against something other than
// themselves: a PSF reader with its Unicode table (PSF1's 16-bit values and
// PSF2's UTF-8, sequences included) and a reader of the BDF that the writer
// emits, line by line.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "glyphmill/formats/glyph.h"

// ---------------------------------------------------------------------------
// PSF

struct ReferencePsf {
    int version = 0;  // 1 or 2
    uint32_t count = 0, width = 0, height = 0;
    std::vector<Glyph> cells;  // the top-left 8 x 8 of each glyph
    bool table = false;
    // For each glyph, the characters of its table entry that stand alone,
    // points[first[g]] to points[first[g + 1]]; the sequences after them (a
    // start mark, then several code points) name no single character and
    // are only counted.
    std::vector<uint32_t> points;
    std::vector<size_t> first;
    std::vector<int> sequences;
};

inline uint32_t ReferenceLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// False for anything that is no whole PSF font: a header that does not fit,
// no glyph, a glyph size that does not match, glyphs or a table cut short,
// UTF-8 that does not decode. The buffers of psf are kept from call to call.
inline bool ReadReferencePsf(const uint8_t* data, size_t size, ReferencePsf& psf)
{
    psf.version = 0;
    psf.count = psf.width = psf.height = 0;
    psf.table = false;
    psf.cells.clear();
    psf.points.clear();
    psf.first.clear();
    psf.sequences.clear();
    size_t glyphsAt = 0, rowBytes = 1, charSize = 0;
    if (size >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A && data[3] == 0x86) {
        if (size < 32) return false;
        psf.version = 2;
        uint32_t headerSize = ReferenceLe32(data + 8);
        psf.table = (ReferenceLe32(data + 12) & 1) != 0;
        psf.count = ReferenceLe32(data + 16);
        charSize = ReferenceLe32(data + 20);
        psf.height = ReferenceLe32(data + 24);
        psf.width = ReferenceLe32(data + 28);
        if (headerSize < 32 || headerSize > size || psf.count == 0 || psf.width == 0 || psf.height == 0)
            return false;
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
    if (static_cast<uint64_t>(psf.count) * charSize > size - glyphsAt) return false;
    psf.cells.resize(psf.count);
    for (uint32_t g = 0; g < psf.count; ++g) {
        Glyph& glyph = psf.cells[g];
        glyph = Glyph{};
        for (uint32_t y = 0; y < 8 && y < psf.height; ++y) {
            uint8_t row = data[glyphsAt + g * charSize + y * rowBytes];
            if (rowBytes == 1 && psf.width < 8) row &= static_cast<uint8_t>(0xFF << (8 - psf.width));
            for (int x = 0; x < 8; ++x) glyph.cells[x][y] = (row >> (7 - x)) & 1;
        }
    }
    if (!psf.table) return true;
    size_t at = glyphsAt + static_cast<size_t>(psf.count) * charSize;
    psf.sequences.assign(psf.count, 0);
    for (uint32_t g = 0; g < psf.count; ++g) {
        psf.first.push_back(psf.points.size());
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
                    ++psf.sequences[g];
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
                    ++psf.sequences[g];
                    continue;
                }
                // Lead byte 0xxxxxxx, 110xxxxx, 1110xxxx or 11110xxx, then
                // that many 10xxxxxx bytes.
                int more;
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
            if (!inSequences) psf.points.push_back(value);
        }
    }
    psf.first.push_back(psf.points.size());
    return true;
}

// Whether glyph g's characters standing alone are these.
inline bool ReferencePsfSingles(const ReferencePsf& psf, uint32_t g, const std::vector<uint32_t>& points)
{
    size_t from = psf.first[g], to = psf.first[g + 1];
    if (points.size() != to - from) return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i] != psf.points[from + i]) return false;
    return true;
}

// ---------------------------------------------------------------------------
// BDF as the writer emits it

// Reads the writer's text: its font bounding box and ascent, then for each
// character its ENCODING, BBX and BITMAP, placing the bitmap in the 8 x 8
// cell whose top line lies FONT_ASCENT above the baseline. False, with the
// line that is wrong, when something does not read or does not fit the cell.
// The vectors are refilled (their room kept from call to call).
inline bool ReadReferenceBdf(const std::string& text, std::vector<int64_t>& encodings,
                             std::vector<Glyph>& cells, std::string& wrong)
{
    encodings.clear();
    cells.clear();
    const char* p = text.c_str();
    const char* end = p + text.size();
    const char* line = p;  // the line read last, and its length
    size_t length = 0;
    auto next = [&]() {
        if (p >= end) return false;
        const char* stop = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (stop == nullptr) return false;
        line = p;
        length = static_cast<size_t>(stop - p);
        p = stop + 1;
        return true;
    };
    auto is = [&](const char* word) {
        size_t n = std::strlen(word);
        return length >= n && std::memcmp(line, word, n) == 0 && (length == n || line[n] == ' ');
    };
    auto fail = [&](const std::string& why) {
        wrong = why + ": \"" + std::string(line, length) + "\"";
        return false;
    };
    // The whole numbers after the line's first word, each after one space.
    long long values[4];
    auto numbers = [&](int count) {
        const char* at = static_cast<const char*>(std::memchr(line, ' ', length));
        const char* stop = line + length;
        int got = 0;
        while (at != nullptr && at < stop) {
            if (*at != ' ' || got == count) return false;
            ++at;
            bool negative = at < stop && *at == '-';
            if (negative) ++at;
            if (at >= stop || *at < '0' || *at > '9') return false;
            long long value = 0;
            while (at < stop && *at >= '0' && *at <= '9') value = value * 10 + (*at++ - '0');
            values[got++] = negative ? -value : value;
        }
        return got == count;
    };
    if (!next() || !is("STARTFONT") || std::string(line, length) != "STARTFONT 2.1")
        return fail("the first line");
    long long boxX = 0, boxY = 0, ascent = -1000, chars = -1;
    bool haveBox = false;
    while (next() && !is("STARTCHAR")) {
        if (is("FONTBOUNDINGBOX")) {
            if (!numbers(4) || values[0] != 8 || values[1] != 8) return fail("the font's box");
            boxX = values[2];
            boxY = values[3];
            haveBox = true;
        } else if (is("FONT_ASCENT")) {
            if (!numbers(1)) return fail("the ascent");
            ascent = values[0];
        } else if (is("CHARS")) {
            if (!numbers(1)) return fail("the count of characters");
            chars = values[0];
        }
    }
    if (!haveBox || ascent != 8 + boxY) return fail("the font's box and its ascent disagree, up to");
    while (is("STARTCHAR")) {
        long long encoding = -1, w = -1, h = 0, x = 0, y = 0;
        bool haveEncoding = false;
        while (next() && !is("BITMAP")) {
            if (is("ENCODING")) {
                if (!numbers(1) && !numbers(2)) return fail("ENCODING");
                encoding = values[0];
                haveEncoding = true;
            } else if (is("BBX")) {
                if (!numbers(4) || values[0] < 0 || values[1] < 0) return fail("BBX");
                w = values[0], h = values[1], x = values[2], y = values[3];
            }
        }
        if (!haveEncoding || w < 0 || !is("BITMAP"))
            return fail("a character without ENCODING, BBX or BITMAP");
        Glyph glyph{};
        size_t digits = 2 * static_cast<size_t>((w + 7) / 8);
        // The bitmap's top row lies y + h above the baseline; the cell's top
        // row lies ascent above it. Its left column is x right of the box's.
        long long top = ascent - (y + h), left = x - boxX;
        for (long long row = 0; row < h; ++row) {
            if (!next() || length != digits) return fail("a BITMAP row");
            for (long long column = 0; column < w; ++column) {
                char c = line[column / 4];
                int nibble = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (nibble < 0) return fail("a BITMAP row");
                if (!((nibble >> (3 - column % 4)) & 1)) continue;
                long long cx = left + column, cy = top + row;
                if (cx < 0 || cx >= 8 || cy < 0 || cy >= 8) return fail("a set pixel outside the 8 x 8 cell");
                glyph.cells[cx][cy] = 1;
            }
        }
        if (!next() || std::string(line, length) != "ENDCHAR") return fail("no ENDCHAR after the BITMAP");
        encodings.push_back(encoding);
        cells.push_back(glyph);
        if (!next()) return fail("no line after");
    }
    if (std::string(line, length) != "ENDFONT" || p != end) return fail("no ENDFONT as the last line");
    if (chars != static_cast<long long>(cells.size())) return fail("CHARS for the characters given");
    return true;
}
