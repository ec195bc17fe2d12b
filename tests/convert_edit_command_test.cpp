// tests/convert_edit_command_test.cpp - glyphmill-font edit as a user runs it:
// standard input and output, a chain of operations on the codes of --codes,
// a copy when no operation is given, OUT written as convert writes it, the
// one warning line of lost pixels, --copy-from a PSF and a BDF font, and the
// failures, each with status 2 and OUT left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "convert_run.h"
#include "glyphmill/formats/glyph_ops.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/readers/font_file.h"

namespace {

class EditCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTempDirectory();
    }
};

FontPixels Decoded(const std::string& bytes)
{
    FontPixels pixels{};
    EXPECT_EQ(DecodeFontFile(bytes, pixels), DecodeResult::Loaded);
    return pixels;
}

// The codes whose glyphs differ, for a message.
std::string Differing(const FontPixels& a, const FontPixels& b)
{
    std::string codes;
    for (int code = 0; code < 256; ++code)
        for (int y = 0; y < 8; ++y)
            if (a.rows[code][y] != b.rows[code][y]) {
                codes.append(" ").append(std::to_string(code));
                break;
            }
    return codes;
}

// A PSF row's bits run from the left, a font file's from the right.
uint8_t Mirror(uint8_t b)
{
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) out = static_cast<uint8_t>(out | (0x80 >> i));
    return out;
}

uint8_t PsfRow(int glyph, int y)
{
    return static_cast<uint8_t>((glyph * 37 + y * 11) ^ (0x80 >> y));
}

// PSF1 of 256 glyphs of 8 x 8, without a Unicode table, or with every glyph
// standing for a Braille pattern.
std::string Psf1(bool braille)
{
    std::string psf = {'\x36', '\x04', static_cast<char>(braille ? 2 : 0), '\x08'};
    for (int g = 0; g < 256; ++g)
        for (int y = 0; y < 8; ++y) psf += static_cast<char>(PsfRow(g, y));
    if (braille)
        for (int g = 0; g < 256; ++g) psf += std::string{static_cast<char>(g), '\x28', '\xFF', '\xFF'};
    return psf;
}

// BDF glyphs of 8 x 16 for glyph numbers 0 to 79 (no Unicode information):
// those of 65 on hold their ink in rows 3 to 10, with one more pixel in row
// 15 for 65; the others a full top row and nothing else.
uint8_t TallRow(int glyph, int y)
{
    if (glyph < 65) return y == 0 ? 0xFF : 0;
    if (glyph == 65 && y == 15) return 0x01;
    return y >= 3 && y <= 10 ? static_cast<uint8_t>(glyph * 13 + y * 7) : 0;
}

