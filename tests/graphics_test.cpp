// The graphics layer: bars, lines, arcs and rounded frames, pixels, the two
// text faces, and the end of the process when graphics were never entered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "glyphmill/headless/headless.h"
#include "glyphmill/host/graphics.h"

namespace {

// Draws with the Graph calls on a headless screen, then reads the framebuffer back to see which
// pixels took ink. The fixture enters graphics afresh for its tests and sets drawing and fill to
// one nonzero colour on a cleared screen, so ink is simply a pixel that is not 0. The bar, line
// and arc loops clear the screen before each case and count ink over the whole of it, so a stray
// pixel shows up as a wrong total. Graphics state is global, so the tests of drivers and of
// entering graphics reset it themselves. Cases that must end the process catch HeadlessExit and
// compare its code.
constexpr int Yellow = 14;
// Compared with the entire console text, newline included, so a second message or a doubled line
// fails as well.
const std::string NotInitialisedLine = "BGI Error: Graphics not initialized (use InitGraph)\n";
const std::string OverviewTitle = "HP48 Glyphmill 1.02  [Version du 8 mai 97]";

// Reads the framebuffer row by row, one entry per pixel, with no range check: x must be below
// GraphWidth and y below GraphHeight, neither negative. Tests of points off the screen go through
// GraphGetPixel instead.
int Px(int x, int y)
{
    return GraphFramebuffer()[y * GraphWidth + x];
}

// Both corners are included, so a box from 100 to 123 is 24 pixels wide. Corners given in the
// wrong order count nothing.
int CountInk(int x1, int y1, int x2, int y2)
{
    int count = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) count += Px(x, y) != 0;
    return count;
}

int CountInkEverywhere()
{
    return CountInk(0, 0, GraphWidth - 1, GraphHeight - 1);
}

struct InkBounds {
    int x0, y0, x1, y1;
};

// Gives the smallest box around all ink, corners included, by scanning the whole screen. Clear the
// screen before drawing, or older ink widens the box.
InkBounds InkExtent()
{
    // Starts inside out, so the first inked pixel sets all four sides. On a blank screen it stays
    // that way, with x1 below x0, and loops over the box do not run.
    InkBounds box{GraphWidth, GraphHeight, -1, -1};
    for (int y = 0; y < GraphHeight; y++)
        for (int x = 0; x < GraphWidth; x++)
            if (Px(x, y) != 0) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
    return box;
}

// The resets come first so that driver numbers and console text from an earlier test do not carry
// over. The driver must be installed before GraphInit, which takes the number that installing
// returns.
void EnterGraphics()
{
    HeadlessReset();
    GraphReset();
    GraphInit(GraphInstallUserDriver("Vesa16"), 0, "");
}

class Graphics : public ::testing::Test {
protected:
    // Sets colours and text style explicitly, so the tests do not lean on the defaults after
    // GraphInit, where both colours are 15.
    void SetUp() override
    {
        EnterGraphics();
        GraphClearViewport();
        GraphSetColor(Yellow);
        GraphSetFillSolid(Yellow);
        GraphSetTextStyle(GraphDefaultFont, GraphHorizDir, 1);
    }
};

struct BarCase {
    const char* what;
    int x1, y1, x2, y2;
    int left, top, right, bottom;  // the pixels expected, both corners included
};
// The last two cases are clipped: -5..3 by -5..2 leaves columns 0..3 and rows 0..2, which is 12
// pixels, and the far corner keeps 5 by 3, which is 15.
constexpr BarCase Bars[] = {
    {"ordinary corners", 10, 20, 30, 25, 10, 20, 30, 25},
    {"corners swapped", 30, 25, 10, 20, 10, 20, 30, 25},
    {"x swapped only", 30, 20, 10, 25, 10, 20, 30, 25},
    {"a single pixel", 7, 9, 7, 9, 7, 9, 7, 9},
    {"over the screen's edges", -5, -5, 3, 2, 0, 0, 3, 2},
    {"over the far edges", 795, 597, 900, 700, 795, 597, 799, 599},
};

