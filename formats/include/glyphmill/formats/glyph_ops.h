// glyphmill/formats/glyph_ops.h - operations on many glyphs at once (flip, rotate, shift,
// bold, copies of ranges of codes...), as pure functions on a font's 8 x 8
// cells, and the parser of the command-line words that name them.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstddef>
#include <string>
#include <vector>

#include "glyphmill/formats/glyph.h"

// Columns x and rows y count from 0 here, x to the right and y down (a cell
// is Glyph::cells[x][y]). Every operation on a cell writes 0 or 1 into it;
// a code that no operation touches keeps its bytes as they were.
enum class GlyphOpKind {
    FlipH,      // --flip h: mirrored left to right, x -> 7 - x
    FlipV,      // --flip v: upside down, y -> 7 - y
    Rotate,     // --rotate 90|180|270, clockwise: at 90 the top row becomes the right column
    Invert,     // --invert: every pixel of the cell changes
    Shift,      // --shift DX,DY: DX pixels right (left when negative), DY down (up)
    Bold,       // --bold: each set pixel also sets its right neighbour
    Italic,     // --italic: row y moves ItalicShift(y) pixels right
    Outline,    // --outline: the clear pixels next to a set one (of the 8 around it) become
                // set, the set ones clear
    Underline,  // --underline ROW: row ROW (1 top to 8 bottom) set whole
    Clear,      // --clear: every pixel clear
    Copy,       // --copy FROM:TO: glyphs of codes first..last onto to.. (as if read whole first)
    CopyFrom,   // --copy-from FONT FROM:TO: the same, from another font
    Swap,       // --swap A:B: codes first..last and to.. trade glyphs (the two may not overlap)
};

// How far --italic moves row y (0 top, 7 bottom): half its height above the
// bottom row, rounded down: rows 0 and 1 three pixels, 2 and 3 two, 4 and 5
// one, 6 and 7 none.
constexpr int ItalicShift(int y)
{
    return (7 - y) / 2;
}

// The farthest --shift takes a glyph in each direction: 8 moves it out of
// the cell (or, wrapped, back where it was).
constexpr int GlyphShiftMax = 8;

struct GlyphOp {
    GlyphOpKind kind = GlyphOpKind::Clear;
    int degrees = 0;  // Rotate: 90, 180 or 270
    int dx = 0;       // Shift: -8..8
    int dy = 0;
    int row = 0;    // Underline: 1..8
    int first = 0;  // Copy, CopyFrom, Swap: the codes first..last (0..255, first <= last)
    int last = 0;
    int to = 0;         // and the first code they go to; to + last - first <= 255
    std::string font;   // CopyFrom: the font file, as written on the command line
    size_t source = 0;  // CopyFrom: which of the fonts given to ApplyGlyphOps, 0 for the first
                        // --copy-from of the list, 1 for the second...
};

// An edit: the operations in the order given, applied to the codes listed
// (the cell operations only; Copy, CopyFrom and Swap write exactly the codes
// they name), with --wrap making Shift wrap round the pixels it pushes past
// an edge onto the other side instead of losing them.
struct GlyphEdit {
    std::vector<GlyphOp> ops;
    bool wrap = false;
    size_t sources = 0;  // the number of CopyFrom operations
};

// Reads the operation (or --wrap) that words[at] names, written "--name
// VALUE" or "--name=VALUE" (--copy-from: "--copy-from FONT FROM:TO" or
// "--copy-from=FONT FROM:TO"), into edit. The number of words it took; 0
// when words[at] is no operation's name (nothing is changed), -1 when its
// value is missing or wrong, with error saying so in one line ("bad --rotate
// 45 (90, 180 or 270)").
int ParseGlyphOp(const std::vector<std::string>& words, size_t at, GlyphEdit& edit, std::string& error);
// A whole list of words, every one of them part of an operation.
bool ParseGlyphOps(const std::vector<std::string>& words, GlyphEdit& edit, std::string& error);
// The operation as words that ParseGlyphOp reads back to the same: "--rotate",
// "90"; "--copy-from", FONT, "65-90:97".
std::vector<std::string> GlyphOpWords(const GlyphOp& op);

// The names of the operations and of --wrap as they are written ("--flip",
// ... "--swap"), index from 0; nullptr past the last.
const char* GlyphOpName(size_t index);

// "32-126,135,141-143": codes and ranges of codes, 0 to 255, with commas
// between (glyphmill-font's --codes). listed[code] says whether the list
// names it; it is written only when the whole text is good.
bool ParseCodeList(const std::string& text, bool listed[256]);

// One cell operation (any kind but Copy, CopyFrom and Swap) on one glyph;
// the number of set pixels it pushed past the cell's edges and lost (for
// Bold and Outline, the pixels it would have set outside the cell).
int ApplyCellOp(const GlyphOp& op, bool wrap, Glyph& glyph);

// The edit's operations in order on the font. A cell operation works on the
// codes that listed names; sources[i] is the font that the edit's i-th
// CopyFrom reads from (sourceCount must be edit.sources). lost[code] adds,
// for each code, the pixels that the operations pushed past its cell.
void ApplyGlyphOps(const GlyphEdit& edit, const bool listed[256], const FontGlyphs* sources,
                   size_t sourceCount, FontGlyphs& font, long long lost[256]);
