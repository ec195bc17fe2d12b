// Start-up, the main loop, every way the program ends, and the command line:
// a font file opened at start, --help, --version and bad arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "glyphmill/app/app.h"
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/font/font.h"
#include "glyphmill/harness/child_process.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/platform/platform.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/ui/screen_kit.h"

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

// A glyph stored by "O.K." and not saved: closing the window asks first;
// going back keeps the program running, leaving ends it as "Quitter" does.
// "Quitter" itself and a request to terminate ask nothing.
TEST(App, ClosingTheWindowWithUnsavedEditsAsksFirst)
{
    struct CloseCase {
        const char* what;
        bool terminate;
        bool leave;
        int questions;
        int exitCode;  // -2: the overview polls on
    };
    const CloseCase cases[] = {
        {"closed, going back", false, false, 1, -2},
        {"closed, leaving", false, true, 1, 0},
        {"asked to terminate", true, false, 0, 0},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        FreshSystem();
        ModifiedFlags[3] = 1;
        HeadlessAnswerLeave(c.leave);
        HeadlessStep(30, 110, 0);
        if (c.terminate)
            HeadlessTerminate();
        else
            HeadlessCloseWindow();
        HeadlessIdle(2);
        EXPECT_EQ(RunExpectingExit(GlyphmillMainLoop), c.exitCode);
        EXPECT_EQ(HeadlessQuestions().size(), static_cast<size_t>(c.questions));
        EXPECT_EQ(HeadlessConsole(), c.exitCode == 0 ? Credits : "");
    }
    FreshSystem();
    ModifiedFlags[3] = 1;
    HeadlessStep(30, 110, 0);
    HeadlessStep(650, 560, 1);
    EXPECT_EQ(RunExpectingExit(GlyphmillMainLoop), 0);
    EXPECT_TRUE(HeadlessQuestions().empty()) << "\"Quitter\" asks nothing";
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

// --- The command line ---

const std::string Unreadable = "ERREUR : Fichier illisible !!!";
const std::string UnknownFormat = "ERREUR : Format de fonte inconnu !!!";

// The program entry on this command line, from the state of a fresh process
// (the script already queued); the exit code, or -2 when the script ran out.
int RunCommandLine(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv = {"glyphmill"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    GlyphmillReset();
    return RunExpectingExit([&] { GlyphmillCommandLine(static_cast<int>(argv.size()), argv.data()); });
}

// The cells of the font in memory that differ from these pixels.
int WrongCells(const FontPixels& pixels)
{
    int wrongCells = 0;
    for (int code = 0; code < 256; ++code) {
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 8; ++row)
                wrongCells +=
                    (FontTable[code].cells[column - 1][row - 1] != 0) != CellSet(pixels, code, column, row);
    }
    return wrongCells;
}

// The font in memory is exactly these pixels, and so is every dot of the
// overview's 256 glyphs (white: nothing modified; black between the dots).
void ExpectFontShown(const FontPixels& pixels)
{
    int wrongCells = WrongCells(pixels), wrongPixels = 0;
    for (int code = 0; code < 256; ++code) {
        int left = 25 * (code % 32), top = 100 + 25 * (code / 32);
        for (int dy = 1; dy <= 23; ++dy)
            for (int dx = 1; dx <= 23; ++dx) {
                bool inDot = dx % 3 != 0 && dy % 3 != 0;
                bool set = inDot && CellSet(pixels, code, (dx + 2) / 3, (dy + 2) / 3);
                wrongPixels += Pixel(left + dx, top + dy) != (set ? White : Black);
            }
    }
    EXPECT_EQ(wrongCells, 0);
    EXPECT_EQ(wrongPixels, 0) << SaveScreenForTest("command_line_font");
    EXPECT_TRUE(
        std::none_of(std::begin(ModifiedFlags), std::end(ModifiedFlags), [](uint8_t f) { return f; }));
}

// The message box stands on the screen: its header frame's left side.
bool MessageBoxShown()
{
    return Pixel(200, 215) == Yellow;
}

// The overview's frame lines and buttons, outside the message box.
bool OverviewAround()
{
    return Pixel(0, 100) == Red && Pixel(799, 300) == Red && Pixel(130, 549) == Yellow &&
           Pixel(660, 579) == Yellow;
}

// The window's title names the font's file once one is loaded, with a mark
// while glyphs stored by "O.K." are not saved; "Nouveau" and a start without
// a readable file give the bare name, a load that fails changes nothing.
std::vector<std::string> titlesSeen;
void NoteTitle()
{
    if (titlesSeen.empty() || titlesSeen.back() != HeadlessTitle()) titlesSeen.push_back(HeadlessTitle());
}

void ScriptClick(int x, int y)
{
    HeadlessStep(x, y, 0);
    HeadlessStep(x, y, 1);
    HeadlessStep(x, y, 0);
}

TEST(CommandLine, TheTitleNamesTheFontsFileAndMarksUnsavedEdits)
{
    HeadlessReset();
    MakeTempDirectory();
    WriteFileBytes("MYFONT.FNT", FontFileBytes());
    WriteFileBytes("BAD.FNT", FontFileBytes(5));
    titlesSeen.clear();
    HeadlessSetStepObserver(NoteTitle);
    const int ok = 750, sauver = 480, charger = 320, nouveau = 130, quitter = 660, row = 565;
    // Glyph 65, a cell, "O.K."; "Sauver" and Enter; "Charger", BAD.FNT (the
    // listing: ".", "..", BAD.FNT, MYFONT.FNT), its message and a key,
    // "Annuler"; "Nouveau"; glyph 65, a cell, "O.K."; "Quitter".
    ScriptClick(37, 162);
    ScriptClick(256, 121);
    ScriptClick(ok, row);
    ScriptClick(sauver, row);
    HeadlessKey(13);
    ScriptClick(charger, row);
    ScriptClick(70, 178);
    HeadlessKey(13);
    ScriptClick(250, row);
    ScriptClick(nouveau, row);
    ScriptClick(37, 162);
    ScriptClick(256, 121);
    ScriptClick(ok, row);
    ScriptClick(quitter, row);
    EXPECT_EQ(RunCommandLine({"MYFONT.FNT"}), 0);
    const std::string dash = " \u2013 ";
    EXPECT_EQ(titlesSeen, (std::vector<std::string>{
                              "MYFONT.FNT" + dash + "HP48 Glyphmill", "*MYFONT.FNT" + dash + "HP48 Glyphmill",
                              "MYFONT.FNT" + dash + "HP48 Glyphmill", "HP48 Glyphmill", "*HP48 Glyphmill"}));

    // A file that cannot be read at start: the bare name.
    HeadlessReset();
    HeadlessStep(790, 450, 0);
    HeadlessKey(13);
    EXPECT_EQ(RunCommandLine({"BAD.FNT"}), -2);
    EXPECT_EQ(HeadlessTitle(), "HP48 Glyphmill");
}

struct GoodFontCase {
    const char* what;
    FontLayout layout;
    const char* hostName;
    const char* dosName;
    bool absolute;
};
constexpr GoodFontCase GoodFonts[] = {
    {"8/2048, relative path", FontLayout::Wide8, "W8.FNT", "W8.FNT", false},
    {"6/2048, absolute path", FontLayout::Narrow6, "n6.fnt", "N6.FNT", true},
    {"192/64, long name", FontLayout::Sheet192, "Sheet of 192.fnt", "SHEETO~1.FNT", false},
};

TEST(CommandLine, AFontFileOfEachLayoutIsShownFromItsOwnDirectory)
{
    uint32_t seed = 1;
    for (const GoodFontCase& c : GoodFonts) {
        SCOPED_TRACE(c.what);
        HeadlessReset();
        std::string top = MakeTempDirectory();
        std::filesystem::create_directory("fonts");
        FontPixels pixels = PatternFont(c.layout, seed++);
        WriteFileBytes(std::string("fonts/") + c.hostName, EncodeFontFile(c.layout, pixels));
        std::string topDos = PlatformCurrentDirectory();
        HeadlessStep(790, 450, 0);
        std::string path = (c.absolute ? top + "/" : std::string()) + "fonts/" + c.hostName;
        EXPECT_EQ(RunCommandLine({path}), -2);  // the overview polls on

        ExpectFontShown(pixels);
        EXPECT_FALSE(MessageBoxShown());
        EXPECT_EQ(PlatformCurrentDirectory(), topDos + "\\FONTS");
        EXPECT_EQ(FontFileName, topDos + "\\FONTS\\" + c.dosName);
    }
}

// Every file under the working directory with its bytes.
std::set<std::pair<std::string, std::string>> FilesOnDisk()
{
    std::set<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        if (entry.is_regular_file())
            files.insert({entry.path().string(), ReadFileBytes(entry.path().string())});
    return files;
}

TEST(CommandLine, SauverThenEnterRewritesTheFileOfALongName)
{
    HeadlessReset();
    MakeTempDirectory();
    std::filesystem::create_directory("fonts");
    FontPixels pixels = PatternFont(FontLayout::Narrow6, 7);
    WriteFileBytes("fonts/My cool font.fnt", EncodeFontFile(FontLayout::Narrow6, pixels));
    WriteFileBytes("fonts/other.fnt", "other");
    HeadlessStep(790, 450, 0);
    HeadlessStep(480, 565, 1);  // "Sauver"
    HeadlessKey(13);            // the proposed name as it is
    HeadlessStep(790, 450, 0);
    EXPECT_EQ(RunCommandLine({"fonts/My cool font.fnt"}), -2);

    EXPECT_EQ(FontFileName, PlatformCurrentDirectory() + "\\MYCOOL~1.FNT");
    std::set<std::pair<std::string, std::string>> expected = {
        {"./fonts/My cool font.fnt", EncodeFontFile(FontLayout::Wide8, pixels)},
        {"./fonts/other.fnt", "other"},
    };
    EXPECT_EQ(FilesOnDisk(), expected);
    ExpectFontShown(pixels);
}

// A font that the user may read but not write (read-only media, a system
// folder, a share) loads when it is named at start, though the open dialog
// still passes such a file over; saving back to it is refused, and the font
// in memory stays.
TEST(CommandLine, AFontTheUserMayOnlyReadLoadsAndSavingBackToItFails)
{
    HeadlessReset();
    MakeTempDirectory();
    FontPixels pixels = PatternFont(FontLayout::Narrow6, 5);
    const std::string bytes = EncodeFontFile(FontLayout::Narrow6, pixels);
    WriteFileBytes("Read only.fnt", bytes);
    ASSERT_EQ(chmod("Read only.fnt", 0444), 0);
    RunAsOrdinaryUser([&] {
        std::string here = PlatformCurrentDirectory();
        HeadlessStep(790, 450, 0);
        EXPECT_EQ(RunCommandLine({"Read only.fnt"}), -2);
        EXPECT_EQ(FontFileName, here + "\\READON~1.FNT");
        ExpectFontShown(pixels);

        HeadlessReset();
        HeadlessStep(790, 450, 0);
        HeadlessStep(480, 565, 1);  // "Sauver"
        HeadlessKey(13);            // under its own name
        EXPECT_FALSE(RunUntilScriptEnds(RunOverviewOnce));
        EXPECT_TRUE(ScreenShowsText(250, 211, "ERREUR : Sauvegarde impossible !!!", Yellow))
            << SaveScreenForTest("read_only_save");
        EXPECT_EQ(ReadFileBytes("Read only.fnt"), bytes);
        EXPECT_EQ(SearchedNames(), (std::vector<std::string>{".", "..", "READON~1.FNT"}));
        EXPECT_EQ(FontFileName, here + "\\READON~1.FNT");

        // The open dialog's own rule: a file it may not write is not opened.
        NewFont();
        HeadlessReset();
        HeadlessKey(13);
        EXPECT_FALSE(OpenFontFile("READON~1.FNT"));
        EXPECT_EQ(FontFileName, here + "\\NOUVEAU.FNT");
        EXPECT_TRUE(OpenFontFile("READON~1.FNT", FontFileAccess::ReadOnly));
        EXPECT_EQ(WrongCells(pixels), 0);
    });
}

// A font whose directory has a DOS path of more than 255 characters loads
// when a shorter path reaches it (a link); when none does, the cause is
// written on the error stream before the screen shows its message.
TEST(CommandLine, AFontTooDeepForADosPath)
{
    HeadlessReset();
    std::string top = MakeTempDirectory();
    std::string here = PlatformCurrentDirectory();
    std::string deep = MakeTooDeepDirectory();
    FontPixels pixels = PatternFont(FontLayout::Wide8, 4);
    WriteFileBytes(deep + "/f.fnt", EncodeFontFile(FontLayout::Wide8, pixels));
    ASSERT_EQ(symlink(deep.c_str(), "Short link"), 0);

    HeadlessStep(790, 450, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommandLine({"Short link/f.fnt"}), -2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(FontFileName, here + "\\SHORTL~1\\F.FNT");
    ExpectFontShown(pixels);

    HeadlessReset();
    ASSERT_EQ(chdir(top.c_str()), 0);
    HeadlessStep(790, 450, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommandLine({deep + "/f.fnt"}), -2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glyphmill : " + deep +
                  "/f.fnt : le chemin DOS de son r\xC3\xA9pertoire d\xC3\xA9passerait 255 caract\xC3\xA8res, "
                  "aucun chemin plus court n'y m\xC3\xA8ne\n");
    EXPECT_TRUE(ScreenShowsText(250, 211, Unreadable, Yellow)) << SaveScreenForTest("too_deep");
    EXPECT_EQ(FontFileName, here + "\\NOUVEAU.FNT");
}

struct FaultCase {
    const char* what;
    const char* path;
    const std::string& message;
    const char* directory;  // the current directory afterwards, below the test's own
};

TEST(CommandLine, AFileThatCannotBeLoadedShowsTheMessageOverTheOverviewThenTheEmptyFont)
{
    const FaultCase cases[] = {
        {"shorter than its header", "fonts/short.fnt", Unreadable, "\\FONTS"},
        {"half its rows", "fonts/half.fnt", Unreadable, "\\FONTS"},
        {"width 5", "fonts/width5.fnt", UnknownFormat, "\\FONTS"},
        {"a missing file", "fonts/missing.fnt", Unreadable, "\\FONTS"},
        {"a missing file whose DOS name would be another's", "fonts/width5.fntx", Unreadable, "\\FONTS"},
        {"a directory", "fonts/sub", Unreadable, "\\FONTS"},
        {"a missing directory", "nowhere/x.fnt", Unreadable, ""},
        {"an empty name", "", Unreadable, ""},
    };
    for (const FaultCase& c : cases) {
        for (bool dismissed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (dismissed ? ", dismissed" : ", waiting"));
            HeadlessReset();
            MakeTempDirectory();
            std::filesystem::create_directories("fonts/sub");
            WriteFileBytes("fonts/short.fnt", std::string("HPHP48-R\x1E\x2B", 10));
            std::string half = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 3));
            WriteFileBytes("fonts/half.fnt", half.substr(0, 18 + 1024));
            std::string width5 = half;
            width5[15] = 0x50;  // the width's low nibble sits in the high half of byte 15
            width5[16] = 0;
            WriteFileBytes("fonts/width5.fnt", width5);
            std::string top = PlatformCurrentDirectory();
            HeadlessStep(790, 450, 0);
            if (dismissed) {
                HeadlessKey(0, 72);  // both codes of a cursor key are read
                HeadlessStep(790, 450, 0);
            }
            EXPECT_EQ(RunCommandLine({c.path}), -2);

            EXPECT_EQ(PlatformCurrentDirectory(), top + c.directory);
            EXPECT_EQ(FontFileName, top + c.directory + "\\NOUVEAU.FNT");
            if (!dismissed) {
                // The message stands over the overview of the empty font.
                EXPECT_TRUE(ScreenShowsText(250, 211, c.message, Yellow))
                    << SaveScreenForTest("command_line_fault");
                EXPECT_TRUE(OverviewAround());
                EXPECT_EQ(CountColor(0, 100, 799, 300, White), 0);
            } else {
                ExpectFontShown(FontPixels{});
                EXPECT_FALSE(MessageBoxShown());
                EXPECT_EQ(HeadlessStepsLeft(), 0);
                HeadlessIdle();
                EXPECT_FALSE(PlatformKeyWaiting());
            }
        }
    }
}

