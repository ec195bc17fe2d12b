// tests/convert_command_test.cpp - the glyphmill-font program as a user runs
// it: real fonts that Debian ships converted and checked glyph by glyph
// against decodings of their own in this file, BDF output compiled by X.org's
// bdftopcf and read back, exit codes, messages, and nothing left at OUT when
// a conversion fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "convert_run.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/readers/pcf.h"
#include "glyphmill/tools/image.h"

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string Gunzipped(const std::string& path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    std::string bytes;
    if (file == nullptr) return bytes;
    char buffer[65536];
    int got;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(got));
    gzclose(file);
    return bytes;
}

// The calculator's character set, written out again here from its table
// rather than taken from the program.
uint32_t Hp48CodePoint(int code)
{
    static const std::map<int, uint32_t> symbols = {
        {31, 0x2026},  {127, 0x2592}, {128, 0x2220}, {129, 0x0101}, {130, 0x2207}, {131, 0x221A},
        {132, 0x222B}, {133, 0x03A3}, {134, 0x25B6}, {135, 0x03C0}, {136, 0x2202}, {137, 0x2264},
        {138, 0x2265}, {139, 0x2260}, {140, 0x03B1}, {141, 0x2192}, {142, 0x2190}, {143, 0x2193},
        {144, 0x2191}, {145, 0x03B3}, {146, 0x03B4}, {147, 0x03B5}, {148, 0x03B7}, {149, 0x03B8},
        {150, 0x03BB}, {151, 0x03C1}, {152, 0x03C3}, {153, 0x03C4}, {154, 0x03C9}, {155, 0x0394},
        {156, 0x03A0}, {157, 0x03A9}, {158, 0x25A0}, {159, 0x221E},
    };
    auto found = symbols.find(code);
    return found != symbols.end() ? found->second : static_cast<uint32_t>(code);
}

// A font as a set of pixels per glyph key (a code point or a glyph number):
// (x, y) in the font's cell, y down from its top line.
using Pixels = ReferencePixels;

// PSF1 as its documentation describes it: 4 header bytes, 256 or 512 glyphs
// of one byte a row (top bit leftmost), then optionally for each glyph
// 16-bit code points up to FFFFh, FFFEh starting sequences.
Pixels DecodePsf1Here(const std::string& bytes, bool byCharacter)
{
    Pixels pixels;
    auto u8 = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    int count = (u8(2) & 1) ? 512 : 256, height = u8(3);
    size_t table = 4 + static_cast<size_t>(count) * height;
    std::vector<std::vector<uint32_t>> characters(count);
    if (byCharacter) {
        size_t at = table;
        for (int g = 0; g < count; ++g) {
            bool sequence = false;
            for (;;) {
                uint32_t v = u8(at) | (u8(at + 1) << 8);
                at += 2;
                if (v == 0xFFFF) break;
                if (v == 0xFFFE) sequence = true;
                if (!sequence) characters[g].push_back(v);
            }
        }
    }
    for (int g = 0; g < count; ++g) {
        std::vector<std::pair<int, int>> set;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 8; ++x)
                if (u8(4 + static_cast<size_t>(g) * height + y) & (0x80 >> x)) set.push_back({x, y});
        if (!byCharacter) pixels.glyphs[g] = set;
        for (uint32_t c : characters[g]) pixels.glyphs.emplace(c, set);  // the first glyph wins
    }
    return pixels;
}

// The 8 x 8 window over the codes' glyphs that keeps the most set pixels,
// found here by trying every place from the smaller of 0 and the first set
// row (column) to the larger of 0 and the last one less 7; ties to the
// smallest row, then column.
void BestWindow(const Pixels& expected, uint32_t (*key)(int), int& left, int& top)
{
    std::vector<std::pair<int, int>> all;
    for (int code = 0; code < 256; ++code) {
        auto found = expected.glyphs.find(key(code));
        if (found != expected.glyphs.end()) all.insert(all.end(), found->second.begin(), found->second.end());
    }
    left = top = 0;
    if (all.empty()) return;
    int minX = all[0].first, maxX = minX, minY = all[0].second, maxY = minY;
    for (auto [x, y] : all)
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
    size_t best = 0;
    bool first = true;
    for (int t = std::min(0, minY); t <= std::max(0, maxY - 7); ++t)
        for (int l = std::min(0, minX); l <= std::max(0, maxX - 7); ++l) {
            size_t kept = 0;
            for (auto [x, y] : all) kept += x >= l && x < l + 8 && y >= t && y < t + 8;
            if (first || kept > best) best = kept, left = l, top = t, first = false;
        }
}

// The .fnt the program wrote equals the expected glyphs: for each code the
// pixels of glyph key(code) inside the window at (left, top) (none when
// missing); cut counts the glyphs with pixels outside it, outside the pixels.
void ExpectFont(const std::string& fntPath, const Pixels& expected, uint32_t (*key)(int), int& missing,
                int& cut, int left = 0, int top = 0, int* outside = nullptr)
{
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(fntPath, bytes));
    FontPixels font;
    ASSERT_EQ(DecodeFontFile(bytes, font), DecodeResult::Loaded);
    missing = cut = 0;
    if (outside != nullptr) *outside = 0;
    int wrong = 0;
    for (int code = 0; code < 256; ++code) {
        bool cells[8][8] = {};
        auto found = expected.glyphs.find(key(code));
        if (found == expected.glyphs.end()) {
            ++missing;
        } else {
            bool lost = false;
            for (auto [x, y] : found->second) {
                if (x >= left && x < left + 8 && y >= top && y < top + 8) {
                    cells[x - left][y - top] = true;
                } else {
                    lost = true;
                    if (outside != nullptr) ++*outside;
                }
            }
            cut += lost;
        }
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (CellSet(font, code, x + 1, y + 1) != cells[x][y] && ++wrong <= 5)
                    ADD_FAILURE() << "code " << code << " column " << x + 1 << " row " << y + 1;
    }
    EXPECT_EQ(wrong, 0);
}

std::string WindowWarning(const std::string& file, int left, int top, int outside, int glyphs)
{
    std::string at = std::to_string(left) + "," + std::to_string(top);
    return "glyphmill-font: " + file + ": warning: glyphs bigger than 8 x 8: the window at " + at +
           " (--offset " + at + ") leaves " + std::to_string(outside) + " set pixels of " +
           std::to_string(glyphs) + " glyphs outside it\n";
}

