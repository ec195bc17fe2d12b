// tests/convert_formats_test.cpp - the font formats' codecs in memory: every
// format written and read back on fonts made here, the HP48 layouts checked
// byte for byte against the tools' own writer, and bad inputs of every
// reader refused with one message.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "glyphmill/convert/input.h"
#include "glyphmill/formats/bdf.h"
#include "glyphmill/formats/charset.h"
#include "glyphmill/formats/hex.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/formats/placement.h"
#include "glyphmill/formats/psf.h"
#include "glyphmill/formats/sheet.h"
#include "glyphmill/formats/text_layout.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/text/utf8.h"

namespace {

// CellSet numbers columns and rows from 1, while a glyph's cells are indexed from 0 with the
// column first, so column 3, row 2 of the pixels lands in cells[2][1]. Each cell comes out as
// exactly 0 or 1, and the tests below rely on that when they add cells up or compare them with a
// condition.
FontGlyphs FromPixels(const FontPixels& pixels)
{
    FontGlyphs font{};
    for (int code = 0; code < 256; ++code)
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 8; ++row)
                font.glyphs[code].cells[column - 1][row - 1] = CellSet(pixels, code, column, row) ? 1 : 0;
    return font;
}

// The pointer looks into the string's own storage and copies nothing, so the string must outlive
// every use of it. The tests keep their bytes in named variables for that reason.
const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// An owned copy, for ReadFontBytes, which is handed a vector where the decoders are handed a
// pointer and a size.
std::vector<uint8_t> Vector(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Differences between two fonts, as "code 65 column 3 row 2" lines (at most a few).
std::string Differences(const FontGlyphs& a, const FontGlyphs& b)
{
    std::string out;
    // The count goes up for each differing cell, because the increment is reached exactly when the
    // two cells disagree, but a line is added only up to the fifth. Twelve wrong cells thus give
    // five lines and "12 cells differ". Cells are compared as set or clear, so two different
    // non-zero values count as equal.
    int count = 0;
    for (int code = 0; code < 256; ++code)
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if ((a.glyphs[code].cells[x][y] != 0) != (b.glyphs[code].cells[x][y] != 0) && ++count <= 5)
                    out += "code " + std::to_string(code) + " column " + std::to_string(x + 1) + " row " +
                           std::to_string(y + 1) + "\n";
    // Equal fonts give the empty string, which lets callers write EXPECT_EQ(Differences(a, b), "")
    // and have the failing cells printed by the assertion itself.
    return count == 0 ? "" : out + std::to_string(count) + " cells differ";
}

// Filled by SetUp before each test of the fixture, with the Unicode value of each of the
// calculator's 256 codes; a test outside the fixture could find it still all zero.
int32_t Hp48Unicode[256];

// Every code written, the window searched.
struct Placed {
    SourceChoice choice;
    Placement window;
};
// Runs the placement with default options apart from the character set, so the window is searched
// for and not given. The check is an EXPECT because a fatal assertion cannot be used in a function
// that returns a value: after a failure the caller goes on with whatever placed holds, and its own
// checks fail as well.
Placed Place(const SourceFont& source, Charset charset, FontGlyphs& font)
{
    PlaceOptions options;
    options.choice.charset = charset;
    Placed placed;
    FormatError error;
    EXPECT_TRUE(PlaceSourceFont(source, options, font, placed.choice, placed.window, error)) << error.message;
    return placed;
}

class FormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table depends on nothing but the code, so refilling it for each test gives the same
        // values and the tests stay independent of their order.
        for (int code = 0; code < 256; ++code) Hp48Unicode[code] = CharsetUnicode(Charset::Hp48, code);
    }
};

// The writers' HP48 files are exactly what the tools' independent writer
// makes of the same pixels, and the readers give the pixels back.
TEST_F(FormatsTest, Hp48LayoutsMatchTheToolsWriter)
{
    struct Case {
        Hp48Layout layout;
        FontLayout toolLayout;
    };
    // Pairs the converter's name for a layout with the test tools' name for the same one. The two
    // writers share no enumeration, so a new layout needs a row here to be compared at all.
    const Case cases[] = {{Hp48Layout::Wide8, FontLayout::Wide8},
                          {Hp48Layout::Narrow6, FontLayout::Narrow6},
                          {Hp48Layout::Sheet192, FontLayout::Sheet192}};
    for (const Case& row : cases) {
        SCOPED_TRACE(Hp48LayoutWidth(row.layout));
        FontPixels pixels = PatternFont(row.toolLayout, 7);
        // The 6-wide layout's writer keeps no padding bits.
        if (row.layout == Hp48Layout::Narrow6)
            for (auto& glyph : pixels.rows)
                for (uint8_t& b : glyph) b &= 0x3F;
        FontGlyphs font = FromPixels(pixels);
        // Starts at -1 so that the 0 expected below must have been stored by the encoder and
        // cannot be left over from the initial value.
        int cut = -1;
        std::string binary = EncodeHp48Binary(font, row.layout, cut);
        EXPECT_EQ(cut, 0);
        // The comparison that anchors the rest: a reader and writer with the same mistake would
        // still pass a round trip, but not a byte for byte match with a second writer.
        EXPECT_EQ(binary, EncodeFontFile(row.toolLayout, pixels));

        // Starts clear, so every set pixel in it has come from the decoder.
        FontGlyphs back{};
        Hp48Info info;
        FormatError error;
        ASSERT_EQ(DecodeHp48Binary(Bytes(binary), binary.size(), back, info, error), Hp48Status::Decoded);
        EXPECT_EQ(Differences(font, back), "");
        EXPECT_EQ(info.header, "HPHP48-R");

        // The text form is made from the same font and the same layout, so its digits can be
        // derived from the binary already checked above.
        std::string text = EncodeHp48Text(font, row.layout, cut);
        FontGlyphs fromText{};
        ASSERT_EQ(DecodeHp48Text(Bytes(text), text.size(), fromText, info, error), Hp48Status::Decoded)
            << error.message;
        EXPECT_EQ(Differences(font, fromText), "");
        EXPECT_EQ(info.header, "%%HP: T(1)A(D)F(.);");
        // What the calculator writes and takes: the header, CR LF, then
        // "GROB w h " and the binary's nibbles in order on one line, nothing
        // after them.
        std::string nibbles;
        // The pixel data begins at byte 18, after the 8 header bytes and 10 bytes of object
        // fields. Each byte gives two digits, low nibble first: 3Ch is written as "C3". Swapping
        // the two lines would exchange the left and right halves of each group of eight pixels.
        for (size_t i = 18; i < binary.size(); ++i) {
            nibbles += "0123456789ABCDEF"[static_cast<uint8_t>(binary[i]) & 0xF];
            nibbles += "0123456789ABCDEF"[static_cast<uint8_t>(binary[i]) >> 4];
        }
        EXPECT_EQ(text, "%%HP: T(1)A(D)F(.);\r\nGROB " + std::to_string(Hp48LayoutWidth(row.layout)) + " " +
                            std::to_string(Hp48LayoutHeight(row.layout)) + " " + nibbles);
    }
}

