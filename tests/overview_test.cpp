// The main screen: glyph grid, code box, pointer and buttons, driven headless.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "glyphmill/app/app.h"
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/font/font.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/host/mouse_driver.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/ui/pointer.h"
#include "glyphmill/ui/screen_kit.h"

namespace {

void FillGlyph(int code, uint8_t value)
{
    std::memset(FontTable[code].cells, value, sizeof FontTable[code].cells);
}

// True when the code box's digits area shows exactly this text at (x, y),
// yellow on black. Repaints the area to compare, so call it last.
bool CodeBoxShows(const std::string& text, int x)
{
    std::vector<int> seen;
    for (int y = 405; y <= 415; ++y)
        for (int px = 385; px <= 415; ++px) seen.push_back(Pixel(px, y));
    GraphSetFillSolid(Black);
    GraphBar(385, 405, 415, 415);
    GraphSetColor(Yellow);
    SelectBodyFace();
    if (!text.empty()) GraphOutTextXY(x, 406, text);
    size_t i = 0;
    for (int y = 405; y <= 415; ++y)
        for (int px = 385; px <= 415; ++px)
            if (Pixel(px, y) != seen[i++]) return false;
    return true;
}

bool CodeBoxEmpty()
{
    return CountColor(385, 405, 415, 415, Black) == 31 * 11;
}

TEST(OverviewScreen, NewFontShowsGridButtonsAndFooterWithoutDots)
{
    FreshSystem();
    DrawOverview();
    EXPECT_EQ(CountColor(0, 100, 799, 300, White) + CountColor(0, 100, 799, 300, Green), 0);
    EXPECT_GT(CountColor(0, 0, 799, 99, Yellow), 0);   // the title
    EXPECT_GT(CountColor(0, 591, 799, 598, Cyan), 0);  // the footer, bottom line at 598
    EXPECT_EQ(CountColor(0, 599, 799, 599, Cyan), 0);
    EXPECT_EQ(CountColor(0, 0, 799, 590, Cyan), 0);
    EXPECT_TRUE(CodeBoxEmpty());
    EXPECT_EQ(Pixel(380, 410), Yellow);
    EXPECT_EQ(Pixel(420, 410), Yellow);
}

TEST(OverviewScreen, FullFontFillsEveryCellAndNoDotTouchesALine)
{
    FreshSystem();
    for (int c = 0; c < 256; ++c) FillGlyph(c, 1);
    DrawOverview();
    EXPECT_EQ(CountColor(0, 100, 799, 300, White), 256 * 64 * 4);
    for (int y = 100; y <= 300; ++y) {
        ASSERT_EQ(Pixel(0, y), Red) << y;
        for (int m = 1; m <= 32; ++m) ASSERT_EQ(Pixel(25 * m - 1, y), Red) << m << "," << y;
    }
    for (int m = 0; m <= 8; ++m)
        for (int x = 0; x <= 799; ++x) ASSERT_EQ(Pixel(x, 100 + 25 * m), Red) << x << "," << m;
    // Between a line and the next glyph's first dots the column x = 25i stays black;
    // below the last dot row the row 124 + 25j stays black.
    for (int i = 1; i < 32; ++i) EXPECT_EQ(Pixel(25 * i, 110), Black) << i;
    for (int j = 0; j < 8; ++j) EXPECT_EQ(Pixel(10, 124 + 25 * j), Black) << j;
}

TEST(OverviewScreen, FirstAndLastGlyphAndTheModifiedColour)
{
    FreshSystem();
    FillGlyph(0, 1);
    FillGlyph(255, 7);  // any non-zero cell byte shows as a dot
    ModifiedFlags[255] = 1;
    DrawOverview();
    EXPECT_EQ(CountColor(1, 101, 23, 123, White), 256);
    EXPECT_EQ(Pixel(1, 101), White);
    EXPECT_EQ(Pixel(3, 101), Black);
    EXPECT_EQ(Pixel(23, 123), White);
    EXPECT_EQ(Pixel(24, 123), Red);
    EXPECT_EQ(CountColor(776, 276, 798, 298, Green), 256);
    EXPECT_EQ(Pixel(798, 298), Green);
    EXPECT_EQ(Pixel(799, 298), Red);
    EXPECT_EQ(Pixel(775, 280), Black);
    EXPECT_EQ(CountColor(776, 276, 798, 298, White), 0);

    NewFont();  // clears every flag: a marked glyph shows white again
    FillGlyph(255, 1);
    DrawOverview();
    EXPECT_EQ(CountColor(776, 276, 798, 298, White), 256);
}

// Pointer paths over the grid and what the code box shows at the end.
struct HoverCase {
    const char* what;
    std::vector<std::pair<int, int>> path;
    const char* text;  // "" for an erased box
    int textX;
    int currentChar;
};

TEST(OverviewCodeBox, ShowsTheCodeOfTheGlyphUnderThePointer)
{
    const HoverCase cases[] = {
        {"one digit", {{30, 110}}, "1", 396, 1},
        {"two digits", {{260, 130}}, "42", 392, 42},
        {"three digits", {{790, 290}}, "255", 388, 255},
        {"black column left of glyph 1", {{30, 110}, {25, 110}}, "", 0, 120},
        {"red line right of glyph 0", {{30, 110}, {25, 110}, {24, 110}}, "0", 396, 0},
        {"top grid line", {{30, 110}, {30, 100}}, "", 0, 120},
        {"bottom grid line", {{30, 110}, {30, 300}}, "", 0, 120},
        {"over the buttons", {{30, 110}, {120, 560}}, "", 0, 120},
        {"into glyph 120 from outside", {{700, 350}, {610, 180}}, "", 0, 120},
        {"into glyph 120 from a column line", {{600, 180}, {610, 180}}, "", 0, 120},
        {"into glyph 120 from glyph 119", {{590, 180}, {610, 180}}, "120", 388, 120},
        {"within one glyph", {{30, 110}, {35, 115}}, "1", 396, 1},
    };
    for (const HoverCase& hover : cases) {
        SCOPED_TRACE(hover.what);
        FreshSystem();
        DrawOverview();
        for (auto [x, y] : hover.path) HeadlessStep(x, y, 0);
        EXPECT_FALSE(RunUntilScriptEnds(RunOverviewOnce));
        EXPECT_EQ(CurrentChar, hover.currentChar);
        if (*hover.text == 0) {
            EXPECT_TRUE(CodeBoxEmpty());
        } else {
            EXPECT_TRUE(CodeBoxShows(hover.text, hover.textX)) << SaveScreenForTest("code_box");
        }
    }
}

TEST(OverviewCodeBox, BackFromTheEditorNothingShowsUntilTheCodeChanges)
{
    FreshSystem();
    CurrentChar = 33;  // the glyph that was just edited: row 1, column 1
    DrawOverview();
    HeadlessStep(30, 130, 0);
    HeadlessStep(40, 140, 0);
    EXPECT_FALSE(RunUntilScriptEnds(RunOverviewOnce));
    EXPECT_TRUE(CodeBoxEmpty());
    HeadlessStep(55, 130, 0);  // the neighbour, glyph 34
    EXPECT_FALSE(RunUntilScriptEnds(RunOverviewOnce));
    EXPECT_TRUE(CodeBoxShows("34", 392));
}

TEST(OverviewPointer, DrawnRestoredAndClippedAtTheCorner)
{
    FreshSystem();
    DrawOverview();
    HeadlessStep(400, 450, 0);
    EXPECT_FALSE(RunUntilScriptEnds(RunOverviewOnce));
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(Pixel(400 + c, 450 + r), PointerShape[c][r] != 0 ? Cyan : Black) << c << "," << r;

    FreshSystem();
    DrawOverview();
    std::vector<uint8_t> before(GraphFramebuffer(), GraphFramebuffer() + GraphWidth * GraphHeight);
    HeadlessStep(400, 450, 0);
    HeadlessStep(799, 599, 0);
    EXPECT_FALSE(RunUntilScriptEnds(RunOverviewOnce));
    // Only the hot spot is left on the screen; every pixel the pointer covered
    // on its way is back as it was.
    EXPECT_EQ(Pixel(799, 599), Cyan);
    int changed = 0;
    for (int i = 0; i < GraphWidth * GraphHeight; ++i) changed += GraphFramebuffer()[i] != before[i];
    EXPECT_EQ(changed, 1) << SaveScreenForTest("pointer_corner");
}

struct ClickCase {
    const char* what;
    int x, y, buttons;
    bool acts;
};

TEST(OverviewButtons, NouveauAndQuitterAreHitStrictly)
{
    const ClickCase cases[] = {
        {"Nouveau left frame line", 89, 560, 1, false},
        {"Nouveau right frame line", 178, 560, 1, false},
        {"Nouveau top line", 120, 549, 1, false},
        {"Nouveau bottom line", 120, 579, 1, false},
        {"Nouveau corner inside", 90, 550, 1, true},
        {"Nouveau with right button too", 120, 560, 3, false},
        {"Nouveau with the right button", 120, 560, 2, false},
        {"empty unit 0", 40, 560, 1, false},
        {"code box", 400, 410, 1, false},
    };
    for (const ClickCase& click : cases) {
        SCOPED_TRACE(click.what);
        FreshSystem();
        FillGlyph(65, 1);
        ModifiedFlags[65] = 1;
        DrawOverview();
        HeadlessStep(click.x, click.y, click.buttons);
        EXPECT_EQ(RunUntilScriptEnds(RunOverviewOnce), click.acts);
        EXPECT_EQ(FontTable[65].cells[0][0], click.acts ? 0 : 1);
        EXPECT_EQ(ModifiedFlags[65], click.acts ? 0 : 1);
        EXPECT_FALSE(DoneFlag);
    }

    FreshSystem();
    DrawOverview();
    HeadlessStep(622, 578, 1);
    EXPECT_TRUE(RunUntilScriptEnds(RunOverviewOnce));
    EXPECT_TRUE(DoneFlag);
}

TEST(OverviewButtons, AButtonHeldWhenTheScreenStartsIsIgnoredUntilReleased)
{
    FreshSystem();
    FillGlyph(65, 1);
    DrawOverview();
    MouseDriverHostMotion(120, 560, 0, 0);
    MouseDriverHostButtons(1);  // still down from the click that led here
    HeadlessStep(125, 560, 1);
    HeadlessStep(130, 562, 1);
    EXPECT_FALSE(RunUntilScriptEnds(RunOverviewOnce));
    EXPECT_EQ(FontTable[65].cells[0][0], 1);
    EXPECT_EQ(PointerX, 130);  // the pointer followed the mouse meanwhile
    EXPECT_EQ(PointerY, 562);
    EXPECT_EQ(Pixel(130, 562), Cyan);

    HeadlessStep(130, 562, 0);
    HeadlessStep(130, 562, 1);
    EXPECT_TRUE(RunUntilScriptEnds(RunOverviewOnce));
    EXPECT_EQ(FontTable[65].cells[0][0], 0);
}

// An ordinary click lasts several passes. On "Charger" left of x = 301 the
// button is still down when the open dialog starts polling, right over the
// dialog's "Annuler" (x 200..300): the dialog must stay open.
TEST(OverviewButtons, OneClickOnChargerOpensTheDialogAndKeepsItOpen)
{
    FreshSystem();
    MakeTempDirectory();
    DrawOverview();
    for (int pass = 0; pass < 3; ++pass) HeadlessStep(280, 560, 1);
    HeadlessStep(280, 560, 0);
    HeadlessIdle(2);
    EXPECT_FALSE(RunUntilScriptEnds(RunOverviewOnce)) << SaveScreenForTest("charger_click");
    EXPECT_FALSE(OpenDialogDone);
    EXPECT_FALSE(DoneFlag);
    EXPECT_GT(CountColor(50, 100, 799, 107, Red), 0);  // the dialog's path line
    EXPECT_EQ(CountColor(0, 100, 799, 300, Red), CountColor(50, 100, 799, 107, Red));  // no grid
}

}  // namespace
