// tests/readers/bdf.cpp - the tests' own reader of the program's BDF.
#include "glyphmill/readers/bdf.h"

#include <cstring>

// Parses the text in one forward pass: the font's header lines, then the characters, then ENDFONT
// as the very last line. The small lambdas share one current line: next() moves it on, is() tests
// its first word, numbers() fills values from it and fail() quotes it in the error. Encodings and
// cells grow together, so equal indexes belong to the same character. After a failure they still
// hold the characters completed before it.
bool ReadReferenceBdf(const std::string& text, std::vector<int64_t>& encodings,
                      std::vector<ReferenceGlyph>& cells, std::string& wrong)
{
    encodings.clear();
    cells.clear();
    const char* p = text.c_str();
    const char* end = p + text.size();
    const char* line = p;  // the line read last, and its length
    size_t length = 0;
    // A line counts only when a newline ends it. At the end of the text this returns false and
    // leaves the previous line current, which the loops below rely on when they test that line
    // afterwards.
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
    // Succeeds only for exactly count numbers, so a doubled or trailing space fails. "BBX 5 7 0
    // -1" with count 4 gives 5, 7, 0 and -1.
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
    // A missing CHARS leaves -1, which no cell count equals, so the last check catches it.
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
    // The box is 8 high and starts boxY from the baseline, so its top lies at 8 + boxY: with boxY
    // -1 the ascent must be 7.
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
        ReferenceGlyph glyph{};
        // Rows are padded to whole bytes: a width of 5 takes 2 digits, a width of 9 takes 4.
        size_t digits = 2 * static_cast<size_t>((w + 7) / 8);
        // The bitmap's top row lies y + h above the baseline; the cell's top
        // row lies ascent above it. Its left column is x right of the box's.
        long long top = ascent - (y + h), left = x - boxX;
        // With ascent 7, a bitmap with h 5 and y 0 starts at cell row 2.
        for (long long row = 0; row < h; ++row) {
            if (!next() || length != digits) return fail("a BITMAP row");
            for (long long column = 0; column < w; ++column) {
                // One digit covers four columns, highest bit leftmost: column 5 is bit 2 of the
                // second digit.
                char c = line[column / 4];
                int nibble = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (nibble < 0) return fail("a BITMAP row");
                if (!((nibble >> (3 - column % 4)) & 1)) continue;
                long long cx = left + column, cy = top + row;
                // Clear pixels were skipped above, so a bitmap may overhang the cell as long as
                // the overhang is blank.
                if (cx < 0 || cx >= 8 || cy < 0 || cy >= 8) return fail("a set pixel outside the 8 x 8 cell");
                glyph.cells[cx][cy] = 1;
            }
        }
        if (!next() || std::string(line, length) != "ENDCHAR") return fail("no ENDCHAR after the BITMAP");
        encodings.push_back(encoding);
        cells.push_back(glyph);
        // Brings up the next STARTCHAR, or the line that must be ENDFONT.
        if (!next()) return fail("no line after");
    }
    if (std::string(line, length) != "ENDFONT" || p != end) return fail("no ENDFONT as the last line");
    if (chars != static_cast<long long>(cells.size())) return fail("CHARS for the characters given");
    return true;
}