TEST_F(Graphics, BarFillsItsRectangleWithBothCornersIncluded)
{
    for (const BarCase& bar : Bars) {
        SCOPED_TRACE(bar.what);
        GraphClearViewport();
        GraphBar(bar.x1, bar.y1, bar.x2, bar.y2);
        // Corners are inclusive, hence the + 1: 10..30 by 20..25 is 21 * 6 = 126 pixels.
        int area = (bar.right - bar.left + 1) * (bar.bottom - bar.top + 1);
        EXPECT_EQ(CountInk(bar.left, bar.top, bar.right, bar.bottom), area);
        // The same number over the whole screen shows that nothing was drawn outside the expected
        // box.
        EXPECT_EQ(CountInkEverywhere(), area);
        EXPECT_EQ(Px(bar.left, bar.top), Yellow);
        EXPECT_EQ(Px(bar.right, bar.bottom), Yellow);
    }
}

// The two colours differ here, unlike in SetUp, where a mix-up of the two would not show.
TEST_F(Graphics, BarUsesTheFillColourNotTheDrawingColour)
{
    GraphSetColor(15);
    GraphSetFillSolid(3);
    GraphBar(0, 0, 1, 1);
    EXPECT_EQ(Px(1, 1), 3);
}

struct LineCase {
    const char* what;
    int x1, y1, x2, y2;
};
// Opposite directions are listed separately because a line routine can step differently when a
// coordinate falls. The point has no longer side at all and must still give one pixel.
constexpr LineCase Lines[] = {
    {"right", 100, 100, 140, 100}, {"left", 140, 100, 100, 100},        {"down", 100, 100, 100, 130},
    {"up", 100, 130, 100, 100},    {"shallow", 100, 100, 137, 111},     {"steep back", 137, 111, 100, 100},
    {"steep", 100, 100, 109, 140}, {"diagonal up", 100, 140, 140, 100}, {"a point", 50, 50, 50, 50},
};

// Both end points are drawn and the line is one pixel per step of its longer side.
TEST_F(Graphics, LineDrawsBothEndPointsInEveryDirection)
{
    for (const LineCase& line : Lines) {
        SCOPED_TRACE(line.what);
        GraphClearViewport();
        GraphLine(line.x1, line.y1, line.x2, line.y2);
        EXPECT_EQ(Px(line.x1, line.y1), Yellow);
        EXPECT_EQ(Px(line.x2, line.y2), Yellow);
        // For "shallow" the sides are 37 and 11, so 37 steps and 38 pixels. A gap or a doubled
        // corner would change the count.
        int steps = std::max(std::abs(line.x2 - line.x1), std::abs(line.y2 - line.y1));
        EXPECT_EQ(CountInkEverywhere(), steps + 1);
    }
}

struct QuarterCase {
    const char* what;
    // Angles are in degrees, counter-clockwise from the right: 0 is at (8, 0) and 90 at (0, -8),
    // because y grows downwards on the screen.
    int start, end;
    int signX, signY;  // the screen quadrant the points must lie in
    // Offsets from the centre of the two end points, the start angle's first.
    int endAX, endAY, endBX, endBY;
};
constexpr QuarterCase Quarters[] = {
    {"top-left", 90, 180, -1, -1, 0, -8, -8, 0},
    {"top-right", 0, 90, 1, -1, 8, 0, 0, -8},
    {"bottom-right", 270, 0, 1, 1, 0, 8, 8, 0},
    {"bottom-left", 180, 270, -1, 1, -8, 0, 0, 8},
};

