// formats/hex.cpp - GNU Unifont's .hex lines, read and written.
#include "glyphmill/formats/hex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Rows = 16;
// The font's top line lies above row 4, where Unifont's capitals start: rows
// 0 to 3 are above it, as accents are. An 8 x 8 glyph written in rows 4 to 11
// then reads back where it was.
constexpr int TopLine = 4;
constexpr uint32_t MaxCodePoint = 0x10FFFF;

int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The result is false in every case, so that a caller can report and leave in one return
// statement; the byte offset goes into both the message and the error's position.
bool Fail(FormatError& error, const std::string& message, size_t at, size_t line)
{
    error = {message + " at byte " + std::to_string(at) + " (line " + std::to_string(line) + ")",
             static_cast<long long>(at)};
    return false;
}

}  // namespace

bool IsHex(const uint8_t* data, size_t size)
{
    // The scan runs to a seventh digit so that a longer run of digits is told apart from six and
    // refused below.
    size_t at = 0;
    while (at < size && at < 7 && HexValue(data[at]) >= 0) ++at;
    return at >= 1 && at <= 6 && size - at >= 2 && data[at] == ':' && HexValue(data[at + 1]) >= 0;
}

// Clears font first and appends glyphs as lines are read, so after a failure font holds the lines
// before the bad one. One malformed line refuses the whole input.
bool DecodeHex(const uint8_t* data, size_t size, SourceFont& font, FormatError& error)
{
    font = {};
    font.format = "GNU Unifont .hex";
    font.hasUnicode = true;
    font.height = Rows;
    size_t lineNumber = 0;
    for (size_t at = 0; at < size;) {
        const void* newline = std::memchr(data + at, '\n', size - at);
        size_t end =
            newline != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(newline) - data) : size;
        size_t next = newline != nullptr ? end + 1 : size;
        ++lineNumber;
        size_t last = end;
        // Only last moves back over trailing blanks and CR; next was taken from the newline, so
        // the following line still starts in the right place.
        while (last > at && (data[last - 1] == '\r' || data[last - 1] == ' ' || data[last - 1] == '\t'))
            --last;
        if (last == at) {
            at = next;
            continue;
        }
        const void* colon = std::memchr(data + at, ':', last - at);
        if (colon == nullptr) return Fail(error, "no colon after the code point", at, lineNumber);
        size_t i = static_cast<size_t>(static_cast<const uint8_t*>(colon) - data);
        uint32_t codePoint = 0;
        // At most six digits keep the value within 24 bits, so the sum below cannot overflow
        // before it is compared with MaxCodePoint.
        bool hex = i > at && i - at <= 6;
        for (size_t k = at; k < i && hex; ++k) {
            hex = HexValue(data[k]) >= 0;
            codePoint = codePoint * 16 + static_cast<uint32_t>(HexValue(data[k]));
        }
        if (!hex || codePoint > MaxCodePoint) return Fail(error, "no code point", at, lineNumber);
        // Steps i past the colon to the first bitmap digit. A line that ends at its colon has 0
        // digits and is refused by the next test.
        size_t digits = last - ++i;
        if (digits != 32 && digits != 64 && digits != 96 && digits != 128)
            return Fail(error,
                        std::to_string(digits) + " hex digits for a glyph (32 for 8 x 16, 64 for 16 x 16)", i,
                        lineNumber);
        SourceGlyph glyph;
        glyph.number = codePoint;
        glyph.codePoints.push_back(codePoint);
        // Sixteen rows share the digits and each digit is 4 pixels, so the width is digits * 4 /
        // 16: 32 digits give 8 pixels, 96 give 24.
        int32_t width = static_cast<int32_t>(digits / 4);
        SourceSetBox(font, glyph, 0, -TopLine, width, Rows);
        uint8_t* rows = SourceRows(font, glyph);
        for (size_t k = 0; k < digits; k += 2) {
            int high = HexValue(data[i + k]), low = HexValue(data[i + k + 1]);
            if (high < 0 || low < 0)
                return Fail(error, "not a hex digit", i + k + (high < 0 ? 0 : 1), lineNumber);
            // The accepted widths are whole bytes, so rows follow each other without padding and
            // the digit pairs map straight to bytes. With 64 digits a row is 2 bytes, and k = 4
            // starts row 1.
            rows[k / 2] = static_cast<uint8_t>(high << 4 | low);
            // One non-zero digit clears the flag for the rest of the glyph.
            glyph.empty = glyph.empty && high == 0 && low == 0;
        }
        font.width = std::max(font.width, static_cast<int>(width));
        font.glyphs.push_back(std::move(glyph));
        at = next;
    }
    // Reached with no glyphs when the input is empty or has blank lines only; the error then
    // points at its end.
    if (font.glyphs.empty()) {
        error = {"no glyphs", static_cast<long long>(size)};
        return false;
    }
    return true;
}

std::string EncodeHex(const FontGlyphs& font, const int32_t keys[256])
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::vector<std::pair<int32_t, int>> order;
    for (int code = 0; code < 256; ++code)
        if (keys[code] != NoCharacter) order.push_back({keys[code], code});
    // Lines go out in ascending code point order. The sort must be stable: codes that share a key
    // stay in ascending order, so the lowest of them comes first and is the one written.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (size_t i = 0; i < order.size(); ++i) {
        // Equal keys are neighbours after the sort, so comparing with the previous entry drops
        // every repeat: if codes 5 and 9 share a key, only glyph 5 is written.
        if (i > 0 && order[i].first == order[i - 1].first) continue;
        char key[16];
        std::snprintf(key, sizeof key, "%04X:", static_cast<unsigned>(order[i].first));
        out += key;
        const Glyph& glyph = font.glyphs[order[i].second];
        for (int y = 0; y < Rows; ++y) {
            uint8_t row = 0;
            // Rows 0 to 3 and 12 to 15 stay zero, so each glyph has 32 digits, with eight zeros
            // before and after the 16 that carry its pixels.
            if (y >= TopLine && y < TopLine + 8)
                for (int x = 0; x < 8; ++x)
                    if (glyph.cells[x][y - TopLine] != 0) row = static_cast<uint8_t>(row | (0x80 >> x));
            out += Digits[row >> 4];
            out += Digits[row & 0xF];
        }
        out += '\n';
    }
    return out;
}