TEST(CommandLine, WithoutAFileNothingChanges)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--"}}) {
        HeadlessReset();
        MakeTempDirectory();
        std::string top = PlatformCurrentDirectory();
        HeadlessStep(790, 450, 0);
        HeadlessStep(650, 560, 1);  // "Quitter"
        EXPECT_EQ(RunCommandLine(arguments), 0);
        EXPECT_EQ(HeadlessConsole(), Credits);
        EXPECT_EQ(FontFileName, top + "\\NOUVEAU.FNT");
        ExpectFontShown(FontPixels{});
    }
}

TEST(CommandLine, AFileNameAfterTheEndOfOptionsMayStartWithADash)
{
    HeadlessReset();
    MakeTempDirectory();
    FontPixels pixels = PatternFont(FontLayout::Wide8, 9);
    WriteFileBytes("-dash.fnt", EncodeFontFile(FontLayout::Wide8, pixels));
    HeadlessStep(790, 450, 0);
    EXPECT_EQ(RunCommandLine({"--", "-dash.fnt"}), -2);
    EXPECT_EQ(FontFileName, PlatformCurrentDirectory() + "\\-DASH.FNT");
    ExpectFontShown(pixels);
}

struct NoWindowCase {
    std::vector<std::string> arguments;
    int exitCode;
    bool help, version, usage;
};

