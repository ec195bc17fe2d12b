// The character editor: its screen, cell clicks and sweeps, the five buttons,
// the clipboard, and the pointer, driven headless.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "glyphmill/app/app.h"
#include "glyphmill/editor/editor.h"
#include "glyphmill/font/font.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/host/mouse_driver.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/ui/pointer.h"
#include "glyphmill/ui/screen_kit.h"

namespace {

constexpr int Left = 1, Right = 2, Middle = 4;

// Centres of the five buttons, on the row y = 565.
constexpr int ButtonY = 565;
constexpr int EffacerX = 44, CopierX = 222, CollerX = 400, AnnulerX = 577, OkX = 755;
// A black spot between the grid and the buttons, to park the pointer.
constexpr int AwayX = 400, AwayY = 490;

// Centre of cell (column, row), both from 1.
int CellX(int column)
{
    return 215 + 41 * column;
}
int CellY(int row)
{
    return 80 + 41 * row;
}

Glyph GlyphWith(std::vector<std::pair<int, int>> setCells, uint8_t value = 1)
{
    Glyph glyph{};
    for (auto [c, r] : setCells) glyph.cells[c - 1][r - 1] = value;
    return glyph;
}

Glyph FullGlyph(uint8_t value = 1)
{
    Glyph glyph;
    std::memset(glyph.cells, value, sizeof glyph.cells);
    return glyph;
}

bool SameGlyph(const Glyph& a, const Glyph& b)
{
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

// Which cells the screen shows set: every pixel of the 40x40 interior must be
// yellow (set) or black (clear); anything else is reported as a mismatch.
::testing::AssertionResult ScreenShows(const Glyph& glyph)
{
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r) {
            int x = 195 + 41 * c, y = 60 + 41 * r;
            int color = glyph.cells[c - 1][r - 1] != 0 ? Yellow : Black;
            if (CountColor(x, y, x + 39, y + 39, color) != 1600)
                return ::testing::AssertionFailure() << "cell " << c << "," << r;
        }
    return ::testing::AssertionSuccess();
}

std::vector<uint8_t> Screen()
{
    return {GraphFramebuffer(), GraphFramebuffer() + GraphWidth * GraphHeight};
}

// Pixels that differ between the screen now and a fresh editor screen for the
// glyph with the pointer drawn where it stands. Repaints the screen.
int DifferencesFromFreshEditor(const Glyph& glyph)
{
    std::vector<uint8_t> seen = Screen();
    DrawEditor(glyph);
    DrawPointer();
    int differences = 0;
    for (size_t i = 0; i < seen.size(); ++i) differences += seen[i] != GraphFramebuffer()[i];
    return differences;
}

// Stores the glyph under this code and draws its editor screen, as the
// overview does before it calls RunEditor.
void OpenEditor(uint8_t code, const Glyph& glyph)
{
    FontTable[code] = glyph;
    CurrentChar = code;
    DrawEditor(FontTable[code]);
}

// The pass that acts on a click still ends with its motion step, which takes
// the next state: a click that leaves needs one state after it.
void Click(int x, int y, int buttons = Left)
{
    HeadlessStep(x, y, buttons);
    HeadlessStep(x, y, 0);
}

bool RunEditorScript()
{
    return RunUntilScriptEnds([] { RunEditor(CurrentChar); });
}

class Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshSystem();
    }
    void TearDown() override
    {
        if (HasFailure())
            SaveScreenForTest(std::string("editor_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
};

// ---- The screen ----

TEST_F(Editor, AllSetGlyphShowsSixtyFourSquaresAndEveryGridLine)
{
    DrawEditor(FullGlyph());
    EXPECT_TRUE(ScreenShows(FullGlyph()));
    EXPECT_EQ(CountColor(235, 100, 564, 429, Yellow), 64 * 1600);
    for (int k = 0; k <= 8; ++k) {
        EXPECT_EQ(CountColor(235 + 41 * k, 100, 235 + 41 * k, 429, Red), 330) << "column line " << k;
        EXPECT_EQ(CountColor(235, 100 + 41 * k, 564, 100 + 41 * k, Red), 330) << "row line " << k;
    }
    // The last lines overshoot by one pixel; nothing else is red.
    EXPECT_EQ(Pixel(563, 429), Red);
    EXPECT_EQ(Pixel(564, 428), Red);
    EXPECT_EQ(Pixel(564, 429), Black);
    EXPECT_EQ(CountColor(0, 0, 799, 599, Red), 18 * 330 - 81);
}

TEST_F(Editor, ScreenHasTitleAndFiveButtonsAndLeavesTheBodyFace)
{
    GraphSetColor(Cyan);
    GraphSetFillSolid(Cyan);
    GraphBar(0, 0, 799, 599);  // nothing of an earlier screen may survive
    DrawEditor(Glyph{});
    EXPECT_TRUE(ScreenShows(Glyph{}));
    EXPECT_EQ(CountColor(0, 0, 799, 599, Cyan), 0);
    EXPECT_GT(CountColor(0, 0, 799, 99, Yellow), 0);  // the title
    EXPECT_EQ(CountColor(0, 0, 799, 599, Red), 18 * 330 - 81);
    const std::pair<int, const char*> labels[] = {
        {16, "Effacer"}, {198, "Copier"}, {376, "Coller"}, {549, "Annuler"}, {739, "O.K."}};
    for (auto [x, label] : labels)
        EXPECT_GT(CountColor(x, 560, x + 8 * int(std::strlen(label)) - 1, 567, Yellow), 0) << label;
    EXPECT_EQ(Pixel(0, 564), Yellow);          // "Effacer" reaches the left edge
    EXPECT_EQ(Pixel(799, 564), Yellow);        // "O.K." the right one
    EXPECT_EQ(GraphTextWidth("Effacer"), 56);  // body face left selected

    std::vector<uint8_t> first = Screen();
    DrawEditor(Glyph{});
    EXPECT_TRUE(first == Screen());
}

TEST_F(Editor, AnyNonZeroCellByteShowsSetAndColumnsRunAcross)
{
    for (uint8_t value : {1, 2, 0x80, 0xFF}) {
        SCOPED_TRACE(int(value));
        Glyph glyph = GlyphWith({{3, 5}, {8, 1}}, value);
        DrawEditor(glyph);
        // Column 3 row 5 is x 318..357, y 265..304; column 8 row 1 the top-right cell.
        EXPECT_EQ(CountColor(318, 265, 357, 304, Yellow), 1600);
        EXPECT_EQ(CountColor(523, 101, 562, 140, Yellow), 1600);
        EXPECT_EQ(CountColor(235, 100, 564, 429, Yellow), 2 * 1600);
        EXPECT_TRUE(ScreenShows(glyph));
    }
}

// ---- Cells ----

struct CellClickCase {
    const char* what;
    int x, y, buttons;
    int column, row;  // the cell that changes
    uint8_t value;    // its new value
};

TEST_F(Editor, LeftAloneSetsACellEveryOtherStateClearsIt)
{
    const CellClickCase cases[] = {
        {"left, centre", CellX(4), CellY(6), Left, 4, 6, 1},
        {"left, first pixel of the grid", 236, 101, Left, 1, 1, 1},
        {"left, last pixel of the grid", 562, 427, Left, 8, 8, 1},
        {"left, just past a line", 277, 142, Left, 2, 2, 1},
        {"right", CellX(4), CellY(6), Right, 4, 6, 0},
        {"middle", CellX(4), CellY(6), Middle, 4, 6, 0},
        {"left and right", CellX(4), CellY(6), Left | Right, 4, 6, 0},
        {"left and middle", 562, 427, Left | Middle, 8, 8, 0},
    };
    for (const CellClickCase& click : cases) {
        SCOPED_TRACE(click.what);
        FreshSystem();
        Glyph before = click.value != 0 ? Glyph{} : FullGlyph();
        OpenEditor(65, before);
        Click(click.x, click.y, click.buttons);
        HeadlessStep(AwayX, AwayY, 0);
        Click(OkX, ButtonY);
        EXPECT_TRUE(RunEditorScript());
        Glyph expected = before;
        expected.cells[click.column - 1][click.row - 1] = click.value;
        EXPECT_TRUE(SameGlyph(FontTable[65], expected));
        EXPECT_TRUE(ScreenShows(expected));
    }
}

TEST_F(Editor, AClickOnAGridLineOrBesideTheGridChangesNothing)
{
    const std::pair<int, int> points[] = {
        {235, CellY(3)}, {276, CellY(3)}, {563, CellY(3)}, {564, CellY(3)}, {234, CellY(3)}, {CellX(5), 100},
        {CellX(5), 141}, {CellX(5), 428}, {CellX(5), 429}, {CellX(5), 99},  {399, 264},
    };
    for (auto [x, y] : points)
        for (int buttons : {Left, Right}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y) + " buttons " + std::to_string(buttons));
            FreshSystem();
            Glyph before = buttons == Left ? GlyphWith({{1, 1}}) : FullGlyph();
            OpenEditor(65, before);
            Click(x, y, buttons);
            Click(OkX, ButtonY);
            EXPECT_TRUE(RunEditorScript());
            EXPECT_TRUE(SameGlyph(FontTable[65], before));
            EXPECT_EQ(DifferencesFromFreshEditor(before), 0);
        }
}