// A radius 8 quarter arc lies in its quadrant, ends exactly on the two axes
// and is one pixel thin: 12 pixels, each joined to the next.
TEST_F(Graphics, QuarterArcsEndOnTheAxes)
{
    constexpr int Cx = 200;
    constexpr int Cy = 200;
    for (const QuarterCase& quarter : Quarters) {
        SCOPED_TRACE(quarter.what);
        GraphClearViewport();
        GraphArc(Cx, Cy, quarter.start, quarter.end, 8);
        EXPECT_EQ(Px(Cx + quarter.endAX, Cy + quarter.endAY), Yellow);
        EXPECT_EQ(Px(Cx + quarter.endBX, Cy + quarter.endBY), Yellow);
        EXPECT_EQ(CountInkEverywhere(), 12);
        for (int y = Cy - 9; y <= Cy + 9; y++)
            for (int x = Cx - 9; x <= Cx + 9; x++) {
                if (Px(x, y) == 0) continue;
                // Zero is allowed because the end points lie on the axes. For a negative sign the
                // product turns positive on the proper side.
                EXPECT_GE((x - Cx) * quarter.signX, 0) << x << "," << y;
                EXPECT_GE((y - Cy) * quarter.signY, 0) << x << "," << y;
                // Squared distances avoid a square root: each pixel must lie between 7 and 9 from
                // the centre, within one of the radius.
                int squared = (x - Cx) * (x - Cx) + (y - Cy) * (y - Cy);
                EXPECT_GE(squared, 7 * 7) << x << "," << y;
                EXPECT_LE(squared, 9 * 9) << x << "," << y;
            }
    }
}

// An end angle of 0 after a start of 270 must not be taken as an empty or backward sweep.
TEST_F(Graphics, ArcEndAngleZeroMeansThreeSixty)
{
    GraphArc(200, 200, 270, 0, 8);
    int withZero = CountInkEverywhere();
    GraphClearViewport();
    GraphArc(200, 200, 270, 360, 8);
    EXPECT_EQ(CountInkEverywhere(), withZero);
    GraphClearViewport();
    GraphArc(200, 200, 0, 360, 8);
    // Four quarters of 12 pixels share their 4 axis points: 4 * 12 - 4 = 44.
    EXPECT_EQ(CountInkEverywhere(), 44);  // the whole circle, axis points once
}

TEST_F(Graphics, PixelsOffTheScreenAreIgnoredAndReadAsZero)
{
    // Entering graphics and clearing may have set the changed flag. Taking it here means the check
    // below sees only the writes off the screen.
    GraphTakeChanged();
    // 800 and 600 are the first column and row past the edge. Without a check, (800, 0) in a
    // row-by-row buffer would land on (0, 1), which the ink count would catch.
    constexpr int Outside[][2] = {{-1, 0}, {0, -1}, {800, 0}, {0, 600}, {800, 600}, {-100, 300}};
    for (const auto& point : Outside) {
        GraphPutPixel(point[0], point[1], Yellow);
        EXPECT_EQ(GraphGetPixel(point[0], point[1]), 0u) << point[0] << "," << point[1];
    }
    EXPECT_EQ(CountInkEverywhere(), 0);
    EXPECT_FALSE(GraphTakeChanged());

    // The last valid pixel guards against a limit that is one too tight.
    GraphPutPixel(799, 599, 3);
    EXPECT_EQ(GraphGetPixel(799, 599), 3u);
    EXPECT_EQ(Px(799, 599), 3);
}

// GraphTakeChanged reports and clears in one call, so a second call with no drawing between them
// gives false.
TEST_F(Graphics, ChangedReportsOnlyRealChanges)
{
    GraphTakeChanged();
    GraphPutPixel(5, 5, Yellow);
    EXPECT_TRUE(GraphTakeChanged());
    EXPECT_FALSE(GraphTakeChanged());
    // Writing the colour a pixel already has is not a change.
    GraphPutPixel(5, 5, Yellow);
    EXPECT_FALSE(GraphTakeChanged());
    // This clear counts as a change only because the pixel at (5, 5) still holds ink.
    GraphClearViewport();
    EXPECT_TRUE(GraphTakeChanged());
}

