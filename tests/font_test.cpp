// tests/font_test.cpp - the font table, the .fnt reader and the writer: bit
// orders of the three layouts, the bytes written, round trips, and files
// that cannot be read leaving the font as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "glyphmill/font/font.h"
#include "glyphmill/harness/child_process.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/platform/platform.h"
#include "glyphmill/test_files/test_files.h"

namespace {

// A file of the 8/2048 or 6/2048 layout. 4111 is 0x0100F, the size field in the header that
// EmptyFontWritesHeaderAndZeros spells out: after the five prolog digits come F, 0, 0, 1, 0, low
// digit first. Given outright, it is there even when pixels is empty, as in Narrow(8, "").
std::string Narrow(int width, const std::string& pixels)
{
    return GrobFileBytes(width, 2048, pixels, 4111);
}

std::string Zeros(size_t count)
{
    return std::string(count, '\0');
}

int SetCells(const Glyph& glyph)
{
    // Counts cells, not their values: a cell holding 7 adds one, like a cell holding 1.
    int count = 0;
    for (const auto& column : glyph.cells) {
        for (uint8_t cell : column) count += cell != 0;
    }
    return count;
}

// The tests compare this total with the number of cells they expect, which shows that no other
// glyph was touched without naming each one.
int SetCellsInFont()
{
    int count = 0;
    for (const Glyph& glyph : FontTable) count += SetCells(glyph);
    return count;
}

std::string Here()
{
    return PlatformCurrentDirectory();
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory comes first, because NewFont builds the default file name from the current
        // directory.
        MakeTempDirectory();
        NewFont();
    }
};