TEST_F(Editor, AHeldSweepPaintsEveryPolledCellAndOnlyThose)
{
    for (int buttons : {Left, Right}) {
        SCOPED_TRACE(buttons);
        FreshSystem();
        Glyph before = buttons == Left ? Glyph{} : FullGlyph();
        OpenEditor(65, before);
        // Along row 2 cell by cell, then one jump to the far corner: the cells
        // jumped over stay as they were.
        Glyph expected = before;
        for (int c = 1; c <= 8; ++c) {
            HeadlessStep(CellX(c), CellY(2), buttons);
            expected.cells[c - 1][1] = buttons == Left ? 1 : 0;
        }
        HeadlessStep(CellX(1), CellY(8), buttons);
        expected.cells[0][7] = buttons == Left ? 1 : 0;
        HeadlessStep(AwayX, AwayY, buttons);
        HeadlessStep(AwayX, AwayY, 0);
        Click(OkX, ButtonY);
        EXPECT_TRUE(RunEditorScript());
        EXPECT_TRUE(SameGlyph(FontTable[65], expected));
        EXPECT_TRUE(ScreenShows(expected));
    }
}

// ---- Buttons ----

struct LeaveCase {
    const char* what;
    std::vector<std::pair<int, int>> clicks;  // left clicks before "Annuler"
};