// The one union of rectangles that the framebuffer and the backends keep
// their changed parts with: an empty side (either way round) adds nothing.
struct RectAddCase {
    const char* what;
    GraphRect into, added, sum;
};
// Sides are inclusive, so a rectangle is empty when a far side is below its near one. One such
// side is enough: the 100 in the half-empty cases must not leak into the sum.
constexpr RectAddCase RectAdds[] = {
    {"into nothing", GraphNoRect, {5, 6, 7, 8}, {5, 6, 7, 8}},
    {"nothing added", {5, 6, 7, 8}, GraphNoRect, {5, 6, 7, 8}},
    {"empty across only", {5, 6, 7, 8}, {0, 0, 100, -1}, {5, 6, 7, 8}},
    {"empty down only", {5, 6, 7, 8}, {0, 0, -1, 100}, {5, 6, 7, 8}},
    {"into empty across only", {0, 0, 100, -1}, {5, 6, 7, 8}, {5, 6, 7, 8}},
    {"apart", {0, 0, 0, 0}, {799, 599, 799, 599}, {0, 0, 799, 599}},
    {"inside", {10, 10, 20, 20}, {12, 12, 13, 13}, {10, 10, 20, 20}},
    {"overlapping", {10, 10, 20, 20}, {15, 5, 30, 12}, {10, 5, 30, 20}},
};

TEST(GraphicsRect, AddHoldsBothAndAnEmptySideAddsNothing)
{
    for (const RectAddCase& c : RectAdds) {
        GraphRect sum = c.into;
        // Widens its first argument in place, so the case's own rectangle is copied first.
        GraphRectAdd(sum, c.added);
        EXPECT_EQ(sum.left, c.sum.left) << c.what;
        EXPECT_EQ(sum.top, c.sum.top) << c.what;
        EXPECT_EQ(sum.right, c.sum.right) << c.what;
        EXPECT_EQ(sum.bottom, c.sum.bottom) << c.what;
    }
    EXPECT_TRUE(GraphRectEmpty(GraphNoRect));
    // One pixel, not an empty rectangle, since both corners count.
    EXPECT_FALSE(GraphRectEmpty({3, 3, 3, 3}));
}