std::string TallBdf()
{
    std::string bdf =
        "STARTFONT 2.1\nFONT tall\nSIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 2\n"
        "FONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\nCHARS 80\n";
    char line[16];
    for (int g = 0; g < 80; ++g) {
        bdf += "STARTCHAR g" + std::to_string(g) + "\nENCODING " + std::to_string(g) +
               "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
        for (int y = 0; y < 16; ++y) {
            std::snprintf(line, sizeof line, "%02X\n", TallRow(g, y));
            bdf += line;
        }
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

// Standard input to standard output, three operations in order on the codes
// of --codes alone: turned a quarter clockwise then mirrored is the cell
// transposed, then inverted.
TEST_F(EditCommandTest, StandardInputToStandardOutputThroughAChain)
{
    const FontPixels in = PatternFont(FontLayout::Wide8, 7);
    ASSERT_TRUE(WriteWholeFile("in.fnt", EncodeFontFile(FontLayout::Wide8, in)));
    RunResult run = Font(
        {"edit", "-", "-", "--to", "fnt", "--rotate", "90", "--flip=h", "--invert", "--codes", "65-90,200"},
        "", " <in.fnt");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    FontPixels expected = in;
    for (int code = 0; code < 256; ++code) {
        if (!((code >= 65 && code <= 90) || code == 200)) continue;
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 8; ++row)
                SetCell(expected, code, column, row, !CellSet(in, code, row, column));
    }
    EXPECT_EQ(Differing(Decoded(run.out), expected), "");

    // Four quarter turns and two flips give the very bytes back.
    run = Font({"edit", "in.fnt", "-", "--to=fnt", "--rotate", "90", "--rotate", "90", "--rotate", "90",
                "--rotate", "90", "--flip", "v", "--flip", "v"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == ReadFileBytes("in.fnt"));
}

// Without operations edit writes what convert writes, in every format and
// with the options of writing; OUT is written as convert writes it: in
// place over IN, and through a symbolic link that stays one.
TEST_F(EditCommandTest, WithoutOperationsACopyWrittenAsConvertWrites)
{
    ASSERT_TRUE(
        WriteWholeFile("in.fnt", EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 3))));
    const std::vector<std::vector<std::string>> outputs = {
        {"--to", "fnt"},
        {"--to", "hp48-text", "--layout", "6"},
        {"--to", "bdf"},
        {"--to", "psf", "--charset", "cp437"},
        {"--to", "png", "--scale", "3"},
        {"--to", "hex"},
        {"--to", "fnt", "--layout", "192"},
    };
    for (const std::vector<std::string>& options : outputs) {
        SCOPED_TRACE(options[1]);
        std::vector<std::string> edit = {"edit", "in.fnt", "-"}, convert = {"convert", "in.fnt", "-"};
        edit.insert(edit.end(), options.begin(), options.end());
        convert.insert(convert.end(), options.begin(), options.end());
        RunResult edited = Font(edit), converted = Font(convert);
        EXPECT_EQ(edited.status, 0) << edited.err;
        EXPECT_EQ(edited.err, converted.err);
        EXPECT_TRUE(edited.out == converted.out);
    }

    const std::string original = ReadFileBytes("in.fnt");
    ASSERT_TRUE(WriteWholeFile("f.fnt", original));
    ASSERT_EQ(symlink("f.fnt", "link.fnt"), 0);
    RunResult run = Font({"edit", "f.fnt", "link.fnt", "--swap", "65-90:97"});
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(lstat("link.fnt", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    const FontPixels swapped = Decoded(ReadFileBytes("f.fnt")), before = Decoded(original);
    for (int code = 65; code <= 90; ++code)
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(swapped.rows[code][y], before.rows[code + 32][y]) << code;
            EXPECT_EQ(swapped.rows[code + 32][y], before.rows[code][y]) << code;
        }
    run = Font({"edit", "f.fnt", "f.fnt", "--swap", "97-122:65"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadFileBytes("f.fnt") == original);
}

// The set pixels that the operations push out of their cells, added up over
// the chain, in one line: a run of codes that lost as many written once.
TEST_F(EditCommandTest, OneWarningLineOfTheLostPixels)
{
    FontPixels pixels{};
    for (int column = 1; column <= 8; ++column)
        for (int row = 1; row <= 8; ++row) SetCell(pixels, 0, column, row, true);
    SetCell(pixels, 65, 8, 1, true);
    SetCell(pixels, 66, 8, 2, true);
    SetCell(pixels, 67, 8, 1, true);
    SetCell(pixels, 67, 8, 2, true);
    SetCell(pixels, 68, 1, 1, true);
    ASSERT_TRUE(WriteWholeFile("in.fnt", EncodeFontFile(FontLayout::Wide8, pixels)));
    struct Case {
        std::vector<std::string> args;
        const char* warning;
    };
    const Case cases[] = {
        {{"--shift", "1,0"},
         "12 set pixels pushed out of their cells are lost (code: pixels): 0: 8, 65-66: 1 each, 67: 2"},
        {{"--shift", "1,0", "--codes", "65"},
         "1 set pixel pushed out of its cell is lost (code: pixels): 65: 1"},
        // Bold loses the right neighbours of the last column; the shift
        // left then loses the first column.
        {{"--bold", "--shift", "-1,0"},
         "21 set pixels pushed out of their cells are lost (code: pixels): 0: 16, 65-66: 1 each, 67: 2, 68: "
         "1"},
        {{"--shift", "1,0", "--wrap"}, ""},
        {{"--flip", "h", "--rotate", "270", "--invert"}, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.args[0] + " " + row.args.back());
        std::vector<std::string> args = {"edit", "in.fnt", "out.fnt"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        RunResult run = Font(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err,
                  *row.warning == 0 ? "" : "glyphmill-font: warning: " + std::string(row.warning) + "\n");
    }
    // Wrapped round, the pixels of the last column come in at the first.
    ASSERT_EQ(Font({"edit", "in.fnt", "out.fnt", "--shift", "1,0", "--wrap"}).status, 0);
    const FontPixels wrapped = Decoded(ReadFileBytes("out.fnt"));
    EXPECT_TRUE(CellSet(wrapped, 65, 1, 1));
    EXPECT_TRUE(CellSet(wrapped, 68, 2, 1));
    EXPECT_EQ(wrapped.rows[0][0], 0xFF);
}

// --copy-from reads its font as convert reads it: a PSF from standard input
// by glyph number; a BDF of larger glyphs cut to the window that keeps the
// most of the codes copied (not of the whole font), with a warning of what
// it leaves out and of the codes that have no glyph there.
TEST_F(EditCommandTest, CopyFromPsfAndBdf)
{
    const FontPixels in = PatternFont(FontLayout::Wide8, 11);
    ASSERT_TRUE(WriteWholeFile("in.fnt", EncodeFontFile(FontLayout::Wide8, in)));
    ASSERT_TRUE(WriteWholeFile("font.psf", Psf1(false)));
    ASSERT_TRUE(WriteWholeFile("tall.bdf", TallBdf()));

    RunResult run = Font({"edit", "in.fnt", "out.fnt", "--copy-from", "-", "48-57:200"}, "", " <font.psf");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    FontPixels expected = in;
    for (int k = 0; k < 10; ++k)
        for (int y = 0; y < 8; ++y) expected.rows[200 + k][y] = Mirror(PsfRow(48 + k, y));
    EXPECT_EQ(Differing(Decoded(ReadFileBytes("out.fnt")), expected), "");

    run = Font({"edit", "in.fnt", "out.fnt", "--copy-from=tall.bdf", "65-90:97", "--invert", "--codes", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.err,
        "glyphmill-font: tall.bdf: warning: glyphs bigger than 8 x 8: the window at 0,3 leaves 1 set pixels "
        "of 1 glyphs outside it\n"
        "glyphmill-font: tall.bdf: warning: 11 of the codes 65-90 have no glyph and are copied empty\n");
    expected = in;
    for (int k = 0; k <= 25; ++k)
        for (int y = 0; y < 8; ++y)
            expected.rows[97 + k][y] = 65 + k < 80 ? Mirror(TallRow(65 + k, y + 3)) : 0;
    for (int y = 0; y < 8; ++y) expected.rows[1][y] = static_cast<uint8_t>(~in.rows[1][y]);
    EXPECT_EQ(Differing(Decoded(ReadFileBytes("out.fnt")), expected), "");
    // The glyphs are those that convert gives for those codes.
    ASSERT_EQ(Font({"convert", "tall.bdf", "converted.fnt", "--codes", "65-90"}).status, 0);
    const FontPixels converted = Decoded(ReadFileBytes("converted.fnt")),
                     edited = Decoded(ReadFileBytes("out.fnt"));
    for (int k = 0; k <= 25; ++k)
        for (int y = 0; y < 8; ++y) EXPECT_EQ(edited.rows[97 + k][y], converted.rows[65 + k][y]) << 65 + k;
}

// Every failure: status 2, one line (the usage lines after a mistake on the
// command line), the words of the user made printable, OUT as it was.
TEST_F(EditCommandTest, FailuresLeaveOutAsItWas)
{
    ASSERT_TRUE(
        WriteWholeFile("in.fnt", EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 2))));
    ASSERT_TRUE(WriteWholeFile("braille.psf", Psf1(true)));
    ASSERT_TRUE(WriteWholeFile("words.txt", "hello, world\n"));
    struct Case {
        std::vector<std::string> args;
        const char* message;
        bool usage;  // the usage lines follow
    };
    const Case cases[] = {
        {{"edit", "in.fnt"}, "edit takes IN and OUT", true},
        {{"edit", "in.fnt", "OUT.fnt", "--rotate", "45"}, "bad --rotate 45 (90, 180 or 270)", true},
        {{"edit", "in.fnt", "OUT.fnt", "--flip", "h\x1b[2J"}, "bad --flip h?[2J (h or v)", true},
        {{"edit", "in.fnt", "OUT.fnt", "--shift=9,0"},
         "bad --shift 9,0 (DX,DY: pixels right and down, each -8 to 8)",
         true},
        {{"edit", "in.fnt", "OUT.fnt", "--copy", "10-20:250"},
         "bad --copy 10-20:250: the codes it goes to run past 255",
         true},
        {{"edit", "in.fnt", "OUT.fnt", "--swap", "1-9:5"}, "bad --swap 1-9:5: the two ranges overlap", true},
        {{"edit", "in.fnt", "OUT.fnt", "--copy-from", "font.psf"},
         "--copy-from needs a FONT and FROM:TO",
         true},
        {{"edit", "in.fnt", "OUT.fnt", "--bold=2"}, "--bold takes no value", true},
        {{"convert", "in.fnt", "OUT.fnt", "--invert"},
         "--invert is an operation of edit, not of convert",
         true},
        {{"edit", "in.fnt", "OUT.fnt", "--rotat", "90"},
         "unknown option '--rotat'\nglyphmill-font: did you mean '--rotate'? 'glyphmill-font --help' lists "
         "the "
         "options",
         true},
        {{"edit", "in.fnt", "OUT.doc", "--bold"},
         "OUT.doc: no output format: name it with --to, or end OUT in .fnt, .txt, .bdf, .psf, .png or .hex",
         true},
        {{"edit", "in.fnt", "OUT.fnt", "--codes", "1,,2", "--bold"},
         "bad --codes 1,,2 (codes 0 to 255 and ranges such as 32-126, with commas between)",
         true},
        {{"edit", "in.fnt", "OUT.fnt", "--copy-from", "missing.bdf", "1:1"},
         "missing.bdf: unreadable: No such file or directory",
         false},
        {{"edit", "in.fnt", "OUT.fnt", "--copy-from", "\x1b]0;x\x07.bdf", "1:1"},
         "?]0;x?.bdf: unreadable: No such file or directory",
         false},
        {{"edit", "-", "OUT.fnt", "--copy-from", "-", "1:1"},
         "standard input: read only once: only one of IN, --fill and the fonts of --copy-from can be -",
         false},
        {{"edit", "in.fnt", "OUT.fnt", "--copy-from", "braille.psf", "65:65"},
         "braille.psf: PSF1: none of its glyphs stands for a character of the hp48 set (its characters run "
         "from "
         "U+2800 to U+28FF): --charset raw takes them by number",
         false},
        {{"edit", "in.fnt", "OUT.fnt", "--bold", "--copy-from", "words.txt", "65:65"},
         "words.txt: not a font (no format that this program or FreeType knows)",
         false},
        {{"edit", "words.txt", "OUT.fnt", "--bold"},
         "words.txt: not a font (no format that this program or FreeType knows)",
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.message);
        ASSERT_TRUE(WriteWholeFile("OUT.fnt", "earlier"));
        RunResult run = Font(row.args, "", " </dev/null");
        EXPECT_EQ(run.status, 2);
        std::string line = "glyphmill-font: " + std::string(row.message) + "\n";
        if (row.usage)
            EXPECT_EQ(run.err.rfind(line + "usage: glyphmill-font info FILE\n", 0), 0u) << run.err;
        else
            EXPECT_EQ(run.err, line);
        EXPECT_EQ(ReadFileBytes("OUT.fnt"), "earlier");
        EXPECT_NE(access("OUT.doc", F_OK), 0);
    }
}

// edit's help lists the parser's operations, each once, and no other.
TEST_F(EditCommandTest, TheHelpListsEveryOperation)
{
    RunResult help = Font({"edit", "--help"});
    ASSERT_EQ(help.status, 0);
    size_t start = help.out.find("\noperations:\n"), end = help.out.find("\noptions:\n");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos);
    std::vector<std::string> listed;
    for (size_t at = start + 1; (at = help.out.find("\n  --", at)) != std::string::npos && at < end; ++at)
        listed.push_back(help.out.substr(at + 3, help.out.find_first_of(" \n", at + 3) - at - 3));
    std::vector<std::string> parsed;
    for (size_t i = 0; GlyphOpName(i) != nullptr; ++i) parsed.push_back(GlyphOpName(i));
    EXPECT_EQ(listed, parsed);
}

}  // namespace