TEST_F(Editor, AnnulerDropsEveryChange)
{
    const LeaveCase cases[] = {
        {"cell edits", {{CellX(1), CellY(1)}, {CellX(8), CellY(8)}}},
        {"Effacer", {{EffacerX, ButtonY}}},
        {"Coller", {{CollerX, ButtonY}}},
        {"everything",
         {{CellX(2), CellY(7)}, {EffacerX, ButtonY}, {CellX(4), CellY(4)}, {CollerX, ButtonY}, {OkX, 548}}},
    };
    for (const LeaveCase& leave : cases) {
        SCOPED_TRACE(leave.what);
        FreshSystem();
        FontTable[66] = FullGlyph();
        ModifiedFlags[67] = 1;
        OpenEditor(65, GlyphWith({{2, 3}, {5, 5}}));
        std::vector<uint8_t> font(reinterpret_cast<uint8_t*>(FontTable),
                                  reinterpret_cast<uint8_t*>(FontTable) + sizeof FontTable);
        std::vector<uint8_t> flags(ModifiedFlags, ModifiedFlags + 256);
        for (auto [x, y] : leave.clicks) Click(x, y);
        Click(AnnulerX, ButtonY);
        EXPECT_TRUE(RunEditorScript());
        EXPECT_EQ(std::memcmp(font.data(), FontTable, sizeof FontTable), 0);
        EXPECT_EQ(std::memcmp(flags.data(), ModifiedFlags, sizeof ModifiedFlags), 0);
    }
}

