// The input rules that the window and the web page share: plain events into
// the mouse driver and the keyboard buffer.
#include <gtest/gtest.h>

#include <vector>

#include "glyphmill/host/input.h"
#include "glyphmill/host/keyboard.h"
#include "glyphmill/host/mouse_driver.h"

// No backend is installed: the services' own stand-in polls nothing, so the
// rules under test are the only input.
namespace {

MouseDriverRegisters Call(uint16_t function)
{
    MouseDriverRegisters regs{function, 0, 0, 0};
    MouseDriverInterrupt(regs);
    return regs;
}

std::vector<int> KeysRead()
{
    std::vector<int> keys;
    while (KeyboardKeyWaiting()) keys.push_back(KeyboardReadKey());
    return keys;
}

InputEvent Key(InputKey key, bool ctrl = false, bool alt = false, char letter = 0)
{
    return {.kind = InputEventKind::Key, .key = key, .letter = letter, .ctrl = ctrl, .alt = alt};
}

InputEvent Button(int x, int y, int bit, bool pressed)
{
    return {.kind = InputEventKind::Button, .x = x, .y = y, .button = bit, .pressed = pressed};
}

class Input : public testing::Test {
protected:
    void SetUp() override
    {
        InputReset();
        KeyboardReset();
        MouseDriverReset();
        KeyboardTakeBreak();
    }
};

struct KeyCase {
    const char* what;
    InputEvent event;
    std::vector<int> keys;
    bool breaks;
};

TEST_F(Input, KeysGiveTheirDosCharacterAndScanCode)
{
    const KeyCase cases[] = {
        {"Enter", Key(InputKey::Enter), {13}, false},
        {"Backspace", Key(InputKey::Backspace), {8}, false},
        {"an arrow: 0, then its scan code", Key(InputKey::Up), {0, 72}, false},
        {"F12", Key(InputKey::F12), {0, 134}, false},
        {"Ctrl+C is code 3", Key(InputKey::Letter, true, false, 'c'), {3}, false},
        {"Ctrl+Alt (AltGr) with a letter types through text",
         Key(InputKey::Letter, true, true, 'c'),
         {},
         false},
        {"a letter alone types through text", Key(InputKey::Letter, false, false, 'q'), {}, false},
        {"Ctrl+Pause breaks", Key(InputKey::Pause, true), {}, true},
        {"Pause alone does nothing", Key(InputKey::Pause), {}, false},
        {"Cancel breaks", Key(InputKey::Cancel), {}, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        InputQueue(c.event);
        InputPassPoll(BackendPollKind::KeyWait);
        InputTakeQueued();
        EXPECT_EQ(KeysRead(), c.keys);
        EXPECT_EQ(KeyboardTakeBreak(), c.breaks);
    }
}

TEST_F(Input, TypedTextArrivesInCodePage437)
{
    // é, à and è of the French names; the Greek look-alikes of two letters;
    // the euro sign and a control character, which the code page lacks.
    InputQueueText("\xc3\xa9\xc3\xa0\xc3\xa8 \xce\xb2\xce\xbc\xe2\x82\xac\x01Z\xff");
    InputPassPoll(BackendPollKind::KeyWait);
    InputTakeQueued();
    EXPECT_EQ(KeysRead(), (std::vector<int>{0x82, 0x85, 0x8A, ' ', 0xE1, 0xE6, 'Z'}));
}

// One driver call of a backend: its poll, as the interactive backends make
// it, then the call itself.
int ButtonsRead()
{
    InputPassPoll(BackendPollKind::MouseCall);
    InputTakeQueued();
    InputPollDone(BackendPollKind::MouseCall);
    return Call(0x03).bx;
}

TEST_F(Input, AQuickClickStaysDownForAWholePassOfALoop)
{
    // Press and release queued together (a tap on a touch pad or a screen,
    // a click made by a program), taken at a loop's counter read.
    InputQueue(Button(10, 20, 1, true));
    InputQueue(Button(10, 20, 1, false));
    InputQueue(Key(InputKey::Enter));
    InputPassPoll(BackendPollKind::MotionRead);
    InputTakeQueued();
    InputPollDone(BackendPollKind::MotionRead);
    EXPECT_EQ(InputButtons(), 1);
    EXPECT_TRUE(InputQueued()) << "the release and the key behind it wait";
    EXPECT_FALSE(KeyboardKeyWaiting());
    // Every driver call until the next pass sees it: the position's reads
    // of a motion step may come before the loop's read of the buttons.
    EXPECT_EQ(ButtonsRead(), 1);
    EXPECT_EQ(ButtonsRead(), 1);
    // The next pass's counter read lets the release through.
    InputPassPoll(BackendPollKind::MotionRead);
    InputTakeQueued();
    EXPECT_EQ(InputButtons(), 0);
    EXPECT_EQ(ButtonsRead(), 0);
    EXPECT_EQ(KeysRead(), (std::vector<int>{13}));

    // A release whose press no driver call has seen waits past the pass
    // poll too.
    InputQueue(Button(10, 20, 1, true));
    InputQueue(Button(10, 20, 1, false));
    InputPassPoll(BackendPollKind::MotionRead);
    InputTakeQueued();
    InputPassPoll(BackendPollKind::MotionRead);
    InputTakeQueued();
    EXPECT_EQ(InputButtons(), 1);
    EXPECT_EQ(ButtonsRead(), 1);
    InputPassPoll(BackendPollKind::MotionRead);
    InputTakeQueued();
    EXPECT_EQ(InputButtons(), 0);

    // A key wait lets the release through at once: its reader may never
    // look at the buttons.
    InputQueue(Button(10, 20, 2, true));
    InputQueue(Button(10, 20, 2, false));
    InputPassPoll(BackendPollKind::KeyWait);
    InputTakeQueued();
    EXPECT_FALSE(InputQueued());
    EXPECT_EQ(InputButtons(), 0);
}

TEST_F(Input, MotionCountsItsFractionsAndAClickMovesThePointerFirst)
{
    // Motion within one pixel of the screen (a large window), once the
    // pointer stands there.
    InputQueue({.kind = InputEventKind::Motion, .x = 5, .y = 7, .dx = 5, .dy = 7});
    InputPassPoll(BackendPollKind::MotionRead);
    InputTakeQueued();
    Call(0x0B);
    for (int i = 0; i < 3; i++) {
        InputQueue({.kind = InputEventKind::Motion, .x = 5, .y = 7, .dx = 0.4, .dy = -0.7});
    }
    InputPassPoll(BackendPollKind::MotionRead);
    InputTakeQueued();
    MouseDriverRegisters moved = Call(0x0B);
    EXPECT_EQ(static_cast<int16_t>(moved.cx), 1);
    EXPECT_EQ(static_cast<int16_t>(moved.dx), -2);

    InputQueue(Button(105, 57, 1, true));
    InputTakeQueued();
    MouseDriverRegisters where = Call(0x03);
    EXPECT_EQ(where.cx, 105);
    EXPECT_EQ(where.dx, 57);
    moved = Call(0x0B);
    EXPECT_EQ(static_cast<int16_t>(moved.cx), 100);
    EXPECT_EQ(static_cast<int16_t>(moved.dx), 50);
}

// The poll of a loop's pass, as the interactive backends make it: the
// counter read's.
void PassPoll(BackendPollKind kind = BackendPollKind::MotionRead)
{
    InputPassPoll(kind);
    InputTakeQueued();
    InputPollDone(kind);
}

InputEvent Motion(int x, int y, double dx = 0, double dy = 0)
{
    return {.kind = InputEventKind::Motion, .x = x, .y = y, .dx = dx, .dy = dy};
}

struct Place {
    int x, y;
    bool operator==(const Place&) const = default;
};

Place DriverPlace()
{
    MouseDriverRegisters where = Call(0x03);
    return {static_cast<int16_t>(where.cx), static_cast<int16_t>(where.dx)};
}

bool CountersMoved()
{
    MouseDriverRegisters moved = Call(0x0B);
    return moved.cx != 0 || moved.dx != 0;
}

TEST_F(Input, AMotionThatMovesThePointerMovesTheCounters)
{
    struct MoveCase {
        const char* what;
        std::vector<InputEvent> events;
        Place place;
    };
    const MoveCase cases[] = {
        // The host knows no position before the pointer comes in: its first
        // motion says where, with no distance.
        {"the first motion after the pointer comes in", {Motion(660, 565)}, {660, 565}},
        {"a jump back out and in again", {Motion(660, 565), Motion(120, 40)}, {120, 40}},
        // A large window: half a pixel of the screen a unit, no whole mickey.
        {"fractions that reach a pixel before a mickey", {Motion(11, 7, 0.5, 0.4)}, {11, 7}},
        {"a press with no motion before it", {Button(480, 565, 1, true)}, {480, 565}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        InputReset();
        MouseDriverReset();
        InputQueue(Motion(10, 7, 0, 0));  // a start somewhere else
        PassPoll();
        CountersMoved();
        for (const InputEvent& event : c.events) InputQueue(event);
        PassPoll();
        EXPECT_TRUE(CountersMoved()) << "a loop would not read the new position";
        EXPECT_EQ(DriverPlace(), c.place);
    }
    // Motion that stays on the same pixel is no motion.
    InputQueue(Motion(480, 565, 0, 0));
    PassPoll();
    EXPECT_FALSE(CountersMoved());
}

// Places the driver reports, one a poll of a pass, for the queued events.
std::vector<Place> PlacesAtEachPass(int passes)
{
    std::vector<Place> places;
    for (int i = 0; i < passes; i++) {
        PassPoll();
        // The driver calls within the pass (the position, the buttons) take
        // no further position of a held stroke.
        ButtonsRead();
        ButtonsRead();
        places.push_back(DriverPlace());
    }
    return places;
}

TEST_F(Input, APressWaitsForThePollOfAPass)
{
    // Queued while a loop makes the other driver calls of its pass (the
    // position's, the buttons'): those calls do not take it in, since the
    // loop would hit-test it where its last motion step left the pointer.
    InputQueue(Button(660, 565, 1, true));
    EXPECT_EQ(ButtonsRead(), 0);
    EXPECT_EQ(DriverPlace(), (Place{0, 0}));
    PassPoll();
    EXPECT_TRUE(CountersMoved());
    EXPECT_EQ(DriverPlace(), (Place{660, 565}));
    EXPECT_EQ(ButtonsRead(), 1);
    // A key wait takes it at once.
    InputQueue(Button(660, 565, 2, true));
    InputPassPoll(BackendPollKind::KeyWait);
    InputTakeQueued();
    EXPECT_EQ(InputButtons(), 3);
}

TEST_F(Input, AHeldStrokeReachesTheDriverOnePositionAPass)
{
    // A quick stroke across a row: its press and every sample arrive
    // within one poll of the host.
    InputQueue(Button(256, 121, 1, true));
    for (int x = 297; x <= 543; x += 41) InputQueue(Motion(x, 121, 41, 0));
    InputQueue(Button(543, 121, 1, false));
    std::vector<Place> seen = PlacesAtEachPass(8);
    EXPECT_EQ(
        seen,
        (std::vector<Place>{
            {256, 121}, {297, 121}, {338, 121}, {379, 121}, {420, 121}, {461, 121}, {502, 121}, {543, 121}}));
    EXPECT_EQ(InputButtons(), 1) << "the release comes after the last position";
    PassPoll();
    EXPECT_EQ(InputButtons(), 0);
    EXPECT_FALSE(InputQueued());

    // The same samples with the buttons up: one poll takes them all, the
    // latest counts, and the counters hold the whole way.
    CountersMoved();
    for (int x = 297; x <= 543; x += 41) InputQueue(Motion(x, 300, 41, 0));
    PassPoll();
    EXPECT_FALSE(InputQueued());
    EXPECT_EQ(DriverPlace(), (Place{543, 300}));
    EXPECT_EQ(static_cast<int16_t>(Call(0x0B).cx), 7 * 41);

    // A key wait lets a held stroke through at once, and the key behind it.
    InputQueue(Button(100, 100, 2, true));
    InputQueue(Motion(141, 100, 41, 0));
    InputQueue(Motion(182, 100, 41, 0));
    InputQueue(Key(InputKey::Enter));
    PassPoll(BackendPollKind::KeyWait);
    EXPECT_FALSE(InputQueued());
    EXPECT_EQ(DriverPlace(), (Place{182, 100}));
    EXPECT_EQ(KeysRead(), (std::vector<int>{13}));
}

}  // namespace
