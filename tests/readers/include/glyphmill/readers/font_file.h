// glyphmill/readers/font_file.h - the editor's font files as the tests and tools
// see them: a writer of all three layouts and a reader, kept apart from the
// program's own, so that test fonts are made from known pixels and the
// program is checked against something other than itself.
#pragma once
#include <cstdint>
#include <string>

// A font's pixels as the 8-pixel-wide layout stores them: rows[c][y] is row
// y (0 is the top) of character c, and its bit x is glyph column x + 1 (bit 0
// is the leftmost pixel).
struct FontPixels {
    uint8_t rows[256][8];
};

enum class FontLayout {
    Wide8,     // GROB 8 x 2048: one byte a glyph row
    Narrow6,   // GROB 6 x 2048: the same bytes; bits 6 and 7 are row padding
    Sheet192,  // GROB 192 x 64: a sheet of 32 x 8 glyphs of 6 x 8 pixels
};

constexpr int Wide8FileSize = 2066;
constexpr int Sheet192FileSize = 1554;
constexpr int HeaderSize = 18;

// The file of this layout holding these pixels. Narrow6 keeps the padding bits
// as given (a reader shows them as columns 7 and 8); Sheet192 drops columns 7
// and 8, which that layout cannot hold.
std::string EncodeFontFile(FontLayout layout, const FontPixels& pixels);

enum class DecodeResult {
    Loaded,        // pixels holds the file's glyphs
    Unreadable,    // the file ends before its layout's data
    UnknownWidth,  // the width is none of 6, 8 and 192
};
// Reads a font file as the editor should: the calculator's text transfer form
// of a GROB 8 2048, 6 2048 or 192 64; otherwise the binary object, whose
// width's low three nibbles pick the layout, nothing else of the header being
// looked at. pixels is written only for Loaded.
DecodeResult DecodeFontFile(const std::string& bytes, FontPixels& pixels);
// The binary object alone.
DecodeResult DecodeBinaryFontFile(const std::string& bytes, FontPixels& pixels);
// The text transfer form alone: true when it holds a font GROB.
bool DecodeTextFontFile(const std::string& bytes, FontPixels& pixels);

// "# 6CB8h, 2058": what the calculator's BYTES gives of the object in a
// binary object file, its checksum and its size in bytes. The checksum is
// worked out bit by bit here: the CRC-CCITT of the object's nibbles, each fed
// low bit first (a whole byte, low nibble then high, is one step of
// CRC-16/KERMIT), from the prolog on.
std::string CalculatorBytes(const std::string& objectFile);

bool CellSet(const FontPixels& pixels, int code, int column, int row);  // column, row 1..8
void SetCell(FontPixels& pixels, int code, int column, int row, bool set);

// A font of known pixels that differ from glyph to glyph, the same for the
// same seed. Glyph 0 is fully set and glyph 32 clear whatever the seed. For
// Narrow6 some glyphs use the padding columns 7 and 8; for Sheet192 columns
// 7 and 8 are clear, as that layout reads back.
FontPixels PatternFont(FontLayout layout, uint32_t seed);

// Whole files, for the tools.
bool ReadWholeFile(const std::string& path, std::string& bytes);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