// The reader takes the form the calculator writes and every form written
// before it: the 64-digit lines under a T(3)A(R) header with LF or CR LF,
// no header at all, an end of line after the digits, lower-case digits.
TEST_F(FormatsTest, Hp48TextReaderTakesEveryEarlierForm)
{
    // One font serves all the forms, so a form that decodes differently shows up as a difference
    // from the same original.
    FontGlyphs font = FromPixels(PatternFont(FontLayout::Wide8, 3));
    int cut = 0;
    std::string binary = EncodeHp48Binary(font, Hp48Layout::Wide8, cut);
    std::string digits;
    // The same low-nibble-first digits as in the layout test. A font 8 wide and 2048 high has 2048
    // data bytes, hence 4096 digits.
    for (size_t i = 18; i < binary.size(); ++i) {
        digits += "0123456789ABCDEF"[static_cast<uint8_t>(binary[i]) & 0xF];
        digits += "0123456789ABCDEF"[static_cast<uint8_t>(binary[i]) >> 4];
    }
    // Cuts the digits into 64 lines of 64 and puts the line end after each of them, the last
    // included. It holds digits by reference, so it must be called after the loop above has filled
    // them.
    auto wrapped = [&](const std::string& end) {
        std::string lines;
        for (size_t at = 0; at < digits.size(); at += 64) lines += digits.substr(at, 64) + end;
        return lines;
    };
    std::string lower = digits;
    // The cast to unsigned char is needed because std::tolower is undefined for a negative char
    // value; the cast back undoes the widening to int.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The forms differ in the header's mode letters, the line ends, the separator after the size
    // and the case of the digits, while the pixels and the stated size of 8 by 2048 stay the same.
    // Decoding has to give one font for all of them.
    const std::pair<const char*, std::string> forms[] = {
        {"the calculator's own", "%%HP: T(1)A(D)F(.);\r\nGROB 8 2048 " + digits},
        {"T(3)A(R), LF, lines of 64", "%%HP: T(3)A(R)F(.);\nGROB 8 2048\n" + wrapped("\n")},
        {"T(3)A(R), CR LF, lines of 64", "%%HP: T(3)A(R)F(.);\r\nGROB 8 2048\r\n" + wrapped("\r\n")},
        {"one line, CR LF after it", "%%HP: T(1)A(D)F(.);\r\nGROB 8 2048 " + digits + "\r\n"},
        {"no header", "GROB 8 2048 " + digits},
        {"lower-case digits", "GROB 8 2048\n" + lower + "\n"},
    };
    for (const auto& [what, text] : forms) {
        SCOPED_TRACE(what);
        FontGlyphs back{};
        Hp48Info info;
        FormatError error;
        ASSERT_EQ(DecodeHp48Text(Bytes(text), text.size(), back, info, error), Hp48Status::Decoded)
            << error.message;
        EXPECT_EQ(Differences(font, back), "");
        // The layout is not passed in: the reader has to conclude it from the text, where the size
        // 8 by 2048 stands for the 8-wide layout.
        EXPECT_EQ(info.layout, Hp48Layout::Wide8);
    }
}

TEST_F(FormatsTest, NarrowLayoutsCountTheGlyphsThatLoseColumns7And8)
{
    // Three glyphs with one pixel each, on both sides of the limit: codes 65 and 66 use the two
    // columns that are lost, and code 67 uses the last one that is kept.
    FontGlyphs font{};
    font.glyphs[65].cells[6][0] = 1;  // column 7
    font.glyphs[66].cells[7][7] = 1;  // column 8
    font.glyphs[67].cells[5][3] = 1;  // column 6 stays
    for (Hp48Layout layout : {Hp48Layout::Narrow6, Hp48Layout::Sheet192}) {
        int cut = 0;
        std::string binary = EncodeHp48Binary(font, layout, cut);
        // Codes 65 and 66 each lose their pixel and code 67 loses none, so the count is 2. Losing
        // pixels is reported through cut and does not stop the encoder from giving a readable
        // file.
        EXPECT_EQ(cut, 2);
        FontGlyphs back{};
        Hp48Info info;
        FormatError error;
        ASSERT_EQ(DecodeHp48Binary(Bytes(binary), binary.size(), back, info, error), Hp48Status::Decoded);
        // Cells are never negative, so a sum of 0 means that both lost pixels are clear after the
        // round trip.
        EXPECT_EQ(back.glyphs[65].cells[6][0] + back.glyphs[66].cells[7][7], 0);
        EXPECT_EQ(back.glyphs[67].cells[5][3], 1);
    }
}

// Each foreign format written and read back gives the same font under every
// character set (code page 850's characters held twice and the calculator's
// x with a macron included): a table of (format, charset).
TEST_F(FormatsTest, OtherFormatsRoundTrip)
{
    FontGlyphs font = FromPixels(PatternFont(FontLayout::Wide8, 3));
    for (Charset charset : {Charset::Hp48, Charset::Raw, Charset::Latin1, Charset::Cp437, Charset::Cp850}) {
        // BDF and .hex are given one number per code, so this table is worked out once per
        // character set and handed to both writers. The PSF2 writer takes the character set
        // itself.
        int32_t encoding[256];
        CharsetSingleKeys(charset, encoding);
        SCOPED_TRACE(static_cast<int>(charset));

        SourceFont source;
        FormatError error;
        std::string psf = EncodePsf2(font, charset);
        ASSERT_TRUE(DecodePsf(Bytes(psf), psf.size(), source, error)) << error.message;
        // Raw codes have no characters behind them, so the PSF2 file is expected without a Unicode
        // table in that case and with one under the other four sets.
        EXPECT_EQ(source.hasUnicode, charset != Charset::Raw);
        FontGlyphs back{};
        Placed placed = Place(source, charset, back);
        // No code may go without a glyph, and no glyph may lose pixels to the window. Checking
        // both first tells a lookup failure from a placement failure when the fonts below differ.
        EXPECT_EQ(placed.choice.missing, 0);
        EXPECT_EQ(placed.window.glyphsCut, 0);
        EXPECT_EQ(Differences(font, back), "") << "PSF2";

        // The BDF's registry says what its numbers are: through the input path.
        std::string bdf = EncodeBdf(font, encoding, charset != Charset::Raw, "Round trip");
        ReadOptions options;
        options.charset = charset;
        InputFont input;
        ASSERT_TRUE(ReadFontBytes(Vector(bdf), options, input, error)) << error.message;
        // The set asked for must be the one really used; a reader that fell back to another could
        // still give the right pixels for the codes the two sets share.
        EXPECT_EQ(input.choice.used, charset);
        EXPECT_EQ(input.choice.missing, 0);
        EXPECT_EQ(Differences(font, input.glyphs), "") << "BDF";

        std::string hex = EncodeHex(font, encoding);
        ASSERT_TRUE(DecodeHex(Bytes(hex), hex.size(), source, error)) << error.message;
        // Cleared between formats: back still holds the correct font from PSF2, which would hide
        // any glyph the .hex path failed to write.
        back = {};
        placed = Place(source, charset, back);
        EXPECT_EQ(placed.choice.missing, 0);
        EXPECT_EQ(placed.window.left, 0);
        EXPECT_EQ(placed.window.top, 0);
        EXPECT_EQ(Differences(font, back), "") << ".hex";
    }
    // Scale 1 has one sheet pixel for each font pixel; scale 3 makes the reader work the scale out
    // and reduce blocks of nine. The width is 16 glyphs of 8 pixels times the scale, so 128 and
    // 384.
    for (int scale : {1, 3}) {
        GreyPicture sheet = EncodeSheet(font, scale);
        EXPECT_EQ(sheet.width, 128 * scale);
        FontGlyphs back{};
        FormatError error;
        ASSERT_TRUE(DecodeSheet(sheet, back, error));
        EXPECT_EQ(Differences(font, back), "") << "sheet at scale " << scale;
        std::string png;
        ASSERT_TRUE(EncodePng(sheet, png));
        GreyPicture decoded;
        ASSERT_TRUE(DecodePng(Bytes(png), png.size(), decoded, error)) << error.message;
        // The grey bytes are compared, not the font made from them, because PNG is lossless and
        // any change at all would be an error in the encoder or the decoder.
        EXPECT_EQ(decoded.pixels, sheet.pixels);
    }
}

