// font/text_layout.cpp - text to cells, and cells to a picture.
#include "font/text_layout.h"

#include <algorithm>

namespace {

// The next UTF-8 character at text[at]; false for a malformed one.
bool NextCharacter(const std::string& text, size_t& at, uint32_t& codePoint)
{
    uint8_t lead = static_cast<uint8_t>(text[at]);
    int more = lead < 0x80             ? 0
               : (lead & 0xE0) == 0xC0 ? 1
               : (lead & 0xF0) == 0xE0 ? 2
               : (lead & 0xF8) == 0xF0 ? 3
                                       : -1;
    if (more < 0 || text.size() - at < static_cast<size_t>(more) + 1) return false;
    // The mask strips the length bits from the lead byte. For E2 82 AC, more is 2, the mask is
    // 0x0F and the lead leaves 2; the two following bytes add six bits each, giving 0x20AC.
    codePoint = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        uint8_t next = static_cast<uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80) return false;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The position moves only once the whole character has been accepted; a malformed one leaves
    // it at the lead byte.
    at += static_cast<size_t>(more) + 1;
    return true;
}

}  // namespace

// Returns false at the first malformed character, and layout then holds the cells placed before
// it.
bool LayOutText(const std::string& utf8, Charset charset, int wrapColumns, int maxRows, TextLayout& layout)
{
    layout = {};
    int column = 0, row = 0;
    for (size_t at = 0; at < utf8.size();) {
        uint32_t codePoint;
        if (!NextCharacter(utf8, at, codePoint)) return false;
        // NextCharacter has already stepped past the CR, so the LF comes next and makes the break.
        if (codePoint == '\r' && at < utf8.size() && utf8[at] == '\n') continue;  // CR LF: one break
        bool lineBreak = codePoint == '\n' || codePoint == '\r';
        // A full row wraps only when something follows it, and a line break there counts once:
        // with 4 columns, "ABCD\nE" fills rows 0 and 1 with no empty row between.
        if (lineBreak || (wrapColumns > 0 && column == wrapColumns)) {
            ++row;
            column = 0;
            if (lineBreak) continue;
        }
        // Characters past the last row are counted and get no cell, nor do they enter unknown;
        // line breaks are not counted.
        if (maxRows > 0 && row >= maxRows) {
            ++layout.leftOut;
            continue;
        }
        TextCell cell{column++, row, CharsetCode(charset, codePoint)};
        if (cell.code < 0 &&
            std::find(layout.unknown.begin(), layout.unknown.end(), codePoint) == layout.unknown.end())
            layout.unknown.push_back(codePoint);
        layout.cells.push_back(cell);
        layout.columns = std::max(layout.columns, column);
    }
    // Empty text still has one row, and a final line break adds one.
    layout.rows = maxRows > 0 ? std::min(row + 1, maxRows) : row + 1;
    return true;
}

void AppendUtf8(std::string& text, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
        return;
    }
    int more = codePoint < 0x800 ? 1 : codePoint < 0x10000 ? 2 : 3;
    // The shifted constant gives the length bits: for 0x20AC, more is 2, 0xFF00 >> 3 ends in E0,
    // and the top bits add 2, giving E2.
    text += static_cast<char>(((0xFF00 >> (more + 1)) & 0xFF) | (codePoint >> (6 * more)));
    for (int k = more - 1; k >= 0; --k) text += static_cast<char>(0x80 | ((codePoint >> (6 * k)) & 0x3F));
}

GreyPicture PaintText(const FontGlyphs& font, const TextLayout& layout, int width, int height, int scale)
{
    GreyPicture picture = SheetBlank(width * scale, height * scale);
    // Cells whose character has no code (negative) are skipped, which also keeps the index into
    // the glyphs valid.
    for (const TextCell& cell : layout.cells)
        if (cell.code >= 0)
            SheetPaintGlyph(picture, font.glyphs[cell.code], cell.column * 8 * scale, cell.row * 8 * scale,
                            scale);
    return picture;
}
