// tests/convert_formats_test.cpp - the font formats' codecs in memory: every
// format written and read back on fonts made here, the HP48 layouts checked
// byte for byte against the tools' own writer, and bad inputs of every
// reader refused with one message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "glyphmill/convert/input.h"
#include "glyphmill/formats/bdf.h"
#include "glyphmill/formats/charset.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/formats/psf.h"
#include "glyphmill/formats/sheet.h"
#include "glyphmill/tools/fontfile.h"

namespace {

FontGlyphs FromPixels(const FontPixels& pixels)
{
    FontGlyphs font{};
    for (int code = 0; code < 256; ++code)
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 8; ++row)
                font.glyphs[code].cells[column - 1][row - 1] = CellSet(pixels, code, column, row) ? 1 : 0;
    return font;
}

const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

std::vector<uint8_t> Vector(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Differences between two fonts, as "code 65 column 3 row 2" lines (at most a few).
std::string Differences(const FontGlyphs& a, const FontGlyphs& b)
{
    std::string out;
    int count = 0;
    for (int code = 0; code < 256; ++code)
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if ((a.glyphs[code].cells[x][y] != 0) != (b.glyphs[code].cells[x][y] != 0) && ++count <= 5)
                    out += "code " + std::to_string(code) + " column " + std::to_string(x + 1) + " row " +
                           std::to_string(y + 1) + "\n";
    return count == 0 ? "" : out + std::to_string(count) + " cells differ";
}

int32_t Hp48Unicode[256];

class FormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        int cut = -1;
        std::string binary = EncodeHp48Binary(font, row.layout, cut);
        EXPECT_EQ(cut, 0);
        EXPECT_EQ(binary, EncodeFontFile(row.toolLayout, pixels));

        FontGlyphs back{};
        Hp48Info info;
        FormatError error;
        ASSERT_EQ(DecodeHp48Binary(Bytes(binary), binary.size(), back, info, error), Hp48Status::Decoded);
        EXPECT_EQ(Differences(font, back), "");
        EXPECT_EQ(info.header, "HPHP48-R");

        std::string text = EncodeHp48Text(font, row.layout, cut);
        FontGlyphs fromText{};
        ASSERT_EQ(DecodeHp48Text(Bytes(text), text.size(), fromText, info, error), Hp48Status::Decoded)
            << error.message;
        EXPECT_EQ(Differences(font, fromText), "");
        EXPECT_EQ(info.header, "%%HP: T(3)A(R)F(.);");
        // Lines of at most 64 digits; the digits are the binary's nibbles in order.
        std::string digits;
        size_t start = text.find('\n', text.find("GROB")) + 1;
        for (size_t at = start; at < text.size();) {
            size_t end = text.find('\n', at);
            EXPECT_LE(end - at, 64u);
            digits += text.substr(at, end - at);
            at = end + 1;
        }
        std::string nibbles;
        for (size_t i = 18; i < binary.size(); ++i) {
            nibbles += "0123456789ABCDEF"[static_cast<uint8_t>(binary[i]) & 0xF];
            nibbles += "0123456789ABCDEF"[static_cast<uint8_t>(binary[i]) >> 4];
        }
        EXPECT_EQ(digits, nibbles);
    }
}

TEST_F(FormatsTest, NarrowLayoutsCountTheGlyphsThatLoseColumns7And8)
{
    FontGlyphs font{};
    font.glyphs[65].cells[6][0] = 1;  // column 7
    font.glyphs[66].cells[7][7] = 1;  // column 8
    font.glyphs[67].cells[5][3] = 1;  // column 6 stays
    for (Hp48Layout layout : {Hp48Layout::Narrow6, Hp48Layout::Sheet192}) {
        int cut = 0;
        std::string binary = EncodeHp48Binary(font, layout, cut);
        EXPECT_EQ(cut, 2);
        FontGlyphs back{};
        Hp48Info info;
        FormatError error;
        ASSERT_EQ(DecodeHp48Binary(Bytes(binary), binary.size(), back, info, error), Hp48Status::Decoded);
        EXPECT_EQ(back.glyphs[65].cells[6][0] + back.glyphs[66].cells[7][7], 0);
        EXPECT_EQ(back.glyphs[67].cells[5][3], 1);
    }
}