// The sheet's cells: code 16 x row + column; a pixel is set when its block is
// darker than mid-grey on average.
TEST_F(FormatsTest, SheetCellsAndGreyLevels)
{
    FontGlyphs font{};
    // 41h is 65 = 16 x 4 + 1. The pixel lies off the diagonal and the glyph off the sheet's
    // diagonal, so exchanging rows and columns at either level would move it.
    font.glyphs[0x41].cells[2][5] = 1;  // code 65: sheet row 4, column 1
    GreyPicture sheet = EncodeSheet(font, 2);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            // Dividing by the scale of 2 turns a sheet pixel into a font pixel. The one set lies
            // at 8 + 2 = 10 across and 32 + 5 = 37 down, so the black block is x 20 to 21 and y 74
            // to 75, and everything else must be white.
            bool black = x / 2 == 8 * 1 + 2 && y / 2 == 8 * 4 + 5;
            ASSERT_EQ(sheet.pixels[static_cast<size_t>(y) * sheet.width + x], black ? 0 : 255)
                << x << "," << y;
        }
    // Blocks of mean 127 are set, of mean 128 clear.
    GreyPicture grey = EncodeSheet(FontGlyphs{}, 2);
    // Returns a reference so that single sheet pixels can be assigned. 256 is the sheet's width at
    // scale 2, and changing the scale above means changing it too.
    auto at = [&](int x, int y) -> uint8_t& { return grey.pixels[static_cast<size_t>(y) * 256 + x]; };
    // Three neighbouring 2 x 2 blocks, that is columns 1 to 3 of code 0's top row, around the
    // threshold. Their sums are 508, 510 and 512, which over four pixels give 127, 127.5 and 128.
    // The middle one catches a mean rounded up to 128 before the comparison, which would clear a
    // pixel that has to be set.
    at(0, 0) = 0, at(1, 0) = 0, at(0, 1) = 253, at(1, 1) = 255;      // mean 127
    at(2, 0) = 0, at(3, 0) = 0, at(2, 1) = 255, at(3, 1) = 257 - 2;  // mean 127.5: below 128
    at(4, 0) = 2, at(5, 0) = 0, at(4, 1) = 255, at(5, 1) = 255;      // mean 128
    FontGlyphs back{};
    FormatError error;
    ASSERT_TRUE(DecodeSheet(grey, back, error));
    EXPECT_EQ(back.glyphs[0].cells[0][0], 1);
    EXPECT_EQ(back.glyphs[0].cells[1][0], 1);
    EXPECT_EQ(back.glyphs[0].cells[2][0], 0);
}

// A PSF1 font with a Unicode table: glyphs found by character, sequences
// skipped, 512 glyphs.
TEST_F(FormatsTest, Psf1UnicodeTable)
{
    // Built from single characters, not from one string literal, so each escape stands alone and
    // no hex escape can swallow a digit that follows it.
    std::string psf = {'\x36', '\x04', '\x03', '\x08'};  // 512 glyphs and a table, 8 rows
    // Each glyph carries the low byte of its own number in its first row and nothing below. That
    // makes a glyph recognisable after placement, though glyphs 256 apart look the same.
    for (int g = 0; g < 512; ++g)
        for (int y = 0; y < 8; ++y) psf += static_cast<char>(y == 0 ? (g & 0xFF) : 0);
    // PSF1 table entries are 16-bit words with the low byte first: 03C0h goes in as C0h, 03h.
    auto put16 = [&](uint32_t v) { psf += static_cast<char>(v & 0xFF), psf += static_cast<char>(v >> 8); };
    // The table has one entry per glyph in glyph order, each ended by FFFFh even when it lists no
    // character; leaving one out would shift all later glyphs by one. FFFEh starts a sequence,
    // which runs to the next FFFEh or FFFFh, so for glyph 65 the lone 0041h counts and the pair
    // after it does not.
    for (int g = 0; g < 512; ++g) {
        if (g == 300) put16(0x03C0);  // pi on glyph 300
        if (g == 65) put16(0x0041), put16(0xFFFE), put16(0x0041), put16(0x0301);
        if (g == 66) put16(0xFFFE), put16(0x0101);  // only in a sequence: no character
        put16(0xFFFF);
    }
    SourceFont source;
    FormatError error;
    ASSERT_TRUE(DecodePsf(Bytes(psf), psf.size(), source, error)) << error.message;
    EXPECT_EQ(source.glyphs.size(), 512u);
    FontGlyphs font{};
    SourceChoice choice = Place(source, Charset::Hp48, font).choice;
    // Two of the 256 codes find a glyph: 65 through 0041h and 135 through 03C0h. The character
    // named inside glyph 66's sequence must not add a third.
    EXPECT_EQ(choice.missing, 254);
    // Glyph 300's first row is 300 & FFh = 2Ch: columns 3, 5, 6 (top bit leftmost).
    for (int x = 0; x < 8; ++x) EXPECT_EQ(font.glyphs[135].cells[x][0], x == 2 || x == 4 || x == 5) << x;
    EXPECT_EQ(font.glyphs[65].cells[1][0], 1);  // 41h: columns 2 and 8
    // Glyph 66's first row is 42h, which would set column 2. A clear cell here shows that code 129
    // has not been given that glyph.
    EXPECT_EQ(font.glyphs[129].cells[1][0], 0);
}