TEST_F(Editor, OkWithoutAnEditStillMarksTheGlyph)
{
    Glyph glyph = GlyphWith({{1, 8}, {6, 2}});
    OpenEditor(200, glyph);
    Click(OkX, ButtonY);
    EXPECT_TRUE(RunEditorScript());
    EXPECT_TRUE(SameGlyph(FontTable[200], glyph));
    for (int c = 0; c < 256; ++c) EXPECT_EQ(ModifiedFlags[c], c == 200 ? 1 : 0) << c;
    EXPECT_EQ(CurrentChar, 200);
}

TEST_F(Editor, OnlyTheLeftButtonAloneWorksTheButtons)
{
    const std::pair<int, int> presses[] = {
        {OkX, Right},      {OkX, Middle}, {OkX, Left | Right}, {AnnulerX, Right}, {AnnulerX, Left | Middle},
        {EffacerX, Right}, {533, Left},   {621, Left},         {710, Left},  // frame lines
    };
    for (auto [x, buttons] : presses) {
        SCOPED_TRACE(std::to_string(x) + " buttons " + std::to_string(buttons));
        FreshSystem();
        OpenEditor(65, FullGlyph());
        Click(x, ButtonY, buttons);
        HeadlessStep(OkX, 549, Left);  // the top line of "O.K."
        HeadlessStep(OkX, 579, Left);  // its bottom line
        HeadlessStep(AwayX, AwayY, 0);
        EXPECT_FALSE(RunEditorScript());
        EXPECT_TRUE(SameGlyph(FontTable[65], FullGlyph()));
        EXPECT_EQ(ModifiedFlags[65], 0);
        EXPECT_TRUE(ScreenShows(FullGlyph()));
    }
}

TEST_F(Editor, EffacerAndCollerBeforeAnyCopierGiveAnEmptyGlyph)
{
    for (int x : {EffacerX, CollerX}) {
        SCOPED_TRACE(x);
        FreshSystem();
        OpenEditor(65, FullGlyph());
        Click(x, ButtonY);
        Click(OkX, ButtonY);
        EXPECT_TRUE(RunEditorScript());
        EXPECT_TRUE(SameGlyph(FontTable[65], Glyph{}));
        EXPECT_EQ(ModifiedFlags[65], 1);
        EXPECT_TRUE(ScreenShows(Glyph{}));
    }
}

TEST_F(Editor, CopierCarriesTheEditedGlyphToAnotherVisitAndAcrossNewFont)
{
    for (bool newFont : {false, true}) {
        SCOPED_TRACE(newFont ? "after NewFont" : "same font");
        FreshSystem();
        Glyph first = GlyphWith({{1, 1}, {2, 2}, {8, 3}});
        OpenEditor(10, first);
        Click(CellX(7), CellY(7));  // edits before the copy travel with it
        Click(CopierX, ButtonY);
        Click(CellX(4), CellY(4));  // edits after the copy do not
        Click(AnnulerX, ButtonY);
        EXPECT_TRUE(RunEditorScript());
        EXPECT_TRUE(SameGlyph(FontTable[10], first));
        Glyph copied = GlyphWith({{1, 1}, {2, 2}, {8, 3}, {7, 7}});
        EXPECT_TRUE(SameGlyph(Clipboard, copied));

        if (newFont) NewFont();
        OpenEditor(11, GlyphWith({{5, 6}}));
        Click(CollerX, ButtonY);
        Click(OkX, ButtonY);
        EXPECT_TRUE(RunEditorScript());
        EXPECT_TRUE(ScreenShows(copied));
        EXPECT_TRUE(SameGlyph(FontTable[11], copied));
        EXPECT_EQ(ModifiedFlags[11], 1);
        EXPECT_EQ(ModifiedFlags[10], 0);
    }
}

