// glyphmill/formats/charset.h - which Unicode character each of the 256 codes stands for,
// in the character sets a font can be converted under, and how each code's
// character is written where a format holds one code point a glyph, or a
// sequence of them.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstdint>

enum class Charset {
    Hp48,    // the calculator's own set: Latin-1 but for 34 symbols of its own
    Raw,     // no characters: code c is glyph number c of the other format
    Latin1,  // ISO 8859-1
    Cp437,   // the IBM PC's code page 437, its 32 control pictures included
    Cp850,   // the PC's multilingual code page 850, with code page 437's control pictures
};

constexpr int32_t NoCharacter = -1;

// The code point of the code, or NoCharacter under Raw. Code 129 of the
// calculator's set, x with a macron, has no code point of its own: this is
// the one that stands for it where only one fits, U+0101.
int32_t CharsetUnicode(Charset charset, int code);
// The code for a code point; -1 when the set has none (always under Raw, but
// for code points 0..255, which Raw takes as codes). A code point that the
// set holds twice gives the first code; the direct code point of a second
// holder (below) gives that code.
int CharsetCode(Charset charset, uint32_t codePoint);

// Code page 850 holds the pilcrow and the section sign twice, at 20 and 21
// (code page 437's control pictures) and at 244 and 245. The second code of
// such a pair is written, where a format keys each glyph by one code point,
// under the code point DirectCodeBase + code, in the private use range that
// the Linux console keeps for a font's own positions; readers take that
// code point back to the code.
constexpr uint32_t DirectCodeBase = 0xF000;
// The earlier code that holds the same character, or -1.
int CharsetEarlierHolder(Charset charset, int code);

// The code's character as a sequence of code points: x and the combining
// macron for the calculator's code 129, else its one code point; none
// under Raw or where the set has no character for the code.
struct CodeSequence {
    int count = 0;
    uint32_t points[2] = {};
};
CodeSequence CharsetSequence(Charset charset, int code);
// The code that a two-code-point sequence stands for, or -1.
int CharsetSequenceCode(Charset charset, uint32_t first, uint32_t second);

// What each code is written under in a format that keys each glyph by one
// code point (BDF, .hex): its character, DirectCodeBase + code for the second
// holder of a character, the code itself under Raw.
void CharsetSingleKeys(Charset charset, int32_t keys[256]);
