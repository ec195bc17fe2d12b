// The int 33h driver: reset, position and buttons, ranges, motion counters.
#include <gtest/gtest.h>

#include "glyphmill/headless/headless.h"
#include "glyphmill/host/keyboard.h"
#include "glyphmill/host/mouse_driver.h"

namespace {

// Drives the mouse driver through its register interface: Call loads ax, cx and dx, runs the
// interrupt and hands back the registers as the driver left them. Scripted steps queue up until
// something polls for them, so a test scripts a step, takes it with ApplyPass or with the counter
// read 0x0B, and then asks for the position with 0x03. A counter read both takes a pass and clears
// the counters, so tests that check motion choose with care which of the two they use.
MouseDriverRegisters Call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0)
{
    MouseDriverRegisters regs{function, 0, cx, dx};
    MouseDriverInterrupt(regs);
    return regs;
}

// Applies the next scripted pass without reading the motion counters.
void ApplyPass()
{
    // The key buffer is empty here, so this question polls the host, and the poll brings the mouse
    // step with it; the answer is of no interest.
    KeyboardKeyWaiting();
}

class MouseDriver : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        MouseDriverReset();
        // ApplyPass goes through the keyboard, so a key left from another test must not be there
        // to answer it.
        KeyboardReset();
    }
};

TEST_F(MouseDriver, ResetAnswersOnlyWhenThereIsADisplay)
{
    EXPECT_EQ(Call(0x00).ax, 0xFFFF);
    EXPECT_EQ(Call(0x00).bx, 3);
    HeadlessSetDisplayAvailable(false);
    EXPECT_EQ(Call(0x00).ax, 0);
}

TEST_F(MouseDriver, PositionAndButtonsAreThoseOfTheLastPass)
{
    HeadlessStep(123, 456, 5);
    // Called for the pass it takes; the counters it returns are dropped.
    Call(0x0B);
    MouseDriverRegisters regs = Call(0x03);
    EXPECT_EQ(regs.bx, 5);
    EXPECT_EQ(regs.cx, 123);
    EXPECT_EQ(regs.dx, 456);
}

// The bounds are in the order they are passed in cx and dx, which need not be low first; x and y
// are the expected position.
struct RangeCase {
    const char* what;
    int hostX, hostY;
    uint16_t xFirst, xSecond, yFirst, ySecond;
    int x, y;
};
constexpr RangeCase RangeCases[] = {
    {"inside", 150, 60, 100, 200, 50, 70, 150, 60},
    {"left of and above", 10, 10, 100, 200, 50, 70, 100, 50},
    {"right of and below", 700, 500, 100, 200, 50, 70, 200, 70},
    {"bounds given high first", 10, 500, 200, 100, 70, 50, 100, 70},
    {"far outside the screen", -40, 900, 0, 799, 0, 599, 0, 599},
};

TEST_F(MouseDriver, PositionStaysInsideTheRanges)
{
    for (const RangeCase& c : RangeCases) {
        SCOPED_TRACE(c.what);
        Call(0x00);
        Call(0x07, c.xFirst, c.xSecond);
        Call(0x08, c.yFirst, c.ySecond);
        HeadlessStep(c.hostX, c.hostY, 0);
        ApplyPass();
        MouseDriverRegisters regs = Call(0x03);
        // The registers are unsigned, so the cast lets a negative coordinate show up as one.
        EXPECT_EQ(static_cast<int16_t>(regs.cx), c.x);
        EXPECT_EQ(static_cast<int16_t>(regs.dx), c.y);
    }
}

TEST_F(MouseDriver, NarrowingARangeMovesThePointerInside)
{
    HeadlessStep(500, 400, 0);
    ApplyPass();
    // No step follows the new ranges: the driver itself must pull 500, 400 back to 300, 200.
    Call(0x07, 0, 300);
    Call(0x08, 0, 200);
    EXPECT_EQ(Call(0x03).cx, 300);
    EXPECT_EQ(Call(0x03).dx, 200);
}

TEST_F(MouseDriver, ResetRestoresTheFullScreenAndClearsTheCounters)
{
    Call(0x07, 0, 10);
    HeadlessStep(500, 300, 0);
    ApplyPass();
    EXPECT_EQ(Call(0x03).cx, 10);
    Call(0x00);
    // The driver still knows the host's x of 500 behind the clamped 10, and shows it without a new
    // pass.
    EXPECT_EQ(Call(0x03).cx, 500);
    HeadlessIdle();
    MouseDriverRegisters counters = Call(0x0B);
    EXPECT_EQ(counters.cx, 0);
    EXPECT_EQ(counters.dx, 0);
}

TEST_F(MouseDriver, CountersHoldSignedMickeysAndAreClearedByTheRead)
{
    HeadlessStep(100, 100, 0);
    // Clears the motion up to 100, 100, so that counting starts from there.
    Call(0x0B);
    HeadlessStep(90, 95, 0);
    HeadlessStep(80, 97, 0);
    // Takes the first step (-10, -5); the read below takes the second (-10, +2), which gives -20
    // and -3.
    ApplyPass();
    MouseDriverRegisters counters = Call(0x0B);
    EXPECT_EQ(static_cast<int16_t>(counters.cx), -20);
    EXPECT_EQ(static_cast<int16_t>(counters.dx), -3);
    HeadlessIdle();
    counters = Call(0x0B);
    EXPECT_EQ(counters.cx, 0);
    EXPECT_EQ(counters.dx, 0);
}

TEST_F(MouseDriver, CountersMoveAtAnEdgeWhileThePositionStays)
{
    Call(0x00);
    HeadlessStep(799, 599, 0);
    Call(0x0B);
    HeadlessStep(830, 610, 0);
    MouseDriverRegisters counters = Call(0x0B);
    // The counters follow the host's unclamped movement: 830 - 799 = 31 and 610 - 599 = 11.
    EXPECT_EQ(counters.cx, 31);
    EXPECT_EQ(counters.dx, 11);
    EXPECT_EQ(Call(0x03).cx, 799);
    EXPECT_EQ(Call(0x03).dx, 599);
}

TEST_F(MouseDriver, RatioCallChangesNeitherPositionNorCounters)
{
    HeadlessStep(40, 30, 0);
    ApplyPass();
    Call(0x0F, 16, 4);
    EXPECT_EQ(Call(0x03).cx, 40);
    HeadlessIdle();
    // The 40 mickeys come back unscaled by the ratio just set.
    EXPECT_EQ(Call(0x0B).cx, 40);
}

// Only the counter read advances the script; the other calls just pump.
TEST_F(MouseDriver, OnlyTheCounterReadTakesAPass)
{
    HeadlessStep(10, 10, 0);
    HeadlessStep(20, 20, 0);
    for (uint16_t function : {0x00, 0x03, 0x07, 0x08, 0x0F}) Call(function, 0, 799);
    EXPECT_EQ(HeadlessStepsLeft(), 2);
    // One MouseCall poll for each of the five functions, with both steps still queued.
    EXPECT_EQ(HeadlessPolls(BackendPollKind::MouseCall), 5);
    Call(0x0B);
    EXPECT_EQ(HeadlessStepsLeft(), 1);
    EXPECT_EQ(HeadlessPolls(BackendPollKind::MotionRead), 1);
}

TEST_F(MouseDriver, ACounterReadWithTheScriptSpentEndsTheTest)
{
    EXPECT_THROW(Call(0x0B), HeadlessScriptEnded);
}

}  // namespace