// A BDF glyph sits by its bounding box: x from its origin, y down from
// FONT_ASCENT above the baseline. The window then goes where it keeps the
// most set pixels, here one column left of the origin (a tie with the origin
// itself, which goes to the smaller column).
TEST_F(FormatsTest, BdfPlacement)
{
    std::string bdf =
        "STARTFONT 2.1\nFONT x\nSIZE 10 75 75\nFONTBOUNDINGBOX 10 12 -1 -2\n"
        "STARTPROPERTIES 3\nFONT_ASCENT 10\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
        "ENDPROPERTIES\nCHARS 2\n"
        // A dot 3 rows above the baseline at the origin: x 0, y 10 - 4 = 6.
        "STARTCHAR a\nENCODING 97\nBBX 1 1 0 3\nBITMAP\n80\nENDCHAR\n"
        // Ten pixels wide from one left of the origin, on the top line.
        "COMMENT ignored\nSTARTCHAR b\nENCODING 98\nBBX 10 1 -1 9\nBITMAP\nFFC0\nENDCHAR\nENDFONT\n";
    // The decoder is called directly, so the positions can be checked before any window has moved
    // them.
    SourceFont source;
    FormatError error;
    ASSERT_TRUE(DecodeBdf(Bytes(bdf), bdf.size(), source, error)) << error.message;
    ASSERT_EQ(source.glyphs.size(), 2u);
    EXPECT_EQ(source.glyphs[0].left, 0);
    EXPECT_EQ(source.glyphs[0].top, 6);
    EXPECT_EQ(source.glyphs[1].left, -1);
    EXPECT_EQ(source.glyphs[1].top, 0);
    EXPECT_EQ(source.glyphs[1].width, 10);
    FontGlyphs font{};
    Placed placed = Place(source, Charset::Latin1, font);
    // The wide glyph covers columns -1 to 8 and the dot sits at column 0. Windows at -1 and 0 both
    // keep 8 of the ten pixels and the dot, 9 in all, and the smaller column wins. At 1 the dot
    // would be lost.
    EXPECT_EQ(placed.window.left, -1);
    EXPECT_EQ(placed.window.top, 0);
    EXPECT_EQ(placed.window.glyphsCut, 1);
    // With the window over columns -1 to 6, the wide glyph's pixels in columns 7 and 8 stay
    // outside: two pixels, but one glyph cut.
    EXPECT_EQ(placed.window.outside, 2);
    EXPECT_EQ(placed.choice.missing, 254);
    // The dot at font column 0 appears in the second cell column, because the window starts one
    // column to its left. Its row is unchanged, since the window's top is 0.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) EXPECT_EQ(font.glyphs[97].cells[x][y], x == 1 && y == 6) << x << "," << y;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(font.glyphs[98].cells[x][0], 1) << "b, top row, column " << x + 1;
}

// A font of glyphs given as rows of '#' and '.', each glyph's box at (left, top).
struct SketchGlyph {
    int code;
    int left, top;
    // At least one row is required, and the first row's length is taken as the width of the whole
    // box, so no row may be longer than the first.
    std::vector<std::string> rows;
};
// Gives each glyph its code as its number, which the Raw character set then finds directly. The
// box has to be set before the pixels, since it makes the room they are written to, and the glyph
// is stored last, once its record is complete.
SourceFont Sketch(const std::vector<SketchGlyph>& glyphs)
{
    SourceFont font;
    for (const SketchGlyph& sketch : glyphs) {
        SourceGlyph glyph;
        glyph.number = sketch.code;
        SourceSetBox(font, glyph, sketch.left, sketch.top, static_cast<int32_t>(sketch.rows[0].size()),
                     static_cast<int32_t>(sketch.rows.size()));
        for (size_t y = 0; y < sketch.rows.size(); ++y)
            for (size_t x = 0; x < sketch.rows[y].size(); ++x)
                if (sketch.rows[y][x] == '#')
                    SourceSetPixel(font, glyph, static_cast<int32_t>(x), static_cast<int32_t>(y));
        font.glyphs.push_back(glyph);
    }
    return font;
}

