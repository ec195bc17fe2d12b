// The BIOS keyboard buffer: characters, keys without one, a full buffer, waits.
#include <gtest/gtest.h>

#include "glyphmill/headless/headless.h"
#include "glyphmill/host/keyboard.h"

namespace {

// Checks the keyboard buffer from both ends: some tests put keys in directly with KeyboardHostKey,
// others script passes that a read or a key test polls for. Both layers are reset before each
// test, so neither keys nor scripted steps carry over. Polling an empty buffer uses up a scripted
// pass, which is why an idle pass precedes the checks that nothing is waiting.
class Keyboard : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        KeyboardReset();
    }
};

TEST_F(Keyboard, AKeyWithoutACharacterReadsAsZeroThenItsScanCode)
{
    KeyboardHostKey('a', 30);
    KeyboardHostKey(0, 72);
    KeyboardHostKey(13, 28);
    // Three keys give four codes, and the scan code 72 still counts as waiting after its 0 has
    // been read.
    const uint8_t expected[] = {'a', 0, 72, 13};
    for (uint8_t code : expected) {
        EXPECT_TRUE(KeyboardKeyWaiting());
        EXPECT_EQ(KeyboardReadKey(), code);
    }
}

TEST_F(Keyboard, TestingForAKeyLeavesItInTheBuffer)
{
    KeyboardHostKey('x', 45);
    for (int i = 0; i < 3; i++) EXPECT_TRUE(KeyboardKeyWaiting());
    EXPECT_EQ(KeyboardReadKey(), 'x');
    HeadlessIdle();
    EXPECT_FALSE(KeyboardKeyWaiting());
}

TEST_F(Keyboard, HoldsSixteenKeysAndDropsTheSeventeenth)
{
    // The keys run from 'A' to 'Q'; 'Q' finds sixteen waiting and is lost.
    for (int i = 0; i < 17; i++) KeyboardHostKey(static_cast<uint8_t>('A' + i), 0);
    for (int i = 0; i < 16; i++) EXPECT_EQ(KeyboardReadKey(), 'A' + i);
    HeadlessIdle();
    EXPECT_FALSE(KeyboardKeyWaiting());
    // Room again once read.
    KeyboardHostKey('z', 44);
    EXPECT_EQ(KeyboardReadKey(), 'z');
}

TEST_F(Keyboard, AReadWaitsThroughPassesUntilAKeyComes)
{
    HeadlessIdle(3);
    HeadlessKey('q', 16);
    HeadlessStep(5, 5, 0);
    EXPECT_EQ(KeyboardReadKey(), 'q');
    EXPECT_EQ(HeadlessStepsLeft(), 1);
    // Three idle passes and the key's own make four; the mouse step stays unread.
    EXPECT_EQ(HeadlessPolls(BackendPollKind::KeyWait), 4);
}

TEST_F(Keyboard, ABreakEndsAWaitAndIsTakenOnce)
{
    HeadlessIdle();
    HeadlessBreak();
    // A key without a character also reads as 0 first, so KeyboardTakeBreak is what tells a break
    // apart.
    EXPECT_EQ(KeyboardReadKey(), 0);
    EXPECT_TRUE(KeyboardTakeBreak());
    EXPECT_FALSE(KeyboardTakeBreak());
}

TEST_F(Keyboard, ATypedTextArrivesInOrder)
{
    HeadlessType("ab\x82");
    EXPECT_EQ(KeyboardReadKey(), 'a');
    EXPECT_EQ(KeyboardReadKey(), 'b');
    EXPECT_EQ(KeyboardReadKey(), 0x82);
}

TEST_F(Keyboard, AWaitWithTheScriptSpentEndsTheTest)
{
    EXPECT_THROW(KeyboardReadKey(), HeadlessScriptEnded);
}

}  // namespace