TEST_F(FontTest, ReverseNibbleBits)
{
    // Each half of the byte is mirrored in its own place and the halves are not swapped: in 0x12
    // the high 1 (0001) becomes 8 (1000) and the low 2 (0010) becomes 4 (0100), giving 0x84.
    const std::pair<int, int> cases[] = {
        {0x01, 0x08}, {0x12, 0x84}, {0x80, 0x10}, {0x3C, 0xC3},
        {0xA5, 0x5A}, {0x0F, 0x0F}, {0x00, 0x00}, {0xFF, 0xFF},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(ReverseNibbleBits(static_cast<uint8_t>(in)), out) << std::hex << in;
}

TEST_F(FontTest, NewFontEmptiesTheFontAndNamesItInTheCurrentDirectory)
{
    // One cell and one flag are set beforehand, so that the checks below see NewFont clear them
    // and not merely find them clear.
    FontTable[65].cells[2][3] = 1;
    ModifiedFlags[65] = 1;
    NewFont();
    EXPECT_EQ(SetCellsInFont(), 0);
    for (uint8_t flag : ModifiedFlags) EXPECT_EQ(flag, 0);
    std::string here = Here();
    // A path of 3 characters is the root, "C:\\", which already ends in a backslash; the names
    // built below by adding another one would then be wrong.
    ASSERT_NE(here.size(), 3u);
    EXPECT_EQ(FontFileName, here + "\\NOUVEAU.FNT");

    // The directory has a space in its name, so its DOS alias is what must turn up in the font's
    // file name.
    ASSERT_EQ(mkdir("Sub Dir", 0777), 0);
    ASSERT_EQ(PlatformChangeDirectory("SUBDIR~1"), 0);
    NewFont();
    EXPECT_EQ(FontFileName, here + "\\SUBDIR~1\\NOUVEAU.FNT");

    // At the root the name follows the path's own backslash, with no second one between them.
    ASSERT_EQ(PlatformChangeDirectory("\\"), 0);
    NewFont();
    EXPECT_EQ(FontFileName, "C:\\NOUVEAU.FNT");
}

TEST_F(FontTest, NewFontNameIsCutTo255Characters)
{
    // Directories of 8 characters each until the DOS path is nearly 255 long.
    std::string hostPath = ".";
    // Each round adds a backslash and 8 characters, 9 in all, and the loop stops when one more
    // would pass 255. hostPath grows from "." because changing the DOS directory leaves the host's
    // working directory where it was.
    while (Here().size() + 9 <= 255) {
        hostPath += "/ABCDEFGH";
        ASSERT_EQ(mkdir(hostPath.c_str(), 0777), 0);
        ASSERT_EQ(PlatformChangeDirectory("ABCDEFGH"), 0);
    }
    // The host still makes the next directory, so the refusal on the line after comes from the DOS
    // limit and not from a missing directory.
    EXPECT_NE(mkdir((hostPath + "/ABCDEFGH").c_str(), 0777), -1);
    EXPECT_EQ(PlatformChangeDirectory("ABCDEFGH"), 3) << "a current directory longer than 255 characters";
    std::string here = Here();
    NewFont();
    // The loop left a path of at least 247 characters, and "\\NOUVEAU.FNT" adds 12, so the uncut
    // name has at least 259 and must lose its end.
    EXPECT_EQ(FontFileName.size(), 255u);
    EXPECT_EQ(FontFileName, (here + "\\NOUVEAU.FNT").substr(0, 255));
}

TEST_F(FontTest, RestorePutsBackGlyphsFlagsNameAndOrigin)
{
    // The two cells lie in different glyphs, one of them the last corner of the last glyph, so a
    // copy that stops early shows.
    FontGlyphs kept{};
    kept.glyphs[65].cells[2][3] = 1;
    kept.glyphs[255].cells[7][7] = 1;
    uint8_t flags[256] = {};
    flags[65] = 1;
    flags[66] = 7;  // any non-zero flag counts
    // The flags come back as 0 or 1, whatever non-zero value was given: the 7 of character 66 is
    // read back as 1 below.
    FontRestore(kept, flags, "C:\\FONTES\\MAFONT~1.FNT", true);
    EXPECT_EQ(SetCellsInFont(), 2);
    EXPECT_EQ(FontTable[65].cells[2][3], 1);
    EXPECT_EQ(FontTable[255].cells[7][7], 1);
    EXPECT_EQ(ModifiedFlags[65], 1);
    EXPECT_EQ(ModifiedFlags[66], 1);
    EXPECT_EQ(ModifiedFlags[67], 0);
    EXPECT_EQ(FontFileName, "C:\\FONTES\\MAFONT~1.FNT");
    EXPECT_TRUE(FontLoadedFromFile());

    // The name has 3 + 300 = 303 characters and is cut to 255. The empty glyphs must also wipe the
    // two cells of the first restore, and false must take back the loaded mark.
    FontRestore(FontGlyphs{}, flags, "C:\\" + std::string(300, 'A'), false);
    EXPECT_EQ(SetCellsInFont(), 0);
    EXPECT_EQ(FontFileName.size(), 255u);
    EXPECT_FALSE(FontLoadedFromFile());
}

// In the 8/2048 and 6/2048 layouts a stored byte is one row; bit 0 is
// column 1.
TEST_F(FontTest, NarrowLayoutsBitOrder)
{
    struct Case {
        uint8_t stored;
        std::set<int> columns;
    };
    const Case cases[] = {
        {0x01, {1}},          {0x80, {8}},    {0x0F, {1, 2, 3, 4}},
        {0x3C, {3, 4, 5, 6}}, {0x81, {1, 8}}, {0x55, {1, 3, 5, 7}},
    };
    // Character 65, row 3 is byte 8 * 65 + 3 - 1 = 522 of the pixels. With 0x3C there, bits 2 to 5
    // are set and columns 3 to 6 must show.
    constexpr int Code = 65, Row = 3;
    // The width changes nothing here: 0x80 sets column 8 in the 6-wide layout as well.
    for (int width : {8, 6}) {
        for (const Case& row : cases) {
            SCOPED_TRACE("width " + std::to_string(width) + ", byte " + std::to_string(row.stored));
            std::string pixels = Zeros(2048);
            pixels[8 * Code + Row - 1] = static_cast<char>(row.stored);
            WriteFileBytes("a.fnt", Narrow(width, pixels));
            ASSERT_EQ(LoadFontFile("A.FNT"), LoadResult::Loaded);
            for (int x = 1; x <= 8; ++x) {
                EXPECT_EQ(FontTable[Code].cells[x - 1][Row - 1], row.columns.count(x) ? 1 : 0)
                    << "column " << x;
            }
            // All other bytes are zero, so the whole font holds just the bits of this one row.
            EXPECT_EQ(SetCellsInFont(), static_cast<int>(row.columns.size()));
        }
    }
}

TEST_F(FontTest, NarrowLayoutsCharacterRows)
{
    // Row y of character c is the byte at 18 + 8c + (y - 1).
    std::string pixels = Zeros(2048);
    // Gives every character a single cell, in column 1 of a row that moves with the code:
    // character 10 gets byte 82, its third row. A reader that mixes up characters or rows puts the
    // cell elsewhere.
    for (int c = 0; c < 256; ++c) pixels[8 * c + c % 8] = 0x01;
    WriteFileBytes("a.fnt", Narrow(8, pixels));
    ASSERT_EQ(LoadFontFile("A.FNT"), LoadResult::Loaded);
    for (int c = 0; c < 256; ++c) {
        ASSERT_EQ(FontTable[c].cells[0][c % 8], 1) << c;
        ASSERT_EQ(SetCells(FontTable[c]), 1) << c;
    }
}

TEST_F(FontTest, SixWideLayoutShowsPaddingBitsInColumns7And8)
{
    // 0xC0 is bits 6 and 7 alone, so each glyph shows columns 7 and 8 in all 8 rows, 16 cells, and
    // nothing in the six columns before them.
    WriteFileBytes("a.fnt", Narrow(6, std::string(2048, '\xC0')));
    ASSERT_EQ(LoadFontFile("A.FNT"), LoadResult::Loaded);
    for (const Glyph& glyph : FontTable) {
        for (int y = 0; y < 8; ++y) {
            ASSERT_EQ(glyph.cells[6][y], 1);
            ASSERT_EQ(glyph.cells[7][y], 1);
        }
        ASSERT_EQ(SetCells(glyph), 16);
    }
}

// The 192/64 layout: 32 glyph columns by 8 glyph rows of 6x8 pixels, codes
// running down the columns.
TEST_F(FontTest, WideLayoutOffsets)
{
    struct Case {
        int offset, bit;
        int code, column, row;
    };
    // A pixel row is 192 / 8 = 24 bytes, and a row of glyphs is 8 of these, 192 bytes. So offset
    // 42 is row 2 of character 0 and offset 210 is character 1. Offset 20, bit 2 is pixel 2 * 8 +
    // 2 = 18 of its row: glyph column 18 / 6 = 3, hence code 3 * 8 = 24, column 1.
    const Case cases[] = {
        {18, 0, 0, 1, 1},          {18, 5, 0, 6, 1},   {18, 6, 8, 1, 1},  {18, 7, 8, 2, 1},
        {19, 0, 8, 3, 1},          {19, 3, 8, 6, 1},   {19, 4, 16, 1, 1}, {19, 7, 16, 4, 1},
        {20, 0, 16, 5, 1},         {20, 1, 16, 6, 1},  {20, 2, 24, 1, 1}, {20, 7, 24, 6, 1},
        {39, 0, 224, 1, 1},        {41, 7, 248, 6, 1}, {42, 0, 0, 1, 2},  {210, 0, 1, 1, 1},
        {18 + 1535, 7, 255, 6, 8},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE("offset " + std::to_string(row.offset) + " bit " + std::to_string(row.bit));
        std::string file = GrobFileBytes(192, 64, Zeros(1536));
        // One bit in the whole file must become one cell in the whole font, at the place the case
        // names.
        file[row.offset] = static_cast<char>(1 << row.bit);
        WriteFileBytes("w.fnt", file);
        ASSERT_EQ(LoadFontFile("W.FNT"), LoadResult::Loaded);
        EXPECT_EQ(FontTable[row.code].cells[row.column - 1][row.row - 1], 1);
        EXPECT_EQ(SetCellsInFont(), 1);
    }
}

TEST_F(FontTest, WideLayoutLeavesColumns7And8Clear)
{
    // Every cell is set beforehand, so columns 7 and 8 come out clear only if the load clears
    // them; the file has no bits for them.
    for (Glyph& glyph : FontTable) std::memset(&glyph, 1, sizeof glyph);
    WriteFileBytes("w.fnt", GrobFileBytes(192, 64, std::string(1536, '\xFF')));
    ASSERT_EQ(LoadFontFile("W.FNT"), LoadResult::Loaded);
    for (const Glyph& glyph : FontTable) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 6; ++x) ASSERT_EQ(glyph.cells[x][y], 1);
            ASSERT_EQ(glyph.cells[6][y], 0);
            ASSERT_EQ(glyph.cells[7][y], 0);
        }
    }
}

