// tests/convert_charsets_test.cpp - glyphmill-font and the character sets fonts declare:
// X11 fonts in other 8-bit sets give the calculator's characters where those
// sets hold them; code page 850's doubled characters and the calculator's x
// with a macron survive every output form; a BDF and the PCF bdftopcf makes
// of it give one result, however odd the font; gzip files of two members;
// damaged TrueType and PCF files refused with the cause; outlines drawn as
// otf2bdf draws them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert_run.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/tools/gzip.h"

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool Have(const char* program)
{
    return std::system(("command -v " + std::string(program) + " >/dev/null").c_str()) == 0;
}

// Glyph b of the fonts made here: 8 x 8, its rows a pattern of b's own.
uint8_t MadeRow(long long number, int y)
{
    return static_cast<uint8_t>(0x81 | ((number * 37 + y * 11) & 0x7E));
}

struct MadeGlyph {
    long long encoding;  // -1: a glyph outside the encoding
    bool inked = true;
};

// A BDF of 8 x 8 glyphs whose top line is the box's, with these properties.
std::string MadeBdf(const std::string& registry, const std::string& encoding,
                    const std::vector<MadeGlyph>& glyphs, long long defaultChar = -1)
{
    std::string properties = "FONT_ASCENT 8\nFONT_DESCENT 0\n";
    int count = 2;
    if (!registry.empty()) {
        properties += "CHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + encoding + "\"\n";
        count += 2;
    }
    if (defaultChar >= 0) {
        properties += "DEFAULT_CHAR " + std::to_string(defaultChar) + "\n";
        ++count;
    }
    std::string bdf = "STARTFONT 2.1\nFONT -test-made-medium-r-normal--8-80-75-75-c-80-" +
                      (registry.empty() ? std::string("x-x") : registry + "-" + encoding) +
                      "\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES " + std::to_string(count) +
                      "\n" + properties + "ENDPROPERTIES\nCHARS " + std::to_string(glyphs.size()) + "\n";
    int name = 0;
    for (const MadeGlyph& glyph : glyphs) {
        bdf += "STARTCHAR g" + std::to_string(name++) + "\nENCODING " + std::to_string(glyph.encoding) +
               "\nSWIDTH 640 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n";
        for (int y = 0; y < 8; ++y) {
            char row[8];
            std::snprintf(row, sizeof row, "%02X\n", glyph.inked ? MadeRow(glyph.encoding, y) : 0);
            bdf += row;
        }
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

std::vector<MadeGlyph> Numbered(long long first, long long last)
{
    std::vector<MadeGlyph> glyphs;
    for (long long n = first; n <= last; ++n) glyphs.push_back({n});
    return glyphs;
}

// The .fnt's code as 8 row bytes, the top bit the leftmost pixel as BDF has it.
std::vector<uint8_t> CodeRows(const FontPixels& font, int code)
{
    std::vector<uint8_t> rows(8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (CellSet(font, code, x + 1, y + 1)) rows[y] = static_cast<uint8_t>(rows[y] | (0x80 >> x));
    return rows;
}

std::vector<uint8_t> MadeRows(long long number)
{
    std::vector<uint8_t> rows;
    for (int y = 0; y < 8; ++y) rows.push_back(MadeRow(number, y));
    return rows;
}

FontPixels ReadFnt(const std::string& path)
{
    FontPixels font{};
    EXPECT_EQ(DecodeFontFile(ReadFileBytes(path), font), DecodeResult::Loaded) << path;
    return font;
}

bool Empty(const FontPixels& font, int code)
{
    return CodeRows(font, code) == std::vector<uint8_t>(8, 0);
}

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

class CharsetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTempDirectory();
    }
};

// The calculator's code, the set's byte that holds its character (from the
// sets' published tables), or -1 where the set has none.
struct Place {
    int code;
    int byte;
};

struct SetCase {
    const char* xfont;  // a font of the set that xfonts-base ships, or none
    const char* registry;
    const char* encoding;
    std::vector<Place> places;
};

// Fonts in KOI8-R, ISO 8859-2, ISO 8859-5 and code page 1251 give each code
// of the calculator's set the glyph of the byte that holds its character in
// the font's set, and none where the set lacks it; info names the set. The
// real fonts where xfonts-base has them (checked against the same font read
// by glyph number, at the same window), else fonts made here, as BDF and as
// the PCF bdftopcf makes of them.
TEST_F(CharsetsTest, DeclaredSetsGiveTheCalculatorsCharacters)
{
    const SetCase cases[] = {
        {"/usr/share/fonts/X11/misc/6x13-KOI8-R.pcf.gz",
         "KOI8",
         "R",
         {{'A', 'A'},
          {131, 0x96},
          {137, 0x98},
          {138, 0x99},
          {158, 0x94},
          {127, 0x91},
          {176, 0x9C},
          {247, 0x9F},
          {128, -1},
          {135, -1},
          {193, -1}}},
        {"/usr/share/fonts/X11/misc/6x13-ISO8859-2.pcf.gz",
         "ISO8859",
         "2",
         {{193, 0xC1}, {228, 0xE4}, {167, 0xA7}, {223, 0xDF}, {176, 0xB0}, {177, -1}, {192, -1}}},
        {"/usr/share/fonts/X11/misc/6x13-ISO8859-5.pcf.gz",
         "ISO8859",
         "5",
         {{'z', 'z'}, {167, 0xFD}, {173, 0xAD}, {160, 0xA0}, {253, -1}, {176, -1}}},
        {"",
         "MICROSOFT",
         "CP1251",
         {{171, 0xAB},
          {177, 0xB1},
          {181, 0xB5},
          {182, 0xB6},
          {167, 0xA7},
          {169, 0xA9},
          {176, 0xB0},
          {192, -1},
          {255, -1}}},
    };
    for (const SetCase& row : cases) {
        std::string set = std::string(row.registry) + "-" + row.encoding;
        SCOPED_TRACE(set);
        std::vector<std::string> files;
        bool real = row.xfont[0] != '\0' && Exists(row.xfont);
        if (real) {
            files.push_back(row.xfont);
        } else {
            ASSERT_TRUE(WriteWholeFile("made.bdf", MadeBdf(row.registry, row.encoding, Numbered(32, 255))));
            files.push_back("made.bdf");
            if (Have("bdftopcf") && std::system("bdftopcf -o made.pcf made.bdf") == 0)
                files.push_back("made.pcf");
        }
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            RunResult info = Font({"info", file});
            ASSERT_EQ(info.status, 0) << info.err;
            EXPECT_NE(info.out.find("characters: hp48, the file's glyph numbers read as " + set +
                                    " (its CHARSET_REGISTRY and CHARSET_ENCODING, through iconv)\n"),
                      std::string::npos)
                << info.out;
            // One window for both, so that a code's cells are its glyph's.
            RunResult run = Font({"convert", file, "hp48.fnt", "--offset", "0,3"});
            ASSERT_EQ(run.status, 0) << run.err;
            ASSERT_EQ(Font({"convert", file, "raw.fnt", "--charset", "raw", "--offset", "0,3"}).status, 0);
            FontPixels hp48 = ReadFnt("hp48.fnt"), raw = ReadFnt("raw.fnt");
            if (!real) {  // the made font's own glyphs, at the top line
                ASSERT_EQ(Font({"convert", file, "hp48.fnt"}).status, 0);
                hp48 = ReadFnt("hp48.fnt");
            }
            for (const Place& place : row.places) {
                SCOPED_TRACE(place.code);
                if (place.byte < 0)
                    EXPECT_TRUE(Empty(hp48, place.code));
                else if (real)
                    EXPECT_EQ(CodeRows(hp48, place.code), CodeRows(raw, place.byte));
                else
                    EXPECT_EQ(CodeRows(hp48, place.code), MadeRows(place.byte));
            }
        }
    }
    // --from-charset names any of them for a font that names none.
    ASSERT_TRUE(WriteWholeFile("plain.bdf", MadeBdf("", "", Numbered(32, 255))));
    RunResult run = Font({"convert", "plain.bdf", "koi.fnt", "--from-charset", "koi8-r"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CodeRows(ReadFnt("koi.fnt"), 131), MadeRows(0x96));
    RunResult info = Font({"info", "plain.bdf", "--from-charset", "koi8-r"});
    EXPECT_NE(info.out.find("characters: hp48, the file's glyph numbers read as koi8-r\n"), std::string::npos)
        << info.out;
}

// A font of 256 different glyphs written under code page 850 in every output
// form, and under the calculator's set, reads back into the same .fnt: the
// second pilcrow and section sign (244, 245) under U+F0F4 and U+F0F5 in BDF
// (and its PCF) and .hex, in both of their entries in the PSF table; x with
// a macron as U+0101 in BDF and .hex and as x and the combining macron in the
// PSF table.
TEST_F(CharsetsTest, DoubledCharactersAndXBarSurviveEveryOutputForm)
{
    FontPixels pattern = PatternFont(FontLayout::Wide8, 21);
    for (int row = 0; row < 8; ++row) pattern.rows[32][row] = 0x18;  // every code inked
    std::string original = EncodeFontFile(FontLayout::Wide8, pattern);
    ASSERT_TRUE(WriteWholeFile("in.fnt", original));
    const char* outputs[] = {"out.bdf", "out.psf", "out.hex", "out.txt", "out.png", "out.fnt"};
    for (const char* charset : {"cp850", "hp48"}) {
        for (const char* output : outputs) {
            SCOPED_TRACE(std::string(charset) + " " + output);
            RunResult run = Font({"convert", "in.fnt", output, "--charset", charset});
            ASSERT_EQ(run.status, 0) << run.err;
            std::vector<std::string> backFrom = {output};
            if (std::string(output) == "out.bdf" && Have("bdftopcf")) {
                ASSERT_EQ(std::system("bdftopcf -o out.pcf out.bdf"), 0);
                backFrom.push_back("out.pcf");
            }
            for (const std::string& from : backFrom) {
                SCOPED_TRACE(from);
                // The character set matters to the forms that key glyphs by character.
                bool keyed = from.find(".bdf") != std::string::npos ||
                             from.find(".pcf") != std::string::npos ||
                             from.find(".psf") != std::string::npos || from.find(".hex") != std::string::npos;
                run = keyed ? Font({"convert", from, "back.fnt", "--charset", charset})
                            : Font({"convert", from, "back.fnt"});
                ASSERT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(run.err, "");
                EXPECT_TRUE(ReadFileBytes("back.fnt") == original) << "reads back differently";
            }
        }
        std::string bdf = ReadFileBytes("out.bdf"), hex = ReadFileBytes("out.hex"),
                    psf = ReadFileBytes("out.psf");
        EXPECT_EQ(std::count(hex.begin(), hex.end(), '\n'), 256);
        if (std::string(charset) == "cp850") {
            for (const char* encoding :
                 {"ENCODING 182\n", "ENCODING 167\n", "ENCODING 61684\n", "ENCODING 61685\n"})
                EXPECT_NE(bdf.find(encoding), std::string::npos) << encoding;
            EXPECT_NE(hex.find("\nF0F4:"), std::string::npos);
            EXPECT_NE(hex.find("\nF0F5:"), std::string::npos);
            // The table's entries of 20, 21, 244 and 245: the pilcrow, the
            // section sign, the pilcrow, the section sign.
            std::vector<std::string> entries;
            size_t at = 32 + 256 * 8;
            for (int code = 0; code < 256; ++code) {
                size_t end = psf.find('\xFF', at);
                entries.push_back(psf.substr(at, end - at));
                at = end + 1;
            }
            EXPECT_EQ(entries[20], "\xC2\xB6");
            EXPECT_EQ(entries[244], "\xC2\xB6");
            EXPECT_EQ(entries[21], "\xC2\xA7");
            EXPECT_EQ(entries[245], "\xC2\xA7");
        } else {
            EXPECT_NE(bdf.find("STARTCHAR C129\nENCODING 257\n"), std::string::npos);
            EXPECT_NE(hex.find("\n0101:"), std::string::npos);
            EXPECT_NE(psf.find(std::string("\xFF\xFE"
                                           "x\xCC\x84\xFF",
                                           6)),
                      std::string::npos);
        }
    }
    // render takes x and the combining macron as the one character.
    RunResult run = Font({"render", "in.fnt", "x\xCC\x84", "xbar.png"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

struct OddFont {
    const char* what;
    std::string bdf;
    std::vector<std::string> options;
};

// Odd fonts as BDF and as the PCF that bdftopcf makes of them give the same
// exit status, the same messages and the same .fnt, and info tells the same
// but for the format's own lines.
TEST_F(CharsetsTest, PcfAndBdfOfOddFontsAgree)
{
    if (!Have("bdftopcf")) GTEST_SKIP() << "xfonts-utils is not installed";
    std::vector<MadeGlyph> ascii = Numbered(0, 127);
    std::vector<MadeGlyph> kanji = {{8481}, {8482}, {12321}, {29731}};
    std::vector<MadeGlyph> alternates = {{0, false}, {271}, {291}, {10494}, {-1}};
    std::vector<MadeGlyph> privateUse = {{57646}, {57647}, {65533}, {65534}};
    std::vector<MadeGlyph> arabic = {{1548}, {1563}, {1569}, {65275}};
    std::vector<MadeGlyph> unencodedInk = {{65, false}, {-1}};
    const OddFont fonts[] = {
        // ISO 646's international version, with pictures at 31 and 127:
        // codes 31 (ellipsis) and 127 (shade) find no glyph.
        {"ISO646.1991-IRV", MadeBdf("ISO646.1991", "IRV", ascii, 0), {}},
        {"two bytes a code", MadeBdf("JISX0208.1983", "0", kanji, 8481), {}},
        {"two bytes a code, by number",
         MadeBdf("JISX0208.1983", "0", kanji, 8481),
         {"--from-charset", "raw"}},
        {"alternates past the sets", MadeBdf("ISO10646", "1", alternates, 65534), {}},
        {"private use only", MadeBdf("ISO10646", "1", privateUse, 65534), {}},
        {"Arabic only", MadeBdf("ISO10646", "1", arabic, 0), {}},
        {"ink in an unencoded glyph", MadeBdf("ISO10646", "1", unencodedInk), {}},
        {"a set iconv lacks", MadeBdf("FontSpecific", "0", Numbered(32, 40)), {}},
        {"the same by number", MadeBdf("FontSpecific", "0", Numbered(32, 40)), {"--from-charset", "raw"}},
        {"KOI8-R", MadeBdf("KOI8", "R", Numbered(32, 255)), {}},
        {"no registry", MadeBdf("", "", Numbered(0, 255)), {}},
    };
    for (const OddFont& font : fonts) {
        SCOPED_TRACE(font.what);
        ASSERT_TRUE(WriteWholeFile("odd.bdf", font.bdf));
        ASSERT_EQ(std::system("bdftopcf -o odd.pcf odd.bdf"), 0);
        std::string results[2];
        for (int i = 0; i < 2; ++i) {
            std::string file = i == 0 ? "odd.bdf" : "odd.pcf";
            std::vector<std::string> info = {"info", file}, convert = {"convert", file, "odd.fnt"};
            info.insert(info.end(), font.options.begin(), font.options.end());
            convert.insert(convert.end(), font.options.begin(), font.options.end());
            std::remove("odd.fnt");
            RunResult shown = Font(info), converted = Font(convert);
            std::string out;
            for (const std::string& line : {shown.out, shown.err, converted.err})
                out += Replaced(line, file, "FILE");
            // The format's own words.
            for (const char* own : {"format: BDF 2.1\n", "format: PCF (through FreeType)\n",
                                    "BDF 2.1: ", "PCF (through FreeType): "})
                out = Replaced(out, own, "");
            size_t size = out.find("size: ");
            if (size != std::string::npos) out.erase(size, out.find('\n', size) + 1 - size);
            results[i] = std::to_string(shown.status) + " " + std::to_string(converted.status) + "\n" + out +
                         (Exists("odd.fnt") ? ReadFileBytes("odd.fnt") : "no .fnt");
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_NE(results[0].find("\n"), std::string::npos);
    }
    // What they say, once: the codes ISO 646 does not hold stay empty, a set
    // iconv lacks is named with the way on, fonts of other characters say so.
    ASSERT_TRUE(WriteWholeFile("odd.bdf", fonts[0].bdf));
    ASSERT_EQ(Font({"convert", "odd.bdf", "odd.fnt"}).status, 0);
    FontPixels clean = ReadFnt("odd.fnt");
    EXPECT_TRUE(Empty(clean, 31));
    EXPECT_TRUE(Empty(clean, 127));
    EXPECT_EQ(CodeRows(clean, 30), MadeRows(30));
    ASSERT_TRUE(WriteWholeFile("odd.bdf", fonts[1].bdf));
    RunResult run = Font({"info", "odd.bdf"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "glyphmill-font: odd.bdf: BDF 2.1: its character set JISX0208.1983-0 (CHARSET_REGISTRY and "
              "CHARSET_ENCODING) is no 8-bit set that iconv knows: --from-charset raw takes its glyphs by "
              "number\n");
    ASSERT_TRUE(WriteWholeFile("odd.bdf", fonts[3].bdf));
    run = Font({"convert", "odd.bdf", "odd.fnt"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("none of its glyphs stands for a character of the hp48 set"), std::string::npos)
        << run.err;
}

// A gzip file of two members (the font cut in two, each half gzipped) reads
// as the whole font; zero bytes after the last member are padding, other
// bytes are refused.
TEST_F(CharsetsTest, GzipOfTwoMembers)
{
    std::string fnt = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 2));
    ASSERT_TRUE(WriteWholeFile("in.fnt", fnt));
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        const char* message;
    };
    std::string two = Gzip(fnt.substr(0, 1000)) + Gzip(fnt.substr(1000));
    const Case cases[] = {
        {"two members", two, 0, ""},
        {"padded", two + std::string(512, '\0'), 0, ""},
        {"garbage after", two + "junk", 2, "bytes after the gzip data at byte"},
        {"a second member cut", two + Gzip("more").substr(0, 12), 2, "gzip data truncated"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(WriteWholeFile("in.fnt.gz", row.bytes));
        std::remove("out.fnt");
        RunResult run = Font({"convert", "in.fnt.gz", "out.fnt"});
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        if (row.status == 0) {
            EXPECT_TRUE(ReadFileBytes("out.fnt") == fnt);
        }
    }
}

// Damage that FreeType would read without a word: a TrueType font cut to 95%
// or 99% of its length (its last tables cut off), a PCF whose bitmaps'
// padding bits were changed. Each is refused with what is wrong.
TEST_F(CharsetsTest, DamagedFontsRefusedWithTheCause)
{
    std::string ttf = ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(ttf.empty()) << "fonts-dejavu-core is missing (scripts/install-deps.sh)";
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    std::vector<Case> cases = {
        {"TrueType at 95%", ttf.substr(0, ttf.size() * 95 / 100), "(its table '"},
        {"TrueType at 99%", ttf.substr(0, ttf.size() * 99 / 100), "(its table '"},
    };
    if (Have("bdftopcf")) {
        ASSERT_TRUE(WriteWholeFile("made.bdf", MadeBdf("ISO8859", "1", Numbered(32, 126))));
        ASSERT_EQ(std::system("bdftopcf -p4 -o made.pcf made.bdf"), 0);
        std::string pcf = ReadFileBytes("made.pcf");
        // The bitmaps table's format word: its low two bits are the padding.
        uint32_t tables = static_cast<uint8_t>(pcf[4]);
        for (uint32_t i = 0; i < tables; ++i) {
            const char* entry = pcf.data() + 8 + 16 * i;
            uint32_t type, offset;
            std::memcpy(&type, entry, 4);
            std::memcpy(&offset, entry + 12, 4);
            if (type != 8) continue;
            for (int pad : {0, 1, 3}) {
                std::string bent = pcf;
                bent[offset] = static_cast<char>((bent[offset] & ~3) | pad);
                cases.push_back({"PCF padding changed", bent, "invalid PCF: "});
            }
        }
        ASSERT_EQ(cases.size(), 5u);
    }
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(WriteWholeFile("damaged", row.bytes));
        RunResult run = Font({"convert", "damaged", "out.fnt"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("glyphmill-font: damaged: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_FALSE(Exists("out.fnt"));
    }
}

// Outlines at 8 pixels are FreeType's own monochrome rendering: for a
// handful of codes, DejaVu Sans gives the very cells of the BDF that otf2bdf
// makes of it at 8 pixels.
TEST_F(CharsetsTest, OutlinesAsOtf2bdfRendersThem)
{
    if (!Have("otf2bdf")) GTEST_SKIP() << "otf2bdf is not installed";
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(Exists(font)) << "fonts-dejavu-core is missing (scripts/install-deps.sh)";
    const char* codes = "37,38,48,52,64,65,87,103,106,123";
    // otf2bdf ends with status 8 even when it has written the font.
    int status = std::system(
        ("otf2bdf -r 72 -p 8 -l '37 38 48 52 64 65 87 103 106 123' -o dejavu.bdf " + font + " 2>/dev/null")
            .c_str());
    ASSERT_TRUE(Exists("dejavu.bdf")) << status;
    ASSERT_EQ(Font({"convert", "dejavu.bdf", "otf2bdf.fnt", "--codes", codes}).status, 0);
    ASSERT_EQ(Font({"convert", font, "ours.fnt", "--codes", codes}).status, 0);
    FontPixels theirs = ReadFnt("otf2bdf.fnt"), ours = ReadFnt("ours.fnt");
    for (int code : {37, 38, 48, 52, 64, 65, 87, 103, 106, 123}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(Empty(ours, code));
        EXPECT_EQ(CodeRows(ours, code), CodeRows(theirs, code));
    }
}

}  // namespace