uint32_t SameNumber(int code)
{
    return static_cast<uint32_t>(code);
}

std::string Warning(const std::string& file, int count, const std::string& what)
{
    return "glyphmill-font: " + file + ": warning: " + std::to_string(count) + " " + what + "\n";
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTempDirectory();
    }
};

// console-data's 8 x 8 PC screen fonts: with a Unicode table (found by
// character), without one (read by glyph number), and one of 512 glyphs.
TEST_F(CommandTest, DebianConsoleFontsGlyphByGlyph)
{
    struct Case {
        const char* file;
        bool hasTable;
    };
    const Case cases[] = {
        {"iso01.f08.psf.gz", true}, {"alt-8x8.psf.gz", false}, {"LatArCyrHeb-08.psf.gz", true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.file);
        std::string path = std::string("/usr/share/consolefonts/") + row.file;
        if (!Exists(path)) GTEST_SKIP() << "console-data is not installed";
        std::string psf = Gunzipped(path);
        ASSERT_EQ(psf.substr(0, 2), "\x36\x04");
        ASSERT_EQ(psf[3], 8) << "an 8-row font";
        ASSERT_EQ((psf[2] & 2) != 0, row.hasTable);
        RunResult run = Font({"convert", path, "out.fnt"});
        ASSERT_EQ(run.status, 0) << run.err;
        int missing, cut;
        ExpectFont("out.fnt", DecodePsf1Here(psf, row.hasTable), row.hasTable ? Hp48CodePoint : SameNumber,
                   missing, cut);
        EXPECT_EQ(cut, 0);
        EXPECT_EQ(run.err, missing == 0 ? "" : Warning(path, missing, "codes have no glyph and stay empty"));
        RunResult info = Font({"info", path});
        EXPECT_EQ(info.status, 0);
        EXPECT_NE(info.out.find(row.hasTable ? "characters: hp48\n"
                                             : "characters: raw (the file has no Unicode information)\n"),
                  std::string::npos)
            << info.out;
    }
}

// X.org's misc fixed fonts through FreeType: 6 x 10 is 10 rows high, so the
// window goes where it keeps the most set pixels (found here by trying every
// place), and the program says which and what it leaves out.
TEST_F(CommandTest, XorgPcfFontsGlyphByGlyph)
{
    for (const char* file : {"6x10.pcf.gz", "5x8.pcf.gz"}) {
        SCOPED_TRACE(file);
        std::string path = std::string("/usr/share/fonts/X11/misc/") + file;
        if (!Exists(path)) GTEST_SKIP() << "xfonts-base is not installed";
        RunResult run = Font({"convert", path, "out.fnt"});
        ASSERT_EQ(run.status, 0) << run.err;
        Pixels pixels;
        ASSERT_TRUE(ReadReferencePcf(Gunzipped(path), pixels));
        int left, top;
        BestWindow(pixels, Hp48CodePoint, left, top);
        int missing, cut, outside;
        ExpectFont("out.fnt", pixels, Hp48CodePoint, missing, cut, left, top, &outside);
        std::string expected;
        if (outside > 0) expected += WindowWarning(path, left, top, outside, cut);
        if (missing > 0) expected += Warning(path, missing, "codes have no glyph and stay empty");
        EXPECT_EQ(run.err, expected);
        if (std::string(file) == "5x8.pcf.gz") {
            EXPECT_EQ(outside, 0) << "8 rows: the top-left 8 x 8 as before";
        }
    }
}

// Outlines through FreeType, rendered in black and white at --size: a
// TrueType font from fonts-dejavu-core, which the test set-up installs.
TEST_F(CommandTest, TrueTypeOutlinesAtASize)
{
    std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    ASSERT_TRUE(Exists(path)) << "fonts-dejavu-core is missing (scripts/install-deps.sh)";
    RunResult info = Font({"info", path, "--size", "8"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("format: TrueType (through FreeType)\nsize: outlines rendered at 8 pixels\n"),
              std::string::npos)
        << info.out;
    for (const char* size : {"6", "8", "12"}) {
        RunResult run = Font({"convert", path, "out.fnt", "--size", size});
        ASSERT_EQ(run.status, 0) << run.err;
        FontPixels font;
        ASSERT_EQ(DecodeFontFile(ReadFileBytes("out.fnt"), font), DecodeResult::Loaded);
        int set = 0;
        for (int code = 'A'; code <= 'Z'; ++code)
            for (int row = 0; row < 8; ++row) set += font.rows[code][row] != 0;
        EXPECT_GT(set, 26 * 3) << "capitals have ink at size " << size;
        bool spaceEmpty = true;
        for (int row = 0; row < 8; ++row) spaceEmpty = spaceEmpty && font.rows[' '][row] == 0;
        EXPECT_TRUE(spaceEmpty);
    }
}

// What the program writes as BDF compiles with bdftopcf, and the PCF reads
// back into the very same .fnt, under a Unicode set and under raw numbers.
TEST_F(CommandTest, BdfCompiledByBdftopcfReadsBackIdentically)
{
    if (std::system("command -v bdftopcf >/dev/null") != 0) GTEST_SKIP() << "xfonts-utils is not installed";
    std::string original = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 11));
    ASSERT_TRUE(WriteWholeFile("in.fnt", original));
    for (const char* charset : {"hp48", "raw", "cp437"}) {
        SCOPED_TRACE(charset);
        ASSERT_EQ(Font({"convert", "in.fnt", "font.bdf", "--charset", charset}).status, 0);
        ASSERT_EQ(std::system("bdftopcf -o font.pcf font.bdf"), 0);
        RunResult run = Font({"convert", "font.pcf", "back.fnt", "--charset", charset});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::string back;
        ASSERT_TRUE(ReadWholeFile("back.fnt", back));
        EXPECT_TRUE(back == original) << "the PCF reads back differently";
        // And the PCF holds the glyphs where this file's own reader finds them.
        if (std::string(charset) == "hp48") {
            int missing, cut;
            Pixels pixels;
            ASSERT_TRUE(ReadReferencePcf(ReadFileBytes("font.pcf"), pixels));
            ExpectFont("in.fnt", pixels, Hp48CodePoint, missing, cut);
            EXPECT_EQ(missing, 0);
        }
    }
}