TEST_F(FontTest, OnlyTheWidthDecides)
{
    std::string pixels = Zeros(2048);
    pixels[0] = 0x01;
    std::string garbled = Narrow(8, pixels);
    // 13 bytes are the 8 of the text and 5 more, the ten hex digits of prolog and size. The height
    // and the width behind them stay as they were.
    garbled.replace(0, 13, 13, 'X');  // header text, prolog and size field
    struct Case {
        const char* what;
        std::string file;
    };
    // In 0x01008 the low three digits, 008, make the width, and the 1 above them is left out. The
    // height is not used either: the case with 1024 still loads the 2048 rows that are there.
    const Case cases[] = {
        {"width field 01008h reads as 8", GrobFileBytes(0x01008, 2048, pixels)},
        {"height field 1024 with 2048 rows", GrobFileBytes(8, 1024, pixels)},
        {"bytes after the pixel data", Narrow(8, pixels) + "trailing bytes"},
        {"two megabytes after the pixel data", Narrow(8, pixels) + std::string(2 << 20, '\x33')},
        {"wrong header text, prolog and size", garbled},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Each case starts from an empty font with one flag set, so neither the cell nor the
        // cleared flag can be left over from the case before.
        NewFont();
        ModifiedFlags[9] = 1;
        WriteFileBytes("a.fnt", row.file);
        ASSERT_EQ(LoadFontFile("A.FNT"), LoadResult::Loaded);
        EXPECT_EQ(FontTable[0].cells[0][0], 1);
        EXPECT_EQ(SetCellsInFont(), 1);
        EXPECT_EQ(ModifiedFlags[9], 0);
    }
}

