// The save dialog: the proposed name, the keys it takes, the file it writes,
// and the message when the file cannot be written, driven headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/font/font.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/platform/platform.h"
#include "glyphmill/test_files/test_files.h"
#include "glyphmill/ui/screen_kit.h"

namespace {

namespace fs = std::filesystem;

const std::string Prompt = "Nom de sauvegarde de la fonte (sans .fnt) :";
const std::string SaveFailed = "ERREUR : Sauvegarde impossible !!!";

// Every file under the working directory with its bytes, paths in upper case.
std::map<std::string, std::string> FilesOnDisk()
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        if (!entry.is_regular_file()) continue;
        std::string path = entry.path().lexically_relative(".").generic_string();
        std::transform(path.begin(), path.end(), path.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        files[path] = ReadFileBytes(entry.path().string());
    }
    return files;
}

// A font with something in it and every glyph marked modified.
void MarkedFont()
{
    for (int c = 0; c < 256; ++c) ModifiedFlags[c] = 1;
    FontTable[65].cells[0][0] = 1;  // column 1 of row 1: byte 01h at 18 + 8 x 65
    FontTable[66].cells[7][7] = 1;  // column 8 of row 8: byte 80h at 18 + 8 x 66 + 7
}

bool NoFlagSet()
{
    return std::all_of(std::begin(ModifiedFlags), std::end(ModifiedFlags), [](uint8_t f) { return f == 0; });
}

bool EveryFlagSet()
{
    return std::all_of(std::begin(ModifiedFlags), std::end(ModifiedFlags), [](uint8_t f) { return f == 1; });
}

TEST(SaveDialog, EnterAloneWritesTheProposedNameAndClearsTheMarks)
{
    FreshSystem();
    MakeTempDirectory();  // an absolute DOS path into it stays valid
    fs::create_directory("FONTS");
    std::string fonts = PlatformCurrentDirectory() + "\\FONTS";
    FontFileName = fonts + "\\A.FNT";
    MarkedFont();
    HeadlessKey(13);
    ASSERT_TRUE(RunUntilScriptEnds(SaveFontDialog));

    EXPECT_TRUE(ScreenShowsText(229, 249, Prompt, Yellow)) << SaveScreenForTest("save_prompt");
    EXPECT_TRUE(ScreenShowsText(249, 299, fonts + "\\A", Yellow));
    EXPECT_EQ(Pixel(199, 300), Yellow);  // the double frame
    EXPECT_EQ(Pixel(200, 300), Black);
    EXPECT_EQ(Pixel(201, 300), Yellow);
    EXPECT_EQ(Pixel(597, 300), Yellow);
    EXPECT_EQ(Pixel(599, 300), Yellow);

    std::string bytes = ReadFileBytes("FONTS/A.fnt");
    ASSERT_EQ(bytes.size(), 2066u);
    EXPECT_EQ(bytes.substr(0, 8), "HPHP48-R");
    EXPECT_EQ(bytes[18 + 8 * 65], '\x01');
    EXPECT_EQ(bytes[18 + 8 * 66 + 7], '\x80');
    EXPECT_TRUE(NoFlagSet());
    EXPECT_EQ(FontFileName, fonts + "\\A.FNT");
}

struct ProposalCase {
    const char* fileName;
    const char* proposal;
};

TEST(SaveDialog, TheProposalIsTheNameBeforeItsFirstDot)
{
    const ProposalCase cases[] = {
        {"MY.DIR\\A.FNT", "MY"},
        {"B.FNT", "B"},
        {"NODOT", ""},
    };
    for (const ProposalCase& proposal : cases) {
        SCOPED_TRACE(proposal.fileName);
        FreshSystem();
        MakeTempDirectory();
        FontFileName = proposal.fileName;
        HeadlessIdle();  // the dialog waits for its first key
        EXPECT_FALSE(RunUntilScriptEnds(SaveFontDialog));
        EXPECT_EQ(CountColor(202, 299, 596, 349, Yellow) > 0, *proposal.proposal != 0);
        if (*proposal.proposal != 0) {
            EXPECT_TRUE(ScreenShowsText(249, 299, proposal.proposal, Yellow))
                << SaveScreenForTest("save_proposal");
        }
    }
}

