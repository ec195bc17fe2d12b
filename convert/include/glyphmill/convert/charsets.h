// glyphmill/convert/charsets.h - 8-bit character sets by name, their characters taken from
// the C library's iconv, and which characters a font's glyph numbers stand for.
#pragma once
#ifndef GLYPHMILL_LINKS_CONVERT
#error "glyphmill/convert: only code that links the convert module sees its headers"
#endif
#include <cstdint>
#include <string>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/source_font.h"

struct EightBitSet {
    std::string name;      // as it was asked for: "koi8-r", "KOI8-R", "cp437"
    int32_t unicode[256];  // each code's character, NoCharacter where it has none
};

// A set of one byte a code by name: glyphmill's own hp48, latin1, cp437 and
// cp850 (the last two with the PC's pictures for the control codes), in
// any case of letters, or any set that iconv knows whose every byte is a
// character alone or none. Names are letters, digits and . _ : - only.
bool FindEightBitSet(const std::string& name, EightBitSet& set);

// What a font's glyph numbers were read as, for info.
struct NumbersRead {
    std::string set;        // the set's name; empty when the numbers got no characters here
    bool declared = false;  // the font's CHARSET_REGISTRY and CHARSET_ENCODING named it
    bool byOption = false;  // fromCharset decided, raw included
};

// Gives the glyph numbers of a font that has no Unicode information of its
// own the characters they stand for: those of fromCharset when it names a
// set ("raw": none, codes take glyphs by number); else, for a BDF or PCF
// font, those of the set its CHARSET_REGISTRY and CHARSET_ENCODING declare
// (ISO10646: the numbers are code points; the program's own HP48-RAW, or
// none declared: none). False, with the set named, for a declared set
// that is no 8-bit set iconv knows, or an unknown fromCharset.
bool GiveFontCharacters(SourceFont& font, const std::string& fromCharset, NumbersRead& read,
                        FormatError& error);