// Every result but Loaded leaves the font exactly as it was.
class FontUntouchedTest : public FontTest {
protected:
    void SetUp() override
    {
        // The base goes first: it calls NewFont, which would wipe the pattern set below.
        FontTest::SetUp();
        for (int c = 0; c < 256; ++c) {
            for (int x = 0; x < 8; ++x) {
                // The pattern differs from one character, column and row to the next, so a partial
                // load or a shifted copy changes some byte.
                for (int y = 0; y < 8; ++y) FontTable[c].cells[x][y] = (c + x * 3 + y) % 5 == 0;
            }
            ModifiedFlags[c] = c % 3 == 0;
        }
        // A name other than the default, so that a failed load which had already called NewFont
        // would be noticed.
        FontFileName = "C:\\FONTS\\KEEP.FNT";
        // Taken last, once glyphs and flags have their patterns; ExpectUntouched compares byte for
        // byte with these copies.
        std::memcpy(savedTable, FontTable, sizeof FontTable);
        std::memcpy(savedFlags, ModifiedFlags, sizeof ModifiedFlags);
    }
    void ExpectUntouched()
    {
        EXPECT_EQ(std::memcmp(savedTable, FontTable, sizeof FontTable), 0) << "FontTable changed";
        EXPECT_EQ(std::memcmp(savedFlags, ModifiedFlags, sizeof ModifiedFlags), 0) << "ModifiedFlags changed";
        EXPECT_EQ(FontFileName, "C:\\FONTS\\KEEP.FNT");
    }
    Glyph savedTable[256];
    uint8_t savedFlags[256];
};

TEST_F(FontUntouchedTest, ShortFilesAndUnknownWidths)
{
    std::string full8 = Narrow(8, std::string(2048, '\x55'));
    std::string full6 = Narrow(6, std::string(2048, '\x55'));
    std::string full192 = GrobFileBytes(192, 64, std::string(1536, '\x55'));
    std::string pixels = std::string(2048, '\x55');
    struct Case {
        const char* what;
        std::string file;
        LoadResult result;
    };
    // A whole narrow file is 18 + 2048 = 2066 bytes and a wide one 18 + 1536 = 1554, so 2065 and
    // 1553 are one byte short. The width is judged before the length: width 5 with no pixels at
    // all is UnknownWidth, while width 8 with no pixels is Unreadable.
    const Case cases[] = {
        {"empty file", "", LoadResult::Unreadable},
        {"17 bytes", full8.substr(0, 17), LoadResult::Unreadable},
        {"8/2048, header only", full8.substr(0, 18), LoadResult::Unreadable},
        {"8/2048, one character", full8.substr(0, 26), LoadResult::Unreadable},
        {"8/2048, one byte short", full8.substr(0, 2065), LoadResult::Unreadable},
        {"8/2048, 1024 rows", GrobFileBytes(8, 1024, pixels.substr(0, 1024)), LoadResult::Unreadable},
        {"6/2048, header only", full6.substr(0, 18), LoadResult::Unreadable},
        {"6/2048, one byte short", full6.substr(0, 2065), LoadResult::Unreadable},
        {"192/64, header only", full192.substr(0, 18), LoadResult::Unreadable},
        {"192/64, one group", full192.substr(0, 21), LoadResult::Unreadable},
        {"192/64, one byte short", full192.substr(0, 1553), LoadResult::Unreadable},
        {"width 5", GrobFileBytes(5, 2048, pixels), LoadResult::UnknownWidth},
        {"width 0", GrobFileBytes(0, 2048, pixels), LoadResult::UnknownWidth},
        {"width 16", GrobFileBytes(16, 2048, pixels), LoadResult::UnknownWidth},
        {"width 4095", GrobFileBytes(0xFFF, 2048, pixels), LoadResult::UnknownWidth},
        {"width 5, header only", GrobFileBytes(5, 2048, ""), LoadResult::UnknownWidth},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        WriteFileBytes("a.fnt", row.file);
        EXPECT_EQ(LoadFontFile("A.FNT"), row.result);
        ExpectUntouched();
    }
}

TEST_F(FontUntouchedTest, FilesThatCannotBeOpened)
{
    ASSERT_EQ(mkdir("dir.fnt", 0777), 0);
    WriteFileBytes("a.fnt", Narrow(8, Zeros(2048)));
    // In turn a missing file, a missing directory, a directory in place of a file, a name with two
    // dots and an empty name.
    for (const char* name : {"MISSING.FNT", "NODIR\\A.FNT", "DIR.FNT", "A.B.FNT", ""}) {
        EXPECT_EQ(LoadFontFile(name), LoadResult::CannotOpen) << name;
        ExpectUntouched();
    }
    // The open asks for write access as well: a read-only file is not opened.
    TestFilesRefuseWriting(true);
    // The file itself is a good font, so the refused write access is the one thing that can stop
    // this load.
    EXPECT_EQ(LoadFontFile("A.FNT"), LoadResult::CannotOpen);
    ExpectUntouched();
}

TEST_F(FontUntouchedTest, SuccessfulLoadReplacesEverything)
{
    // A font with no pixel set: each cell and flag of the pattern must go, not just those that the
    // new file would set.
    WriteFileBytes("a.fnt", Narrow(8, Zeros(2048)));
    ASSERT_EQ(LoadFontFile("A.FNT"), LoadResult::Loaded);
    EXPECT_EQ(SetCellsInFont(), 0);
    for (uint8_t flag : ModifiedFlags) ASSERT_EQ(flag, 0);
    EXPECT_EQ(FontFileName, Here() + "\\NOUVEAU.FNT") << "the reader leaves the default name";
}

// --- The calculator's text transfer form ---