// The window of every code alike: where it keeps the most set pixels, ties to
// the smallest row, then column; never moved for a font within its top-left
// 8 x 8; or given by hand.
TEST_F(FormatsTest, WindowKeepsTheMostSetPixels)
{
    const std::string full(8, '#'), clear(8, '.');
    std::vector<std::string> tall(16, clear);  // 8 x 16, ink in rows 4..11
    // Two pixels in each of eight rows, 16 in all. The window at row 4 keeps all of them, while
    // the one given by hand at row 8 keeps rows 8 to 11 and leaves 8 outside.
    for (int y = 4; y < 12; ++y) tall[y] = "#......#";
    std::vector<std::string> twoBands(16, clear);  // equal ink in rows 0..3 and 12..15
    // Each band is 4 rows of 8, so 32 pixels, and the bands are too far apart for one window of 8
    // rows. Either choice leaves 32 outside, and the tie goes to the smaller row.
    for (int y : {0, 1, 2, 3, 12, 13, 14, 15}) twoBands[y] = full;
    std::vector<std::string> inner = {clear, "..##....", "..##....", clear, clear, clear, clear, clear};
    struct Case {
        const char* what;
        std::vector<SketchGlyph> glyphs;
        bool byHand;
        int64_t handLeft, handTop;
        int64_t left, top;
        long long outside;
    };
    // In the case with a glyph above the top line, one pixel is on row -2 and two are on row 9. No
    // window holds both rows, so the two pixels win, and 9 - 7 = 2 is the smallest top that
    // reaches them. In the last case columns -5 to 2 are shown, which cuts the ink of columns 2
    // and 3 in half: 2 pixels outside.
    const Case cases[] = {
        {"8 x 16, ink in rows 4 to 11", {{65, 0, 0, tall}}, false, 0, 0, 0, 4, 0},
        {"ink at both ends: the top band wins the tie", {{65, 0, 0, twoBands}}, false, 0, 0, 0, 0, 32},
        {"within the 8 x 8, margins all round", {{65, 0, 0, inner}}, false, 0, 0, 0, 0, 0},
        {"a glyph above the top line, a wider one below it",
         {{65, 3, -2, {"#"}}, {66, 0, 9, {"##"}}},
         false,
         0,
         0,
         0,
         2,
         1},
        {"wide: the window goes right",
         {{65, 6, 0, {"########"}}, {66, 12, 1, {"##"}}},
         false,
         0,
         0,
         6,
         0,
         0},
        {"by hand", {{65, 0, 0, tall}}, true, 0, 8, 0, 8, 8},
        {"by hand, left of the origin", {{65, 0, 0, inner}}, true, -5, 0, -5, 0, 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        SourceFont source = Sketch(row.glyphs);
        PlaceOptions options;
        options.choice.charset = Charset::Raw;
        // The position by hand is passed in all cases; where byHand is false it is 0, 0, and the
        // rows expecting 0, 4 or 6, 0 show that the search decides.
        options.byHand = row.byHand;
        options.left = row.handLeft;
        options.top = row.handTop;
        FontGlyphs font{};
        SourceChoice choice;
        Placement window;
        FormatError error;
        ASSERT_TRUE(PlaceSourceFont(source, options, font, choice, window, error)) << error.message;
        EXPECT_EQ(window.left, row.left);
        EXPECT_EQ(window.top, row.top);
        EXPECT_EQ(window.outside, row.outside);
        // Each cell is the source pixel under it.
        for (const SketchGlyph& glyph : row.glyphs)
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y) {
                    // From window to font coordinates by adding the window's corner, then to the
                    // glyph's own by subtracting its box. Both can be negative or past the glyph,
                    // as with a window at -5 where x = 0 gives -5, so the range tests must come
                    // before the rows are indexed.
                    long long gx = row.left + x - glyph.left, gy = row.top + y - glyph.top;
                    bool set = gy >= 0 && gy < static_cast<long long>(glyph.rows.size()) && gx >= 0 &&
                               gx < static_cast<long long>(glyph.rows[0].size()) && glyph.rows[gy][gx] == '#';
                    ASSERT_EQ(font.glyphs[glyph.code].cells[x][y], set ? 1 : 0)
                        << glyph.code << " " << x << "," << y;
                }
    }
    // Glyphs far apart are searched from their set pixels; too many of them
    // as well, and the search gives up (the window must be given).
    SourceFont apart = Sketch({{65, 0, 0, {"#"}}, {66, 5000, 5000, {"#", "#"}}});
    Placement window;
    // The dots at the origin and near 5000 cannot share a window, and the far glyph has two. The
    // smallest corner that still holds both of its pixels is 5000 - 7 = 4993 across and 5001 - 7 =
    // 4994 down.
    ASSERT_TRUE(FindWindow(apart, ChooseSourceGlyphs(apart, ChoiceOptions{Charset::Raw}).glyphOf, window));
    EXPECT_EQ(window.left, 4993);
    EXPECT_EQ(window.top, 4994);
    // A box of 1100 x 1000 gives 1.1 million set pixels. Together with the far glyph it makes the
    // font both wide apart and full.
    SourceGlyph big;
    big.number = 67;
    SourceSetBox(apart, big, 0, 0, 1100, 1000);
    // The box's bytes are the last ones in the shared pixel store, so filling from the end
    // backwards by the glyph's size sets just this glyph. It stands in for over a million calls
    // that set one pixel.
    std::fill(apart.pixels.end() - static_cast<long>(SourceGlyphBytes(big)), apart.pixels.end(), 0xFF);
    // Set by hand because the pixels were written straight into the store, with no call that sets
    // a pixel.
    big.empty = false;
    apart.glyphs.push_back(big);
    // The glyph choice is made again, since it now has to include code 67. The search must answer
    // false here and not hand out a window it has not compared with the others.
    EXPECT_FALSE(FindWindow(apart, ChooseSourceGlyphs(apart, ChoiceOptions{Charset::Raw}).glyphOf, window));
}

// The search against every place tried one by one, on fonts of random
// glyphs, with the left-out codes having no say.
TEST_F(FormatsTest, WindowSearchAgreesWithTryingEveryPlace)
{
    // A fixed start value makes the trials repeatable, and SCOPED_TRACE names the trial that
    // failed. The multiplication wraps, which is well defined for unsigned numbers; the low 8 bits
    // are dropped because in such a generator they repeat after a short period.
    uint32_t state = 12345;
    auto random = [&](uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        SourceFont font;
        // One to six glyphs with corners from -6 to 14 and sides of 1 to 14, so that ink falls on
        // both sides of the origin and often does not fit in one window. Numbers may repeat, which
        // leaves it to the glyph choice which one counts.
        int glyphs = 1 + static_cast<int>(random(6));
        for (int g = 0; g < glyphs; ++g) {
            SourceGlyph glyph;
            glyph.number = static_cast<int64_t>(random(256));
            SourceSetBox(font, glyph, static_cast<int>(random(21)) - 6, static_cast<int>(random(21)) - 6,
                         1 + static_cast<int32_t>(random(14)), 1 + static_cast<int32_t>(random(14)));
            for (int32_t y = 0; y < glyph.height; ++y)
                for (int32_t x = 0; x < glyph.width; ++x)
                    if (random(3) == 0) SourceSetPixel(font, glyph, x, y);
            font.glyphs.push_back(glyph);
        }
        ChoiceOptions options{Charset::Raw};
        // About a quarter of the codes are left out. Their glyphs stay in the font but have no
        // entry in glyphOf, so a search that looked at the font's glyphs directly would disagree
        // with the count below.
        for (int code = 0; code < 256; ++code) options.leftOut[code] = random(4) == 0;
        SourceChoice choice = ChooseSourceGlyphs(font, options);
        Placement found, byTable, byPoints;
        // The same question asked three ways: with the method left to FindWindow, and with each of
        // the two methods forced. On fonts this small, leaving the choice open might never
        // exercise one of them.
        ASSERT_TRUE(FindWindow(font, choice.glyphOf, found));
        ASSERT_TRUE(FindWindow(font, choice.glyphOf, byTable, WindowSearch::Table));
        ASSERT_TRUE(FindWindow(font, choice.glyphOf, byPoints, WindowSearch::Points));
        EXPECT_EQ(byTable.left, byPoints.left);
        EXPECT_EQ(byTable.top, byPoints.top);
        // The limits of the set pixels, not of the glyph boxes: empty edges of a box must not
        // widen the area in which windows are tried. The flag any marks the first pixel, which
        // sets the limits instead of being compared with them.
        int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool any = false;
        for (int code = 0; code < 256; ++code) {
            if (choice.glyphOf[code] < 0) continue;
            const SourceGlyph& glyph = font.glyphs[choice.glyphOf[code]];
            for (int32_t y = 0; y < glyph.height; ++y)
                for (int32_t x = 0; x < glyph.width; ++x) {
                    if (!SourcePixel(font, glyph, x, y)) continue;
                    int64_t fx = glyph.left + x, fy = glyph.top + y;
                    minX = any ? std::min(minX, fx) : fx, maxX = any ? std::max(maxX, fx) : fx;
                    minY = any ? std::min(minY, fy) : fy, maxY = any ? std::max(maxY, fy) : fy;
                    any = true;
                }
        }
        // Without any ink no place is better than another, and the window must stay at the origin.
        if (!any) {
            EXPECT_EQ(found.left, 0);
            EXPECT_EQ(found.top, 0);
            continue;
        }
        // Starts below any possible count, so the first place tried is taken even if it keeps
        // nothing.
        long long best = -1;
        int64_t bestLeft = 0, bestTop = 0;
        // The places run from the smaller of 0 and the first ink to the larger of 0 and the last
        // place that still reaches the last ink. Ink in rows -3 to 12 gives tops -3 to 5. Beyond
        // these limits a window can only lose pixels, and the origin is always among those tried.
        for (int64_t top = std::min<int64_t>(0, minY); top <= std::max<int64_t>(0, maxY - 7); ++top)
            for (int64_t left = std::min<int64_t>(0, minX); left <= std::max<int64_t>(0, maxX - 7); ++left) {
                long long kept = MeasureWindow(font, choice.glyphOf, left, top).kept;
                // Strictly greater keeps the first of equal places. With the rows in the outer
                // loop and both loops rising, that is the smallest row and then the smallest
                // column, the same rule the search follows.
                if (kept > best) best = kept, bestLeft = left, bestTop = top;
            }
        EXPECT_EQ(found.left, bestLeft);
        EXPECT_EQ(found.top, bestTop);
        // The table method needs no check of its own, as it was already found equal to the points
        // method above.
        EXPECT_EQ(byPoints.left, bestLeft);
        EXPECT_EQ(byPoints.top, bestTop);
    }
}

