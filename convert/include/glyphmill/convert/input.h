// glyphmill/convert/input.h - a font file of any format, recognised by its content, as
// the 256 glyphs of a font; and PNG pictures to and from bytes.
#pragma once
#ifndef GLYPHMILL_LINKS_CONVERT
#error "glyphmill/convert: only code that links the convert module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "glyphmill/formats/charset.h"
#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/formats/sheet.h"
#include "glyphmill/formats/source_font.h"

struct ReadOptions {
    Charset charset = Charset::Hp48;
    int sizePixels = 8;  // outlines are rendered at this many pixels an em
};

struct InputFont {
    FontGlyphs glyphs{};
    std::string format;  // "HP48 binary object", "PSF2", "PCF (through FreeType)", ...
    std::string size;    // "layout 8/2048", "8 x 16 pixels", ...
    bool gzipped = false;
    bool isHp48 = false;  // a .fnt in either form: codes are the calculator's own
    Hp48Info hp48;
    bool isSheet = false;        // a PNG sheet: codes by place
    long long sourceGlyphs = 0;  // glyphs in the file, for the other formats
    bool sourceUnicode = false;
    SourceChoice choice;  // how the codes got their glyphs, for the other formats
};

// Recognises the format by the first bytes ("HPHP48-", "%%HP:" or "GROB",
// STARTFONT, the PSF magics, the PNG signature, gzip's), else hands the
// bytes to FreeType.
bool ReadFontBytes(const std::vector<uint8_t>& bytes, const ReadOptions& options, InputFont& font,
                   FormatError& error);

// A font through FreeType: bitmap strikes (PCF, BDF, bitmap-only TrueType) or
// outlines rendered in black and white at options.sizePixels.
bool ReadWithFreeType(const uint8_t* data, size_t size, const ReadOptions& options, SourceFont& font,
                      std::string& sizeText, FormatError& error);

// gzip's content, at most 64 MiB of it.
bool Gunzip(const uint8_t* data, size_t size, std::vector<uint8_t>& out, FormatError& error);

bool IsPng(const uint8_t* data, size_t size);
bool DecodePng(const uint8_t* data, size_t size, GreyPicture& picture, FormatError& error);
bool EncodePng(const GreyPicture& picture, std::string& bytes);