// ---- The pointer ----

// Redraws and cell repaints under the pointer leave its saved background
// right: whether the pointer then rests or moves on, the screen is a fresh
// editor screen with the pointer where it stands. After "Effacer" and
// "Coller" the pointer stands on the clicked button, which the redraw painted
// as before; a cell repaint is wrapped in a restore and a save.
TEST_F(Editor, PointerBackgroundStaysRightAfterRedrawsAndRepaints)
{
    struct Case {
        const char* what;
        int x, y;
        bool moveAway;
        Glyph shown;
    };
    const Glyph pasted = GlyphWith({{1, 1}, {3, 3}, {6, 6}});
    const Case cases[] = {
        {"Effacer, resting", EffacerX, ButtonY, false, Glyph{}},
        {"Effacer, moved away", EffacerX, ButtonY, true, Glyph{}},
        {"Coller, resting", CollerX, ButtonY, false, pasted},
        {"Coller, moved away", CollerX, ButtonY, true, pasted},
        // The pointer block spills over the corner of cell (1, 1) onto its lines.
        {"cell, resting", 274, 139, false, GlyphWith({{1, 1}, {8, 8}})},
        {"cell, moved away", 274, 139, true, GlyphWith({{1, 1}, {8, 8}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshSystem();
        Clipboard = pasted;
        OpenEditor(65, GlyphWith({{8, 8}}));
        HeadlessStep(c.x - 1, c.y - 1, 0);
        HeadlessStep(c.x, c.y, Left);  // pressed after arriving, as a user does
        HeadlessStep(c.x, c.y, 0);
        if (c.moveAway) {
            HeadlessStep(AwayX, AwayY, 0);
            HeadlessStep(CellX(1), CellY(1), 0);  // onto a cell the click painted
        }
        EXPECT_FALSE(RunEditorScript());
        EXPECT_EQ(Pixel(PointerX, PointerY), Cyan);
        EXPECT_EQ(DifferencesFromFreshEditor(c.shown), 0);
    }
}

// ---- Held buttons ----

TEST_F(Editor, TheClickThatOpenedTheEditorSetsNothingUntilPressedAgain)
{
    OpenEditor(65, GlyphWith({{1, 1}}));
    MouseDriverHostMotion(CellX(2), CellY(2), 0, 0);
    MouseDriverHostButtons(Left);            // still down from the click on the overview
    HeadlessStep(CellX(3), CellY(2), Left);  // dragged on, still held
    HeadlessStep(CellX(4), CellY(2), Left);
    HeadlessStep(EffacerX, ButtonY, Left);
    HeadlessStep(CellX(5), CellY(2), Left);
    HeadlessStep(CellX(5), CellY(2), 0);
    HeadlessStep(CellX(6), CellY(2), Left);
    HeadlessStep(OkX, ButtonY, Left);
    HeadlessStep(OkX, ButtonY, 0);
    EXPECT_TRUE(RunEditorScript());
    EXPECT_TRUE(SameGlyph(FontTable[65], GlyphWith({{1, 1}, {6, 2}})));
    EXPECT_TRUE(ScreenShows(GlyphWith({{1, 1}, {6, 2}})));
}

// The pointer follows the mouse while the held button is ignored.
TEST_F(Editor, WhileTheOpeningClickIsIgnoredThePointerMoves)
{
    OpenEditor(65, Glyph{});
    MouseDriverHostMotion(CellX(2), CellY(2), 0, 0);
    MouseDriverHostButtons(Left);
    HeadlessStep(CellX(3), CellY(4), Left);
    EXPECT_FALSE(RunEditorScript());
    EXPECT_EQ(PointerX, CellX(3));
    EXPECT_EQ(PointerY, CellY(4));
    EXPECT_EQ(DifferencesFromFreshEditor(Glyph{}), 0);
}

// Pressed within the editor, a held button acts on every pass: "Effacer"
// clears again after the held sweep has set a cell, "Copier" copies again.
TEST_F(Editor, AButtonPressedInTheEditorActsOnEveryPassWhileHeld)
{
    OpenEditor(65, GlyphWith({{1, 1}}));
    HeadlessStep(EffacerX, ButtonY, Left);
    HeadlessIdle(2);
    HeadlessStep(CellX(2), CellY(8), Left);
    HeadlessStep(EffacerX, ButtonY, Left);
    HeadlessStep(CellX(3), CellY(8), Left);
    HeadlessStep(CopierX, ButtonY, Left);
    HeadlessStep(CellX(4), CellY(8), Left);
    HeadlessStep(CopierX, ButtonY, Left);
    HeadlessStep(CopierX, ButtonY, 0);
    Click(AnnulerX, ButtonY);
    EXPECT_TRUE(RunEditorScript());
    EXPECT_TRUE(SameGlyph(Clipboard, GlyphWith({{3, 8}, {4, 8}})));
    EXPECT_TRUE(SameGlyph(FontTable[65], GlyphWith({{1, 1}})));
}

// ---- From the overview and back ----

// A click on glyph 65 opens the editor with the button still down; the cell it
// lands on stays clear. The editor is left with the button held on "O.K." or
// "Annuler", and the next overview does nothing with that button, not even
// when it is dragged onto "Quitter".
TEST_F(Editor, OpenedFromTheOverviewAndLeftWithTheButtonHeld)
{
    struct Case {
        const char* what;
        int leaveX;
        bool stored;
    };
    const Case cases[] = {{"O.K.", OkX, true}, {"Annuler", AnnulerX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshSystem();
        FontTable[65].cells[7][7] = 1;
        DrawOverview();
        // Glyph 65 is column 1 of row 2 on the overview.
        HeadlessStep(37, 162, Left);
        HeadlessStep(CellX(1), CellY(1), Left);  // dragged into a cell, still held
        HeadlessStep(CellX(1), CellY(1), 0);
        Click(CellX(2), CellY(2));
        HeadlessStep(c.leaveX, ButtonY, Left);
        HeadlessStep(c.leaveX, ButtonY, Left);
        EXPECT_TRUE(RunUntilScriptEnds(RunOverviewOnce));
        EXPECT_EQ(CurrentChar, 65);
        Glyph expected = c.stored ? GlyphWith({{2, 2}, {8, 8}}) : GlyphWith({{8, 8}});
        EXPECT_TRUE(SameGlyph(FontTable[65], expected));
        EXPECT_EQ(ModifiedFlags[65], c.stored ? 1 : 0);

        DrawOverview();
        HeadlessStep(c.leaveX, ButtonY, Left);
        HeadlessStep(650, ButtonY, Left);  // "Quitter", still held
        HeadlessIdle();
        EXPECT_FALSE(RunUntilScriptEnds(RunOverviewOnce));
        EXPECT_FALSE(DoneFlag);
        // Glyph 65's dots: cell (column l, row k) at x 25 + 3l - 2, y 150 + 3k - 2.
        int dotColor = c.stored ? Green : White;
        EXPECT_EQ(CountColor(47, 172, 48, 173, dotColor), 4);                  // cell (8, 8)
        EXPECT_EQ(CountColor(29, 154, 30, 155, c.stored ? Green : Black), 4);  // cell (2, 2)
        EXPECT_EQ(CountColor(26, 151, 27, 152, Black), 4);                     // cell (1, 1)
    }
}

}  // namespace
