// formats/charset.cpp - the character sets as tables of code points.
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

}  // namespace

int32_t CharsetUnicode(Charset charset, int code)
{
    code &= 0xFF;
    switch (charset) {
    case Charset::Raw: return NoCharacter;
    case Charset::Latin1: return code;
    case Charset::Hp48:
        if (code == 31) return Hp48Symbols[0];
        if (code == 127) return Hp48Symbols[1];
        if (code >= 128 && code < 160) return Hp48Symbols[2 + code - 128];
        return code;
    case Charset::Cp437: return static_cast<int32_t>(Cp437Unicode(static_cast<uint8_t>(code)));
    }
    return NoCharacter;
}

int CharsetCode(Charset charset, uint32_t codePoint)
{
    if (charset == Charset::Raw) return codePoint < 256 ? static_cast<int>(codePoint) : -1;
    for (int code = 0; code < 256; ++code)
        if (static_cast<uint32_t>(CharsetUnicode(charset, code)) == codePoint) return code;
    return -1;
}