TEST(SaveDialog, AcceptedKeysAppendInUpperCaseOthersAreDroppedBackspaceDeletes)
{
    FreshSystem();
    MakeTempDirectory();
    fs::create_directory("SUB");
    FontFileName = "NODOT";  // nothing proposed
    HeadlessKey(8);          // Backspace on an empty name
    HeadlessType("c:.\\sub\\z");
    HeadlessType("_ /@");  // dropped
    HeadlessKey(27);       // Escape: dropped
    HeadlessType("9-q");
    HeadlessKey(8);      // deletes the Q
    HeadlessKey(0, 75);  // cursor left: its scan code 75 is K
    HeadlessKey(0, 83);  // Delete: 83 is S
    HeadlessKey(0, 59);  // F1: 59 is ";", dropped
    HeadlessKey(13);
    ASSERT_TRUE(RunUntilScriptEnds(SaveFontDialog));
    EXPECT_TRUE(ScreenShowsText(249, 299, "C:.\\SUB\\Z9-KS", Yellow)) << SaveScreenForTest("save_keys");
    EXPECT_EQ(ReadFileBytes("SUB/Z9-KS.fnt").size(), 2066u);
}

TEST(SaveDialog, DeletingPastTheEraseBarLeavesTheTailOnTheScreen)
{
    FreshSystem();
    MakeTempDirectory();
    FontFileName = "NODOT";
    HeadlessType(std::string(44, 'a'));  // the 44th A spans x 593..600
    HeadlessKey(8);
    HeadlessIdle();
    EXPECT_FALSE(RunUntilScriptEnds(SaveFontDialog));
    EXPECT_EQ(CountColor(593, 299, 596, 306, Yellow), 0);
    EXPECT_GT(CountColor(597, 299, 600, 306, Yellow), 0);
}

TEST(SaveDialog, AWaitingEnterSavesAtOnce)
{
    FreshSystem();
    MakeTempDirectory();
    FontFileName = "W.FNT";
    HeadlessKey(13);
    ASSERT_TRUE(PlatformKeyWaiting());  // the Enter is in the buffer before the dialog opens
    ASSERT_TRUE(RunUntilScriptEnds(SaveFontDialog));
    EXPECT_EQ(ReadFileBytes("W.fnt").size(), 2066u);
}

// A save that cannot be done: the current file name, what is typed after
// the proposal, and what the test arranges first.
struct FailedSaveCase {
    const char* what;
    const char* fileName;
    const char* typed;
    std::function<void()> arrange;
};

TEST(SaveDialog, AFailedSaveShowsItsMessageAndKeepsTheMarksAndTheFiles)
{
    const FailedSaveCase cases[] = {
        {"empty name", "NODOT", "", [] {}},
        {"directory that does not exist", "NOPE\\A.FNT", "", [] {}},
        {"name with a second dot", "A.FNT", ".b", [] {}},
        {"no write access", "OLD.FNT", "", [] { TestFilesRefuseWriting(true); }},
        {"disk full", "OLD.FNT", "", [] { TestFilesSetDiskRoom(100); }},
    };
    for (const FailedSaveCase& failed : cases) {
        SCOPED_TRACE(failed.what);
        FreshSystem();
        MakeTempDirectory();
        WriteFileBytes("OLD.fnt", "the earlier file");
        std::map<std::string, std::string> before = FilesOnDisk();
        MarkedFont();
        FontFileName = failed.fileName;
        failed.arrange();
        HeadlessType(failed.typed);
        HeadlessKey(13);
        HeadlessKey(0, 72);  // a cursor key dismisses the message, both its codes read
        ASSERT_TRUE(RunUntilScriptEnds(SaveFontDialog));
        TestFilesReset();  // the disk looked at as it is

        EXPECT_TRUE(ScreenShowsText(250, 211, SaveFailed, Yellow)) << SaveScreenForTest("save_failed");
        EXPECT_EQ(Pixel(199, 300), Yellow);  // over the save screen
        EXPECT_TRUE(EveryFlagSet());
        EXPECT_EQ(FontFileName, failed.fileName);
        EXPECT_EQ(FilesOnDisk(), before);
        HeadlessIdle();
        EXPECT_FALSE(PlatformKeyWaiting());
    }
}

}  // namespace