// .hex: code points of 1 to 6 digits, 8 and 16 pixels wide; written one line
// a code in code point order, the glyph in rows 4 to 11.
TEST_F(FormatsTest, HexBothWays)
{
    std::string rows8 = "00000000FF818181818181FF00000000";  // a box in rows 4..11
    // Sixteen rows of four digits: two empty, one with both end pixels, eleven empty, one full,
    // one empty, which makes 64. The count of digits is what tells a glyph 16 wide from one 8
    // wide.
    std::string wide = std::string(8, '0') + "8001" + std::string(44, '0') + "FFFF" + std::string(4, '0');
    // Also mixes a CR LF, an empty line and code points of four and five digits, all of which the
    // reader has to accept.
    std::string hex = "0041:" + rows8 + "\r\n\n03C0:" + rows8 + "\n4E00:" + wide + "\n1F600:" + rows8 + "\n";
    ASSERT_TRUE(IsHex(Bytes(hex), hex.size()));
    SourceFont source;
    FormatError error;
    ASSERT_TRUE(DecodeHex(Bytes(hex), hex.size(), source, error)) << error.message;
    ASSERT_EQ(source.glyphs.size(), 4u);
    EXPECT_EQ(source.glyphs[2].width, 16);
    EXPECT_EQ(source.glyphs[3].codePoints, std::vector<uint32_t>{0x1F600});
    FontGlyphs font{};
    Placed placed = Place(source, Charset::Hp48, font);
    EXPECT_EQ(placed.window.top, 0);  // the font's top line lies above row 4
    // The 16-wide glyph would not fit the window. That nothing is outside shows that characters
    // the calculator's set lacks have no say in the placement.
    EXPECT_EQ(placed.window.outside, 0);
    for (int code : {65, 135})
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                EXPECT_EQ(font.glyphs[code].cells[x][y], x == 0 || x == 7 || y == 0 || y == 7) << code;

    int32_t keys[256];
    for (int code = 0; code < 256; ++code) keys[code] = CharsetUnicode(Charset::Hp48, code);
    std::string written = EncodeHex(font, keys);
    EXPECT_NE(written.find("\n0041:" + rows8 + "\n"), std::string::npos);
    EXPECT_NE(written.find("\n03C0:" + rows8 + "\n"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this says that the text
    // begins with code 0's line, which has no line end before it to search for.
    EXPECT_EQ(written.rfind("0000:", 0), 0u);
    // Each line has 4 digits and a colon, 32 digits for the glyph and a line end: 38 characters,
    // 9728 for the font. None of the 256 code points needs a fifth digit.
    EXPECT_EQ(written.size(), 256u * (5 + 32 + 1));
    // A font that leaves its bottom rows empty comes back where it was; an
    // 8 x 16 glyph whose set pixels fit in 8 rows lands whole.
    FontGlyphs high{};
    // A diagonal in rows 1 to 4, with both the top row and the bottom three rows empty. If the
    // window were moved to fit the ink, the glyph would come back higher than it was.
    for (int y = 1; y < 5; ++y) high.glyphs[66].cells[y][y] = 1;
    std::string highHex = EncodeHex(high, keys);
    ASSERT_TRUE(DecodeHex(Bytes(highHex), highHex.size(), source, error));
    FontGlyphs back{};
    EXPECT_EQ(Place(source, Charset::Hp48, back).window.top, 0);
    EXPECT_EQ(Differences(high, back), "");
    std::string low = "0042:" + std::string(12, '0') + "FF818181818181FF" + std::string(4, '0') + "\n";
    ASSERT_TRUE(DecodeHex(Bytes(low), low.size(), source, error));
    placed = Place(source, Charset::Hp48, back);
    EXPECT_EQ(placed.window.top, 2);
    EXPECT_EQ(placed.window.outside, 0);
    EXPECT_EQ(std::memcmp(&back.glyphs[66], &font.glyphs[65], sizeof(Glyph)), 0) << "B is the same box as A";
    // In code point order: the calculator's symbols after FFh.
    EXPECT_LT(written.find("\n00FF:"), written.find("\n03C0:"));
    EXPECT_LT(written.find("\n2026:"), written.find("\n25B6:"));

    struct Bad {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The byte numbers follow from the text: the code point and its colon take 5 bytes, so a
    // letter in place of the 32nd digit is at 5 + 31 = 36, and a second line starts at 5 + 32 + 1
    // = 38. 110000h is the first value after Unicode's last, 10FFFFh.
    const Bad bad[] = {
        {"no colon", "0041" + rows8, "no colon after the code point at byte 0 (line 1)"},
        {"31 digits", "0041:" + rows8.substr(1), "31 hex digits for a glyph"},
        {"a letter", "0041:" + rows8.substr(0, 31) + "G", "not a hex digit at byte 36 (line 1)"},
        {"seven digits", "0000041:" + rows8, "no code point at byte 0"},
        {"past Unicode", "110000:" + rows8, "no code point at byte 0"},
        {"second line", "0041:" + rows8 + "\nxyz:" + rows8, "no code point at byte 38 (line 2)"},
        {"nothing", "\n\n", "no glyphs"},
    };
    for (const Bad& row : bad) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(DecodeHex(Bytes(row.bytes), row.bytes.size(), source, error));
        // Compares the start of the message, so that a row need not repeat the details that follow
        // it.
        EXPECT_EQ(error.message.rfind(row.message, 0), 0u) << error.message;
    }
}

struct BadInput {
    // More than a label: its first word selects the reader in the loop below. "fnt", "text" and
    // "psf" have their own, and anything else goes to the BDF reader, so a new row must begin with
    // the right word.
    const char* what;
    std::string bytes;
    const char* message;  // the start of the expected message
};

// Every reader refuses bad input with one line, and never reads past it.
TEST_F(FormatsTest, BadInputsOfEveryReader)
{
    // Valid inputs come first, and the cases are made by cutting or changing them. Each then has
    // one defect, and the message can be tied to it.
    std::string fnt = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 1));
    int cut;
    std::string text = EncodeHp48Text(FromPixels(PatternFont(FontLayout::Wide8, 1)), Hp48Layout::Wide8, cut);
    std::string psf2 = EncodePsf2(FontGlyphs{}, Charset::Hp48);
    // The length is given because the literal holds a zero byte, at which it would otherwise end.
    // The header is followed by 256 glyphs of 8 bytes, 2048 in all.
    std::string psf1 = std::string("\x36\x04\x00\x08", 4) + std::string(2048, '\0');
    std::string huge = psf2;
    // The count is stored low byte first and becomes 7FFFFFFFh. Times 8 bytes a glyph this no
    // longer fits in 32 bits, so the size check has to be made in a wider type or by division,
    // before any memory is asked for.
    huge[16] = '\xFF', huge[17] = '\xFF', huge[18] = '\xFF', huge[19] = '\x7F';  // 2^31 glyphs
    std::string headerSize = psf2;
    // The first and last bytes of the 32-bit header size become FFh, giving FF0000FFh: far beyond
    // the file, and negative if it were read as a signed number.
    headerSize[8] = '\xFF', headerSize[11] = '\xFF';
    std::string wrongCharSize = psf2;
    // A glyph 8 wide and 8 high takes 8 bytes, so 9 contradicts the width and height in the same
    // header.
    wrongCharSize[20] = 9;
    std::string bdfHead = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 1\n";
    // The positions in the messages can be counted from the inputs. The 8-wide binary is 18 + 2048
    // = 2066 bytes, so one byte short ends at 2065. The cut PSF1 table has 4 header bytes, 256
    // one-row glyphs and a single table word, which ends at 262.
    const BadInput cases[] = {
        {"fnt: empty", "", "truncated at byte 0"},
        {"fnt: 17 bytes", fnt.substr(0, 17), "truncated at byte 17"},
        {"fnt: one byte short", fnt.substr(0, 2065), "truncated at byte 2065"},
        {"fnt: width 5", fnt.substr(0, 15) + "\x50" + fnt.substr(16), "unknown width 5"},
        {"text: one digit short", text.substr(0, text.size() - 1), "truncated after 4095 of 4096 hex digits"},
        {"text: bad digit", text.substr(0, 40) + "X" + text.substr(41), "not a hex digit at byte 40"},
        {"text: GROB 16 16", "GROB 16 16 00", "GROB 16 16 is no font"},
        {"text: no size", "%%HP: T(3);\nGROB", "no GROB width and height"},
        {"text: huge width", "GROB 99999999999 1", "no GROB width and height"},
        {"text: more after", text + "@", "more than the GROB's data"},
        {"psf1: header only", psf1.substr(0, 4), "truncated at byte 4"},
        {"psf1: 3 bytes", psf1.substr(0, 3), "truncated at byte 3"},
        {"psf1: height 0", std::string("\x36\x04\x00\x00", 4), "glyph height 0"},
        {"psf1: table cut", std::string("\x36\x04\x02\x01", 4) + std::string(256, '\0') + "\xFF\xFF",
         "truncated at byte 262"},
        {"psf2: 31 bytes", psf2.substr(0, 31), "truncated at byte 31"},
        {"psf2: 2^31 glyphs", huge, "truncated at byte"},
        {"psf2: header size beyond the file", headerSize, "header size"},
        {"psf2: glyph bytes against the size", wrongCharSize, "glyph size 9 bytes"},
        {"psf2: table cut", psf2.substr(0, psf2.size() - 1), "truncated at byte"},
        {"bdf: no ENDFONT", bdfHead, "truncated at byte"},
        {"bdf: version 3", "STARTFONT 3.0\n", "BDF version 3.0"},
        {"bdf: bitmap cut", bdfHead + "STARTCHAR a\nENCODING 1\nBBX 8 8 0 0\nBITMAP\nFF\n",
         "truncated at byte"},
        {"bdf: short row", bdfHead + "STARTCHAR a\nBBX 9 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n",
         "bitmap row too short"},
        {"bdf: bad BBX", bdfHead + "STARTCHAR a\nBBX 8 -1 0 0\n", "bad BBX at byte 58 (line 5)"},
        {"bdf: huge BBX", bdfHead + "STARTCHAR a\nBBX 8 99999999999 0 0\n", "bad BBX"},
        {"bdf: glyph before the box", "STARTFONT 2.1\nSTARTCHAR a\n", "a glyph before FONTBOUNDINGBOX"},
        {"bdf: no ENDCHAR", bdfHead + "STARTCHAR a\nBBX 1 1 0 0\nSTARTCHAR b\n", "a glyph without ENDCHAR"},
    };
    for (const BadInput& row : cases) {
        SCOPED_TRACE(row.what);
        FontGlyphs font{};
        SourceFont source;
        Hp48Info info;
        FormatError error;
        // Points into the table's own string, which lasts for the whole loop. For the empty input
        // the size is 0, and a reader must check it before looking at the first byte.
        const uint8_t* data = Bytes(row.bytes);
        size_t size = row.bytes.size();
        std::string what = row.what;
        bool ok;
        if (what.rfind("fnt", 0) == 0)
            ok = DecodeHp48Binary(data, size, font, info, error) == Hp48Status::Decoded;
        else if (what.rfind("text", 0) == 0)
            ok = DecodeHp48Text(data, size, font, info, error) == Hp48Status::Decoded;
        else if (what.rfind("psf", 0) == 0)
            ok = DecodePsf(data, size, source, error);
        else
            ok = DecodeBdf(data, size, source, error);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.message.rfind(row.message, 0), 0u) << error.message;
        // The position and reason have to fit on one line, so a line end in a message is an error
        // even when its start is right.
        EXPECT_EQ(error.message.find('\n'), std::string::npos);
    }
}

