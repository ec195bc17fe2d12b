// tests/glyph_ops_test.cpp - the operations on many glyphs at once, in memory: each
// operation on a few glyphs against cells written out by hand, chains, the
// copies of ranges that overlap, the codes an edit works on, round trips
// that give the font back byte for byte, and the parser of their words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "glyphmill/formats/glyph_ops.h"
#include "glyphmill/formats/hp48.h"

namespace {

// A glyph as its 8 rows of 8 characters, top row first: '#' set, '.' clear.
using Picture = const char*;

// Turns 64 characters into a glyph. The cells are indexed column first, cells[x][y], while the
// picture runs row by row, so character y * 8 + x lands in cells[x][y]: the '#' of Edges at index
// 27 is row 3, column 3.
Glyph FromPicture(Picture rows)
{
    Glyph glyph{};
    // The rows of a picture are string literals joined by the compiler, so a row with a character
    // missing still compiles. Without this check the loop below would read past the end of a short
    // picture or misplace each row after the faulty one.
    if (std::strlen(rows) != 64) {
        // ADD_FAILURE marks the test as failed but does not stop it, so a blank glyph is returned
        // to let the caller go on.
        ADD_FAILURE() << "a picture of " << std::strlen(rows) << " characters: " << rows;
        return glyph;
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) glyph.cells[x][y] = rows[y * 8 + x] == '#';
    return glyph;
}

// Writes a glyph out as eight lines, so that two glyphs compare as strings and a failed EXPECT_EQ
// prints both as pictures.
std::string ToText(const Glyph& glyph)
{
    std::string text;
    for (int y = 0; y < 8; ++y) {
        // A cell holding anything but 0 or 1 becomes '?', which no expected picture contains. That
        // is how the comparisons catch an operation that leaves some other non-zero value behind.
        for (int x = 0; x < 8; ++x) text += glyph.cells[x][y] == 0 ? '.' : glyph.cells[x][y] == 1 ? '#' : '?';
        text += '\n';
    }
    return text;
}

// Sends the expected picture through the same conversion as the result, which gives both sides the
// same line breaks and puts the length check on the expected picture too.
std::string ToText(Picture rows)
{
    return ToText(FromPicture(rows));
}

const Picture Empty =
    "........"
    "........"
    "........"
    "........"
    "........"
    "........"
    "........"
    "........";
const Picture Full =
    "########"
    "########"
    "########"
    "########"
    "########"
    "########"
    "########"
    "########";
// An F in the top-left corner: no symmetry, nothing at an edge but the top and left.
const Picture Corner =
    "###....."
    "#......."
    "##......"
    "#......."
    "........"
    "........"
    "........"
    "........";
// Pixels on three corners and one inside.
const Picture Edges =
    ".......#"
    "........"
    "........"
    "...#...."
    "........"
    "........"
    "........"
    "#......#";

// Parses the words of a single operation and returns it; a --wrap among them would be dropped
// here, since it is kept in the edit and not in the operation.
GlyphOp Op(const std::vector<std::string>& words)
{
    GlyphEdit edit;
    std::string error;
    EXPECT_TRUE(ParseGlyphOps(words, edit, error)) << error;
    // EXPECT_TRUE does not leave the function, so after a failed parse the list may be empty, and
    // taking its first element would be undefined.
    return edit.ops.empty() ? GlyphOp{} : edit.ops[0];
}

// The operation's words, split at spaces, --wrap among them where given.
struct CellCase {
    const char* words;
    Picture glyph;
    // How many pixels the operation pushed out of the 8 by 8 cell, which is what ApplyCellOp
    // returns. It can be above zero though the picture stays the same, as for --bold on Full.
    int lost;
    Picture expected;
};

// Some counts traced. --shift -1,-1 on Corner keeps one of 7 pixels, (1,2), which moves to (0,1).
// --bold adds a right-hand neighbour to each pixel, so Full loses 8 beyond its last column.
// --italic moves the row pairs right by 3, 2, 1 and 0 from the top: Full loses 6 + 4 + 2 = 12.
// --outline sets the clear cells around the pixels, diagonals included, and clears the pixels
// themselves: around Full that is a ring of 10 * 10 - 64 = 36 cells, all outside.
const CellCase CellCases[] = {
    {"--flip h", Corner, 0,
     ".....###"
     ".......#"
     "......##"
     ".......#"
     "........"
     "........"
     "........"
     "........"},
    {"--flip h", Edges, 0,
     "#......."
     "........"
     "........"
     "....#..."
     "........"
     "........"
     "........"
     "#......#"},
    {"--flip v", Corner, 0,
     "........"
     "........"
     "........"
     "........"
     "#......."
     "##......"
     "#......."
     "###....."},
    {"--rotate 90", Corner, 0,
     "....####"
     ".....#.#"
     ".......#"
     "........"
     "........"
     "........"
     "........"
     "........"},
    {"--rotate 90", Edges, 0,
     "#......."
     "........"
     "........"
     "....#..."
     "........"
     "........"
     "........"
     "#......#"},
    {"--rotate 180", Corner, 0,
     "........"
     "........"
     "........"
     "........"
     ".......#"
     "......##"
     ".......#"
     ".....###"},
    {"--rotate 270", Corner, 0,
     "........"
     "........"
     "........"
     "........"
     "........"
     "#......."
     "#.#....."
     "####...."},
    {"--invert", Corner, 0,
     "...#####"
     ".#######"
     "..######"
     ".#######"
     "########"
     "########"
     "########"
     "########"},
    {"--invert", Full, 0, Empty},
    {"--shift 2,1", Corner, 0,
     "........"
     "..###..."
     "..#....."
     "..##...."
     "..#....."
     "........"
     "........"
     "........"},
    {"--shift -1,-1", Corner, 6,
     "........"
     "#......."
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"},
    {"--shift -1,-1 --wrap", Corner, 0,
     ".......#"
     "#......#"
     ".......#"
     "........"
     "........"
     "........"
     "........"
     "##.....#"},
    {"--shift 1,1", Edges, 3,
     "........"
     "........"
     "........"
     "........"
     "....#..."
     "........"
     "........"
     "........"},
    {"--shift +1,+1 --wrap", Edges, 0,
     "##......"
     "#......."
     "........"
     "........"
     "....#..."
     "........"
     "........"
     "........"},
    {"--shift 1,0", Full, 8,
     ".#######"
     ".#######"
     ".#######"
     ".#######"
     ".#######"
     ".#######"
     ".#######"
     ".#######"},
    {"--shift 8,0", Corner, 7, Empty},
    {"--shift 8,-8 --wrap", Corner, 0, Corner},
    {"--bold", Corner, 0,
     "####...."
     "##......"
     "###....."
     "##......"
     "........"
     "........"
     "........"
     "........"},
    {"--bold", Edges, 2,
     ".......#"
     "........"
     "........"
     "...##..."
     "........"
     "........"
     "........"
     "##.....#"},
    {"--bold", Full, 8, Full},
    {"--italic", Corner, 0,
     "...###.."
     "...#...."
     "..##...."
     "..#....."
     "........"
     "........"
     "........"
     "........"},
    {"--italic", Edges, 1,
     "........"
     "........"
     "........"
     ".....#.."
     "........"
     "........"
     "........"
     "#......#"},
    {"--italic", Full, 12,
     "...#####"
     "...#####"
     "..######"
     "..######"
     ".#######"
     ".#######"
     "########"
     "########"},
    {"--outline", Corner, 10,
     "...#...."
     ".###...."
     "..#....."
     ".##....."
     "##......"
     "........"
     "........"
     "........"},
    {"--outline", Edges, 15,
     "......#."
     "......##"
     "..###..."
     "..#.#..."
     "..###..."
     "........"
     "##....##"
     ".#....#."},
    {"--outline", Full, 36, Empty},
    {"--underline 8", Corner, 0,
     "###....."
     "#......."
     "##......"
     "#......."
     "........"
     "........"
     "........"
     "########"},
    {"--underline 1", Corner, 0,
     "########"
     "#......."
     "##......"
     "#......."
     "........"
     "........"
     "........"
     "........"},
    {"--clear", Edges, 0, Empty},
};

TEST(GlyphOps, EachOperationOnAFewGlyphs)
{
    for (const CellCase& c : CellCases) {
        std::vector<std::string> words;
        std::string text = c.words;
        // Cuts the text at single spaces. When no space is left, substr takes the rest and at
        // becomes npos, which ends the loop. Two spaces in a row would yield an empty word, so the
        // table uses one.
        for (size_t at = 0; at != std::string::npos;) {
            size_t space = text.find(' ', at);
            words.push_back(text.substr(at, space == std::string::npos ? space : space - at));
            at = space == std::string::npos ? space : space + 1;
        }
        GlyphEdit edit;
        std::string error;
        ASSERT_TRUE(ParseGlyphOps(words, edit, error)) << c.words << ": " << error;
        // A --wrap in the words sets edit.wrap and adds no operation, so the count is 1 for those
        // rows as well. The assertion also guards the ops[0] below.
        ASSERT_EQ(edit.ops.size(), 1u) << c.words;
        Glyph glyph = FromPicture(c.glyph);
        // Changes the glyph in place and returns the lost pixels. The wrap flag belongs to the
        // whole edit, so it is handed over separately from the operation.
        int lost = ApplyCellOp(edit.ops[0], edit.wrap, glyph);
        EXPECT_EQ(ToText(glyph), ToText(c.expected)) << c.words;
        EXPECT_EQ(lost, c.lost) << c.words;
    }
}

// Any non-zero cell reads as set; what an operation writes is 0 or 1.
TEST(GlyphOps, CellsOtherThanOneReadAsSet)
{
    Glyph glyph = FromPicture(Corner);
    // The two odd values sit at (0,0) and (2,0) and should arrive at (7,0) and (5,0) as 1. A flip
    // that merely moved the bytes would show '?' there.
    glyph.cells[0][0] = 7;
    glyph.cells[2][0] = 255;
    ApplyCellOp(Op({"--flip", "h"}), false, glyph);
    EXPECT_EQ(ToText(glyph), ToText(".....###"
                                    ".......#"
                                    "......##"
                                    ".......#"
                                    "........"
                                    "........"
                                    "........"
                                    "........"));
}

// A font whose glyph c shows c's bits in its top row, and a mark in its
// bottom row telling fonts apart.
FontGlyphs Numbered(int mark)
{
    FontGlyphs font{};
    for (int code = 0; code < 256; ++code) {
        // Bit x of the code goes to column x, lowest bit leftmost: code 65, which is 64 + 1, sets
        // columns 0 and 6.
        for (int x = 0; x < 8; ++x) font.glyphs[code].cells[x][0] = (code >> x) & 1;
        // The mark is a column and must lie in 0 to 7. It uses the bottom row, away from the
        // code's bits, so the same code taken from two fonts can be told apart.
        font.glyphs[code].cells[mark][7] = 1;
    }
    return font;
}

// Reads back the code that Numbered wrote in the top row, so a glyph tells where it came from
// wherever it was copied.
int NumberOf(const Glyph& glyph)
{
    int code = 0;
    for (int x = 0; x < 8; ++x) code |= (glyph.cells[x][0] != 0) << x;
    return code;
}

// Gives the column of the leftmost pixel in the bottom row, or -1 when that row is empty, as in a
// cleared glyph, so a blank never passes for mark 0.
int MarkOf(const Glyph& glyph)
{
    for (int x = 0; x < 8; ++x)
        if (glyph.cells[x][7] != 0) return x;
    return -1;
}

// What Edit hands back. If parsed is false, font is still the unchanged input, lost is all zero
// and error holds the parser's message.
struct Edited {
    FontGlyphs font;
    long long lost[256] = {};
    bool parsed = false;
    std::string error;
};

// Parses the words and applies them to the font, the codes listed (all of
// them when listed is empty), with sources for the --copy-from operations.
Edited Edit(const FontGlyphs& font, const std::vector<std::string>& words, const std::string& listed = "",
            const std::vector<FontGlyphs>& sources = {})
{
    Edited run;
    // The edit works on this copy, so a test can run many edits from one const font and compare
    // each result with the original.
    run.font = font;
    GlyphEdit edit;
    run.parsed = ParseGlyphOps(words, edit, run.error);
    if (!run.parsed) return run;
    bool codes[256];
    for (bool& code : codes) code = true;
    // An empty list has to be handled here, because ParseCodeList refuses an empty string. For a
    // real list the parser must also set the codes left out to false, as the array is all true at
    // this point.
    if (!listed.empty()) {
        EXPECT_TRUE(ParseCodeList(listed, codes)) << listed;
    }
    // Each --copy-from takes one font from sources, in order, so the counts must agree. The fonts
    // come from memory; the file names in the words only have to parse.
    EXPECT_EQ(edit.sources, sources.size());
    ApplyGlyphOps(edit, codes, sources.data(), sources.size(), run.font, run.lost);
    return run;
}

// Where each code's glyph came from after an edit: a code and a font mark
// for each code of first..last.
struct Came {
    int code;
    int mark;
};

// Entry i of came is checked against code first + i, so the length of the list sets how many codes
// are looked at. Lists often include a neighbour on either side of the range to show that it was
// left alone.
void ExpectCame(const Edited& run, int first, const std::vector<Came>& came, const char* what)
{
    for (size_t i = 0; i < came.size(); ++i) {
        const Glyph& glyph = run.font.glyphs[first + static_cast<int>(i)];
        EXPECT_EQ(NumberOf(glyph), came[i].code) << what << ": code " << first + static_cast<int>(i);
        EXPECT_EQ(MarkOf(glyph), came[i].mark) << what << ": code " << first + static_cast<int>(i);
    }
}

TEST(GlyphOps, CopiesAndSwapsOfRanges)
{
    const FontGlyphs font = Numbered(0);
    const std::vector<FontGlyphs> other = {Numbered(5)}, two = {Numbered(5), Numbered(6)};
    // Ranges that overlap copy as if the source were read whole first, both ways.
    Edited up = Edit(font, {"--copy", "65-70:67"});
    // Codes 67 to 72 receive 65 to 70. Copying one code at a time upwards would read 67 after it
    // had been overwritten, and give 65, 66, 65, 66, 65, 66 instead.
    ExpectCame(up, 64,
               {{64, 0}, {65, 0}, {66, 0}, {65, 0}, {66, 0}, {67, 0}, {68, 0}, {69, 0}, {70, 0}, {73, 0}},
               "copy up over itself");
    // The opposite overlap: codes 65 to 70 receive 67 to 72, which a copy running downwards would
    // spoil. The two cases together rule out one fixed direction without a buffer.
    Edited down = Edit(font, {"--copy", "67-72:65"});
    ExpectCame(down, 64,
               {{64, 0}, {67, 0}, {68, 0}, {69, 0}, {70, 0}, {71, 0}, {72, 0}, {71, 0}, {72, 0}, {73, 0}},
               "copy down over itself");
    ExpectCame(Edit(font, {"--copy", "65-90:97"}), 96, {{96, 0}, {65, 0}, {66, 0}}, "A-Z over a-z");
    // The range holds 26 codes, so the last one, 90, goes to 97 + 25 = 122, and 123 must keep its
    // own glyph.
    ExpectCame(Edit(font, {"--copy", "65-90:97"}), 122, {{90, 0}, {123, 0}}, "A-Z over a-z, its end");
    ExpectCame(Edit(font, {"--copy", "200:0"}), 0, {{200, 0}, {1, 0}}, "one code");
    ExpectCame(Edit(font, {"--copy", "0-255:0"}), 0, {{0, 0}, {1, 0}}, "all onto themselves");
    // From another font, onto codes that overlap the ones read: the glyphs
    // come from that font as it is, never from codes already written.
    ExpectCame(Edit(font, {"--copy-from", "other.fnt", "65-70:67"}, "", other), 65,
               {{65, 0}, {66, 0}, {65, 5}, {66, 5}, {67, 5}, {68, 5}, {69, 5}, {70, 5}, {73, 0}},
               "copy-from");
    // Each --copy-from its own font, in order.
    ExpectCame(Edit(font, {"--copy-from", "a.fnt", "10:20", "--copy-from=b.fnt", "10:21"}, "", two), 20,
               {{10, 5}, {10, 6}, {22, 0}}, "two copy-froms");
    // A swap, and swaps of ranges side by side.
    Edited swap = Edit(font, {"--swap", "65-67:97"});
    ExpectCame(swap, 64, {{64, 0}, {97, 0}, {98, 0}, {99, 0}, {68, 0}}, "swap");
    // A swap writes both ranges, so the far side is checked too, with 96 and 100 as untouched
    // neighbours.
    ExpectCame(swap, 96, {{96, 0}, {65, 0}, {66, 0}, {67, 0}, {100, 0}}, "swap, the other side");
    ExpectCame(Edit(font, {"--swap", "65-66:67"}), 65, {{67, 0}, {68, 0}, {65, 0}, {66, 0}},
               "swap side by side");
    ExpectCame(Edit(font, {"--swap", "67-68:65"}), 65, {{67, 0}, {68, 0}, {65, 0}, {66, 0}}, "the other way");
    // In order: a copy after a swap sees the swapped glyphs.
    ExpectCame(Edit(font, {"--swap", "1:2", "--copy", "1:3"}), 1, {{2, 0}, {1, 0}, {2, 0}}, "swap then copy");
    // Overlapping swaps have no meaning: refused.
    for (const char* overlapping : {"65-70:67", "67-72:65", "65:65", "0-255:0", "10-20:20"}) {
        // "10-20:20" shares just code 20 with its target range 20 to 30 and is refused, while
        // "65-66:67" above merely touches its target and is accepted.
        Edited refused = Edit(font, {"--swap", overlapping});
        EXPECT_FALSE(refused.parsed) << overlapping;
        EXPECT_EQ(refused.error, "bad --swap " + std::string(overlapping) + ": the two ranges overlap");
    }
}

TEST(GlyphOps, CellOperationsWorkOnTheCodesListedOnly)
{
    FontGlyphs font = Numbered(0);
    FontGlyphs expected = font;
    Edited run = Edit(font, {"--clear"}, "32-126,135");
    for (int code = 0; code < 256; ++code) {
        bool listed = (code >= 32 && code <= 126) || code == 135;
        if (listed) expected.glyphs[code] = Glyph{};
        // Compares the raw bytes of the cells, so codes off the list must be untouched and cleared
        // ones entirely zero.
        EXPECT_EQ(std::memcmp(&run.font.glyphs[code], &expected.glyphs[code], sizeof(Glyph)), 0) << code;
    }
    // Copies and swaps write the codes they name, listed or not.
    Edited copy = Edit(font, {"--copy", "65:200", "--swap", "1:2"}, "65");
    // The list holds only 65, yet 200, 1 and 2 change: the list limits operations on cells, not
    // copies and swaps.
    ExpectCame(copy, 200, {{65, 0}}, "a copy onto a code not listed");
    ExpectCame(copy, 1, {{2, 0}, {1, 0}}, "a swap of codes not listed");
}

TEST(GlyphOps, ChainsInOrderAndTheirLostPixels)
{
    FontGlyphs font{};
    font.glyphs[65] = FromPicture(Corner);
    font.glyphs[66] = FromPicture(Edges);
    font.glyphs[67] = FromPicture(Full);
    // The order matters: bold, then mirrored.
    Edited boldFlip = Edit(font, {"--bold", "--flip", "h", "--shift", "0,4"});
    EXPECT_EQ(ToText(boldFlip.font.glyphs[65]), ToText("........"
                                                       "........"
                                                       "........"
                                                       "........"
                                                       "....####"
                                                       "......##"
                                                       ".....###"
                                                       "......##"));
    // Flipped first, Corner already touches the right edge, so the bold has no room there and each
    // of its four rows loses a pixel.
    Edited flipBold = Edit(font, {"--flip", "h", "--bold", "--shift", "0,4"});
    EXPECT_EQ(ToText(flipBold.font.glyphs[65]), ToText("........"
                                                       "........"
                                                       "........"
                                                       "........"
                                                       ".....###"
                                                       ".......#"
                                                       "......##"
                                                       ".......#"));
    // Lost pixels add up over the chain and stay with the code that lost them.
    EXPECT_EQ(boldFlip.lost[65], 0);
    EXPECT_EQ(flipBold.lost[65], 4);       // the bold pushes column 8 out, 4 pixels
    EXPECT_EQ(flipBold.lost[67], 8 + 32);  // bold's column, then the shift's four rows
    // Sums the loss over the codes outside 65 to 67, which are blank and so have nothing to lose.
    // A count booked under the wrong code would show up here.
    long long elsewhere = 0;
    for (int code = 0; code < 256; ++code)
        if (code < 65 || code > 67) elsewhere += flipBold.lost[code];
    EXPECT_EQ(elsewhere, 0);
    // Edges flipped: (0,0), (4,3), (0,7), (7,7); bold loses (7,7)'s neighbour,
    // sets (1,0), (5,3), (1,7); the shift down 4 pushes out row 7's 3 pixels.
    EXPECT_EQ(ToText(flipBold.font.glyphs[66]), ToText("........"
                                                       "........"
                                                       "........"
                                                       "........"
                                                       "##......"
                                                       "........"
                                                       "........"
                                                       "....##.."));
    EXPECT_EQ(flipBold.lost[66], 1 + 3);
    // Two shifts that together wrap round a whole cell come back; without
    // --wrap every pixel is lost on the way.
    Edited wrapped = Edit(font, {"--shift", "5,3", "--shift", "3,5", "--wrap"});
    // The --wrap comes after both shifts and still applies to both, since it is one flag for the
    // whole edit.
    EXPECT_EQ(std::memcmp(&wrapped.font, &font, sizeof font), 0);
    Edited lostAll = Edit(font, {"--shift", "5,3", "--shift", "3,5"});
    EXPECT_EQ(ToText(lostAll.font.glyphs[65]), ToText(Empty));
    // The first shift loses nothing, as it puts Corner in columns 5 to 7 and rows 3 to 6. The
    // second moves those columns to 8 and beyond, so all 7 pixels are counted there, once each.
    EXPECT_EQ(lostAll.lost[65], 7);
}

// Fills a font from a fixed formula, so the same seed gives the same font on every run and
// platform and a failure can be repeated. The unsigned arithmetic wraps at 32 bits, which is well
// defined.
FontGlyphs RandomFont(uint32_t seed)
{
    FontGlyphs font{};
    for (Glyph& glyph : font.glyphs)
        for (auto& column : glyph.cells)
            for (uint8_t& cell : column) {
                seed = seed * 1103515245u + 12345u;
                // Takes the upper bits, as the low bits of such a generator repeat after short
                // periods. About two cells in five are set, and they hold only 0 or 1: a larger
                // value would come back from two inversions as 1 and break the byte comparison.
                cell = (seed >> 16) % 5 < 2 ? 1 : 0;
            }
    return font;
}

TEST(GlyphOps, RoundTripsGiveTheFontBackByteForByte)
{
    // Each chain amounts to doing nothing. Less obvious ones: a quarter turn followed by --flip h
    // swaps x and y, so doing the pair twice restores the glyph; a half turn equals both flips;
    // and the second swap of each pair names the same ranges from the other side.
    const std::vector<std::vector<std::string>> trips = {
        {"--flip", "h", "--flip", "h"},
        {"--flip", "v", "--flip", "v"},
        {"--rotate", "90", "--rotate", "90", "--rotate", "90", "--rotate", "90"},
        {"--rotate", "180", "--rotate", "180"},
        {"--rotate", "90", "--rotate", "270"},
        {"--rotate", "180", "--flip", "h", "--flip", "v"},
        {"--rotate", "90", "--flip", "h", "--rotate", "90", "--flip", "h"},
        {"--invert", "--invert"},
        {"--shift", "3,-5", "--shift", "-3,5", "--wrap"},
        {"--shift", "8,8", "--wrap"},
        {"--swap", "0-127:128", "--swap", "128-255:0"},
        {"--swap", "65-90:97", "--swap", "97-122:65"},
    };
    const FontGlyphs font = RandomFont(20240617);
    int cut = 0;
    const std::string bytes = EncodeHp48Binary(font, Hp48Layout::Wide8, cut);
    for (const auto& trip : trips) {
        Edited run = Edit(font, trip);
        ASSERT_TRUE(run.parsed) << run.error;
        std::string what;
        for (const std::string& word : trip) what += word + " ";
        // Compares the encoded fonts with == inside EXPECT_TRUE, so a failure prints the chain and
        // not two long binary strings.
        EXPECT_TRUE(EncodeHp48Binary(run.font, Hp48Layout::Wide8, cut) == bytes) << what;
        // Checks the cells themselves as well, so a difference that does not reach the encoded
        // bytes is still noticed.
        EXPECT_EQ(std::memcmp(&run.font, &font, sizeof font), 0) << what;
    }
}

struct ParseCase {
    std::vector<std::string> words;
    const char* error;  // nullptr: accepted
    // The words GlyphOpWords must give for the parsed operation, in one normal form: a value after
    // '=' becomes its own word, a plus sign goes, and 65-65 shrinks to 65. Rows with an error
    // leave it empty and it is not read.
    std::vector<std::string> canonical;
};

TEST(GlyphOps, TheWordsOfTheOperations)
{
    // Some edges covered here: only the first '=' splits a word, so a font may be named a=b.fnt;
    // an empty value counts as missing; a word starting with '-' can still be a value, as in
    // -8,+8. For 65-90:240 the last target would be 240 + 25 = 265, past 255. In --flip h v the
    // flip takes h, and v is then read as an operation of its own.
    const std::vector<ParseCase> cases = {
        {{"--flip", "h"}, nullptr, {"--flip", "h"}},
        {{"--flip=v"}, nullptr, {"--flip", "v"}},
        {{"--rotate=270"}, nullptr, {"--rotate", "270"}},
        {{"--shift", "-8,+8"}, nullptr, {"--shift", "-8,8"}},
        {{"--underline", "3"}, nullptr, {"--underline", "3"}},
        {{"--copy", "65-65:66"}, nullptr, {"--copy", "65:66"}},
        {{"--copy-from", "-", "0-255:0"}, nullptr, {"--copy-from", "-", "0-255:0"}},
        {{"--copy-from=a=b.fnt", "1:2"}, nullptr, {"--copy-from", "a=b.fnt", "1:2"}},
        {{"--swap", "1-2:3"}, nullptr, {"--swap", "1-2:3"}},
        {{"--bold"}, nullptr, {"--bold"}},
        {{"--flip"}, "--flip needs a value", {}},
        {{"--flip="}, "--flip needs a value", {}},
        {{"--flip", "x"}, "bad --flip x (h or v)", {}},
        {{"--rotate", "45"}, "bad --rotate 45 (90, 180 or 270)", {}},
        {{"--rotate", "-90"}, "bad --rotate -90 (90, 180 or 270)", {}},
        {{"--shift", "9,0"}, "bad --shift 9,0 (DX,DY: pixels right and down, each -8 to 8)", {}},
        {{"--shift", "1"}, "bad --shift 1 (DX,DY: pixels right and down, each -8 to 8)", {}},
        {{"--shift", "1,"}, "bad --shift 1, (DX,DY: pixels right and down, each -8 to 8)", {}},
        {{"--shift", "--1,0"}, "bad --shift --1,0 (DX,DY: pixels right and down, each -8 to 8)", {}},
        {{"--underline", "0"}, "bad --underline 0 (a row, 1 top to 8 bottom)", {}},
        {{"--underline", "9"}, "bad --underline 9 (a row, 1 top to 8 bottom)", {}},
        {{"--copy", "65-90"},
         "bad --copy 65-90 (FROM:TO, as 65:97 or 65-90:97: a code or a range, then the first code it goes "
         "to)",
         {}},
        {{"--copy", "90-65:97"},
         "bad --copy 90-65:97 (FROM:TO, as 65:97 or 65-90:97: a code or a range, then the first code it goes "
         "to)",
         {}},
        {{"--copy", "256:0"},
         "bad --copy 256:0 (FROM:TO, as 65:97 or 65-90:97: a code or a range, then the first code it goes "
         "to)",
         {}},
        {{"--copy", "65-90:240"}, "bad --copy 65-90:240: the codes it goes to run past 255", {}},
        {{"--swap", "0-9:250"}, "bad --swap 0-9:250: the codes it goes to run past 255", {}},
        {{"--copy-from", "a.fnt"}, "--copy-from needs a FONT and FROM:TO", {}},
        {{"--copy-from=", "1:2"}, "--copy-from needs a FONT and FROM:TO", {}},
        {{"--bold=yes"}, "--bold takes no value", {}},
        {{"--wrap=1"}, "--wrap takes no value", {}},
        {{"--frob"}, "unknown operation '--frob'", {}},
        {{"--flip", "h", "v"}, "unknown operation 'v'", {}},
    };
    for (const ParseCase& c : cases) {
        GlyphEdit edit;
        std::string error;
        bool parsed = ParseGlyphOps(c.words, edit, error);
        std::string what = c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : "");
        if (c.error != nullptr) {
            EXPECT_FALSE(parsed) << what;
            // The whole message is compared, so a change to its wording in the parser must be made
            // in this table as well.
            EXPECT_EQ(error, c.error) << what;
            continue;
        }
        ASSERT_TRUE(parsed) << what << ": " << error;
        // Stops the test unless there is exactly one operation, since the next line reads ops[0].
        ASSERT_EQ(edit.ops.size(), 1u) << what;
        EXPECT_EQ(GlyphOpWords(edit.ops[0]), c.canonical) << what;
    }
    // --wrap is no operation; --copy-from numbers its fonts in order; a
    // word that is no operation is left for the caller.
    GlyphEdit edit;
    std::string error;
    ASSERT_TRUE(ParseGlyphOps({"--wrap", "--copy-from", "a", "1:1", "--invert", "--copy-from", "b", "2:2"},
                              edit, error));
    EXPECT_TRUE(edit.wrap);
    ASSERT_EQ(edit.ops.size(), 3u);
    EXPECT_EQ(edit.sources, 2u);
    // The number counts the --copy-from operations and not the position in the chain: the second
    // one is ops[2] but has source 1, the --invert between them taking no number.
    EXPECT_EQ(edit.ops[0].source, 0u);
    EXPECT_EQ(edit.ops[2].source, 1u);
    // ParseGlyphOp returns how many words it used, starting at the given index; 0 means that the
    // word there is not an operation.
    EXPECT_EQ(ParseGlyphOp({"--to", "png"}, 0, edit, error), 0);
    EXPECT_EQ(ParseGlyphOp({"in.fnt"}, 0, edit, error), 0);
    // The two calls that returned 0 must not have added anything to the edit.
    EXPECT_EQ(edit.ops.size(), 3u);
    // Starts at word 1 and uses the option, the font and the range, which leaves x before it and y
    // after it to the caller.
    EXPECT_EQ(ParseGlyphOp({"x", "--copy-from", "f", "1:2", "y"}, 1, edit, error), 3);
    // With the font joined by '=', the same operation uses two words, so a caller must advance by
    // the returned count and not by a fixed number for each option.
    EXPECT_EQ(ParseGlyphOp({"--copy-from=f", "1:2"}, 0, edit, error), 2);
}

TEST(GlyphOps, CodeLists)
{
    // Left uninitialised, so ParseCodeList has to write all 256 entries, false ones included, for
    // the loop below to hold.
    bool listed[256];
    ASSERT_TRUE(ParseCodeList("32-126,135,141-143", listed));
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(listed[code], (code >= 32 && code <= 126) || code == 135 || (code >= 141 && code <= 143))
            << code;
    // The array still holds the previous list here, so the codes that were false must now be
    // turned to true.
    ASSERT_TRUE(ParseCodeList("0-255", listed));
    for (bool code : listed) EXPECT_TRUE(code);
    // Refused are empty items, codes above 255, reversed or half-open ranges, spaces and anything
    // not decimal. What the array holds after a refusal is not checked, so callers should not
    // count on it.
    for (const char* bad : {"", ",", "1,", "256", "5-3", "-1", "1-", "a", "1 ,2", "0x41"})
        EXPECT_FALSE(ParseCodeList(bad, listed)) << bad;
}

}  // namespace
