// host/cp437.cpp - code page 437 to and from UTF-8.
#include "glyphmill/host/cp437.h"

namespace {

// Unicode code points of the bytes 80h..FFh.
constexpr uint16_t HighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The byte for a code point, or 0 when the code page has no such character.
uint8_t Cp437Byte(uint32_t codePoint)
{
    // Control codes and 7Fh fall through to the search below, find no match there and yield 0.
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<uint8_t>(codePoint);
    for (int i = 0; i < 128; i++) {
        // The table index is the byte less 80h, so U+00E9 at index 2 gives 82h.
        if (HighHalf[i] == codePoint) return static_cast<uint8_t>(0x80 + i);
    }
    // Look-alikes that keyboards produce for two of the code page's letters.
    if (codePoint == 0x03B2) return 0xE1;  // Greek beta, shown as sharp s
    if (codePoint == 0x03BC) return 0xE6;  // Greek mu, shown as micro sign
    return 0;
}

// Three bytes are the longest form needed, since the code points passed in come from ASCII bytes
// or the 16-bit HighHalf table. U+00E9 takes the middle branch and becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

// Characters that the code page lacks, control codes and malformed bytes are dropped without a
// substitute, so the result may be shorter than the text or empty.
std::string Cp437FromUtf8(const std::string& utf8)
{
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        uint8_t lead = static_cast<uint8_t>(utf8[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        // The length test also catches a sequence cut off by the end of the string, which keeps
        // the loop below from reading past it.
        if (length == 0 || i + length > utf8.size()) {
            i++;  // a stray byte: skip it
            continue;
        }
        // The shifted mask strips the length marker from the lead byte. For E2 96 88 it keeps 2,
        // and the two later bytes add six bits each, giving U+2588, which becomes DBh.
        uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        bool wellFormed = true;
        for (int k = 1; k < length; k++) {
            uint8_t next = static_cast<uint8_t>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) wellFormed = false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (!wellFormed) {
            // Only the lead byte is skipped, because the byte that broke the sequence may start a
            // character itself: C3 41 still yields "A".
            i++;
            continue;
        }
        i += length;
        if (uint8_t byte = Cp437Byte(codePoint)) out += static_cast<char>(byte);
    }
    return out;
}

std::string Cp437ToUtf8(const std::string& cp437)
{
    std::string out;
    for (char c : cp437) {
        // Where char is signed, bytes from 80h up would be negative and pass the ASCII test below
        // without this cast.
        uint8_t byte = static_cast<uint8_t>(c);
        AppendUtf8(out, byte < 0x80 ? byte : HighHalf[byte - 0x80]);
    }
    return out;
}
