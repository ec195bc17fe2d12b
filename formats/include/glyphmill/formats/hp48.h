// glyphmill/formats/hp48.h - the calculator's own font files: an HP48 binary object
// ("HPHP48-" and a revision letter, then a GROB) and the calculator's text
// transfer form ("%%HP: T(1)A(D)F(.);", "GROB w h" and hex digits). Both hold
// one of three layouts, named after the GROB's width and height: 8/2048,
// 6/2048 and 192/64.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>

#include "glyphmill/formats/glyph.h"

// Reverses the order of the bits within each nibble of b; the nibbles stay.
uint8_t ReverseNibbleBits(uint8_t b);

enum class Hp48Layout { Wide8, Narrow6, Sheet192 };

// What a reader learnt of the file besides its glyphs.
struct Hp48Info {
    Hp48Layout layout = Hp48Layout::Wide8;
    uint32_t width = 0;   // the GROB's width field, all five nibbles
    uint32_t height = 0;  // the GROB's height field
    std::string header;   // the binary form's 8 header bytes, or the text form's header line
};

enum class Hp48Status {
    Decoded,
    Truncated,     // the data ends before the layout's pixel rows are complete
    UnknownWidth,  // the width is none of 6, 8 and 192
    Malformed,     // text form only: not a GROB of one of the three layouts
};

// The binary object. As the editor has always read it: only the width's low
// three nibbles (bytes 15 and 16) choose the layout; the header text, prolog,
// size and height are not checked; bytes after the layout's pixel rows are
// ignored. font is written only when Decoded.
Hp48Status DecodeHp48Binary(const uint8_t* data, size_t size, FontGlyphs& font, Hp48Info& info,
                            FormatError& error);

// The text transfer form: an optional line starting "%%HP:" (ended by CR, LF
// or CRLF), then "GROB w h" and the picture as hex digits, one a nibble in
// the binary object's order, wrapped over lines at will. Only GROB 8 2048,
// 6 2048 and 192 64 are fonts. font is written only when Decoded.
Hp48Status DecodeHp48Text(const uint8_t* data, size_t size, FontGlyphs& font, Hp48Info& info,
                          FormatError& error);

// A font file as the editor reads it: the text transfer form when the bytes
// hold a font GROB in it, and otherwise the binary object, with the binary
// object's verdict. font is written only when Decoded.
Hp48Status DecodeHp48Font(const uint8_t* data, size_t size, FontGlyphs& font, Hp48Info& info,
                          FormatError& error);

// True when the data starts as the text form does: "%%HP:", or "GROB" after
// blank space.
bool LooksLikeHp48Text(const uint8_t* data, size_t size);

// The binary object of this layout: 2066 bytes for 8/2048 and 6/2048, 1554
// for 192/64. Layouts 6/2048 and 192/64 hold 6 columns: columns 7 and 8 are
// left out (cut counts the glyphs that lose a set cell that way).
std::string EncodeHp48Binary(const FontGlyphs& font, Hp48Layout layout, int& cut);
// The text transfer form of the same GROB as the calculator writes it and
// takes it: "%%HP: T(1)A(D)F(.);", CR LF, "GROB w h " and all the hex digits
// on that one line, nothing after them.
std::string EncodeHp48Text(const FontGlyphs& font, Hp48Layout layout, int& cut);

// The length of a binary object file holding a font GROB as the calculator
// writes one: the 8-byte header and the object, when the header starts
// "HPHP48-" and the GROB's prolog (02B1Eh), size, height and width fields are
// those of the layout its width picks; 0 otherwise. Bytes after the object
// are not counted.
size_t Hp48FontObjectFileSize(const uint8_t* data, size_t size);

// The checksum that the calculator's BYTES gives of an object: the CRC of its
// nibbles from the prolog on, in memory order (packed two to a byte, the low
// half first), as the CPU's CRC register sums each nibble it reads: the
// CCITT polynomial x^16 + x^12 + x^5 + 1, low bit first, from 0.
uint16_t Hp48Checksum(const uint8_t* packed, size_t nibbles);
// "# 6CB8h, 2058": what the calculator's BYTES gives of the object in a
// binary object file (its 8-byte header, then the object): the checksum and
// the size in bytes, with ".5" for an object that ends in half a byte.
std::string Hp48BytesText(const std::string& file);

// The GROB's width, height and bytes of pixel rows for a layout.
int Hp48LayoutWidth(Hp48Layout layout);
int Hp48LayoutHeight(Hp48Layout layout);
int Hp48LayoutPixelBytes(Hp48Layout layout);  // 2048 or 1536
// The layout's pixel rows (Hp48LayoutPixelBytes of them, row after row, bit 0
// of a byte the leftmost pixel) to glyphs and back.
void Hp48DecodePixels(Hp48Layout layout, const uint8_t* pixels, FontGlyphs& font);
std::string Hp48EncodePixels(const FontGlyphs& font, Hp48Layout layout, int& cut);
