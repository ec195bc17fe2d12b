// formats/charset.cpp - the character sets as tables of code points, and the
// rules for a character held twice and for x with a macron.
#include "glyphmill/formats/charset.h"

#include "glyphmill/text/cp437.h"

namespace {

// The calculator's symbols: codes 31, 127 and 128..159. Every other code is
// the Latin-1 character of the same number.
constexpr uint16_t Hp48Symbols[34] = {
    0x2026,                                                          // 31: ellipsis
    0x2592,                                                          // 127: medium shade
    0x2220, 0x0101, 0x2207, 0x221A, 0x222B, 0x03A3, 0x25B6, 0x03C0,  // 128
    0x2202, 0x2264, 0x2265, 0x2260, 0x03B1, 0x2192, 0x2190, 0x2193,  // 136
    0x2191, 0x03B3, 0x03B4, 0x03B5, 0x03B7, 0x03B8, 0x03BB, 0x03C1,  // 144
    0x03C3, 0x03C4, 0x03C9, 0x0394, 0x03A0, 0x03A9, 0x25A0, 0x221E,  // 152
};

// Code page 850's 80h..FFh; 00h..7Fh are code page 437's.
constexpr uint16_t Cp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

// Gives one code point per code, or NoCharacter for Raw, whose codes stand for themselves. The
// lookups below all build on this mapping, so a changed table entry also changes which codes count
// as repeats.
int32_t CharsetUnicode(Charset charset, int code)
{
    // Keeps the table indexes below in range for any int: 256 acts as 0 and -1 as 255.
    code &= 0xFF;
    switch (charset) {
    case Charset::Raw: return NoCharacter;
    case Charset::Latin1: return code;
    case Charset::Hp48:
        if (code == 31) return Hp48Symbols[0];
        if (code == 127) return Hp48Symbols[1];
        // The first two entries belong to 31 and 127, so code 129 reads index 3, 0x0101.
        if (code >= 128 && code < 160) return Hp48Symbols[2 + code - 128];
        return code;
    case Charset::Cp437: return static_cast<int32_t>(Cp437Unicode(static_cast<uint8_t>(code)));
    case Charset::Cp850:
        if (code >= 128) return Cp850High[code - 128];
        return static_cast<int32_t>(Cp437Unicode(static_cast<uint8_t>(code)));
    }
    // Reached only when charset holds a value that is none of the enumerators.
    return NoCharacter;
}

namespace {

// Used as an array size and loop bound, so Cp850 has to stay the last enumerator and the values
// have to run from 0 without gaps.
constexpr int SetCount = static_cast<int>(Charset::Cp850) + 1;

// Each set's earlier holder of every code's character, worked out once.
struct Holders {
    // Signed and wider than a byte, to hold both -1 (no earlier holder) and codes up to 255.
    int16_t earlier[SetCount][256];
};

const Holders& EarlierHolders()
{
    // Built on the first call; the language runs this initialisation once even when several
    // threads arrive together.
    static const Holders holders = [] {
        Holders made{};
        for (int set = 0; set < SetCount; ++set)
            for (int code = 0; code < 256; ++code) {
                made.earlier[set][code] = -1;
                int32_t codePoint = CharsetUnicode(static_cast<Charset>(set), code);
                // Searches upward and stops at the first match, so a third holder of a character
                // also points to the lowest one. Raw skips the search and keeps -1 throughout.
                for (int before = 0; before < code && codePoint != NoCharacter; ++before)
                    if (CharsetUnicode(static_cast<Charset>(set), before) == codePoint) {
                        made.earlier[set][code] = static_cast<int16_t>(before);
                        break;
                    }
            }
        return made;
    }();
    return holders;
}

constexpr int MacronX = 129;  // the calculator's x with a macron
constexpr uint32_t CombiningMacron = 0x0304;

}  // namespace

// The lowest code below this one with the same character, or -1. The charset indexes the table
// unchecked, so it must be a real enumerator.
int CharsetEarlierHolder(Charset charset, int code)
{
    return EarlierHolders().earlier[static_cast<int>(charset)][code & 0xFF];
}

// The inverse of CharsetSingleKeys: turns a key back into its code, or -1 when the set lacks it.
int CharsetCode(Charset charset, uint32_t codePoint)
{
    if (charset == Charset::Raw) return codePoint < 256 ? static_cast<int>(codePoint) : -1;
    if (codePoint >= DirectCodeBase && codePoint < DirectCodeBase + 256) {
        int code = static_cast<int>(codePoint - DirectCodeBase);
        // Only a repeated character's code is accepted in direct form; any other value in this
        // range goes on to the ordinary search.
        if (CharsetEarlierHolder(charset, code) >= 0) return code;
    }
    // Ascending order makes the lowest holder win, which agrees with EarlierHolders.
    for (int code = 0; code < 256; ++code)
        if (static_cast<uint32_t>(CharsetUnicode(charset, code)) == codePoint) return code;
    return -1;
}

// The text form of a code: two code points for the x with a macron, one for other characters, none
// for Raw.
CodeSequence CharsetSequence(Charset charset, int code)
{
    CodeSequence sequence;
    // Tested before the table, which would give 0x0101 for code 129. The mask matches the one in
    // CharsetUnicode.
    if (charset == Charset::Hp48 && (code & 0xFF) == MacronX) {
        sequence.count = 2;
        sequence.points[0] = 'x';
        sequence.points[1] = CombiningMacron;
        return sequence;
    }
    int32_t codePoint = CharsetUnicode(charset, code);
    if (codePoint != NoCharacter) {
        sequence.count = 1;
        sequence.points[0] = static_cast<uint32_t>(codePoint);
    }
    return sequence;
}

// Undoes the two-point case of CharsetSequence; callers need to try the pair before looking up 'x'
// alone, or the macron is left over.
int CharsetSequenceCode(Charset charset, uint32_t first, uint32_t second)
{
    return charset == Charset::Hp48 && first == 'x' && second == CombiningMacron ? MacronX : -1;
}

// Fills one key per code, without sequences: code 129 of Hp48 gets 0x0101 here. The first holder
// of a character gets its code point and later holders get DirectCodeBase plus their code, so that
// CharsetCode can tell them apart.
void CharsetSingleKeys(Charset charset, int32_t keys[256])
{
    for (int code = 0; code < 256; ++code) {
        if (charset == Charset::Raw)
            keys[code] = code;
        else if (CharsetEarlierHolder(charset, code) >= 0)
            keys[code] = static_cast<int32_t>(DirectCodeBase) + code;
        else
            keys[code] = CharsetUnicode(charset, code);
    }
}