// Every format the program writes, named by --to or by each ending of OUT
// that picks it, reads back into the same .fnt.
TEST_F(CommandTest, RoundTripsThroughEveryFormat)
{
    std::string original = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 4));
    ASSERT_TRUE(WriteWholeFile("in.fnt", original));
    const std::vector<std::string> outputs[] = {
        {"out.fnt"},
        {"out.txt"},
        {"OUT.HP"},
        {"out.Hp48"},
        {"out.bdf"},
        {"out.psf"},
        {"out.png"},
        {"out.hex"},
        {"out.png", "--scale", "5"},
        {"out.x", "--to", "hp48-text"},
        {"out.fnt", "--charset", "cp437"},
        {"out.psf", "--charset", "raw"},
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output[0] + (output.size() > 1 ? " " + output[1] + " " + output[2] : ""));
        std::vector<std::string> args = {"convert", "in.fnt"};
        args.insert(args.end(), output.begin(), output.end());
        RunResult run = Font(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> back = {"convert", output[0], "back.fnt"};
        if (output.size() > 1 && output[1] == "--charset")
            back.insert(back.end(), output.begin() + 1, output.end());
        run = Font(back);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(ReadFileBytes("back.fnt") == original);
    }
    // The other layouts keep six columns.
    for (const char* layout : {"6", "192"}) {
        ASSERT_EQ(Font({"convert", "in.fnt", "narrow.txt", "--layout", layout}).status, 0);
        ASSERT_EQ(Font({"convert", "narrow.txt", "narrow.fnt", "--layout", layout}).status, 0);
        std::string text = ReadFileBytes("narrow.txt");
        EXPECT_EQ(text.rfind(std::string("%%HP: T(1)A(D)F(.);\r\nGROB ") + layout, 0), 0u);
        FontPixels pixels;
        ASSERT_EQ(DecodeFontFile(ReadFileBytes("narrow.fnt"), pixels), DecodeResult::Loaded);
        FontPixels expected = PatternFont(FontLayout::Wide8, 4);
        for (auto& glyph : expected.rows)
            for (uint8_t& b : glyph) b &= 0x3F;
        EXPECT_EQ(std::memcmp(&pixels, &expected, sizeof pixels), 0);
    }
}

