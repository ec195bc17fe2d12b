// tests/convert_edit_test.cpp - the glyph operations against ImageMagick: a random font
// made into the converter's PNG sheet, the sheet cut into its 256 cells, each
// cell put through ImageMagick's own operators, and every cell and every
// lost pixel compared with what the operations give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert_run.h"
#include "glyphmill/formats/glyph_ops.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/readers/font_file.h"

namespace {

// Each glyph with its own density, from nearly clear to nearly full, so that
// edges, corners and holes all come up; code 0 full, code 1 clear.
FontGlyphs RandomFont(uint32_t seed)
{
    FontGlyphs font{};
    for (int code = 0; code < 256; ++code)
        for (auto& column : font.glyphs[code].cells)
            for (uint8_t& cell : column) {
                seed = seed * 1103515245u + 12345u;
                cell = static_cast<int>((seed >> 16) % 8) < 1 + code % 7 ? 1 : 0;
            }
    for (auto& column : font.glyphs[0].cells)
        for (uint8_t& cell : column) cell = 1;
    font.glyphs[1] = Glyph{};
    return font;
}

std::string Words(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// ImageMagick's arguments for one edit: those applied to each 8 x 8 cell
// as it is, and those applied after each cell is set in the middle of a
// white 24 x 24 square (8 pixels of margin all round), where what an
// operation pushes past the cell stays to be counted. The squares are put
// side by side before the second kind (-fx makes one picture of many): no
// operation here moves a pixel more than 8 places, so none reaches the next
// square.
struct MagickCase {
    std::vector<std::string> words;
    std::vector<std::string> cell;
    std::vector<std::string> margin;
};

// The 256 cells as ImageMagick leaves them: each cell's middle 8 x 8 and the
// black pixels around it.
struct MagickCells {
    bool ran = false;
    FontGlyphs font{};
    long long outside[256] = {};
};

constexpr int Square = 24, Margin = 8;

MagickCells RunMagick(const MagickCase& c)
{
    std::string command = "convert sheet.png -crop 8x8 +repage";
    for (const std::string& arg : c.cell) command.append(" ").append(Quoted(arg));
    command += " -background white -gravity center -extent 24x24 +gravity +append -virtual-pixel white";
    for (const std::string& arg : c.margin) command.append(" ").append(Quoted(arg));
    command += " -depth 8 gray:cells.gray";
    MagickCells cells;
    if (std::system(command.c_str()) != 0) return cells;
    std::string bytes;
    if (!ReadWholeFile("cells.gray", bytes) || bytes.size() != 256u * Square * Square) return cells;
    cells.ran = true;
    for (int code = 0; code < 256; ++code)
        for (int x = 0; x < Square; ++x)
            for (int y = 0; y < Square; ++y) {
                bool black = static_cast<uint8_t>(bytes[static_cast<size_t>(y) * 256 * Square +
                                                        static_cast<size_t>(code) * Square + x]) < 128;
                bool inside = x >= Margin && x < Margin + 8 && y >= Margin && y < Margin + 8;
                if (inside)
                    cells.font.glyphs[code].cells[x - Margin][y - Margin] = black ? 1 : 0;
                else if (black)
                    ++cells.outside[code];
            }
    return cells;
}

std::string Picture(const Glyph& glyph)
{
    std::string text;
    for (int y = 0; y < 8; ++y) {
        text += "\n  ";
        for (int x = 0; x < 8; ++x) text += glyph.cells[x][y] != 0 ? '#' : '.';
    }
    return text;
}

// The codes whose cells differ, and the first of them as both draw it.
std::string Differences(const FontGlyphs& ours, const FontGlyphs& theirs)
{
    std::string codes;
    int first = -1;
    for (int code = 0; code < 256; ++code)
        if (std::memcmp(&ours.glyphs[code], &theirs.glyphs[code], sizeof(Glyph)) != 0) {
            codes.append(" ").append(std::to_string(code));
            if (first < 0) first = code;
        }
    if (first < 0) return "";
    return "codes" + codes + " differ; code " + std::to_string(first) +
           " here:" + Picture(ours.glyphs[first]) + "\nand by ImageMagick:" + Picture(theirs.glyphs[first]);
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTempDirectory();
    }
};

TEST_F(EditTest, EveryOperationAsImageMagickDoesIt)
{
    if (std::system("command -v convert >/dev/null") != 0) GTEST_SKIP() << "imagemagick is not installed";
    const uint32_t seed = 48;
    const FontGlyphs font = RandomFont(seed);
    int cut = 0;
    ASSERT_TRUE(WriteWholeFile("font.fnt", EncodeHp48Binary(font, Hp48Layout::Wide8, cut)));
    RunResult made = Font({"convert", "font.fnt", "sheet.png"});
    ASSERT_EQ(made.status, 0) << made.err;

    // The italic's row y is the square's row j - 8: each pixel takes the one
    // ItalicShift(y) to its left.
    const std::string italic = "p[-floor((" + std::to_string(Margin + 7) + "-j)/2),0]";
    const std::vector<MagickCase> cases = {
        // No operation: the cells cut from the sheet are the font's, in
        // order of code.
        {{}, {}, {}},
        {{"--flip", "h"}, {"-flop"}, {}},
        {{"--flip", "v"}, {"-flip"}, {}},
        {{"--rotate", "90"}, {"-rotate", "90"}, {}},
        {{"--rotate", "180"}, {"-rotate", "180"}, {}},
        {{"--rotate", "270"}, {"-rotate", "270"}, {}},
        {{"--invert"}, {"-negate"}, {}},
        {{"--shift", "3,-2"}, {}, {"-roll", "+3-2"}},
        {{"--shift", "-8,1"}, {}, {"-roll", "-8+1"}},
        {{"--shift", "-1,7"}, {}, {"-roll", "-1+7"}},
        {{"--shift", "3,-2", "--wrap"}, {"-roll", "+3-2"}, {}},
        {{"--shift", "-5,7", "--wrap"}, {"-roll", "-5+7"}, {}},
        {{"--bold"}, {}, {"-morphology", "Erode", "2x1+1+0:1,1"}},
        {{"--italic"}, {}, {"-fx", italic}},
        // Morphology takes white for set: the picture negated, and so the
        // world beyond its edges black.
        {{"--outline"},
         {},
         {"-negate", "-virtual-pixel", "black", "-morphology", "EdgeOut", "Square:1", "-negate"}},
        {{"--underline", "1"}, {"-fill", "black", "+antialias", "-draw", "rectangle 0,0 7,0"}, {}},
        {{"--underline", "6"}, {"-fill", "black", "+antialias", "-draw", "rectangle 0,5 7,5"}, {}},
        {{"--clear"}, {"-evaluate", "set", "100%"}, {}},
        // Chains, in order.
        {{"--rotate", "90", "--flip", "h", "--invert"}, {"-rotate", "90", "-flop", "-negate"}, {}},
        {{"--flip", "v", "--bold"}, {"-flip"}, {"-morphology", "Erode", "2x1+1+0:1,1"}},
    };
    bool all[256];
    for (bool& code : all) code = true;
    for (const MagickCase& c : cases) {
        SCOPED_TRACE(Words(c.words) + " (seed " + std::to_string(seed) + ")");
        MagickCells magick = RunMagick(c);
        ASSERT_TRUE(magick.ran);
        GlyphEdit edit;
        std::string error;
        ASSERT_TRUE(ParseGlyphOps(c.words, edit, error)) << error;
        FontGlyphs edited = font;
        long long lost[256] = {};
        ApplyGlyphOps(edit, all, nullptr, 0, edited, lost);
        EXPECT_EQ(Differences(edited, magick.font), "");
        long long ours = 0, theirs = 0;
        std::string lostDiffer;
        for (int code = 0; code < 256; ++code) {
            ours += lost[code];
            theirs += magick.outside[code];
            if (lost[code] != magick.outside[code])
                lostDiffer.append(" ")
                    .append(std::to_string(code))
                    .append(" (")
                    .append(std::to_string(lost[code]))
                    .append(", not ")
                    .append(std::to_string(magick.outside[code]))
                    .append(")");
        }
        EXPECT_EQ(lostDiffer, "") << "the codes whose lost pixels differ";
        // Each operation that can push pixels out does so on this font.
        EXPECT_EQ(theirs > 0, !c.margin.empty());
        EXPECT_EQ(ours, theirs);
    }
}

}  // namespace
