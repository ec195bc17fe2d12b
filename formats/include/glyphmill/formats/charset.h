// glyphmill/formats/charset.h - which Unicode character each of the 256 codes stands for,
// in the character sets a font can be converted under.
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

// The code point of the code, or NoCharacter under Raw.
int32_t CharsetUnicode(Charset charset, int code);
// The code for a code point; -1 when the set has none (always under Raw, but
// for code points 0..255, which Raw takes as codes).
int CharsetCode(Charset charset, uint32_t codePoint);