// The IBM PC 8x8 ROM font, bit 7 leftmost.
struct BodyGlyphCase {
    const char* what;
    // The code in the font's own DOS character set, so e acute is 0x82 and not its Latin-1 or
    // Unicode number.
    uint8_t code;
    uint8_t rows[8];
};
constexpr BodyGlyphCase BodyGlyphs[] = {
    {"A", 'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
    {"e acute", 0x82, {0x1C, 0x00, 0x78, 0xCC, 0xFC, 0xC0, 0x78, 0x00}},
    {"a grave", 0x85, {0xE0, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0x7E, 0x00}},
    {"e grave", 0x8A, {0xE0, 0x00, 0x78, 0xCC, 0xFC, 0xC0, 0x78, 0x00}},
    {"full block", 0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"box line", 0xC4, {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
};

// The glyph's set bits are drawn at the top-left point in the drawing colour;
// its clear bits leave the screen as it was; nothing is drawn below row 8.
TEST_F(Graphics, BodyFaceDrawsTheRomFont)
{
    constexpr int X = 40;
    constexpr int Y = 30;
    // Neither 0 nor the drawing colour, so a clear bit that was painted black would be noticed.
    constexpr int Background = 1;
    for (const BodyGlyphCase& glyph : BodyGlyphs) {
        SCOPED_TRACE(glyph.what);
        GraphSetFillSolid(Background);
        // Covers the 8 by 8 cell with a margin, and also wipes the glyph of the case before, so no
        // clearing is needed.
        GraphBar(X - 2, Y - 2, X + 10, Y + 10);
        GraphOutTextXY(X, Y, std::string(1, static_cast<char>(glyph.code)));
        for (int row = 0; row < 8; row++)
            for (int column = 0; column < 8; column++) {
                // 0x80 shifted right by the column picks bits from the left: the first row of 'A'
                // is 0x30, which sets columns 2 and 3.
                bool set = (glyph.rows[row] & (0x80 >> column)) != 0;
                EXPECT_EQ(Px(X + column, Y + row), set ? Yellow : Background) << column << "," << row;
            }
        for (int x = X - 2; x <= X + 10; x++) {
            EXPECT_EQ(Px(x, Y + 8), Background) << "row 8, x " << x;
            EXPECT_EQ(Px(x, Y - 1), Background) << "above, x " << x;
        }
    }
}

TEST_F(Graphics, BodyFaceIsEightPixelsACharacter)
{
    constexpr const char* Texts[] = {"", "O.K.", "Nouveau", "ERREUR : Mauvaise lettre de lecteur !!!"};
    for (const char* text : Texts) {
        // The size of the string counts bytes, one per character in this character set. The empty
        // text is 0 wide but still 8 high.
        EXPECT_EQ(GraphTextWidth(text), 8 * static_cast<int>(std::string(text).size())) << text;
        EXPECT_EQ(GraphTextHeight(text), 8) << text;
    }
    // Full blocks have every bit set, so three of them ink exactly 24 by 8 pixels, with no gap
    // between characters.
    GraphOutTextXY(100, 100, "\xDB\xDB\xDB");
    EXPECT_EQ(CountInkEverywhere(), 3 * 64);
    EXPECT_EQ(CountInk(100, 100, 123, 107), 3 * 64);
}

TEST_F(Graphics, BodyFaceScalesByWholePixels)
{
    GraphSetTextStyle(GraphDefaultFont, GraphHorizDir, 2);
    EXPECT_EQ(GraphTextWidth("ab"), 32);
    EXPECT_EQ(GraphTextHeight("ab"), 16);
    GraphOutTextXY(0, 0, "\xC4");
    // The box line is row 4 of its glyph. At size 2 it becomes rows 8 and 9, 16 pixels wide: 32 in
    // all.
    EXPECT_EQ(CountInk(0, 8, 15, 9), 32);
    EXPECT_EQ(CountInkEverywhere(), 32);
}

// The overview's title fits the screen with a margin, and what is drawn stays
// within the text box the metrics describe.
TEST_F(Graphics, GothicTitleFitsItsMetrics)
{
    GraphSetTextStyle(GraphGothicFont, GraphHorizDir, 4);
    int width = GraphTextWidth(OverviewTitle);
    int height = GraphTextHeight(OverviewTitle);
    EXPECT_GE(width, 760);
    EXPECT_LE(width, 790);
    EXPECT_GE(height, 40);
    EXPECT_LE(height, 60);

    // Centres the title: a width of 770 gives x = 14.
    int x = (799 - width) / 2;
    GraphOutTextXY(x, 0, OverviewTitle);
    InkBounds box = InkExtent();
    EXPECT_GE(box.x0, x);
    EXPECT_LE(box.x1, x + width);
    EXPECT_GE(box.y0, 0);
    EXPECT_LE(box.y1, height - 1);
    // Wide and tall enough to read as a title, not as body text.
    EXPECT_GE(box.x1 - box.x0, width - 30);
    EXPECT_GE(box.y1 - box.y0, 30);
    // Only the background and the drawing colour may appear, so strokes are not smoothed with
    // in-between colours.
    for (int y = box.y0; y <= box.y1; y++)
        for (int xi = box.x0; xi <= box.x1; xi++) ASSERT_TRUE(Px(xi, y) == 0 || Px(xi, y) == Yellow);
}

TEST_F(Graphics, GothicWidthIsTheSumOfTheGlyphs)
{
    GraphSetTextStyle(GraphGothicFont, GraphHorizDir, 4);
    // 'H' and 'E' are 24 and 22 font units wide; 13/12 of 46 is 49.8.
    EXPECT_EQ(GraphTextWidth("HE"), 50);
    EXPECT_EQ(GraphTextWidth(""), 0);
    // Height depends on the face and size, not on the text.
    EXPECT_EQ(GraphTextHeight(""), GraphTextHeight(OverviewTitle));
    // Half the size, half the width (within rounding).
    int full = GraphTextWidth(OverviewTitle);
    GraphSetTextStyle(GraphGothicFont, GraphHorizDir, 2);
    // Widths are rounded to whole pixels and full / 2 drops a half, so one pixel of difference is
    // allowed.
    EXPECT_NEAR(GraphTextWidth(OverviewTitle), full / 2, 1);
}

// The accented letters are their base letter with an accent above it: as
// wide as the letter, the letter's own strokes all there, and more ink above.
TEST_F(Graphics, GothicAccentsStandAboveTheirLetters)
{
    struct AccentCase {
        const char* what;
        char accented;
        char base;
    };
    constexpr AccentCase Accents[] = {
        {"e acute", '\x82', 'e'},
        {"a grave", '\x85', 'a'},
        {"e grave", '\x8A', 'e'},
    };
    GraphSetTextStyle(GraphGothicFont, GraphHorizDir, 4);
    for (const AccentCase& accent : Accents) {
        SCOPED_TRACE(accent.what);
        EXPECT_EQ(GraphTextWidth(std::string(1, accent.accented)),
                  GraphTextWidth(std::string(1, accent.base)));
        GraphClearViewport();
        GraphOutTextXY(100, 100, std::string(1, accent.base));
        InkBounds letter = InkExtent();
        // A copy is needed, because the next drawing overwrites the same framebuffer.
        std::vector<uint8_t> plain(GraphFramebuffer(), GraphFramebuffer() + GraphWidth * GraphHeight);
        GraphClearViewport();
        GraphOutTextXY(100, 100, std::string(1, accent.accented));
        InkBounds composed = InkExtent();
        for (int i = 0; i < GraphWidth * GraphHeight; i++) {
            // Tests one way only: the accented letter may have more ink than the plain one, but
            // must not lack any of it.
            if (plain[i] != 0) {
                ASSERT_NE(GraphFramebuffer()[i], 0) << "letter pixel " << i;
            }
        }
        // The accent must start at least 3 rows above the letter, yet not above row 100, where the
        // text was placed.
        EXPECT_LT(composed.y0, letter.y0 - 2);
        EXPECT_GE(composed.y0, 100);
        // Stops two rows above the letter's top, so that the ink counted belongs to the accent and
        // not to the letter.
        EXPECT_GT(CountInk(letter.x0, composed.y0, letter.x1, letter.y0 - 2), 3);
    }
    // The acute leans the other way from the grave: its top is to the right.
    auto topLeftmost = [](char c) {
        GraphClearViewport();
        GraphOutTextXY(100, 100, std::string(1, c));
        InkBounds box = InkExtent();
        for (int x = box.x0; x <= box.x1; x++)
            if (Px(x, box.y0) != 0) return x;
        return -1;
    };
    EXPECT_GT(topLeftmost('\x82'), topLeftmost('\x8A'));
}

// Names match without regard to case, so installing a driver again is harmless and gives the
// number it already has.
TEST(GraphicsDrivers, TheSameNameKeepsItsNumber)
{
    GraphReset();
    int vesa = GraphInstallUserDriver("Vesa16");
    EXPECT_GT(vesa, 0);
    EXPECT_EQ(GraphInstallUserDriver("VESA16"), vesa);
    EXPECT_NE(GraphInstallUserDriver("Other"), vesa);
}

struct UninitialisedCase {
    const char* what;
    // Run inside a try block, since the headless build reports the end of the process by throwing
    // HeadlessExit.
    std::function<void()> operation;
};

// Without graphics, the first drawing operation ends the process with the
// library's error line and exit code 1.
TEST(GraphicsNotInitialised, FirstDrawingOperationEndsTheProcess)
{
    const UninitialisedCase cases[] = {
        {"clear", [] { GraphClearViewport(); }},
        {"colour", [] { GraphSetColor(14); }},
        {"fill", [] { GraphSetFillSolid(0); }},
        {"bar", [] { GraphBar(0, 0, 1, 1); }},
        {"line", [] { GraphLine(0, 0, 1, 1); }},
        {"arc", [] { GraphArc(50, 50, 0, 90, 8); }},
        {"text style", [] { GraphSetTextStyle(GraphGothicFont, GraphHorizDir, 4); }},
        {"text", [] { GraphOutTextXY(0, 0, "A"); }},
        {"get pixel", [] { GraphGetPixel(0, 0); }},
        {"put pixel", [] { GraphPutPixel(0, 0, 14); }},
    };
    for (const UninitialisedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both resets are needed for each case: the console text of the case before would
        // otherwise spoil the exact comparison, and graphics must not be entered.
        HeadlessReset();
        GraphReset();
        // Stays -1 if the operation returns normally, which then fails the check for 1.
        int code = -1;
        try {
            c.operation();
        } catch (const HeadlessExit& exit) {
            code = exit.code;
        }
        EXPECT_EQ(code, 1);
        EXPECT_EQ(HeadlessConsole(), NotInitialisedLine);
        EXPECT_EQ(CountInkEverywhere(), 0);
    }
}

struct InitCase {
    const char* what;
    std::function<void()> enter;
};

TEST(GraphicsNotInitialised, EveryWayOfNotEnteringGraphics)
{
    // Each case departs from the working call in one respect: "mode 1" keeps the proper driver,
    // and "a driver never registered" passes a number although nothing has been installed since
    // the reset.
    const InitCase cases[] = {
        {"no init at all", [] {}},
        {"mode 1", [] { GraphInit(GraphInstallUserDriver("Vesa16"), 1, ""); }},
        {"another driver", [] { GraphInit(GraphInstallUserDriver("EgaVga"), 0, ""); }},
        {"a driver never registered", [] { GraphInit(3, 0, ""); }},
        {"no window",
         [] {
             HeadlessSetWindowAvailable(false);
             GraphInit(GraphInstallUserDriver("Vesa16"), 0, "");
         }},
        {"after closing",
         [] {
             GraphInit(GraphInstallUserDriver("Vesa16"), 0, "");
             GraphClose();
         }},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessReset();
        GraphReset();
        // Called outside the try block: a failed GraphInit must return quietly, and only the
        // drawing operation after it ends the process.
        c.enter();
        int code = -1;
        try {
            GraphClearViewport();
        } catch (const HeadlessExit& exit) {
            code = exit.code;
        }
        EXPECT_EQ(code, 1);
        EXPECT_EQ(HeadlessConsole(), NotInitialisedLine);
    }
}

TEST(GraphicsInit, EnteringGraphicsGivesABlackScreenAndTheDefaults)
{
    EnterGraphics();
    // Entering graphics counts as a change even though the screen is black, so the first frame
    // gets shown.
    EXPECT_TRUE(GraphTakeChanged());
    EXPECT_EQ(CountInkEverywhere(), 0);
    // A line and a bar of one pixel each reveal the default drawing and fill colours separately.
    GraphLine(0, 0, 0, 0);
    GraphBar(1, 0, 1, 0);
    EXPECT_EQ(Px(0, 0), 15);
    EXPECT_EQ(Px(1, 0), 15);
    // Three characters of 8 pixels: the body face at size 1 is the default.
    EXPECT_EQ(GraphTextWidth("abc"), 24);
    EXPECT_EQ(HeadlessConsole(), "");
}

}  // namespace