// The GROB as hex digits, one a nibble, low half of each byte first.
std::string HexDigits(const std::string& bytes)
{
    // 0x1E gives "E1". The casts below matter where char is signed: 0xF0 would otherwise be -16,
    // and shifting it right by 4 would index the digits at -1.
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        text += digits[static_cast<uint8_t>(c) & 0xF];
        text += digits[static_cast<uint8_t>(c) >> 4];
    }
    return text;
}

std::string Lower(std::string text)
{
    // 'A' is 65 and 'a' is 97, hence the 32; the digits 0 to 9 pass unchanged.
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c);
    return text;
}

// Wraps text into lines of this many characters, each ended by eol.
std::string Wrapped(const std::string& text, size_t perLine, const std::string& eol)
{
    std::string out;
    // The last line may be shorter and still gets its eol: the 3072 digits of the wide font at 7 a
    // line make 438 full lines and one of 6.
    for (size_t i = 0; i < text.size(); i += perLine) out += text.substr(i, perLine) + eol;
    return out;
}

// The text form loads into exactly the glyphs of the binary file of the same
// pixels, whatever the header line, line ends and wrapping.
TEST_F(FontTest, TextTransferFormLoadsAsTheBinaryLayouts)
{
    std::string pixels8 = Zeros(2048), pixels192 = Zeros(1536);
    // The multipliers are odd, so the bytes run through all 256 values before they repeat, and
    // swapped halves or a lost digit cannot go unnoticed.
    for (size_t i = 0; i < pixels8.size(); ++i) pixels8[i] = static_cast<char>((i * 37 + 11) % 256);
    for (size_t i = 0; i < pixels192.size(); ++i) pixels192[i] = static_cast<char>((i * 53 + 7) % 256);
    struct Case {
        const char* what;
        std::string binary;
        std::string text;
    };
    const Case cases[] = {
        {"8 2048, LF, 64 a line", Narrow(8, pixels8),
         "%%HP: T(3)A(R)F(.);\nGROB 8 2048\n" + Wrapped(HexDigits(pixels8), 64, "\n")},
        {"6 2048, CRLF, one line", Narrow(6, pixels8),
         "%%HP: T(1)A(D)F(,);\r\nGROB 6 2048 " + HexDigits(pixels8) + "\r\n"},
        {"192 64, CR, no header", GrobFileBytes(192, 64, pixels192),
         "GROB 192 64\r" + Wrapped(HexDigits(pixels192), 7, "\r")},
        {"lower-case digits", Narrow(8, pixels8), "GROB 8 2048 " + Lower(HexDigits(pixels8))},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        WriteFileBytes("bin.fnt", row.binary);
        // The binary file sets the standard: its glyphs are kept in expected, and the text form
        // has to give the same ones.
        ASSERT_EQ(LoadFontFile("BIN.FNT"), LoadResult::Loaded);
        Glyph expected[256];
        std::memcpy(expected, FontTable, sizeof FontTable);
        // Empties the font between the two loads; otherwise a text load that did nothing would
        // still match expected.
        NewFont();
        WriteFileBytes("text.fnt", row.text);
        ModifiedFlags[3] = 1;
        ASSERT_EQ(LoadFontFile("TEXT.FNT"), LoadResult::Loaded);
        EXPECT_EQ(std::memcmp(expected, FontTable, sizeof FontTable), 0);
        EXPECT_EQ(ModifiedFlags[3], 0);
        EXPECT_EQ(FontFileName, Here() + "\\NOUVEAU.FNT");
    }
}

// Text that is no font GROB keeps the binary reading's verdict, and the font
// stays as it was.
TEST_F(FontUntouchedTest, TextFormThatIsNoFontKeepsTheBinaryVerdict)
{
    // 4096 digits, two for each of the 2048 bytes.
    std::string digits = HexDigits(Zeros(2048));
    struct Case {
        const char* what;
        std::string text;
        LoadResult result;
    };
    // The verdict comes from reading the text as a binary header, with the width in the high half
    // of byte 15 and in byte 16. After "GROB 8 2048 " these are two '0' characters, 0x30 each,
    // which read low digit first as 0x303, or 771: no known width. "GROB 8 204" has 10 bytes and
    // does not reach that far, so it is Unreadable. In the second case the "G" brings the count
    // back to 4096, leaving the bad digit as the only fault.
    const Case cases[] = {
        {"one digit short", "GROB 8 2048 " + digits.substr(1), LoadResult::UnknownWidth},
        {"a bad digit", "GROB 8 2048 " + digits.substr(1) + "G", LoadResult::UnknownWidth},
        {"GROB 16 16", "%%HP: T(3)A(R)F(.);\nGROB 16 16 " + digits.substr(0, 64), LoadResult::UnknownWidth},
        {"GROB 8 1024", "GROB 8 1024 " + digits.substr(0, 2048), LoadResult::UnknownWidth},
        {"text after the data", "GROB 8 2048 " + digits + " 1234", LoadResult::UnknownWidth},
        {"header line only: its bytes 15 and 16 read as a width", "%%HP: T(3)A(R)F(.);",
         LoadResult::UnknownWidth},
        {"shorter than a binary header", "GROB 8 204", LoadResult::Unreadable},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        WriteFileBytes("a.fnt", row.text);
        EXPECT_EQ(LoadFontFile("A.FNT"), row.result);
        ExpectUntouched();
    }
}