// Each foreign format written and read back gives the same font under every
// character set: a table of (format, charset).
TEST_F(FormatsTest, OtherFormatsRoundTrip)
{
    FontGlyphs font = FromPixels(PatternFont(FontLayout::Wide8, 3));
    for (Charset charset : {Charset::Hp48, Charset::Raw, Charset::Latin1, Charset::Cp437}) {
        int32_t unicode[256], encoding[256];
        for (int code = 0; code < 256; ++code) {
            unicode[code] = CharsetUnicode(charset, code);
            encoding[code] = charset == Charset::Raw ? code : unicode[code];
        }
        SCOPED_TRACE(static_cast<int>(charset));

        SourceFont source;
        FormatError error;
        std::string psf = EncodePsf2(font, unicode);
        ASSERT_TRUE(DecodePsf(Bytes(psf), psf.size(), source, error)) << error.message;
        EXPECT_EQ(source.hasUnicode, charset != Charset::Raw);
        FontGlyphs back{};
        SourceChoice choice = ChooseGlyphs(source, charset, back);
        EXPECT_EQ(choice.missing, 0);
        EXPECT_EQ(choice.cut, 0);
        EXPECT_EQ(Differences(font, back), "") << "PSF2";

        std::string bdf = EncodeBdf(font, encoding, charset != Charset::Raw, "Round trip");
        ASSERT_TRUE(DecodeBdf(Bytes(bdf), bdf.size(), source, error)) << error.message;
        EXPECT_EQ(source.hasUnicode, charset != Charset::Raw);
        back = {};
        choice = ChooseGlyphs(source, charset, back);
        EXPECT_EQ(choice.missing, 0);
        EXPECT_EQ(Differences(font, back), "") << "BDF";
    }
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
        EXPECT_EQ(decoded.pixels, sheet.pixels);
    }
}

// The sheet's cells: code 16 x row + column; a pixel is set when its block is
// darker than mid-grey on average.
TEST_F(FormatsTest, SheetCellsAndGreyLevels)
{
    FontGlyphs font{};
    font.glyphs[0x41].cells[2][5] = 1;  // code 65: sheet row 4, column 1
    GreyPicture sheet = EncodeSheet(font, 2);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            bool black = x / 2 == 8 * 1 + 2 && y / 2 == 8 * 4 + 5;
            ASSERT_EQ(sheet.pixels[static_cast<size_t>(y) * sheet.width + x], black ? 0 : 255)
                << x << "," << y;
        }
    // Blocks of mean 127 are set, of mean 128 clear.
    GreyPicture grey = EncodeSheet(FontGlyphs{}, 2);
    auto at = [&](int x, int y) -> uint8_t& { return grey.pixels[static_cast<size_t>(y) * 256 + x]; };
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
    std::string psf = {'\x36', '\x04', '\x03', '\x08'};  // 512 glyphs and a table, 8 rows
    for (int g = 0; g < 512; ++g)
        for (int y = 0; y < 8; ++y) psf += static_cast<char>(y == 0 ? (g & 0xFF) : 0);
    auto put16 = [&](uint32_t v) { psf += static_cast<char>(v & 0xFF), psf += static_cast<char>(v >> 8); };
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
    SourceChoice choice = ChooseGlyphs(source, Charset::Hp48, font);
    EXPECT_EQ(choice.missing, 254);
    // Glyph 300's first row is 300 & FFh = 2Ch: columns 3, 5, 6 (top bit leftmost).
    for (int x = 0; x < 8; ++x) EXPECT_EQ(font.glyphs[135].cells[x][0], x == 2 || x == 4 || x == 5) << x;
    EXPECT_EQ(font.glyphs[65].cells[1][0], 1);  // 41h: columns 2 and 8
    EXPECT_EQ(font.glyphs[129].cells[1][0], 0);
}