TEST(CommandLine, HelpVersionAndBadArgumentsEndWithoutAWindow)
{
    const std::string usage = "Usage : glyphmill [-h | --help | --version | [--] FICHIER]\n";
    const NoWindowCase cases[] = {
        {{"--help"}, 0, true, false, false},
        {{"-h"}, 0, true, false, false},
        {{"-h", "a.fnt"}, 2, false, false, true},
        {{"-help"}, 2, false, false, true},
        {{"--version"}, 0, false, true, false},
        {{"a.fnt", "b.fnt"}, 2, false, false, true},
        {{"--help", "a.fnt"}, 2, false, false, true},
        {{"--", "a.fnt", "b.fnt"}, 2, false, false, true},
        {{"--version", "--help"}, 2, false, false, true},
        {{"-x"}, 2, false, false, true},
        {{"--font=a.fnt"}, 2, false, false, true},
        {{"-"}, 2, false, false, true},
    };
    for (const NoWindowCase& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        HeadlessReset();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunCommandLine(c.arguments), c.exitCode);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, c.usage ? usage : "");
        const std::string& console = HeadlessConsole();
        if (c.help) {
            EXPECT_EQ(console.substr(0, 28), "Usage : glyphmill [FICHIER]\n");
            EXPECT_NE(console.find("--version"), std::string::npos);
        } else if (c.version) {
            EXPECT_EQ(console.substr(0, console.find('\n') + 1), "HP48 Glyphmill " GLYPHMILL_VERSION "\n");
            EXPECT_NE(console.find("GPL-2.0-or-later"), std::string::npos) << console;
        } else {
            EXPECT_EQ(console, "");
        }
        // No start-up: the mouse driver was never asked, nothing was drawn.
        EXPECT_EQ(HeadlessPolls(BackendPollKind::MouseCall), 0);
        EXPECT_EQ(CountColor(0, 0, 799, 599, Black), 800 * 600);
    }
}

}  // namespace