// Failures: status 2, one line on stderr naming the file, and OUT as it was
// (absent, or the earlier file intact), with no scratch file left beside it.
TEST_F(CommandTest, FailuresLeaveNothingAtOut)
{
    std::string font = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 2));
    ASSERT_TRUE(WriteWholeFile("in.fnt", font));
    ASSERT_TRUE(WriteWholeFile("short.fnt", font.substr(0, 1000)));
    ASSERT_TRUE(WriteWholeFile("odd.fnt", font.substr(0, 15) + "\x50" + font.substr(16)));
    ASSERT_TRUE(WriteWholeFile("words.txt", "hello, world\n"));
    ASSERT_TRUE(WriteWholeFile("blank.psf", std::string("\x36\x04\x00\x10", 4) + std::string(4096, '\0')));
    std::string tall = std::string("\x36\x04\x00\x10", 4);
    for (int g = 0; g < 256; ++g)
        tall += std::string(8, '\0') + std::string(8, '\xFF');  // ink only in rows 9..16
    ASSERT_TRUE(WriteWholeFile("tall.psf", tall));
    // A Braille font: every glyph stands for a character outside the set.
    std::string braille = std::string("\x36\x04\x02\x08", 4) + std::string(2048, '\x18');
    for (int g = 0; g < 256; ++g) braille += std::string{static_cast<char>(g), '\x28', '\xFF', '\xFF'};
    ASSERT_TRUE(WriteWholeFile("braille.psf", braille));
    struct Case {
        std::vector<std::string> args;
        const char* message;  // the whole line
    };
    const Case cases[] = {
        {{"convert", "missing.fnt", "OUT.fnt"},
         "glyphmill-font: missing.fnt: unreadable: No such file or directory"},
        {{"convert", "short.fnt", "OUT.fnt"},
         "glyphmill-font: short.fnt: HP48 binary object: truncated at byte 1000 (the 8-pixel-wide layout "
         "needs 2066 bytes)"},
        {{"convert", "odd.fnt", "OUT.png"},
         "glyphmill-font: odd.fnt: HP48 binary object: unknown width 5 (a font is 8, 6 or 192 pixels wide)"},
        {{"convert", "words.txt", "OUT.bdf"},
         "glyphmill-font: words.txt: not a font (no format that this program or FreeType knows)"},
        {{"convert", "braille.psf", "OUT.fnt"},
         "glyphmill-font: braille.psf: PSF1: none of its glyphs stands for a character of the hp48 set (its "
         "characters run from U+2800 to U+28FF): --charset raw takes them by number"},
        {{"convert", "in.fnt", "no/such/dir/OUT.fnt"},
         "glyphmill-font: no/such/dir/OUT.fnt: cannot write: No such file or directory"},
        {{"render", "in.fnt", "\xE2\x82", "OUT.png"}, "glyphmill-font: TEXT: not UTF-8"},
        {{"convert", "in.fnt", ".", "--to", "fnt"}, "glyphmill-font: .: cannot write: Is a directory"},
        {{"render", "short.fnt", "abc", "OUT.png"},
         "glyphmill-font: short.fnt: HP48 binary object: truncated at byte 1000 (the 8-pixel-wide layout "
         "needs 2066 bytes)"},
        {{"info", "short.fnt"},
         "glyphmill-font: short.fnt: HP48 binary object: truncated at byte 1000 (the 8-pixel-wide layout "
         "needs 2066 bytes)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.message);
        for (bool earlier : {false, true}) {
            if (earlier) {
                ASSERT_TRUE(WriteWholeFile("OUT.fnt", "earlier"));
                ASSERT_TRUE(WriteWholeFile("OUT.png", "earlier"));
            }
            RunResult run = Font(row.args);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, std::string(row.message) + "\n");
            for (const char* out : {"OUT.fnt", "OUT.png", "OUT.bdf"})
                EXPECT_EQ(Exists(out) ? ReadFileBytes(out) : "absent",
                          earlier && out[4] != 'b' ? "earlier" : "absent");
            std::remove("OUT.fnt");
            std::remove("OUT.png");
        }
    }
    // Nothing but the files made here is in the directory: no scratch file.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) files += entry.is_regular_file();
    EXPECT_EQ(files, 7);
    // An empty PSF font is a font, but has no glyph set: converted, no warning.
    EXPECT_EQ(Font({"convert", "blank.psf", "blank.fnt"}).status, 0);
    // A font whose set pixels all lie below its top 8 rows is cut to the
    // rows that hold them; info tells the Braille font's characters.
    RunResult run = Font({"convert", "tall.psf", "tall.fnt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    FontPixels pixels;
    ASSERT_EQ(DecodeFontFile(ReadFileBytes("tall.fnt"), pixels), DecodeResult::Loaded);
    EXPECT_EQ(pixels.rows[65][0], 0xFF);
    run = Font({"info", "braille.psf"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(
        run.out.find("note: none of its glyphs stands for a character of the hp48 set (its characters run "
                     "from U+2800 to U+28FF): --charset raw takes them by number\n"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(Font({"convert", "braille.psf", "braille.fnt", "--charset", "raw"}).status, 0);
}

// Usage errors: status 2, the reason, then the usage lines; --help and
// --version succeed.
TEST_F(CommandTest, UsageErrors)
{
    ASSERT_TRUE(WriteWholeFile("in.fnt", EncodeFontFile(FontLayout::Wide8, FontPixels{})));
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"convert", "in.fnt"}, "convert takes IN and OUT"},
        {{"convert", "in.fnt", "a.fnt", "b.fnt"}, "convert takes IN and OUT"},
        {{"convert", "in.fnt", "OUT.fnt", "--layout", "7"}, "unknown layout 7 (8, 6 or 192)"},
        {{"convert", "in.fnt", "OUT.fnt", "--charset", "ebcdic"},
         "unknown character set ebcdic (hp48, raw, latin1, cp437 or cp850)"},
        {{"convert", "in.fnt", "OUT.fnt", "--from-charset=ebcdic"},
         "unknown character set ebcdic for --from-charset (cp437, cp850, latin1, hp48, raw, or an 8-bit set "
         "that "
         "iconv knows)"},
        {{"convert", "in.fnt", "OUT.fnt", "--to"}, "--to needs a value"},
        {{"convert", "in.fnt", "OUT.fnt", "--to="}, "--to needs a value"},
        {{"render", "in.fnt", "abc", "OUT.png", "--lcd=yes"}, "--lcd takes no value"},
        {{"convert", "in.fnt", "OUT.fnt", "--to", "ttf"}, "unknown format ttf for --to"},
        {{"convert", "in.fnt", "OUT.doc"},
         "OUT.doc: no output format: name it with --to, or end OUT in .fnt, .txt, .bdf, .psf, .png or .hex"},
        {{"convert", "in.fnt", "-"}, "-: standard output needs its format named with --to"},
        {{"convert", "in.fnt", "OUT.png", "--scale", "0"}, "bad --scale 0 (1 to 64)"},
        {{"convert", "in.fnt", "OUT.png", "--size", "huge"}, "bad --size huge (1 to 1000)"},
        {{"convert", "in.fnt", "OUT.fnt", "--offset", "3"},
         "bad --offset 3 (X,Y: two whole numbers, -100000 to 100000)"},
        {{"convert", "in.fnt", "OUT.fnt", "--codes", "32-126,300"},
         "bad --codes 32-126,300 (codes 0 to 255 and ranges such as 32-126, with commas between)"},
        {{"convert", "in.fnt", "OUT.fnt", "--codes=9-3"},
         "bad --codes 9-3 (codes 0 to 255 and ranges such as 32-126, with commas between)"},
        {{"render", "in.fnt", "abc"}, "render takes FONT, TEXT and OUT.png"},
        {{"info"}, "info takes one FILE"},
        {{"convert", "in.fnt", "OUT.fnt", "--frob", "1"},
         "unknown option '--frob'\nglyphmill-font: did you mean '--from-charset'? 'glyphmill-font --help' "
         "lists "
         "the options"},
        {{"convert", "in.fnt", "OUT.fnt", "--sise=8"},
         "unknown option '--sise'\nglyphmill-font: did you mean '--size'? 'glyphmill-font --help' lists the "
         "options"},
        {{"info", "in.fnt", "-x"},
         "unknown option '-x'\nglyphmill-font: 'glyphmill-font --help' lists the options"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.reason);
        RunResult run = Font(row.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(
            run.err.rfind(
                "glyphmill-font: " + std::string(row.reason) + "\nusage: glyphmill-font info FILE\n", 0),
            0u)
            << run.err;
        EXPECT_FALSE(Exists("OUT.fnt") || Exists("OUT.png") || Exists("OUT.doc"));
    }
    RunResult help = Font({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("glyphmill-font convert IN OUT"), std::string::npos);
    RunResult version = Font({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("glyphmill-font ", 0), 0u);
    EXPECT_NE(version.out.find("GPL-2.0-or-later"), std::string::npos) << version.out;
}

// info on a .fnt: its header text, what the editor makes of it, and what the
// calculator's BYTES gives of it.
TEST_F(CommandTest, InfoOfFntFiles)
{
    FontPixels pixels{};
    SetCell(pixels, 65, 1, 1, true);
    SetCell(pixels, 66, 8, 8, true);
    std::string two = EncodeFontFile(FontLayout::Narrow6, pixels);
    ASSERT_TRUE(WriteWholeFile("two.fnt", two));
    RunResult run = Font({"info", "two.fnt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "format: HP48 binary object\nheader: \"HPHP48-R\"\nGROB: 6 x 2048 pixels\neditor: loads it\n"
              "size: layout 6/2048\nglyphs set: 2 of 256\nBYTES on the calculator: " +
                  CalculatorBytes(two) + "\n");
    std::string odd = EncodeFontFile(FontLayout::Wide8, pixels);
    odd[15] = 0x50;
    ASSERT_TRUE(WriteWholeFile("odd.fnt", odd));
    run = Font({"info", "odd.fnt"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
              "format: HP48 binary object\nheader: \"HPHP48-R\"\neditor: says \"ERREUR : Format de fonte "
              "inconnu !!!\"\n");
}

// render: the glyphs side by side, 8 pixels a character, black on white.
TEST_F(CommandTest, RenderPutsGlyphsSideBySide)
{
    FontPixels pixels{};
    SetCell(pixels, 0x41, 1, 1, true);  // A: top-left
    SetCell(pixels, 135, 8, 8, true);   // pi: bottom-right
    ASSERT_TRUE(WriteWholeFile("f.fnt", EncodeFontFile(FontLayout::Wide8, pixels)));
    RunResult run = Font({"render", "f.fnt",
                          "A\xCF\x80"
                          "A",
                          "r.png", "--scale", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    RunResult sheet = Font({"convert", "r.png", "bad.fnt"});
    EXPECT_EQ(sheet.status, 2);
    EXPECT_EQ(
        sheet.err,
        "glyphmill-font: r.png: PNG font sheet: a picture of 48 x 16 pixels is no font sheet (16 x 16 cells "
        "of 8 x 8, 128 x 128 pixels or a multiple)\n");
}

// The PC fonts' row order: the top bit of a byte is the leftmost pixel; the
// calculator's is bit 0.
uint8_t Mirror(uint8_t b)
{
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) out = static_cast<uint8_t>(out | (0x80 >> i));
    return out;
}

// A PSF1 font of 256 glyphs of 8 x height, row(glyph, y) its rows; table:
// code points for glyphs, when given (one each, or none for 0).
std::string Psf1(int height, uint8_t (*row)(int, int), const uint32_t* table = nullptr)
{
    std::string psf = {'\x36', '\x04', static_cast<char>(table != nullptr ? 2 : 0),
                       static_cast<char>(height)};
    for (int g = 0; g < 256; ++g)
        for (int y = 0; y < height; ++y) psf += static_cast<char>(row(g, y));
    if (table != nullptr)
        for (int g = 0; g < 256; ++g) {
            if (table[g] != 0) psf += {static_cast<char>(table[g] & 0xFF), static_cast<char>(table[g] >> 8)};
            psf += "\xFF\xFF";
        }
    return psf;
}

// The same glyphs as BDF, each filling the font's cell: ascent rows above
// the baseline, the rest below; no Unicode information.
std::string BdfOfCells(int height, int ascent, uint8_t (*row)(int, int))
{
    char line[64];
    std::snprintf(line, sizeof line, "FONTBOUNDINGBOX 8 %d 0 %d\n", height, ascent - height);
    std::string bdf = std::string("STARTFONT 2.1\nFONT cells\nSIZE 16 75 75\n") + line +
                      "STARTPROPERTIES 2\nFONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT " +
                      std::to_string(height - ascent) + "\nENDPROPERTIES\nCHARS 256\n";
    for (int g = 0; g < 256; ++g) {
        std::snprintf(line, sizeof line, "BBX 8 %d 0 %d\n", height, ascent - height);
        bdf +=
            "STARTCHAR g" + std::to_string(g) + "\nENCODING " + std::to_string(g) + "\n" + line + "BITMAP\n";
        for (int y = 0; y < height; ++y) {
            std::snprintf(line, sizeof line, "%02X\n", row(g, y));
            bdf += line;
        }
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

// 8 x 16 glyphs as console fonts draw them: capitals and digits in rows 3 to
// 12, small letters in rows 5 to 14, the rest in rows 4 to 11.
uint8_t TallRow(int glyph, int y)
{
    bool capital = (glyph >= 'A' && glyph <= 'Z') || (glyph >= '0' && glyph <= '9');
    bool small = glyph >= 'a' && glyph <= 'z';
    int top = capital ? 3 : small ? 5 : 4, bottom = capital ? 12 : small ? 14 : 11;
    if (glyph == ' ' || y < top || y > bottom) return 0;
    return static_cast<uint8_t>(0x81 | ((glyph * 37 + y * 11) & 0x7E));
}

// 8 x 8 glyphs that differ from number to number.
uint8_t SmallRow(int glyph, int y)
{
    return static_cast<uint8_t>((glyph + 1) ^ (y * 29));
}

FontPixels FntPixels(const std::string& path)
{
    FontPixels pixels{};
    EXPECT_EQ(DecodeFontFile(ReadFileBytes(path), pixels), DecodeResult::Loaded) << path;
    return pixels;
}

// The .fnt glyph equals the PC glyph's rows from top (mirrored), or is clear.
bool SameGlyph(const FontPixels& pixels, int code, uint8_t (*row)(int, int), int glyph, int top = 0)
{
    for (int y = 0; y < 8; ++y)
        if (pixels.rows[code][y] != (glyph < 0 ? 0 : Mirror(row(glyph, top + y)))) return false;
    return true;
}

// A BDF font and the PCF that X.org's bdftopcf compiles from it, and the
// bitmap-only TrueType font that fonttosfnt wraps it in, give byte-identical
// .fnt files and the same warnings: every reader places glyphs by the font's
// ascent and each glyph's origin and box. Here glyphs stand out of the cell:
// a left bearing, descenders, an accent above the ascent.
TEST_F(CommandTest, BdfAndItsPcfGiveOneFont)
{
    if (std::system("command -v bdftopcf >/dev/null") != 0) GTEST_SKIP() << "xfonts-utils is not installed";
    struct Box {
        int encoding, width, height, x, y;
    };
    const Box boxes[] = {{'A', 5, 7, 0, 0},   {'g', 5, 8, 0, -3}, {'j', 4, 10, -1, -3}, {0xC5, 5, 11, 0, 0},
                         {0x3C0, 6, 5, 0, 0}, {'W', 7, 7, 0, 0},  {'_', 6, 1, 0, -3},   {'|', 1, 12, 2, -3}};
    std::string bdf =
        "STARTFONT 2.1\nFONT -test-pair-medium-r-normal--12-120-75-75-c-70-ISO10646-1\nSIZE 12 75 75\n"
        "FONTBOUNDINGBOX 8 13 -1 -3\nSTARTPROPERTIES 4\nFONT_ASCENT 9\nFONT_DESCENT 3\n"
        "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 8\n";
    for (const Box& box : boxes) {
        bdf += "STARTCHAR u" + std::to_string(box.encoding) + "\nENCODING " + std::to_string(box.encoding) +
               "\nSWIDTH 583 0\nDWIDTH 7 0\nBBX " + std::to_string(box.width) + " " +
               std::to_string(box.height) + " " + std::to_string(box.x) + " " + std::to_string(box.y) +
               "\nBITMAP\n";
        for (int y = 0; y < box.height; ++y) {
            char row[8];
            uint8_t mask = static_cast<uint8_t>(0xFF << (8 - box.width));
            std::snprintf(row, sizeof row, "%02X\n",
                          static_cast<uint8_t>((0x80 | (box.encoding * 7 + y * 13)) & mask));
            bdf += row;
        }
        bdf += "ENDCHAR\n";
    }
    bdf += "ENDFONT\n";
    ASSERT_TRUE(WriteWholeFile("pair.bdf", bdf));
    ASSERT_EQ(std::system("bdftopcf -o pair.pcf pair.bdf"), 0);
    std::vector<std::string> files = {"pair.bdf", "pair.pcf"};
    if (std::system("command -v fonttosfnt >/dev/null") == 0 &&
        std::system("fonttosfnt -o pair.otb pair.bdf 2>/dev/null") == 0)
        files.push_back("pair.otb");
    std::string first, firstErr;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        RunResult run = Font({"convert", file, "out.fnt"});
        ASSERT_EQ(run.status, 0) << run.err;
        std::string err = run.err;
        for (size_t at; (at = err.find(file)) != std::string::npos;) err.replace(at, file.size(), "FONT");
        if (first.empty()) {
            first = ReadFileBytes("out.fnt");
            firstErr = err;
            // And the glyphs are where this file's own PCF reader puts them.
            Pixels pixels;
            ASSERT_TRUE(ReadReferencePcf(ReadFileBytes("pair.pcf"), pixels));
            int left, top, missing, cut, outside;
            BestWindow(pixels, Hp48CodePoint, left, top);
            EXPECT_EQ(left, -1);
            ExpectFont("out.fnt", pixels, Hp48CodePoint, missing, cut, left, top, &outside);
            EXPECT_EQ(err, WindowWarning("FONT", left, top, outside, cut) +
                               Warning("FONT", missing, "codes have no glyph and stay empty"));
        } else {
            EXPECT_TRUE(ReadFileBytes("out.fnt") == first) << "a different .fnt";
            EXPECT_EQ(err, firstErr);
        }
    }
}

// A font of 16-pixel glyphs is cut to the one 8 x 8 window that keeps the
// most set pixels (found here by trying every place), the same from its PSF
// and its BDF; --offset 0,0 takes the top 8 rows instead.
TEST_F(CommandTest, SixteenPixelFontPlacedWell)
{
    ASSERT_TRUE(WriteWholeFile("tall.psf", Psf1(16, TallRow)));
    ASSERT_TRUE(WriteWholeFile("tall.bdf", BdfOfCells(16, 12, TallRow)));
    Pixels pixels = DecodePsf1Here(ReadFileBytes("tall.psf"), false);
    int left, top;
    BestWindow(pixels, SameNumber, left, top);
    EXPECT_EQ(left, 0);
    EXPECT_GT(top, 2);
    std::string first;
    for (const char* file : {"tall.psf", "tall.bdf"}) {
        SCOPED_TRACE(file);
        RunResult run = Font({"convert", file, "out.fnt"});
        ASSERT_EQ(run.status, 0) << run.err;
        int missing, cut, outside;
        ExpectFont("out.fnt", pixels, SameNumber, missing, cut, left, top, &outside);
        EXPECT_EQ(run.err, WindowWarning(file, left, top, outside, cut));
        if (first.empty()) first = ReadFileBytes("out.fnt");
        EXPECT_TRUE(ReadFileBytes("out.fnt") == first);
        RunResult info = Font({"info", file});
        EXPECT_NE(info.out.find("8 x 8 window: 0," + std::to_string(top) + " (" + std::to_string(outside) +
                                " set pixels of " + std::to_string(cut) + " glyphs outside it)\n"),
                  std::string::npos)
            << info.out;
    }
    RunResult run = Font({"convert", "tall.psf", "top.fnt", "--offset", "0,0"});
    ASSERT_EQ(run.status, 0) << run.err;
    int missing, cut, outside;
    ExpectFont("top.fnt", pixels, SameNumber, missing, cut, 0, 0, &outside);
    EXPECT_EQ(run.err, WindowWarning("tall.psf", 0, 0, outside, cut));
    // A capital keeps more than its top rows.
    FontPixels best = FntPixels("out.fnt");
    EXPECT_TRUE(SameGlyph(best, 'A', TallRow, 'A', top));
    EXPECT_NE(best.rows['A'][7], 0);
}

// --from-charset gives a table-less font's glyph numbers characters;
// --codes keeps only the codes listed; --fill takes the codes left empty
// from another font; info -v says where each glyph came from.
TEST_F(CommandTest, FillCodesAndFromCharset)
{
    ASSERT_TRUE(WriteWholeFile("plain.psf", Psf1(8, SmallRow)));
    RunResult run = Font({"convert", "plain.psf", "cp437.fnt", "--from-charset", "cp437"});
    ASSERT_EQ(run.status, 0) << run.err;
    FontPixels pixels = FntPixels("cp437.fnt");
    struct Spot {
        int code, glyph;  // -1: no glyph
    };
    // pi is E3h in code page 437, e-acute 82h; the angle (128) it lacks.
    for (Spot spot : {Spot{135, 0xE3}, Spot{0xE9, 0x82}, Spot{65, 65}, Spot{128, -1}, Spot{31, -1}})
        EXPECT_TRUE(SameGlyph(pixels, spot.code, SmallRow, spot.glyph)) << spot.code;
    RunResult info = Font({"info", "plain.psf", "--from-charset=cp437"});
    EXPECT_NE(info.out.find("characters: hp48, the file's glyph numbers read as cp437\n"), std::string::npos)
        << info.out;
    // Without it, code c is glyph c.
    ASSERT_EQ(Font({"convert", "plain.psf", "raw.fnt"}).status, 0);
    EXPECT_TRUE(SameGlyph(FntPixels("raw.fnt"), 135, SmallRow, 135));

    ASSERT_EQ(Font({"convert", "plain.psf", "some.fnt", "--codes", "65-66,135"}).status, 0);
    pixels = FntPixels("some.fnt");
    for (int code = 0; code < 256; ++code)
        EXPECT_TRUE(SameGlyph(pixels, code, SmallRow, code == 65 || code == 66 || code == 135 ? code : -1))
            << code;

    // A font of two letters, the rest filled from the plain one.
    const uint32_t two[256] = {};
    uint32_t table[256];
    std::memcpy(table, two, sizeof table);
    table[1] = 'A';
    table[2] = 'B';
    ASSERT_TRUE(WriteWholeFile("two.psf", Psf1(8, TallRow, table)));
    run = Font({"convert", "two.psf", "filled.fnt", "--fill", "plain.psf", "--codes", "0-200"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    pixels = FntPixels("filled.fnt");
    EXPECT_TRUE(SameGlyph(pixels, 'A', TallRow, 1));
    EXPECT_TRUE(SameGlyph(pixels, 'B', TallRow, 2));
    for (int code : {0, 67, 135, 200}) EXPECT_TRUE(SameGlyph(pixels, code, SmallRow, code)) << code;
    EXPECT_TRUE(SameGlyph(pixels, 201, SmallRow, -1));
    info = Font({"info", "two.psf", "-v", "--fill", "plain.psf", "--codes", "0-200"});
    EXPECT_EQ(info.status, 0) << info.err;
    auto count = [](uint8_t (*row)(int, int), int glyph) {
        int set = 0;
        for (int y = 0; y < 8; ++y) set += __builtin_popcount(row(glyph, y));
        return std::to_string(set);
    };
    for (const std::string& line :
         {"code 65: U+0041 \"A\", glyph 1 of two.psf, " + count(TallRow, 1) + " set pixels\n",
          "code 135: U+03C0 \"\xCF\x80\", glyph 135 of plain.psf, " + count(SmallRow, 135) + " set pixels\n",
          "code 10: U+000A, glyph 10 of plain.psf, " + count(SmallRow, 10) + " set pixels\n",
          std::string("code 201: U+00C9 \"\xC3\x89\", left out by --codes, 0 set pixels\n")})
        EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
}

// HP 49G+ and 50G objects: the editor's rule (only the GROB's width decides)
// for the CLI too; info names the header.
TEST_F(CommandTest, Hp49Objects)
{
    std::string hp48 = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 6));
    std::string hp49 = "HPHP49-X" + hp48.substr(8);
    ASSERT_TRUE(WriteWholeFile("card.fnt", hp49));
    RunResult run = Font({"info", "card.fnt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("format: HP49 binary object\nheader: \"HPHP49-X\"\nGROB: 8 x 2048 pixels\n"
                            "editor: loads it\nsize: layout 8/2048\n",
                            0),
              0u)
        << run.out;
    ASSERT_EQ(Font({"convert", "card.fnt", "back.fnt"}).status, 0);
    EXPECT_TRUE(ReadFileBytes("back.fnt") == hp48);
    ASSERT_EQ(Font({"convert", "card.fnt", "card.png"}).status, 0);
    ASSERT_EQ(Font({"convert", "card.png", "fromsheet.fnt"}).status, 0);
    EXPECT_TRUE(ReadFileBytes("fromsheet.fnt") == hp48);
}

// .hex: one line a code through the character set, 8 x 16 with the glyph in
// rows 4 to 11, and back to the same .fnt.
TEST_F(CommandTest, HexBothWays)
{
    FontPixels pixels = PatternFont(FontLayout::Wide8, 8);
    std::string fnt = EncodeFontFile(FontLayout::Wide8, pixels);
    ASSERT_TRUE(WriteWholeFile("in.fnt", fnt));
    for (const char* charset : {"hp48", "raw"}) {
        SCOPED_TRACE(charset);
        RunResult run = Font({"convert", "in.fnt", "out.hex", "--charset", charset});
        ASSERT_EQ(run.status, 0) << run.err;
        std::string hex = ReadFileBytes("out.hex");
        EXPECT_EQ(hex.size(), 256u * 38);
        auto line = [&](const char* key, int code) {
            std::string text = std::string(key) + ":00000000";
            for (int y = 0; y < 8; ++y) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02X", Mirror(pixels.rows[code][y]));
                text += digits;
            }
            return "\n" + text + "00000000\n";
        };
        bool unicode = std::string(charset) == "hp48";
        EXPECT_NE(hex.find(line("0041", 65)), std::string::npos);
        EXPECT_NE(hex.find(line(unicode ? "03C0" : "0087", 135)), std::string::npos);
        run = Font({"convert", "out.hex", "back.fnt", "--charset", charset});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(ReadFileBytes("back.fnt") == fnt);
    }
    RunResult info = Font({"info", "out.hex"});
    EXPECT_NE(info.out.find("format: GNU Unifont .hex\nsize: 8 x 16 pixels\n"), std::string::npos)
        << info.out;
}

// The command line of a Unix tool: both forms of a value, the help three
// ways, "--" before a name that starts with a dash, and one warning line for
// each option that does nothing.
TEST_F(CommandTest, CommandLineForms)
{
    std::string fnt = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 5));
    ASSERT_TRUE(WriteWholeFile("in.fnt", fnt));
    ASSERT_EQ(Font({"convert", "in.fnt", "a.png", "--scale", "3"}).status, 0);
    ASSERT_EQ(Font({"convert", "in.fnt", "b.png", "--scale=3"}).status, 0);
    EXPECT_TRUE(ReadFileBytes("a.png") == ReadFileBytes("b.png"));
    ASSERT_EQ(Font({"convert", "in.fnt", "--to=bdf", "c.x"}).status, 0);
    EXPECT_EQ(ReadFileBytes("c.x").rfind("STARTFONT", 0), 0u);

    for (const std::vector<std::string>& args : {std::vector<std::string>{"-h"},
                                                 {"--help"},
                                                 {"convert", "--help"},
                                                 {"render", "x", "-h"},
                                                 {"info", "--frob", "-h"}}) {
        SCOPED_TRACE(args[0] + " " + args.back());
        RunResult run = Font(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("usage: glyphmill-font"), std::string::npos);
    }
    // Every help fits 80 columns.
    for (const char* command : {"info", "convert", "render", "edit", "--help"}) {
        std::string text = Font({command, "--help"}).out;
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
        }
    }
    RunResult help = Font({"convert", "--help"});
    EXPECT_EQ(help.out.rfind("usage: glyphmill-font convert IN OUT", 0), 0u);
    EXPECT_NE(help.out.find("--layout"), std::string::npos);
    EXPECT_EQ(help.out.find("--lcd"), std::string::npos);
    help = Font({"edit", "--help"});
    EXPECT_EQ(help.out.rfind("usage: glyphmill-font edit IN OUT", 0), 0u);
    EXPECT_NE(help.out.find("--copy-from FONT FROM:TO"), std::string::npos);
    EXPECT_EQ(help.out.find("--verbose"), std::string::npos);

    ASSERT_TRUE(WriteWholeFile("-dash.fnt", fnt));
    RunResult run = Font({"convert", "--", "-dash.fnt", "out.fnt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadFileBytes("out.fnt") == fnt);

    struct Case {
        std::vector<std::string> args;
        const char* warnings;
    };
    const Case cases[] = {
        {{"convert", "in.fnt", "o.bdf", "--layout", "6"},
         "glyphmill-font: warning: --layout has no effect on bdf output\n"},
        {{"convert", "in.fnt", "o.fnt", "--scale", "2", "--size", "12"},
         "glyphmill-font: warning: --size has no effect on HP48 binary object (only fonts read through "
         "FreeType "
         "have sizes)\n"
         "glyphmill-font: warning: --scale has no effect on fnt output\n"},
        {{"info", "in.fnt", "--to", "psf", "--lcd"},
         "glyphmill-font: warning: --to has no effect on info\nglyphmill-font: warning: --lcd has no effect "
         "on "
         "info\n"},
        {{"convert", "in.fnt", "o.fnt", "--offset", "1,1", "--charset", "cp437"},
         "glyphmill-font: warning: --charset has no effect on HP48 binary object and fnt\n"
         "glyphmill-font: warning: --offset has no effect on HP48 binary object (its glyphs are 8 x 8 "
         "already)\n"},
        {{"convert", "in.fnt", "o.psf", "--charset", "cp437", "-v"},
         "glyphmill-font: warning: --verbose has no effect on convert\n"},
        {{"render", "in.fnt", "A", "o.png", "--from-charset", "cp437"},
         "glyphmill-font: warning: --from-charset has no effect on HP48 binary object (it has its own "
         "characters)\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.args[3]);
        RunResult warned = Font(row.args);
        EXPECT_EQ(warned.status, 0) << warned.err;
        EXPECT_EQ(warned.err, row.warnings);
    }
}

// Every option of the help is in the manual page and every option of the
// manual page in the help.
TEST_F(CommandTest, HelpAndManualListTheSameOptions)
{
    std::string help = Font({"--help"}).out;
    std::string manual;
    ASSERT_TRUE(ReadWholeFile(GLYPHMILL_FONT_MANUAL, manual));
    // The manual writes a dash as \-.
    for (size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.erase(at, 1);
    auto options = [](const std::string& text) {
        std::set<std::string> found;
        for (size_t at = 0; (at = text.find('-', at)) != std::string::npos; ++at) {
            bool starts = at == 0 || std::string(" \t\n[,|(\"").find(text[at - 1]) != std::string::npos;
            size_t end = at + 1 + (at + 1 < text.size() && text[at + 1] == '-');
            while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-')) ++end;
            std::string word = text.substr(at, end - at);
            bool longOption = word.size() > 3 && word[1] == '-';
            bool shortOption =
                word.size() == 2 && word[1] != '-' && (end == text.size() || !std::isalnum(text[end]));
            if (starts && (longOption || shortOption) && word.back() != '-') found.insert(word);
            at = end - 1;
        }
        return found;
    };
    std::set<std::string> inHelp = options(help), inManual = options(manual);
    EXPECT_GE(inHelp.size(), 26u);
    for (const std::string& option : inHelp)
        EXPECT_TRUE(inManual.count(option)) << option << " is not in the manual";
    for (const std::string& option : inManual)
        EXPECT_TRUE(inHelp.count(option)) << option << " is not in --help";
}

// The manual formats without a warning: a text line that starts with a dot
// (".fnt file ...") would be taken for a request and vanish.
TEST_F(CommandTest, ManualFormatsWithoutWarnings)
{
    if (std::system("command -v groff >/dev/null") != 0) GTEST_SKIP() << "groff is not installed";
    std::string command = "groff -man -ww -z '" + std::string(GLYPHMILL_FONT_MANUAL) + "' 2>groff.err";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFileBytes("groff.err"), "");
}

// render: a character the font lacks is an empty cell and one warning; a
// line break starts a new line; --lcd is the calculator's 131 x 64 screen,
// wrapped at its edge, each pixel N x N with --scale N.
TEST_F(CommandTest, RenderLinesMissingCharactersAndTheScreen)
{
    FontPixels pixels{};
    for (int code = 0; code < 256; ++code)
        SetCell(pixels, code, 1, 1, true);  // every glyph: its top-left pixel
    ASSERT_TRUE(WriteWholeFile("f.fnt", EncodeFontFile(FontLayout::Wide8, pixels)));
    // The cells that a picture shows set: those whose top-left pixel is black.
    auto cells = [](const std::string& path, int scale) {
        Picture picture;
        EXPECT_TRUE(ReadPng(path, picture));
        std::string rows;
        for (int y = 0; y + 8 * scale <= picture.height; y += 8 * scale) {
            for (int x = 0; x + 8 * scale <= picture.width; x += 8 * scale)
                rows += PictureRgb(picture, x, y) == 0 ? '#' : '.';
            rows += '\n';
        }
        return std::to_string(picture.width) + "x" + std::to_string(picture.height) + "\n" + rows;
    };
    RunResult run = Font({"render", "f.fnt",
                          "A\xE2\x82\xAC"
                          "B\nCD",
                          "r.png"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "glyphmill-font: TEXT: warning: no code for U+20AC in the hp48 set: an empty cell\n");
    EXPECT_EQ(cells("r.png", 1), "24x16\n#.#\n##.\n");

    std::string text = "0123456789ABCDEFG\n\nxyz";  // 17 characters: the last wraps
    run = Font({"render", "f.fnt", text, "lcd.png", "--lcd", "--scale", "2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string screen = cells("lcd.png", 2);
    EXPECT_EQ(screen,
              "262x128\n################\n#...............\n................\n###.............\n"
              "................\n................\n................\n................\n");
    // Past the screen's last row: left out, and said so.
    run = Font({"render", "f.fnt", std::string(16 * 8 + 3, 'x'), "full.png", "--lcd"});
    EXPECT_EQ(run.err, "glyphmill-font: TEXT: warning: 3 characters past the screen's 8 rows left out\n");
    // A PSF that lacks a code's glyph: the font is named.
    const uint32_t table[256] = {0, 'A'};
    ASSERT_TRUE(WriteWholeFile("one.psf", Psf1(8, SmallRow, table)));
    run = Font({"render", "one.psf", "AB", "two.png"});
    EXPECT_EQ(run.err, "glyphmill-font: one.psf: warning: no glyph for U+0042: an empty cell\n");
}

}  // namespace
