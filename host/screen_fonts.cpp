// host/screen_fonts.cpp - reads the compiled-in font files into glyph data.
#include "glyphmill/host/screen_fonts.h"

#include <cassert>
#include <vector>

#include "screen_fonts_data.h"

namespace {

// PSF1: two magic bytes, the mode, the bytes per glyph, then the glyphs.
constexpr std::size_t PsfHeaderSize = 4;

// The gothic file holds ASCII 32..127, one glyph after the other.
constexpr int GothicFirstCode = 32;
constexpr int GothicFileGlyphs = 96;
// How far an accent's lowest point stands above its letter's highest one.
constexpr int AccentGap = 2;

// The gothic face, parsed once from the compiled-in .jhf text on first use.
struct GothicFace {
    bool parsed = false;
    GothicGlyph glyphs[256] = {};
    std::vector<GothicPoint> points;
    int top = 0;
    int bottom = 0;
    std::size_t jhfPos = 0;  // the parser's place in the .jhf text
};
GothicFace gothic;

// Reads the file byte by byte. A glyph's text may be wrapped over several
// lines (the original distribution breaks long glyphs at 72 columns), so line
// breaks are skipped wherever they fall.

bool JhfNext(char& c)
{
    while (gothic.jhfPos < ScreenFontGothicJhfSize) {
        char next = static_cast<char>(ScreenFontGothicJhf[gothic.jhfPos++]);
        if (next != '\n' && next != '\r') {
            c = next;
            return true;
        }
    }
    return false;
}

// A coordinate is its character's distance from 'R'.
int JhfCoordinate(char c)
{
    return c - 'R';
}

// One glyph: a 5-column number, a 3-column count of coordinate pairs, the
// left and right bounds as the first pair, then the points, " R" lifting the pen.
bool ParseGothicGlyph(GothicGlyph& glyph)
{
    char c = 0;
    for (int i = 0; i < 5; i++) {
        if (!JhfNext(c)) return false;
    }
    int pairs = 0;
    for (int i = 0; i < 3; i++) {
        if (!JhfNext(c)) return false;
        if (c >= '0' && c <= '9') pairs = pairs * 10 + (c - '0');
    }
    if (pairs < 1) return false;
    char a = 0;
    char b = 0;
    if (!JhfNext(a) || !JhfNext(b)) return false;
    glyph.present = true;
    glyph.left = JhfCoordinate(a);
    glyph.right = JhfCoordinate(b);
    glyph.first = static_cast<int>(gothic.points.size());
    bool penUp = true;
    for (int i = 1; i < pairs; i++) {
        if (!JhfNext(a) || !JhfNext(b)) return false;
        if (a == ' ' && b == 'R') {
            penUp = true;
            continue;
        }
        gothic.points.push_back({JhfCoordinate(a), JhfCoordinate(b), penUp});
        penUp = false;
    }
    glyph.count = static_cast<int>(gothic.points.size()) - glyph.first;
    return true;
}

struct InkBox {
    int x0, y0, x1, y1;
};

InkBox GlyphInk(const GothicGlyph& glyph)
{
    InkBox box{0, 0, 0, 0};
    for (int i = 0; i < glyph.count; i++) {
        const GothicPoint& p = gothic.points[glyph.first + i];
        if (i == 0 || p.x < box.x0) box.x0 = p.x;
        if (i == 0 || p.x > box.x1) box.x1 = p.x;
        if (i == 0 || p.y < box.y0) box.y0 = p.y;
        if (i == 0 || p.y > box.y1) box.y1 = p.y;
    }
    return box;
}

// An accented letter: the base letter with the face's own grave stroke centred
// over its ink and raised clear of it; the acute is that stroke mirrored.
void ComposeAccented(uint8_t code, char base, bool acute)
{
    // Copies, not references: the point list grows below.
    const GothicGlyph letter = gothic.glyphs[static_cast<uint8_t>(base)];
    const GothicGlyph grave = gothic.glyphs[static_cast<uint8_t>('`')];
    assert(letter.present && grave.present && "the gothic face lacks a letter or its grave");
    InkBox letterInk = GlyphInk(letter);
    InkBox accentInk = GlyphInk(grave);
    int dx = (letterInk.x0 + letterInk.x1 - accentInk.x0 - accentInk.x1) / 2;
    int dy = letterInk.y0 - AccentGap - accentInk.y1;

    GothicGlyph& glyph = gothic.glyphs[code];
    glyph.present = true;
    glyph.left = letter.left;
    glyph.right = letter.right;
    glyph.first = static_cast<int>(gothic.points.size());
    for (int i = 0; i < letter.count; i++) gothic.points.push_back(gothic.points[letter.first + i]);
    for (int i = 0; i < grave.count; i++) {
        GothicPoint p = gothic.points[grave.first + i];
        if (acute) p.x = accentInk.x0 + accentInk.x1 - p.x;
        p.x += dx;
        p.y += dy;
        gothic.points.push_back(p);
    }
    glyph.count = static_cast<int>(gothic.points.size()) - glyph.first;
}

void ParseGothic()
{
    gothic.parsed = true;
    gothic.jhfPos = 0;
    int glyphs = 0;
    while (glyphs < GothicFileGlyphs && ParseGothicGlyph(gothic.glyphs[GothicFirstCode + glyphs])) glyphs++;
    assert(glyphs == GothicFileGlyphs && "the compiled-in gothic face is incomplete");

    for (int code = GothicFirstCode; code < GothicFirstCode + glyphs; code++) {
        const GothicGlyph& glyph = gothic.glyphs[code];
        for (int i = 0; i < glyph.count; i++) {
            const GothicPoint& p = gothic.points[glyph.first + i];
            if (p.y < gothic.top) gothic.top = p.y;
            if (p.y > gothic.bottom) gothic.bottom = p.y;
        }
    }

    ComposeAccented(0x82, 'e', true);
    ComposeAccented(0x85, 'a', false);
    ComposeAccented(0x8A, 'e', false);
    ComposeAccented(0x95, 'o', false);
    ComposeAccented(0x97, 'u', false);
    ComposeAccented(0xA0, 'a', true);
    ComposeAccented(0xA2, 'o', true);
    ComposeAccented(0xA3, 'u', true);
}

void EnsureGothic()
{
    if (!gothic.parsed) ParseGothic();
}

}  // namespace

uint8_t ScreenFontBodyRow(uint8_t code, int row)
{
    // Rows 0..7 of the 8x9 font are the 8x8 ROM font; row 8 only repeats row
    // 7 in the box and block glyphs and is left out.
    std::size_t rowBytes = ScreenFontBodyPsf[3];
    assert(row >= 0 && row < 8 && rowBytes >= 8 && "body face row out of range");
    std::size_t at = PsfHeaderSize + code * rowBytes + static_cast<std::size_t>(row);
    assert(at < ScreenFontBodyPsfSize && "the compiled-in body face is short");
    return ScreenFontBodyPsf[at];
}

const GothicGlyph& ScreenFontGothicGlyph(uint8_t code)
{
    EnsureGothic();
    return gothic.glyphs[code];
}

const GothicPoint* ScreenFontGothicPoints()
{
    EnsureGothic();
    return gothic.points.data();
}

int ScreenFontGothicTop()
{
    EnsureGothic();
    return gothic.top;
}

int ScreenFontGothicBottom()
{
    EnsureGothic();
    return gothic.bottom;
}