// Content decides the format, never the name; gzip is opened first.
TEST_F(FormatsTest, FormatByContent)
{
    FontGlyphs font = FromPixels(PatternFont(FontLayout::Wide8, 5));
    int cut;
    struct Case {
        const char* format;
        std::string bytes;
    };
    std::string png;
    ASSERT_TRUE(EncodePng(EncodeSheet(font, 1), png));
    // The header's last letter is changed from R to X. Such a file must still be taken as a binary
    // object, so the reader may not insist on that letter.
    std::string revision = EncodeHp48Binary(font, Hp48Layout::Wide8, cut);
    revision[7] = 'X';
    const Case cases[] = {
        {"HP48 binary object", EncodeHp48Binary(font, Hp48Layout::Narrow6, cut)},
        {"HP48 binary object", revision},
        {"HP48 text transfer form", EncodeHp48Text(font, Hp48Layout::Sheet192, cut)},
        {"PSF2", EncodePsf2(font, Charset::Hp48)},
        {"BDF 2.1", EncodeBdf(font, Hp48Unicode, true, "x")},
        {"PNG font sheet", png},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.format);
        InputFont input;
        FormatError error;
        ASSERT_TRUE(ReadFontBytes(Vector(row.bytes), ReadOptions{}, input, error)) << error.message;
        EXPECT_EQ(input.format, row.format);
        FontGlyphs expected = font;
        // Two rows share this format name, and the changed letter at byte 7 tells them apart: the
        // 6-wide file has lost columns 7 and 8, while the changed one is 8 wide and keeps them.
        // The name is tested first, so byte 7 is looked at just for binary objects.
        if (row.format == std::string("HP48 binary object") && row.bytes[7] != 'X') {
            for (Glyph& glyph : expected.glyphs)
                for (int x = 6; x < 8; ++x)
                    for (int y = 0; y < 8; ++y) glyph.cells[x][y] = 0;
        }
        if (row.format == std::string("HP48 text transfer form"))
            for (Glyph& glyph : expected.glyphs)
                for (int x = 6; x < 8; ++x)
                    for (int y = 0; y < 8; ++y) glyph.cells[x][y] = 0;
        EXPECT_EQ(Differences(expected, input.glyphs), "");
    }
    InputFont input;
    FormatError error;
    // Plain text with none of the known beginnings must be refused with an error and not passed to
    // some reader as a last resort.
    EXPECT_FALSE(ReadFontBytes(Vector("hello, world"), ReadOptions{}, input, error));
    EXPECT_EQ(error.message.rfind("not a font", 0), 0u) << error.message;
    // Just the start of a gzip header. The message has to speak of gzip, which shows that the data
    // was recognised before it was found to be too short. The length is given because of the zero
    // byte at the end.
    EXPECT_FALSE(ReadFontBytes(Vector(std::string("\x1F\x8B\x08\x00", 4)), ReadOptions{}, input, error));
    EXPECT_EQ(error.message.rfind("gzip data truncated", 0), 0u) << error.message;
}

