// fuzz/reference_readers.h - second readers of the PSF and BDF formats for
// the format fuzzers, each written from the format alone and as plainly as it
// goes, so that the codecs are checked against something other than
// themselves: a PSF reader with its Unicode table (PSF1's 16-bit values and
// PSF2's UTF-8, sequences included) and a reader of the BDF that the writer
// emits, line by line.
#pragma once
#include <cstdint>
#include <cstdlib>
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
    // For each glyph, the characters of its table entry that stand alone;
    // the sequences after them (a start mark, then several code points) name
    // no single character and are left out.
    std::vector<std::vector<uint32_t>> single;
    std::vector<int> sequences;  // how many sequences each entry holds
};

inline uint32_t ReferenceLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// False for anything that is no whole PSF font: a header that does not fit,
// no glyph, a glyph size that does not match, glyphs or a table cut short,
// UTF-8 that does not decode.
inline bool ReadReferencePsf(const uint8_t* data, size_t size, ReferencePsf& psf)
{
    psf = ReferencePsf{};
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
    psf.single.resize(psf.count);
    psf.sequences.resize(psf.count);
    for (uint32_t g = 0; g < psf.count; ++g) {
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
            if (!inSequences) psf.single[g].push_back(value);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// BDF as the writer emits it

// Reads the writer's text: its font bounding box and ascent, then for each
// character its ENCODING, BBX and BITMAP, placing the bitmap in the 8 x 8
// cell whose top line lies FONT_ASCENT above the baseline. False, with the
// line that is wrong, when something does not read or does not fit the cell.
inline bool ReadReferenceBdf(const std::string& text, std::vector<int64_t>& encodings,
                             std::vector<Glyph>& cells, std::string& wrong)
{
    encodings.clear();
    cells.clear();
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            wrong = "no line end at the end";
            return false;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    auto numbers = [](const std::string& line, size_t skip, std::vector<long long>& out) {
        out.clear();
        size_t at = skip;
        while (at < line.size()) {
            if (line[at] != ' ') return false;
            ++at;
            char* end = nullptr;
            long long value = std::strtoll(line.c_str() + at, &end, 10);
            if (end == line.c_str() + at) return false;
            out.push_back(value);
            at = static_cast<size_t>(end - line.c_str());
        }
        return true;
    };
    auto startsWith = [](const std::string& line, const char* word) {
        return line.compare(0, std::string(word).size(), word) == 0 &&
               (line.size() == std::string(word).size() || line[std::string(word).size()] == ' ');
    };
    long long boxX = 0, boxY = 0, ascent = -1000, chars = -1;
    bool haveBox = false;
    std::vector<long long> v;
    size_t i = 0;
    if (lines.empty() || lines[0] != "STARTFONT 2.1") {
        wrong = "the first line";
        return false;
    }
    for (; i < lines.size() && !startsWith(lines[i], "STARTCHAR"); ++i) {
        const std::string& line = lines[i];
        if (startsWith(line, "FONTBOUNDINGBOX")) {
            if (!numbers(line, 15, v) || v.size() != 4 || v[0] != 8 || v[1] != 8) {
                wrong = line;
                return false;
            }
            boxX = v[2];
            boxY = v[3];
            haveBox = true;
        } else if (startsWith(line, "FONT_ASCENT")) {
            if (!numbers(line, 11, v) || v.size() != 1) {
                wrong = line;
                return false;
            }
            ascent = v[0];
        } else if (startsWith(line, "CHARS")) {
            if (!numbers(line, 5, v) || v.size() != 1) {
                wrong = line;
                return false;
            }
            chars = v[0];
        }
    }
    if (!haveBox || ascent == -1000 || ascent != 8 + boxY) {
        wrong = "the font's box and ascent";
        return false;
    }
    while (i < lines.size() && startsWith(lines[i], "STARTCHAR")) {
        long long encoding = -1;
        bool haveEncoding = false, haveBbx = false;
        long long w = 0, h = 0, x = 0, y = 0;
        for (++i; i < lines.size() && lines[i] != "BITMAP"; ++i) {
            const std::string& line = lines[i];
            if (startsWith(line, "ENCODING")) {
                if (!numbers(line, 8, v) || v.empty() || v.size() > 2) {
                    wrong = line;
                    return false;
                }
                encoding = v[0];
                haveEncoding = true;
            } else if (startsWith(line, "BBX")) {
                if (!numbers(line, 3, v) || v.size() != 4 || v[0] < 0 || v[1] < 0) {
                    wrong = line;
                    return false;
                }
                w = v[0], h = v[1], x = v[2], y = v[3];
                haveBbx = true;
            }
        }
        if (!haveEncoding || !haveBbx || i == lines.size()) {
            wrong = "a character without ENCODING, BBX or BITMAP";
            return false;
        }
        Glyph glyph{};
        size_t digits = 2 * static_cast<size_t>((w + 7) / 8);
        // The bitmap's top row lies y + h above the baseline; the cell's top
        // row lies ascent above it. Its left column is x right of the box's.
        long long top = ascent - (y + h), left = x - boxX;
        for (long long row = 0; row < h; ++row) {
            ++i;
            if (i >= lines.size() || lines[i].size() != digits ||
                lines[i].find_first_not_of("0123456789ABCDEF") != std::string::npos) {
                wrong = i < lines.size() ? "a BITMAP row \"" + lines[i] + "\"" : "BITMAP cut short";
                return false;
            }
            for (long long column = 0; column < w; ++column) {
                int nibble = std::stoi(lines[i].substr(static_cast<size_t>(column / 4), 1), nullptr, 16);
                if (!((nibble >> (3 - column % 4)) & 1)) continue;
                long long cx = left + column, cy = top + row;
                if (cx < 0 || cx >= 8 || cy < 0 || cy >= 8) {
                    wrong = "a set pixel outside the 8 x 8 cell (BBX " + std::to_string(w) + " " +
                            std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y) + ")";
                    return false;
                }
                glyph.cells[cx][cy] = 1;
            }
        }
        ++i;
        if (i >= lines.size() || lines[i] != "ENDCHAR") {
            wrong = "no ENDCHAR after the BITMAP";
            return false;
        }
        ++i;
        encodings.push_back(encoding);
        cells.push_back(glyph);
    }
    if (i + 1 != lines.size() || lines[i] != "ENDFONT") {
        wrong = "no ENDFONT as the last line";
        return false;
    }
    if (chars != static_cast<long long>(cells.size())) {
        wrong = "CHARS " + std::to_string(chars) + " for " + std::to_string(cells.size()) + " characters";
        return false;
    }
    return true;
}
