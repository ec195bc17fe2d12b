// formats/text_layout.cpp - text to cells, and cells to a picture.
#include "glyphmill/formats/text_layout.h"

#include <algorithm>

#include "glyphmill/text/utf8.h"

// Turns UTF-8 text into cells by column and row, which PaintText then draws with a font's glyphs.
// A row ends at a line break or when full. Characters below the last allowed row are counted, not
// stored. Malformed UTF-8 returns false with the layout partly filled.
bool LayOutText(const std::string& utf8, Charset charset, int wrapColumns, int maxRows, TextLayout& layout)
{
    layout = {};
    int column = 0, row = 0;
    for (size_t at = 0; at < utf8.size();) {
        uint32_t codePoint;
        if (!Utf8Next(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), at, codePoint))
            return false;
        if (codePoint == '\r' && at < utf8.size() && utf8[at] == '\n') continue;  // CR LF: one break
        bool lineBreak = codePoint == '\n' || codePoint == '\r';
        // A full row wraps only when something follows, so 8 characters and a line feed at 8
        // columns make one break, not two.
        if (lineBreak || (wrapColumns > 0 && column == wrapColumns)) {
            ++row;
            column = 0;
            if (lineBreak) continue;
        }
        if (maxRows > 0 && row >= maxRows) {
            ++layout.leftOut;
            continue;
        }
        // A letter and a combining mark that together are one code (x with a macron).
        size_t after = at;
        uint32_t mark = 0;
        int pair = -1;
        // Peeks with a copy of at, so malformed bytes here are refused on the next pass.
        if (Utf8Next(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), after, mark))
            pair = CharsetSequenceCode(charset, codePoint, mark);
        if (pair >= 0) at = after;
        TextCell cell{column++, row, pair >= 0 ? pair : CharsetCode(charset, codePoint)};
        if (cell.code < 0 &&
            std::find(layout.unknown.begin(), layout.unknown.end(), codePoint) == layout.unknown.end())
            layout.unknown.push_back(codePoint);
        layout.cells.push_back(cell);
        layout.columns = std::max(layout.columns, column);
    }
    // Empty text still has one row.
    layout.rows = maxRows > 0 ? std::min(row + 1, maxRows) : row + 1;
    return true;
}

GreyPicture PaintText(const FontGlyphs& font, const TextLayout& layout, int width, int height, int scale)
{
    GreyPicture picture = SheetBlank(width * scale, height * scale);
    // Unknown characters keep their column, which stays blank.
    for (const TextCell& cell : layout.cells)
        if (cell.code >= 0)
            SheetPaintGlyph(picture, font.glyphs[cell.code], cell.column * 8 * scale, cell.row * 8 * scale,
                            scale);
    return picture;
}