// The text layout that render and the web page's preview share: a line
// break of any kind, wrapping, the screen's last row, characters the set
// lacks named once, UTF-8 of one to four bytes.
TEST_F(FormatsTest, TextLayout)
{
    struct Case {
        const char* what;
        std::string text;
        // Zero means no wrapping and no limit on the rows.
        int wrap, rows;
        const char* cells;  // "code@column,row " for each cell
        int columns, height;
        // leftOut counts the characters dropped after the last row allowed, while unknown counts
        // different characters, not their places in the text.
        size_t leftOut, unknown;
    };
    // With two columns and two rows, "ABCDEFG" fills four cells and leaves out 3. A break right
    // after a full row does not add an empty one. The euro sign twice and the snowman take three
    // cells with code -1, so the text after them keeps its column, yet they make two unknown
    // characters.
    const Case cases[] = {
        {"a line", "AB", 0, 0, "65@0,0 66@1,0 ", 2, 1, 0, 0},
        {"LF, CR LF and CR", "A\nB\r\nC\rD", 0, 0, "65@0,0 66@0,1 67@0,2 68@0,3 ", 1, 4, 0, 0},
        {"a last break: an empty row", "A\n", 0, 0, "65@0,0 ", 1, 2, 0, 0},
        {"wrapped after 2", "ABCDE", 2, 0, "65@0,0 66@1,0 67@0,1 68@1,1 69@0,2 ", 2, 3, 0, 0},
        {"a break right at the edge", "AB\nC", 2, 0, "65@0,0 66@1,0 67@0,1 ", 2, 2, 0, 0},
        {"two rows at most", "ABCDEFG", 2, 2, "65@0,0 66@1,0 67@0,1 68@1,1 ", 2, 2, 3, 0},
        {"the euro twice and a snowman", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x98\x83\xCF\x80", 0, 0,
         "-1@0,0 -1@1,0 -1@2,0 135@3,0 ", 4, 1, 0, 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        TextLayout layout;
        ASSERT_TRUE(LayOutText(row.text, Charset::Hp48, row.wrap, row.rows, layout));
        // The cells are written out as one string, so that a failure shows the whole layout, and
        // extra, missing or reordered cells are caught by a single comparison.
        std::string cells;
        for (const TextCell& cell : layout.cells)
            cells += std::to_string(cell.code) + "@" + std::to_string(cell.column) + "," +
                     std::to_string(cell.row) + " ";
        EXPECT_EQ(cells, row.cells);
        EXPECT_EQ(layout.columns, row.columns);
        EXPECT_EQ(layout.rows, row.height);
        EXPECT_EQ(layout.leftOut, row.leftOut);
        EXPECT_EQ(layout.unknown.size(), row.unknown);
    }
    TextLayout layout;
    // A three-byte character cut after its second byte, then a byte that UTF-8 never uses. Both
    // make the call fail; neither is laid out as an unknown character.
    EXPECT_FALSE(LayOutText("A\xE2\x82", Charset::Hp48, 0, 0, layout));
    EXPECT_FALSE(LayOutText("\xFF", Charset::Hp48, 0, 0, layout));
    std::string text;
    // One value for each length from one to four bytes, with two of the two-byte kind, so that
    // each branch of the encoding is taken.
    for (uint32_t codePoint : {0x41u, 0xE9u, 0x3C0u, 0x20ACu, 0x1F600u}) Utf8Append(text, codePoint);
    EXPECT_EQ(text, "A\xC3\xA9\xCF\x80\xE2\x82\xAC\xF0\x9F\x98\x80");
    ASSERT_TRUE(LayOutText(text, Charset::Raw, 0, 0, layout));
    // Under Raw the codes stand for themselves up to FFh, so 41h and E9h are known and the other
    // three are reported, in the order of the text.
    EXPECT_EQ(layout.unknown, (std::vector<uint32_t>{0x3C0, 0x20AC, 0x1F600}));
    // Painted: each code's glyph in its cell, scaled.
    FontGlyphs font{};
    font.glyphs[65].cells[0][0] = 1;
    // The leading break puts the letter in row 1, so a painter that ignored the row would draw it
    // 16 pixels too high.
    ASSERT_TRUE(LayOutText("\nA", Charset::Hp48, 0, 0, layout));
    // One column and two rows of 8 x 8 cells make 8 x 16 font pixels, and doubling gives 16 x 32.
    // The set pixel is at the top left of the second row, so its black block covers x 0 to 1 and y
    // 16 to 17.
    GreyPicture picture = PaintText(font, layout, 8, 16, 2);
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(picture.pixels[static_cast<size_t>(y) * 16 + x], x < 2 && y >= 16 && y < 18 ? 0 : 255);
}

}  // namespace
