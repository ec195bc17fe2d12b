// tests/convert_command_test.cpp - the glyphmill-font program as a user runs
// it: real fonts that Debian ships converted and checked glyph by glyph
// against decodings of their own in this file, BDF output compiled by X.org's
// bdftopcf and read back, exit codes, messages, and nothing left at OUT when
// a conversion fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "glyphmill/harness/harness.h"
#include "glyphmill/tools/fontfile.h"

namespace {

struct RunResult {
    int status = -1;
    std::string out, err;
};

std::string Quoted(const std::string& word)
{
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs glyphmill-font in the current directory.
RunResult Font(const std::vector<std::string>& args)
{
    std::string command = Quoted(GLYPHMILL_FONT_PROGRAM);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " >run.out 2>run.err";
    RunResult run;
    int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ReadWholeFile("run.out", run.out);
    ReadWholeFile("run.err", run.err);
    std::remove("run.out");
    std::remove("run.err");
    return run;
}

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
struct Pixels {
    std::map<uint32_t, std::vector<std::pair<int, int>>> glyphs;
};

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

// PCF, X's compiled font format: a table of contents, then tables each
// starting with its format word (little-endian); the format says the byte
// and bit order and the row padding of what follows.
Pixels DecodePcfHere(const std::string& bytes)
{
    auto u8 = [&](size_t i) { return static_cast<uint8_t>(bytes.at(i)); };
    auto le32 = [&](size_t i) {
        return u8(i) | (u8(i + 1) << 8) | (u8(i + 2) << 16) | (uint32_t(u8(i + 3)) << 24);
    };
    struct Table {
        uint32_t format = 0, offset = 0;
    };
    std::map<uint32_t, Table> tables;
    uint32_t count = le32(4);
    for (uint32_t i = 0; i < count; ++i)
        tables[le32(8 + 16 * i)] = {le32(8 + 16 * i + 4), le32(8 + 16 * i + 12)};
    auto reader = [&](uint32_t type, size_t& at, bool& bigEndian) {
        const Table& table = tables.at(type);
        uint32_t format = le32(table.offset);
        bigEndian = (format & 4) != 0;
        at = table.offset + 4;
        return format;
    };
    auto i32 = [&](size_t& at, bool big) {
        uint32_t v = big ? (u8(at) << 24) | (u8(at + 1) << 16) | (u8(at + 2) << 8) | u8(at + 3) : le32(at);
        at += 4;
        return static_cast<int32_t>(v);
    };
    auto i16 = [&](size_t& at, bool big) {
        uint16_t v = big ? static_cast<uint16_t>((u8(at) << 8) | u8(at + 1))
                         : static_cast<uint16_t>(u8(at) | (u8(at + 1) << 8));
        at += 2;
        return static_cast<int16_t>(v);
    };
    constexpr uint32_t Accelerators = 2, Metrics = 4, Bitmaps = 8, Encodings = 32, BdfAccelerators = 256;
    size_t at;
    bool big;
    // The font's ascent: the accelerators' first word after 8 flag bytes.
    reader(tables.count(BdfAccelerators) ? BdfAccelerators : Accelerators, at, big);
    at += 8;
    int fontAscent = i32(at, big);

    struct Metric {
        int left, right, width, ascent, descent;
    };
    std::vector<Metric> metrics;
    uint32_t format = reader(Metrics, at, big);
    if (format & 0x100) {  // compressed: one byte each, offset by 80h
        int n = i16(at, big);
        for (int g = 0; g < n; ++g, at += 5)
            metrics.push_back(
                {u8(at) - 0x80, u8(at + 1) - 0x80, u8(at + 2) - 0x80, u8(at + 3) - 0x80, u8(at + 4) - 0x80});
    } else {
        int n = i32(at, big);
        for (int g = 0; g < n; ++g) {
            Metric m;
            m.left = i16(at, big), m.right = i16(at, big), m.width = i16(at, big);
            m.ascent = i16(at, big), m.descent = i16(at, big);
            i16(at, big);  // attributes
            metrics.push_back(m);
        }
    }

    format = reader(Bitmaps, at, big);
    int pad = 1 << (format & 3);
    bool bitsMsbFirst = (format & 8) != 0;
    int scanUnit = 1 << ((format >> 4) & 3);
    int glyphs = i32(at, big);
    std::vector<int32_t> offsets;
    for (int g = 0; g < glyphs; ++g) offsets.push_back(i32(at, big));
    at += 16;  // the four sizes of the bitmap data
    size_t data = at;

    Pixels pixels;
    reader(Encodings, at, big);
    int min2 = i16(at, big), max2 = i16(at, big), min1 = i16(at, big), max1 = i16(at, big);
    i16(at, big);  // default character
    for (int b1 = min1; b1 <= max1; ++b1)
        for (int b2 = min2; b2 <= max2; ++b2) {
            uint16_t g = static_cast<uint16_t>(i16(at, big));
            if (g == 0xFFFF) continue;
            const Metric& m = metrics.at(g);
            int width = m.right - m.left, height = m.ascent + m.descent;
            int rowBytes = (width + 8 * pad - 1) / (8 * pad) * pad;
            std::vector<std::pair<int, int>> set;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    size_t byte = x / 8;
                    // Bytes are swapped within scan units when the byte
                    // order differs from the bit order.
                    if (big != bitsMsbFirst)
                        byte = byte / scanUnit * scanUnit + (scanUnit - 1 - byte % scanUnit);
                    uint8_t b = u8(data + offsets.at(g) + static_cast<size_t>(y) * rowBytes + byte);
                    bool on = bitsMsbFirst ? (b & (0x80 >> (x % 8))) : (b & (1 << (x % 8)));
                    if (on) set.push_back({x + m.left, y + fontAscent - m.ascent});
                }
            pixels.glyphs[static_cast<uint32_t>(b1 * 256 + b2)] = set;
        }
    return pixels;
}

// The .fnt the program wrote equals the expected glyphs: for each code the
// pixels of glyph key(code) inside the top-left 8 x 8 (none when missing).
void ExpectFont(const std::string& fntPath, const Pixels& expected, uint32_t (*key)(int), int& missing,
                int& cut)
{
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(fntPath, bytes));
    FontPixels font;
    ASSERT_EQ(DecodeFontFile(bytes, font), DecodeResult::Loaded);
    missing = cut = 0;
    int wrong = 0;
    for (int code = 0; code < 256; ++code) {
        bool cells[8][8] = {};
        auto found = expected.glyphs.find(key(code));
        if (found == expected.glyphs.end()) {
            ++missing;
        } else {
            bool lost = false;
            for (auto [x, y] : found->second) {
                if (x >= 0 && x < 8 && y >= 0 && y < 8)
                    cells[x][y] = true;
                else
                    lost = true;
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

// X.org's misc fixed fonts through FreeType: 6 x 10 is 10 rows high, so its
// descenders are cut, and the program says how many.
TEST_F(CommandTest, XorgPcfFontsGlyphByGlyph)
{
    for (const char* file : {"6x10.pcf.gz", "5x8.pcf.gz"}) {
        SCOPED_TRACE(file);
        std::string path = std::string("/usr/share/fonts/X11/misc/") + file;
        if (!Exists(path)) GTEST_SKIP() << "xfonts-base is not installed";
        RunResult run = Font({"convert", path, "out.fnt"});
        ASSERT_EQ(run.status, 0) << run.err;
        int missing, cut;
        ExpectFont("out.fnt", DecodePcfHere(Gunzipped(path)), Hp48CodePoint, missing, cut);
        std::string expected;
        if (cut > 0) expected += Warning(path, cut, "glyphs bigger than 8 x 8 cut to their top-left 8 x 8");
        if (missing > 0) expected += Warning(path, missing, "codes have no glyph and stay empty");
        EXPECT_EQ(run.err, expected);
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
            ExpectFont("in.fnt", DecodePcfHere(ReadFileBytes("font.pcf")), Hp48CodePoint, missing, cut);
            EXPECT_EQ(missing, 0);
        }
    }
}

// Every format the program writes reads back into the same .fnt.
TEST_F(CommandTest, RoundTripsThroughEveryFormat)
{
    std::string original = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 4));
    ASSERT_TRUE(WriteWholeFile("in.fnt", original));
    const std::vector<std::string> outputs[] = {
        {"out.fnt"},
        {"out.txt"},
        {"out.bdf"},
        {"out.psf"},
        {"out.png"},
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
        EXPECT_EQ(text.rfind(std::string("%%HP: T(3)A(R)F(.);\nGROB ") + layout, 0), 0u);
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
        {{"convert", "tall.psf", "OUT.fnt"},
         "glyphmill-font: tall.psf: PSF1: no glyphs in an 8 x 8 cell: every glyph's pixels lie outside its "
         "top-left 8 x 8"},
        {{"convert", "in.fnt", "no/such/dir/OUT.fnt"},
         "glyphmill-font: no/such/dir/OUT.fnt: cannot write: No such file or directory"},
        {{"render", "in.fnt", "\xE2\x82\xAC", "OUT.png"},
         "glyphmill-font: TEXT: no code for U+20AC in the hp48 set"},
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
    EXPECT_EQ(files, 6);
    // An empty PSF font is a font, but has no glyph set: converted, no warning.
    EXPECT_EQ(Font({"convert", "blank.psf", "blank.fnt"}).status, 0);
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
        {{"convert", "in.fnt", "OUT.fnt", "--layout", "7"}, "unknown layout 7 (8, 6 or 192)"},
        {{"convert", "in.fnt", "OUT.fnt", "--charset", "ebcdic"},
         "unknown character set ebcdic (hp48, raw, latin1 or cp437)"},
        {{"convert", "in.fnt", "OUT.fnt", "--to"}, "--to needs a value"},
        {{"convert", "in.fnt", "OUT.fnt", "--to", "ttf"}, "unknown format ttf for --to"},
        {{"convert", "in.fnt", "OUT.doc"},
         "OUT.doc: no output format: name it with --to, or end OUT in .fnt, .txt, .bdf, .psf or .png"},
        {{"convert", "in.fnt", "OUT.png", "--scale", "0"}, "bad --scale 0 (1 to 64)"},
        {{"convert", "in.fnt", "OUT.png", "--size", "huge"}, "bad --size huge (1 to 1000)"},
        {{"render", "in.fnt", "abc"}, "render takes FONT, TEXT and OUT.png"},
        {{"info"}, "info takes one FILE"},
        {{"convert", "in.fnt", "OUT.fnt", "--frob", "1"}, "unknown option --frob"},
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
}

// info on a .fnt: its header text and what the editor makes of it.
TEST_F(CommandTest, InfoOfFntFiles)
{
    FontPixels pixels{};
    SetCell(pixels, 65, 1, 1, true);
    SetCell(pixels, 66, 8, 8, true);
    ASSERT_TRUE(WriteWholeFile("two.fnt", EncodeFontFile(FontLayout::Narrow6, pixels)));
    RunResult run = Font({"info", "two.fnt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "format: HP48 binary object\nheader: \"HPHP48-R\"\nGROB: 6 x 2048 pixels\neditor: loads it\n"
              "size: layout 6/2048\nglyphs set: 2 of 256\n");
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

}  // namespace
