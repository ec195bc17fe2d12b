// Start-up, the main loop and every way the program ends.
#include <gtest/gtest.h>

#include "app/app.h"
#include "font/font.h"
#include "host/graphics.h"
#include "host/headless/headless.h"
#include "tests/harness/harness.h"

namespace {

const std::string Credits =
    "Module souris : les d\x82veloppeurs de Glyphmill\n"
    "HP48 Glyphmill : les d\x82veloppeurs de Glyphmill\n";

TEST(App, QuitterEndsWithTheCreditLinesAndExitCodeZero)
{
    FreshSystem();
    HeadlessStep(30, 110, 0);
    HeadlessStep(650, 560, 1);
    EXPECT_EQ(RunExpectingExit(GlyphmillMain), 0);
    EXPECT_EQ(HeadlessConsole(), Credits);
}

TEST(App, ClosingTheWindowEndsAsQuitterDoes)
{
    FreshSystem();
    FontTable[3].cells[0][0] = 1;
    HeadlessStep(30, 110, 0);
    HeadlessCloseWindow();
    EXPECT_EQ(RunExpectingExit(GlyphmillMain), 0);
    EXPECT_EQ(HeadlessConsole(), Credits);
}

TEST(App, NouveauComesBackToAFreshOverview)
{
    FreshSystem();
    HeadlessStep(120, 560, 1);
    HeadlessStep(120, 560, 0);
    HeadlessStep(650, 560, 1);
    EXPECT_EQ(RunExpectingExit(GlyphmillMain), 0);
    EXPECT_EQ(HeadlessStepsLeft(), 0);
}

TEST(App, NoDisplayEndsWithExitCodeOneAndNoMessage)
{
    FreshSystem();
    HeadlessSetDisplayAvailable(false);
    HeadlessSetWindowAvailable(false);
    GraphReset();
    EXPECT_EQ(RunExpectingExit(GlyphmillMain), 1);
    EXPECT_EQ(HeadlessConsole(), "");
}

TEST(App, NoWindowEndsWithTheGraphicsErrorAndExitCodeOne)
{
    FreshSystem();
    HeadlessSetWindowAvailable(false);
    GraphReset();
    EXPECT_EQ(RunExpectingExit(GlyphmillMain), 1);
    EXPECT_EQ(HeadlessConsole(), "BGI Error: Graphics not initialized (use InitGraph)\n");
}

TEST(App, BreakIsActedOnAtTheFirstCreditLine)
{
    FreshSystem();
    HeadlessBreak();
    HeadlessStep(650, 560, 1);
    EXPECT_EQ(RunExpectingExit(GlyphmillMain), 255);
    EXPECT_EQ(HeadlessConsole(), "");
}

}  // namespace
