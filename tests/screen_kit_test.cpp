// The button-row rule, rounded frames and the message box.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "glyphmill/harness/harness.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/ui/pointer.h"
#include "glyphmill/ui/screen_kit.h"

namespace {

TEST(ButtonRow, UnitEdgesRoundHalvesAwayFromZero)
{
    constexpr int Edges[10] = {0, 89, 178, 266, 355, 444, 533, 621, 710, 799};
    for (int n = 0; n <= 9; ++n) EXPECT_EQ(ButtonEdge(n), Edges[n]) << "edge " << n;
}

struct ButtonRowCase {
    int first;
    const char* label;
    int left, right, labelX;
};
constexpr ButtonRowCase ButtonRows[] = {
    {1, "Nouveau", 89, 178, 105},  {3, "Charger", 266, 355, 283}, {5, "Sauver", 444, 533, 464},
    {7, "Quitter", 621, 710, 638}, {0, "Effacer", 0, 89, 16},     {2, "Copier", 178, 266, 198},
    {4, "Coller", 355, 444, 376},  {6, "Annuler", 533, 621, 549}, {8, "O.K.", 710, 799, 739},
};

// The label is where the rule puts it: the first yellow column of the text
// drawn by DrawButton equals that of the same text drawn at the table's x.
TEST(ButtonRow, FramesLabelsAndHitRangesFollowTheTable)
{
    for (const ButtonRowCase& row : ButtonRows) {
        SCOPED_TRACE(row.label);
        FreshSystem();
        GraphClearViewport();
        GraphSetColor(Yellow);
        SelectBodyFace();
        DrawButton(row.first, row.label);
        // Frame sides at the unit edges, visible even at x = 0 and x = 799.
        EXPECT_EQ(Pixel(row.left, 564), Yellow);
        EXPECT_EQ(Pixel(row.right, 564), Yellow);
        EXPECT_EQ(Pixel(row.left + 1, 564), Black);
        EXPECT_EQ(Pixel((row.left + row.right) / 2, 549), Yellow);
        EXPECT_EQ(Pixel((row.left + row.right) / 2, 579), Yellow);

        int width = GraphTextWidth(row.label);
        for (int x = row.left + 1; x < row.right; ++x)
            for (int y = 550; y < 579; ++y) {
                bool inLabel = x >= row.labelX && x < row.labelX + width && y >= 560 && y < 568;
                bool inCorner = (x < row.left + 9 || x > row.right - 9) && (y < 558 || y > 570);
                if (!inLabel && !inCorner) {
                    ASSERT_EQ(Pixel(x, y), Black) << x << "," << y;
                }
            }
        // The label stands exactly at the table's x: a shift of one pixel fails.
        EXPECT_TRUE(ScreenShowsText(row.labelX, 560, row.label, Yellow)) << SaveScreenForTest("button_label");

        // Strict on all four sides.
        struct Probe {
            int x, y;
            bool hit;
        };
        const Probe probes[] = {
            {row.left, 564, false},    {row.left + 1, 564, true},  {row.right - 1, 564, true},
            {row.right, 564, false},   {row.left + 5, 549, false}, {row.left + 5, 550, true},
            {row.left + 5, 578, true}, {row.left + 5, 579, false},
        };
        for (const Probe& p : probes) {
            PointerX = static_cast<int16_t>(p.x);
            PointerY = static_cast<int16_t>(p.y);
            EXPECT_EQ(ButtonHit(row.first), p.hit) << p.x << "," << p.y;
        }
    }
}

TEST(Frame, CodeBoxFrameHasShortStraightSides)
{
    FreshSystem();
    GraphClearViewport();
    GraphSetColor(Yellow);
    DrawFrame(380, 400, 420, 420);
    // 41 pixels wide, 21 high.
    EXPECT_EQ(CountColor(0, 0, 379, 599, Yellow), 0);
    EXPECT_EQ(CountColor(421, 0, 799, 599, Yellow), 0);
    EXPECT_EQ(CountColor(0, 0, 799, 399, Yellow), 0);
    EXPECT_EQ(CountColor(0, 421, 799, 599, Yellow), 0);
    EXPECT_EQ(Pixel(400, 400), Yellow);
    EXPECT_EQ(Pixel(400, 420), Yellow);
    // The straight left and right sides run from y = 408 to 412 between the arcs.
    for (int y = 408; y <= 412; ++y) {
        EXPECT_EQ(Pixel(380, y), Yellow) << y;
        EXPECT_EQ(Pixel(420, y), Yellow) << y;
    }
    EXPECT_EQ(Pixel(380, 401), Black);
    EXPECT_EQ(Pixel(420, 419), Black);
    EXPECT_EQ(CountColor(385, 405, 415, 415, Yellow), 0);  // the inside is untouched
}

// The whole frame is a closed loop one pixel thin: every pixel of it has
// exactly two neighbours in it, and walking it from one pixel comes back
// having seen them all.
TEST(Frame, CodeBoxFrameIsAClosedThinLoop)
{
    FreshSystem();
    GraphClearViewport();
    GraphSetColor(Yellow);
    DrawFrame(380, 400, 420, 420);
    // Rounded: the outline's corners stay black.
    EXPECT_EQ(Pixel(380, 400), Black);
    EXPECT_EQ(Pixel(420, 400), Black);
    EXPECT_EQ(Pixel(380, 420), Black);
    EXPECT_EQ(Pixel(420, 420), Black);

    auto ink = [](int x, int y) { return Pixel(x, y) == Yellow; };
    std::vector<std::pair<int, int>> loop;
    for (int y = 400; y <= 420; y++)
        for (int x = 380; x <= 420; x++)
            if (ink(x, y)) loop.push_back({x, y});
    for (auto [x, y] : loop) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if ((dx != 0 || dy != 0) && ink(x + dx, y + dy)) neighbours++;
        EXPECT_EQ(neighbours, 2) << x << "," << y;
    }
    std::size_t seen = 1;
    std::pair<int, int> previous = loop.front();
    std::pair<int, int> at = loop.front();
    for (;;) {
        std::pair<int, int> next = at;
        for (int dy = -1; dy <= 1 && next == at; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                std::pair<int, int> candidate{at.first + dx, at.second + dy};
                if ((dx != 0 || dy != 0) && candidate != previous && ink(candidate.first, candidate.second)) {
                    next = candidate;
                    break;
                }
            }
        ASSERT_NE(next, at);
        if (next == loop.front()) break;
        ASSERT_LE(++seen, loop.size());
        previous = at;
        at = next;
    }
    EXPECT_EQ(seen, loop.size());
}

TEST(MessageBox, HidesWhatIsUnderItAndLeavesAYellowHeader)
{
    FreshSystem();
    GraphSetFillSolid(White);
    GraphBar(0, 0, 799, 599);
    SelectBodyFace();
    DrawMessageBox("");
    EXPECT_EQ(CountColor(200, 231, 600, 300, Black), 401 * 70);
    EXPECT_EQ(Pixel(199, 250), White);
    EXPECT_EQ(Pixel(601, 250), White);
    EXPECT_EQ(Pixel(400, 301), White);
    EXPECT_EQ(Pixel(400, 200), Yellow);
    EXPECT_EQ(Pixel(400, 230), Yellow);
    EXPECT_EQ(Pixel(200, 215), Yellow);
    // Black inside the header, away from the rounded corners.
    EXPECT_EQ(CountColor(201, 209, 599, 221, Black), 399 * 13);
    EXPECT_EQ(CountColor(209, 201, 591, 229, Black), 383 * 29);
}

}  // namespace
