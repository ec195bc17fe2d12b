// text/utf8.cpp - UTF-8 sequences of one to four bytes.
#include "glyphmill/text/utf8.h"

// Turns UTF-8 bytes into code points and back, one sequence at a time; the lead byte's high bits
// give the length and each later byte carries six bits. The decoder reads data[at] before it
// compares lengths, so at must be below size. Both outputs change only on success.
bool Utf8Next(const uint8_t* data, size_t size, size_t& at, uint32_t& codePoint)
{
    uint8_t lead = data[at];
    int more = lead < 0x80             ? 0
               : (lead & 0xE0) == 0xC0 ? 1
               : (lead & 0xF0) == 0xE0 ? 2
               : (lead & 0xF8) == 0xF0 ? 3
                                       : -1;
    if (more < 0 || size - at < static_cast<size_t>(more) + 1) return false;
    // The shifted mask keeps the lead byte's own bits: C3 A9 gives 0xC3 & 0x1F = 3, then 3 * 64 +
    // 0x29 = 0xE9.
    uint32_t value = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
        if ((data[at + i] & 0xC0) != 0x80) return false;
        value = (value << 6) | (data[at + i] & 0x3F);
    }
    codePoint = value;
    at += static_cast<size_t>(more) + 1;
    return true;
}

void Utf8Append(std::string& out, uint32_t codePoint)
{
    // The smallest range that fits is taken.
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