// --- Writer ---

TEST_F(FontTest, EmptyFontWritesHeaderAndZeros)
{
    ASSERT_EQ(SaveFontFile("EMPTY"), SaveResult::Saved);
    std::string file = ReadFileBytes("EMPTY.fnt");
    ASSERT_EQ(file.size(), 2066u);
    // The length is given because the header contains zero bytes, at the first of which a plain
    // literal would end.
    const std::string header("HPHP48-R\x1E\x2B\xF0\x00\x01\x00\x08\x80\x00\x00", 18);
    EXPECT_EQ(file.substr(0, 18), header);
    EXPECT_EQ(file.substr(0, 18), Narrow(8, "")) << "the header as the reader's format has it";
    EXPECT_EQ(file.substr(18), Zeros(2048));
}

TEST_F(FontTest, SingleCellCharacters)
{
    struct Case {
        int code, column, row;
        int offset;
        uint8_t byte;
    };
    // The offset is 18 + 8 * code + row - 1 and the byte is 1 shifted left by column - 1.
    // Character 7, column 3, row 5 is thus byte 18 + 56 + 4 = 78 with value 0x04.
    const Case cases[] = {
        {0, 1, 1, 18, 0x01},
        {0, 8, 8, 25, 0x80},
        {65, 1, 1, 18 + 520, 0x01},
        {65, 8, 8, 18 + 527, 0x80},
        {7, 3, 5, 18 + 56 + 4, 0x04},
        {255, 8, 8, 2065, 0x80},
        {128, 7, 2, 18 + 1024 + 1, 0x40},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE("character " + std::to_string(row.code));
        NewFont();
        FontTable[row.code].cells[row.column - 1][row.row - 1] = 1;
        ASSERT_EQ(SaveFontFile("ONE"), SaveResult::Saved);
        // The whole file is compared, so a stray bit in another character fails the case as well.
        std::string expected = Narrow(8, Zeros(2048));
        expected[row.offset] = static_cast<char>(row.byte);
        EXPECT_EQ(ReadFileBytes("ONE.fnt"), expected);
    }
}

TEST_F(FontTest, AnyNonZeroCellIsWrittenAsSet)
{
    // Columns 1 and 2 of the first row must give bits 0 and 1, 0x03. A writer that put the cell's
    // value into the byte, instead of asking whether it is zero, would set further bits.
    FontTable[1].cells[0][0] = 7;
    FontTable[1].cells[1][0] = 0xFF;
    ASSERT_EQ(SaveFontFile("NONZERO"), SaveResult::Saved);
    EXPECT_EQ(static_cast<uint8_t>(ReadFileBytes("NONZERO.fnt")[18 + 8]), 0x03);
}

TEST_F(FontTest, SaveAndLoadRoundTrip)
{
    // A fixed seed gives the same font on every run; the unsigned arithmetic wraps without harm.
    // About a third of the cells get a value from 1 to 4.
    uint32_t seed = 12345;
    for (Glyph& glyph : FontTable) {
        for (auto& column : glyph.cells) {
            for (uint8_t& cell : column) {
                seed = seed * 1103515245u + 12345u;
                cell = (seed >> 16) % 3 == 0 ? static_cast<uint8_t>(1 + (seed >> 20) % 4) : 0;
            }
        }
    }
    Glyph saved[256];
    std::memcpy(saved, FontTable, sizeof saved);
    for (int c = 0; c < 256; c += 7) ModifiedFlags[c] = 1;
    std::string name = FontFileName;

    ASSERT_EQ(SaveFontFile("ROUND"), SaveResult::Saved);
    EXPECT_EQ(std::memcmp(saved, FontTable, sizeof saved), 0) << "the writer changes nothing in memory";
    EXPECT_EQ(ModifiedFlags[7], 1);
    EXPECT_EQ(FontFileName, name);

    // Clears the font and its flags, so what is compared below can come from the file alone.
    NewFont();
    ASSERT_EQ(LoadFontFile("ROUND.FNT"), LoadResult::Loaded);
    for (int c = 0; c < 256; ++c) {
        ASSERT_EQ(ModifiedFlags[c], 0);
        // The file keeps one bit a cell, so a cell saved as 3 comes back as 1: the round trip
        // keeps which cells are set, not their values.
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y)
                ASSERT_EQ(FontTable[c].cells[x][y], saved[c].cells[x][y] != 0 ? 1 : 0);
        }
    }
}