// A BDF glyph sits in the font's cell by its bounding box and the font's
// ascent; pixels outside the top-left 8 x 8 are cut and counted.
TEST_F(FormatsTest, BdfPlacement)
{
    std::string bdf =
        "STARTFONT 2.1\nFONT x\nSIZE 10 75 75\nFONTBOUNDINGBOX 10 12 -1 -2\n"
        "STARTPROPERTIES 3\nFONT_ASCENT 10\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
        "ENDPROPERTIES\nCHARS 2\n"
        // A dot 3 rows above the baseline, one column right of the font's
        // left edge: column 2, row 10 - 4 + 1 = 7.
        "STARTCHAR a\nENCODING 97\nBBX 1 1 0 3\nBITMAP\n80\nENDCHAR\n"
        // Ten pixels wide: the rightmost two are cut.
        "COMMENT ignored\nSTARTCHAR b\nENCODING 98\nBBX 10 1 -1 9\nBITMAP\nFFC0\nENDCHAR\nENDFONT\n";
    SourceFont source;
    FormatError error;
    ASSERT_TRUE(DecodeBdf(Bytes(bdf), bdf.size(), source, error)) << error.message;
    FontGlyphs font{};
    SourceChoice choice = ChooseGlyphs(source, Charset::Latin1, font);
    EXPECT_EQ(choice.cut, 1);
    EXPECT_EQ(choice.missing, 254);
    EXPECT_FALSE(source.glyphs[0].cut);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) EXPECT_EQ(font.glyphs[97].cells[x][y], x == 1 && y == 6) << x << "," << y;
    EXPECT_TRUE(source.glyphs[1].cut);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(font.glyphs[98].cells[x][0], 1) << "b, top row, column " << x + 1;
}

struct BadInput {
    const char* what;
    std::string bytes;
    const char* message;  // the start of the expected message
};

// Every reader refuses bad input with one line, and never reads past it.
TEST_F(FormatsTest, BadInputsOfEveryReader)
{
    std::string fnt = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 1));
    int cut;
    std::string text = EncodeHp48Text(FromPixels(PatternFont(FontLayout::Wide8, 1)), Hp48Layout::Wide8, cut);
    std::string psf2 = EncodePsf2(FontGlyphs{}, Hp48Unicode);
    std::string psf1 = std::string("\x36\x04\x00\x08", 4) + std::string(2048, '\0');
    std::string huge = psf2;
    huge[16] = '\xFF', huge[17] = '\xFF', huge[18] = '\xFF', huge[19] = '\x7F';  // 2^31 glyphs
    std::string headerSize = psf2;
    headerSize[8] = '\xFF', headerSize[11] = '\xFF';
    std::string wrongCharSize = psf2;
    wrongCharSize[20] = 9;
    std::string bdfHead = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nCHARS 1\n";
    const BadInput cases[] = {
        {"fnt: empty", "", "truncated at byte 0"},
        {"fnt: 17 bytes", fnt.substr(0, 17), "truncated at byte 17"},
        {"fnt: one byte short", fnt.substr(0, 2065), "truncated at byte 2065"},
        {"fnt: width 5", fnt.substr(0, 15) + "\x50" + fnt.substr(16), "unknown width 5"},
        {"text: one digit short", text.substr(0, text.size() - 2), "truncated after 4095 of 4096 hex digits"},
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
    std::string revision = EncodeHp48Binary(font, Hp48Layout::Wide8, cut);
    revision[7] = 'X';
    const Case cases[] = {
        {"HP48 binary object", EncodeHp48Binary(font, Hp48Layout::Narrow6, cut)},
        {"HP48 binary object", revision},
        {"HP48 text transfer form", EncodeHp48Text(font, Hp48Layout::Sheet192, cut)},
        {"PSF2", EncodePsf2(font, Hp48Unicode)},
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
    EXPECT_FALSE(ReadFontBytes(Vector("hello, world"), ReadOptions{}, input, error));
    EXPECT_EQ(error.message.rfind("not a font", 0), 0u) << error.message;
    EXPECT_FALSE(ReadFontBytes(Vector(std::string("\x1F\x8B\x08\x00", 4)), ReadOptions{}, input, error));
    EXPECT_EQ(error.message.rfind("gzip data truncated", 0), 0u) << error.message;
}

}  // namespace
