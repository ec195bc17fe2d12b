// tests/platform_test.cpp - the system's layer over the DOS services: the
// run-time error line and exit, Ctrl+Break, keys, whole blocks, drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/keyboard.h"
#include "glyphmill/platform/platform.h"
#include "glyphmill/test_files/test_files.h"

namespace {

// Checks the platform calls against a scripted machine: a test queues keys, breaks or idle steps,
// or puts files in place, then makes the call and compares its result. SetUp gives the fixture's
// tests a fresh start, which matters because queued steps are shared state and a test may leave
// some unread. File calls answer 0 or an error number, and the handle filled in by an open or
// create carries through to the close.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        KeyboardReset();
        MakeTempDirectory();
    }
};

TEST_F(PlatformTest, ExitAndConsole)
{
    EXPECT_EQ(RunExpectingExit([] { PlatformExit(0); }), 0);
    PlatformWriteLine("caf\x82");
    EXPECT_EQ(HeadlessConsole(), "caf\x82\n");
}

// A break stays pending until a console line is written or a key is read; that call then exits
// with 255. Testing for a key neither exits nor clears it, which the second part shows by testing
// before the read.
TEST_F(PlatformTest, BreakEndsTheNextConsoleLineOrKeyRead)
{
    HeadlessBreak();
    EXPECT_FALSE(PlatformKeyWaiting()) << "a key test is not a read";
    EXPECT_EQ(RunExpectingExit([] { PlatformWriteLine("never"); }), 255);
    // The break is noticed before any output, so the refused line leaves no text behind.
    EXPECT_EQ(HeadlessConsole(), "");

    HeadlessBreak();
    PlatformKeyWaiting();
    EXPECT_EQ(RunExpectingExit([] { PlatformReadKey(); }), 255);

    // A break while the read waits ends it at once.
    HeadlessIdle(2);
    HeadlessBreak();
    HeadlessKey('a');
    EXPECT_EQ(RunExpectingExit([] { PlatformReadKey(); }), 255);
    // The read used up both idle steps and the break; the one step left is the 'a' queued behind
    // them.
    EXPECT_EQ(HeadlessStepsLeft(), 1);
}

TEST_F(PlatformTest, KeysOneCodeAtATime)
{
    HeadlessKey('x');
    // A key without a character takes two reads, first 0 and then its scan code, so a caller that
    // gets 0 has to read once more.
    HeadlessKey(0, 72);
    HeadlessKey(13);
    EXPECT_EQ(PlatformReadKey(), 'x');
    EXPECT_EQ(PlatformReadKey(), 0);
    EXPECT_TRUE(PlatformKeyWaiting()) << "the scan code is still waiting";
    EXPECT_EQ(PlatformReadKey(), 72);
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_TRUE(PlatformKeyWaiting()) << "the key stays waiting";
    EXPECT_EQ(PlatformReadKey(), 13);
}

TEST_F(PlatformTest, WholeBlocks)
{
    WriteFileBytes("data", "0123456789");
    int handle = 0;
    ASSERT_EQ(PlatformOpenFileForReadingAndWriting("DATA", handle), 0);
    char buffer[8];
    ASSERT_EQ(PlatformSeekFile(handle, 2), 0);
    // Offset 2 plus 8 bytes ends exactly at the file's end, which still counts as a whole block;
    // one byte further gives 100.
    EXPECT_EQ(PlatformReadBlock(handle, buffer, 8), 0);
    EXPECT_EQ(std::string(buffer, 8), "23456789");
    EXPECT_EQ(PlatformReadBlock(handle, buffer, 1), 100);
    ASSERT_EQ(PlatformSeekFile(handle, 7), 0);
    EXPECT_EQ(PlatformReadBlock(handle, buffer, 4), 100) << "three bytes left";
    EXPECT_EQ(PlatformCloseFile(handle), 0);

    ASSERT_EQ(PlatformCreateReplacement("OUT", handle), 0);
    EXPECT_EQ(PlatformWriteBlock(handle, "abc", 3), 0);
    TestFilesSetDiskRoom(2);
    // Two of the four bytes fit, so the call reports 101, yet those two stay in the file: "abc"
    // plus "de".
    EXPECT_EQ(PlatformWriteBlock(handle, "defg", 4), 101);
    EXPECT_EQ(PlatformCloseFile(handle), 0);
    EXPECT_EQ(ReadFileBytes("OUT"), "abcde");
}

TEST_F(PlatformTest, ReplacementTakesEffectOnlyWhenClosed)
{
    WriteFileBytes("a.fnt", "earlier");
    int handle = 0;
    ASSERT_EQ(PlatformCreateReplacement("A.FNT", handle), 0);
    ASSERT_EQ(PlatformWriteBlock(handle, "abandoned", 9), 0);
    PlatformAbandonFile(handle);
    EXPECT_EQ(ReadFileBytes("a.fnt"), "earlier");
    ASSERT_EQ(PlatformCreateReplacement("A.FNT", handle), 0);
    ASSERT_EQ(PlatformWriteBlock(handle, "new", 3), 0);
    EXPECT_EQ(ReadFileBytes("a.fnt"), "earlier");
    ASSERT_EQ(PlatformCloseFile(handle), 0);
    EXPECT_EQ(ReadFileBytes("a.fnt"), "new");
}

TEST_F(PlatformTest, OpenAsksForWriteAccess)
{
    WriteFileBytes("a.fnt", "x");
    int handle = 0;
    TestFilesRefuseWriting(true);
    EXPECT_EQ(PlatformOpenFileForReadingAndWriting("A.FNT", handle), 5);
    // Writing is still refused here, so a missing file (2) or directory (3) is reported ahead of
    // denied access (5).
    EXPECT_EQ(PlatformOpenFileForReadingAndWriting("B.FNT", handle), 2);
    EXPECT_EQ(PlatformOpenFileForReadingAndWriting("NODIR\\B.FNT", handle), 3);
}

TEST_F(PlatformTest, Drives)
{
    std::string here = PlatformCurrentDirectory();
    EXPECT_TRUE(PlatformSelectDrive('C'));
    EXPECT_TRUE(PlatformSelectDrive('c'));
    EXPECT_FALSE(PlatformSelectDrive('D'));
    EXPECT_FALSE(PlatformSelectDrive('A'));
    EXPECT_EQ(PlatformCurrentDirectory(), here);
}

TEST_F(PlatformTest, DirectorySearchAndChange)
{
    WriteFileBytes("a.fnt", "");
    PlatformFindEntry entry;
    EXPECT_FALSE(PlatformFindFirst("*.txt", 0x3F, entry));
    EXPECT_FALSE(PlatformFindFirst("NODIR\\*.*", 0x3F, entry));
    std::vector<PlatformFindEntry> found = SearchDirectory("*.fnt");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "A.FNT");
    EXPECT_EQ(found[0].attributes, 0x20);

    std::string here = PlatformCurrentDirectory();
    EXPECT_EQ(PlatformChangeDirectory("NODIR"), 3);
    EXPECT_EQ(PlatformChangeDirectory("."), 0);
    EXPECT_EQ(PlatformCurrentDirectory(), here);
    EXPECT_EQ(PlatformChangeDirectory("\\"), 0);
    EXPECT_EQ(PlatformCurrentDirectory(), "C:\\");
}

}  // namespace