TEST_F(FontTest, OtherLayoutsAreWrittenAs8Wide)
{
    // 0xC1 has bits 0, 6 and 7. The 6-wide reader keeps the two padding bits as columns 7 and 8,
    // so the same bytes come out again at width 8.
    WriteFileBytes("six.fnt", Narrow(6, std::string(2048, '\xC1')));
    ASSERT_EQ(LoadFontFile("SIX.FNT"), LoadResult::Loaded);
    ASSERT_EQ(SaveFontFile("EIGHT"), SaveResult::Saved);
    EXPECT_EQ(ReadFileBytes("EIGHT.fnt"), Narrow(8, std::string(2048, '\xC1')));

    WriteFileBytes("wide.fnt", GrobFileBytes(192, 64, std::string(1536, '\xFF')));
    ASSERT_EQ(LoadFontFile("WIDE.FNT"), LoadResult::Loaded);
    ASSERT_EQ(SaveFontFile("EIGHT"), SaveResult::Saved);
    // The wide layout has six columns a glyph, so a full one is written as 0x3F, bits 0 to 5.
    EXPECT_EQ(ReadFileBytes("EIGHT.fnt"), Narrow(8, std::string(2048, '\x3F')));
}

TEST_F(FontTest, SaveNames)
{
    MakeTempDirectory();  // for the absolute name
    FontTable[0].cells[0][0] = 1;
    std::string expected = Narrow(8, std::string("\x01", 1) + Zeros(2047));
    ASSERT_EQ(mkdir("Sub Dir", 0777), 0);
    // Gives the alias MY_COO~1.FNT a file to stand for; the save must replace that file and keep
    // its long name.
    WriteFileBytes("my_cool_font.fnt", "earlier");
    struct Case {
        const char* what;
        std::string name;
        std::string hostPath;
    };
    // The names carry no extension, as the writer adds ".fnt" itself. "LONGFILENAME" is 12
    // characters and loses the last 4.
    const Case cases[] = {
        {"relative", "A", "A.fnt"},
        {"into a directory by its alias", "SUBDIR~1\\B", "Sub Dir/B.fnt"},
        {"absolute", Here() + "\\C", "C.fnt"},
        {"over the file that an alias names", "MY_COO~1", "my_cool_font.fnt"},
        {"base cut to 8 characters", "LONGFILENAME", "LONGFILE.fnt"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(SaveFontFile(row.name), SaveResult::Saved) << row.what;
        EXPECT_EQ(ReadFileBytes(row.hostPath), expected) << row.what;
    }
    // The list is compared in full, so a leftover would show. B.fnt is missing from it because it
    // lies inside SUBDIR~1.
    EXPECT_EQ(SearchedNames(), (std::vector<std::string>{".", "..", "A.FNT", "C.FNT", "LONGFILE.FNT",
                                                         "MY_COO~1.FNT", "SUBDIR~1"}))
        << "no temporary file is left";
}

TEST_F(FontTest, SaveReplacesAnEarlierFile)
{
    // 5000 bytes are more than the 2066 of a font, so an old tail left behind the new contents
    // would show.
    WriteFileBytes("A.fnt", std::string(5000, 'x'));
    ASSERT_EQ(SaveFontFile("A"), SaveResult::Saved);
    EXPECT_EQ(ReadFileBytes("A.fnt"), Narrow(8, Zeros(2048)));
}

// A save that fails leaves the earlier file byte for byte and no new file.
TEST_F(FontTest, FailedSaveKeepsTheEarlierFile)
{
    const std::string earlier = "an earlier font file";
    struct Case {
        const char* what;
        std::string name;
        long diskRoom;  // -1: no full disk
        bool noWriteAccess;
    };
    // The amounts of room stop a write of 2066 bytes at different points: before the first byte,
    // inside the 18 header bytes, right behind them, among the glyphs, and one byte before the
    // end.
    const Case cases[] = {
        {"target directory missing", "NODIR\\A", -1, false},
        {"parent is a file", "A.fnt\\A", -1, false},
        {"name with its extension", "A.FNT", -1, false},
        {"empty name", "", -1, false},
        {"no write access", "A", -1, true},
        {"disk full at once", "A", 0, false},
        {"disk full in the header", "A", 10, false},
        {"disk full after the header", "A", 18, false},
        {"disk full in the glyphs", "A", 1000, false},
        {"disk full one byte short", "A", 2065, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // A fresh directory for each case, so the list of names below shows what this save alone
        // left.
        MakeTempDirectory();
        NewFont();
        FontTable[3].cells[1][1] = 1;
        ModifiedFlags[3] = 1;
        std::string name = FontFileName;
        WriteFileBytes("A.fnt", earlier);
        // Both limits are set for every case, and -1 and false lift them, so none carries over
        // from the case before.
        TestFilesSetDiskRoom(row.diskRoom);
        TestFilesRefuseWriting(row.noWriteAccess);
        EXPECT_EQ(SaveFontFile(row.name), SaveResult::Failed);
        DosReset();
        EXPECT_EQ(ReadFileBytes("A.fnt"), earlier);
        EXPECT_EQ(SearchedNames(), (std::vector<std::string>{".", "..", "A.FNT"})) << "nothing else is left";
        EXPECT_EQ(ModifiedFlags[3], 1);
        EXPECT_EQ(FontTable[3].cells[1][1], 1);
        EXPECT_EQ(FontFileName, name);
    }
}

TEST_F(FontTest, SaveWithExactlyEnoughRoom)
{
    // 18 + 2048 bytes and not one more: a save that needed room for anything besides the font
    // itself would fail here.
    TestFilesSetDiskRoom(2066);
    EXPECT_EQ(SaveFontFile("A"), SaveResult::Saved);
    EXPECT_EQ(ReadFileBytes("A.fnt").size(), 2066u);
}

// A directory that the user may not write: no file can be made beside the
// target, so a file the user may write is written in place, and is whole
// again after a save that fails.
TEST_F(FontTest, SaveIntoADirectoryWithoutWritePermission)
{
    // The permission bits below mean something only for an ordinary user, since the host lets root
    // write in spite of them.
    RunAsOrdinaryUser([] {
        ASSERT_EQ(mkdir("locked", 0777), 0);
        WriteFileBytes("locked/A.fnt", "earlier");
        WriteFileBytes("locked/B.fnt", "earlier");
        ASSERT_EQ(chmod("locked/A.fnt", 0640), 0);
        ASSERT_EQ(chmod("locked/B.fnt", 0444), 0);
        // Locked last: with 0555 the files above could no longer be made.
        ASSERT_EQ(chmod("locked", 0555), 0);

        EXPECT_EQ(SaveFontFile("LOCKED\\B"), SaveResult::Failed) << "a file the user may not write";
        EXPECT_EQ(ReadFileBytes("locked/B.fnt"), "earlier");
        EXPECT_EQ(SaveFontFile("LOCKED\\C"), SaveResult::Failed) << "a new file";

        // Writing over the 7 bytes of "earlier" takes no room, so a write of 2066 bytes from the
        // start is cut at 7 + 1000 = 1007. The old contents are overwritten by then and have to be
        // put back, which needs no room either.
        TestFilesSetDiskRoom(1000);
        EXPECT_EQ(SaveFontFile("LOCKED\\A"), SaveResult::Failed);
        TestFilesSetDiskRoom(-1);
        DosReset();
        EXPECT_EQ(ReadFileBytes("locked/A.fnt"), "earlier") << "the earlier contents are put back";

        EXPECT_EQ(SaveFontFile("LOCKED\\A"), SaveResult::Saved);
        EXPECT_EQ(ReadFileBytes("locked/A.fnt"), Narrow(8, Zeros(2048)));
        struct stat info;
        ASSERT_EQ(stat("locked/A.fnt", &info), 0);
        // The mask drops the file type and keeps the permission bits, which must still be those
        // set above after the contents were replaced.
        EXPECT_EQ(info.st_mode & 07777, 0640u);

        std::vector<std::string> names;
        PlatformFindEntry entry;
        // Lists the locked directory itself, where a temporary file or a kept copy would turn up
        // beside the two fonts.
        for (bool more = PlatformFindFirst("LOCKED\\*.*", 0x3F, entry); more; more = PlatformFindNext(entry))
            names.push_back(entry.name);
        EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.FNT", "B.FNT"})) << "nothing else is left";
        // While the directory lacks write permission, its owner cannot remove the files in it.
        chmod("locked", 0777);
    });
}

}  // namespace

// A save reaches the disk as one write() of the whole 2066 bytes, flushed
// before the file is closed: written in place, a process killed at any
// moment leaves the earlier file or the new one, never a mix of both.
TEST_F(FontTest, ASaveIsOneWriteOfTheWholeFileFlushedBeforeClose)
{
    FontTable[200].cells[2][4] = 1;  // column 3 of row 5: bit 2
    std::string expected = Narrow(8, Zeros(2048));
    // Row 5 of character 200 is byte 18 + 1600 + 4 = 1622.
    expected[18 + 8 * 200 + 4] = 0x04;
    RunAsOrdinaryUser([&] {
        ASSERT_EQ(mkdir("locked", 0777), 0);
        // Longer than a font: the cut to 2066 bytes comes after the write.
        WriteFileBytes("locked/A.fnt", std::string(5000, 'x'));
        ASSERT_EQ(chmod("locked", 0555), 0);
        struct {
            const char* what;
            const char* name;
            // The two ways a save can go: B into a directory where a new file can be made, A into
            // the locked one, where the existing file has to be written over.
            const char* file;
        } cases[] = {{"beside and renamed", "B", "B.fnt"}, {"in place", "LOCKED\\A", "locked/A.fnt"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Taking the counts clears them, so those taken after the save belong to it alone.
            TestFilesTakeCalls();
            ASSERT_EQ(SaveFontFile(c.name), SaveResult::Saved);
            TestFileCalls calls = TestFilesTakeCalls();
            EXPECT_EQ(calls.writes, 1);
            EXPECT_EQ(calls.bytesWritten, 2066);
            // The number is left open, because the way in place may flush again after cutting the
            // old 5000 bytes down.
            EXPECT_GE(calls.flushes, 1);
            // A cut counts like a write here: a file shortened after its last flush and then
            // closed would be counted too.
            EXPECT_EQ(calls.closedUnflushed, 0);
            EXPECT_EQ(ReadFileBytes(c.file), expected);
        }
        chmod("locked", 0777);
    });
}
