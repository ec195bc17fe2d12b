// The open dialog: its listing, its hit tests, the drive prompt, loading, and
// the messages for files and directories that cannot be used, driven headless
// on temporary directory trees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "glyphmill/app/app.h"
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/font/font.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/platform/platform.h"
#include "glyphmill/test_files/test_files.h"
#include "glyphmill/ui/mouse.h"
#include "glyphmill/ui/screen_kit.h"

namespace {

namespace fs = std::filesystem;

// These texts are matched against pixels drawn at (250, 211), so they must agree with what the
// dialog prints, letter for letter and space for space.
const std::string DrivePrompt = "Tapez la nouvelle lettre de lecteur ...";
const std::string BadDrive = "ERREUR : Mauvaise lettre de lecteur !!!";
const std::string Unreadable = "ERREUR : Fichier illisible !!!";
const std::string UnknownFormat = "ERREUR : Format de fonte inconnu !!!";
// Accents are written as code page bytes, 0x82 being e acute. The hex escape ends at the p because
// that is no hex digit; a following letter from a to f would be swallowed into it.
const std::string DirectoryRefused = "ERREUR : R\x82pertoire inaccessible !!!";

// The message box stands on the screen: its header frame's left side.
bool MessageBoxShown()
{
    return Pixel(200, 215) == Yellow;
}

// Left edge of entry n, counted from 1 down columns of 25 that stand 154 pixels apart. Entry 25
// gives 50, entry 26 gives 50 + 154 = 204 and entry 125 gives 50 + 4 * 154 = 666.
int EntryX(int n)
{
    return 50 + ((n - 1) / 25) * 154;
}
// Top line of entry n, with rows 12 pixels apart. Entry 25 gives 150 + 24 * 12 = 438, and entry 26
// starts the next column at 150 again.
int EntryY(int n)
{
    return 150 + ((n - 1) % 25) * 12;
}

// The listing as one vector, so that a test compares contents, order and count at once. The slash
// marks what the dialog took for a directory, which tells a directory named FONTDIR.FNT from a
// font file of that name.
std::vector<std::string> ListedNames()
{
    std::vector<std::string> names;
    for (int n = 1; n <= FileCount; ++n)
        names.push_back(FileList[n - 1].Name + (FileList[n - 1].IsDirectory ? "/" : ""));
    return names;
}

// The attribute byte with which a full search of the current directory
// returns this name, or -1.
int SearchedAttributes(const std::string& name)
{
    // 63 is 0x3F, the six DOS attribute bits together, so hidden, system and read-only entries are
    // found too and a test can confirm its fixture before it looks at what the dialog leaves out.
    for (const PlatformFindEntry& entry : SearchDirectory("*.*", 63))
        if (entry.name == name) return entry.attributes;
    return -1;
}

// Nothing more is waiting once one more idle pass has been offered.
bool KeyLeftWaiting()
{
    HeadlessIdle();
    return PlatformKeyWaiting();
}

// Back to the temporary directory the test made (the process's working directory).
void BackToTestDirectory()
{
    DosReset();
}

// In an empty directory the two dot entries are the whole listing, which makes it possible to
// check by counting colours that nothing else was drawn.
TEST(OpenDialogScreen, TitlePathLineButtonsAndTheTwoDotEntries)
{
    FreshSystem();
    MakeTempDirectory();
    std::string dir = PlatformCurrentDirectory();
    DrawOpenDialog();

    ASSERT_EQ(FileCount, 2);
    EXPECT_TRUE(ScreenShowsText(50, 150, ".", Cyan));
    EXPECT_TRUE(ScreenShowsText(50, 162, "..", Cyan));
    EXPECT_TRUE(ScreenShowsText(50, 100, "R\x82pertoire courant : " + dir, Red))
        << SaveScreenForTest("open_path");
    // Nothing else in the listing's area.
    EXPECT_EQ(CountColor(0, 110, 799, 548, Cyan), CountColor(50, 150, 65, 169, Cyan));
    EXPECT_EQ(CountColor(0, 110, 799, 548, Yellow), 0);

    // The title is yellow and centred by its width.
    SelectTitleFace();
    // The width has to be taken while the title face is selected, and the body face is put back
    // before the button labels are compared.
    int width = GraphTextWidth("Fonte \x85 charger : (*.FNT)");
    SelectBodyFace();
    // The expected left edge when the text is centred on a screen 800 pixels wide. A width of 399
    // would give (799 - 399) / 2 = 200 and a title within 200..598.
    int left = (799 - width) / 2;
    EXPECT_GT(CountColor(left, 0, left + width - 1, 99, Yellow), 0);
    // Counts cannot be negative, so a sum of zero means that both sides of the title are free of
    // yellow.
    EXPECT_EQ(CountColor(0, 0, left - 1, 99, Yellow) + CountColor(left + width, 0, 799, 99, Yellow), 0);

    struct Button {
        int x1, x2, labelX;
        const char* label;
    };
    const Button buttons[] = {
        {50, 150, 72, "Nouveau"}, {200, 300, 222, "Annuler"}, {550, 750, 578, "Changer de lecteur"}};
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.label);
        EXPECT_EQ(Pixel(button.x1, 564), Yellow);
        EXPECT_EQ(Pixel(button.x2, 564), Yellow);
        EXPECT_EQ(Pixel((button.x1 + button.x2) / 2, 549), Yellow);
        EXPECT_EQ(Pixel((button.x1 + button.x2) / 2, 579), Yellow);
        EXPECT_TRUE(ScreenShowsText(button.labelX, 560, button.label, Yellow))
            << SaveScreenForTest("open_buttons");
    }
}

TEST(OpenDialogListing, PlainDirectoriesThenPlainFontFilesEachInSearchOrder)
{
    FreshSystem();
    MakeTempDirectory();
    // Created out of order and in mixed case, since the expected listing is sorted and in
    // capitals. The directory fontdir.fnt checks that the file ending does not move a directory
    // among the fonts.
    for (const char* dir : {"zdir", "ADIR", "fontdir.fnt", ".hid"}) fs::create_directory(dir);
    WriteFileBytes("B.FNT", FontFileBytes());
    WriteFileBytes("a.fnt", FontFileBytes());
    WriteFileBytes("C.TXT", "not a font");
    WriteFileBytes(".h.fnt", FontFileBytes());
    // A named pipe ends in .FNT like a font file but is searched with attribute 0x04, so it must
    // be dropped for its attributes and not its name.
    ASSERT_EQ(mkfifo("P.FNT", 0644), 0);

    // The fixture holds what it should: a hidden directory, a hidden font
    // file and a font file that is no regular file, all with more bits than
    // the listing accepts.
    std::vector<int> odd;
    // Plain directories (0x10) and plain files (0x20) are skipped along with the dot entries,
    // which leaves the three oddities.
    for (const PlatformFindEntry& entry : SearchDirectory("*.*", 63))
        if (entry.name != "." && entry.name != ".." && entry.attributes != 0x10 && entry.attributes != 0x20)
            odd.push_back(entry.attributes);
    // 0x12 is directory plus hidden, 0x22 is archive plus hidden. The vectors are compared in
    // order, so the order of the search counts here as well.
    EXPECT_EQ(odd, (std::vector<int>{0x12, 0x22, 0x04})) << "hidden dir, hidden file, fifo";

    DrawOpenDialog();
    const std::vector<std::string> expected = {"./",    "../",   "ADIR/", "FONTDIR.FNT/",
                                               "ZDIR/", "A.FNT", "B.FNT"};
    EXPECT_EQ(ListedNames(), expected);
    for (int n = 1; n <= FileCount; ++n) {
        SCOPED_TRACE(FileList[n - 1].Name);
        // The first five entries are the directories, in cyan; the two fonts after them are
        // yellow.
        EXPECT_TRUE(ScreenShowsText(EntryX(n), EntryY(n), FileList[n - 1].Name, n <= 5 ? Cyan : Yellow))
            << SaveScreenForTest("open_listing");
    }

    DrawOpenDialog();  // the same disk gives the same listing
    EXPECT_EQ(ListedNames(), expected);
}

// The same file is listed twice, first refused for writing and then not, so the difference between
// the two listings can come from that attribute alone.
TEST(OpenDialogListing, FontFilesTheUserMayNotWriteAreLeftOut)
{
    FreshSystem();
    MakeTempDirectory();
    fs::create_directory("SUB");
    WriteFileBytes("A.FNT", FontFileBytes());
    TestFilesRefuseWriting(true);
    // 0x21 is the archive bit 0x20 plus the read-only bit 0x01. Without this check the file might
    // be missing from the listing for some other reason.
    EXPECT_EQ(SearchedAttributes("A.FNT"), 0x21);
    DrawOpenDialog();
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"./", "../", "SUB/"}));
    TestFilesRefuseWriting(false);
    DrawOpenDialog();
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"./", "../", "SUB/", "A.FNT"}));
}

TEST(OpenDialogListing, TheRootHasNoDotEntries)
{
    FreshSystem();
    ASSERT_EQ(PlatformChangeDirectory("C:\\"), 0);
    DrawOpenDialog();
    EXPECT_TRUE(ScreenShowsText(50, 100, "R\x82pertoire courant : C:\\", Red));
    // The test does not fill the root itself, so the number of entries is unknown and just the
    // limit can be checked, along with the absence of the dot entries.
    ASSERT_LE(FileCount, 125);
    for (int n = 1; n <= FileCount; ++n) {
        EXPECT_NE(FileList[n - 1].Name, ".");
        EXPECT_NE(FileList[n - 1].Name, "..");
    }
}

TEST(OpenDialogListing, StopsAt125EntriesInFiveColumnsOf25)
{
    FreshSystem();
    MakeTempDirectory();
    char name[16];
    // With the two dot entries these make 102 entries. The 40 files would bring the total to 142,
    // so the limit falls among the files and leaves room for 125 - 102 = 23 of them.
    for (int i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof name, "D%03d", i);
        fs::create_directory(name);
    }
    for (int i = 0; i < 40; ++i) {
        std::snprintf(name, sizeof name, "F%03d.FNT", i);
        // Empty files are enough, because the listing goes by name and attributes; the contents
        // matter when a file is loaded.
        WriteFileBytes(name, "");
    }
    DrawOpenDialog();
    ASSERT_EQ(FileCount, 125);
    // ".", "..", 100 directories, then the first 23 font files.
    struct Shown {
        int n, x, y;
        const char* name;
        int color;
    };
    // Positions are written out rather than taken from EntryX and EntryY, so that they stand as an
    // independent check. The rows sit on the edges: the last of column one, the first of column
    // two, the change from directories to files, and the last slot.
    const Shown shown[] = {
        {3, 50, 174, "D000", Cyan},          {25, 50, 438, "D022", Cyan},
        {26, 204, 150, "D023", Cyan},        {102, 666, 162, "D099", Cyan},
        {103, 666, 174, "F000.FNT", Yellow}, {125, 666, 438, "F022.FNT", Yellow},
    };
    for (const Shown& entry : shown) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(FileList[entry.n - 1].Name, entry.name);
        EXPECT_TRUE(ScreenShowsText(entry.x, entry.y, entry.name, entry.color))
            << SaveScreenForTest("open_125");
    }
}

// What a click did.
enum class Outcome { Nothing, SameDirectory, ParentDirectory, Loads, NewFont, Cancel, DrivePrompt };

// One press and what it should lead to. The buttons field is a bit mask: 1 is left, 2 is right and
// 4 is middle, so 3 and 5 are two buttons held together.
struct ClickCase {
    const char* what;
    int x, y, buttons;
    Outcome outcome;
    const char* file = "";  // for Loads
};

// In a directory holding F00.FNT..F29.FNT: entries 1 ".", 2 "..", 3..32 the
// files, so entry 25 is F22.FNT, entry 26 (second column) F23.FNT, and slot
// 33 is past the last entry.
TEST(OpenDialogClicks, OnlyEntriesAndTheThreeButtonsReact)
{
    // The edges tested here follow from the layout. A band is 104 pixels wide (50..153) with a
    // margin of 50 before the next at 204, and 9 of a row's 12 lines react (150..158). Slot 33
    // falls at column 32 / 25 = 1 and row 32 % 25 = 7, which is (204, 234). Button frames belong
    // to their buttons, corners included.
    const ClickCase cases[] = {
        {"first entry, top-left pixel", 50, 150, 1, Outcome::SameDirectory},
        {"right end of the first band", 153, 150, 1, Outcome::SameDirectory},
        {"line below the text", 50, 158, 1, Outcome::SameDirectory},
        {"first line between rows", 50, 159, 1, Outcome::Nothing},
        {"last line between rows", 50, 161, 1, Outcome::Nothing},
        {"second entry", 60, 162, 1, Outcome::ParentDirectory},
        {"above the listing", 50, 149, 1, Outcome::Nothing},
        {"left of the first band", 49, 150, 1, Outcome::Nothing},
        {"start of the second column's margin", 154, 150, 1, Outcome::Nothing},
        {"end of the second column's margin", 203, 150, 1, Outcome::Nothing},
        {"entry 26", 204, 150, 1, Outcome::Loads, "F23.FNT"},
        {"entry 25, last useful line", 50, 446, 1, Outcome::Loads, "F22.FNT"},
        {"below the last row", 50, 447, 1, Outcome::Nothing},
        {"slot past the last entry", 204, 234, 1, Outcome::Nothing},
        {"empty third column", 358, 150, 1, Outcome::Nothing},
        {"right of the last band", 770, 150, 1, Outcome::Nothing},
        {"right edge", 799, 438, 1, Outcome::Nothing},
        {"left and right together", 50, 150, 3, Outcome::Nothing},
        {"left and middle together", 204, 150, 5, Outcome::Nothing},
        {"right alone", 204, 150, 2, Outcome::Nothing},
        {"Nouveau top-left corner", 50, 549, 1, Outcome::NewFont},
        {"Nouveau bottom-right corner", 150, 579, 1, Outcome::NewFont},
        {"left of Nouveau", 49, 560, 1, Outcome::Nothing},
        {"right of Nouveau", 151, 560, 1, Outcome::Nothing},
        {"above Nouveau", 100, 548, 1, Outcome::Nothing},
        {"below Nouveau", 100, 580, 1, Outcome::Nothing},
        {"Annuler left edge", 200, 549, 1, Outcome::Cancel},
        {"Annuler right edge", 300, 579, 1, Outcome::Cancel},
        {"Annuler with both buttons", 250, 560, 3, Outcome::Nothing},
        {"left of Annuler", 199, 560, 1, Outcome::Nothing},
        {"right of Annuler", 301, 560, 1, Outcome::Nothing},
        {"drive button left edge", 550, 549, 1, Outcome::DrivePrompt},
        {"drive button right edge", 750, 579, 1, Outcome::DrivePrompt},
        {"left of the drive button", 549, 560, 1, Outcome::Nothing},
        {"right of the drive button", 751, 560, 1, Outcome::Nothing},
    };

    FreshSystem();
    MakeTempDirectory();
    fs::create_directory("S");
    char name[16];
    for (int i = 0; i < 30; ++i) {
        // The files go into a subdirectory so that a click on ".." has a parent inside the test's
        // own tree to climb to.
        std::snprintf(name, sizeof name, "S/F%02d.FNT", i);
        WriteFileBytes(name, FontFileBytes());
    }

    for (const ClickCase& click : cases) {
        SCOPED_TRACE(click.what);
        FreshSystem();
        // The case before may have ended in S or in its parent, so each one starts again from the
        // top and enters S anew.
        BackToTestDirectory();
        std::string top = PlatformCurrentDirectory();
        ASSERT_EQ(PlatformChangeDirectory("S"), 0);
        std::string sub = PlatformCurrentDirectory();
        // A name and a flag that loading or starting a new font would replace. If both survive,
        // the click left the font alone.
        FontFileName = "KEPT.FNT";
        ModifiedFlags[5] = 1;
        DrawOpenDialog();
        ASSERT_EQ(FileCount, 32);
        HeadlessStep(click.x, click.y, click.buttons);
        // Queued for every case, though just the drive button leads to a prompt that reads it.
        // Without it that case would wait for a key until the script ran out.
        HeadlessKey('C');  // answers the drive prompt with the drive that is there
        bool returned = RunUntilScriptEnds(RunOpenDialog);

        // A click that does nothing leaves the dialog polling until the script is used up, and
        // then RunUntilScriptEnds gives false.
        EXPECT_EQ(returned, click.outcome != Outcome::Nothing);
        // Changing directory or drive also makes RunOpenDialog return, but with OpenDialogDone
        // still false, which tells its caller to draw the dialog again and go on.
        bool done = click.outcome == Outcome::Loads || click.outcome == Outcome::NewFont ||
                    click.outcome == Outcome::Cancel;
        EXPECT_EQ(OpenDialogDone, done);
        EXPECT_EQ(PlatformCurrentDirectory(), click.outcome == Outcome::ParentDirectory ? top : sub);
        EXPECT_EQ(MessageBoxShown(), click.outcome == Outcome::DrivePrompt);
        switch (click.outcome) {
        case Outcome::Loads:
            EXPECT_EQ(FontFileName, sub + "\\" + click.file);
            EXPECT_EQ(ModifiedFlags[5], 0);
            break;
        case Outcome::NewFont:
            EXPECT_EQ(FontFileName, sub + "\\NOUVEAU.FNT");
            EXPECT_EQ(ModifiedFlags[5], 0);
            break;
        case Outcome::DrivePrompt:
            EXPECT_TRUE(ScreenShowsText(250, 211, DrivePrompt, Yellow)) << SaveScreenForTest("open_prompt");
            // The prompt must also leave the font name and the flags alone, so it shares the
            // checks of the remaining outcomes.
            [[fallthrough]];
        default:
            EXPECT_EQ(FontFileName, "KEPT.FNT");
            EXPECT_EQ(ModifiedFlags[5], 1);
            break;
        }
    }
}

// Clicks "Changer de lecteur" in a freshly drawn dialog, then these keys.
void ChangeDriveWithKeys(const std::function<void()>& keys)
{
    DrawOpenDialog();
    // The pointer arrives with the button up first, so the press in the next step counts as a new
    // one.
    HeadlessStep(600, 560, 0);
    HeadlessStep(600, 560, 1);
    keys();
}

TEST(OpenDialogDrive, ALowerCaseLetterSelectsItsDriveAndOtherKeysAreIgnored)
{
    FreshSystem();
    MakeTempDirectory();
    std::string dir = PlatformCurrentDirectory();
    ChangeDriveWithKeys([] {
        HeadlessType("1");
        HeadlessKey(13);
        // Neither Enter nor Escape leaves the prompt; it goes on waiting until a usable letter
        // comes.
        HeadlessKey(27);
        HeadlessType("c");
    });
    ASSERT_TRUE(RunUntilScriptEnds(RunOpenDialog));
    EXPECT_TRUE(ScreenShowsText(250, 211, DrivePrompt, Yellow)) << SaveScreenForTest("drive_lower");
    EXPECT_FALSE(OpenDialogDone);
    EXPECT_EQ(PlatformCurrentDirectory(), dir);  // the drive keeps its own current directory
    EXPECT_FALSE(KeyLeftWaiting());
}

TEST(OpenDialogDrive, ACursorKeyCountsByItsScanCodeAndTheDismissingKeyStaysWaiting)
{
    FreshSystem();
    MakeTempDirectory();
    std::string dir = PlatformCurrentDirectory();
    ChangeDriveWithKeys([] {
        HeadlessKey(0, 72);  // cursor up: scan code 72 is "H", a drive that is not there
        HeadlessType("B");   // dismisses the message and stays waiting
    });
    ASSERT_TRUE(RunUntilScriptEnds(RunOpenDialog));
    EXPECT_TRUE(ScreenShowsText(250, 211, BadDrive, Yellow)) << SaveScreenForTest("drive_bad");
    EXPECT_EQ(PlatformCurrentDirectory(), dir);

    // The next prompt takes the waiting B at once: no key of the script is
    // read before its message, and the key that dismisses it stays waiting.
    ChangeDriveWithKeys([] { HeadlessType("C"); });
    ASSERT_TRUE(RunUntilScriptEnds(RunOpenDialog));
    EXPECT_TRUE(ScreenShowsText(250, 211, BadDrive, Yellow));
    // The script's C is still there to be read, which shows that the second prompt was answered by
    // the B and not by this key.
    EXPECT_EQ(PlatformReadKey(), 'C');
    EXPECT_FALSE(KeyLeftWaiting());
}

TEST(OpenDialogDrive, TheKeyLeftWaitingIsTheSaveDialogsFirstKey)
{
    FreshSystem();
    MakeTempDirectory();
    FontFileName = "SAVED.FNT";
    ChangeDriveWithKeys([] {
        // Q is a drive that is not there, so the prompt ends in the error message, and the Enter
        // behind it dismisses that message without being taken from the queue.
        HeadlessType("q");
        HeadlessKey(13);
    });
    ASSERT_TRUE(RunUntilScriptEnds(RunOpenDialog));
    EXPECT_TRUE(ScreenShowsText(250, 211, BadDrive, Yellow));
    // The waiting Enter saves at once under the proposed name.
    ASSERT_TRUE(RunUntilScriptEnds(SaveFontDialog));
    // 2066 bytes are one for each of the 2048 rows of an 8-wide font, and 18 more.
    EXPECT_EQ(ReadFileBytes("SAVED.fnt").size(), 2066u);
}

TEST(OpenDialogLoad, AFileInASubdirectoryIsNamedByItsFullPath)
{
    FreshSystem();
    MakeTempDirectory();
    std::string top = PlatformCurrentDirectory();
    fs::create_directory("SUB");
    // 0x81 has bits 0 and 7 set, so cells 0 and 7 of the row should be filled and cell 1 empty.
    // The pattern reads the same from both ends; the tests that load 0x01 settle that bit 0 is
    // cell 0.
    WriteFileBytes("SUB/A.FNT", FontFileBytes(8, 2048, 0x81));
    ModifiedFlags[3] = 1;
    HeadlessStep(50, 174, 1);  // SUB, entry 3
    // The release between the two presses is needed, since a button that stays down counts as a
    // single click even when a new listing has appeared under it.
    HeadlessStep(50, 174, 0);
    HeadlessStep(50, 174, 1);  // A.FNT, entry 3 of SUB
    ASSERT_TRUE(RunUntilScriptEnds(OpenFontDialog));
    // Loading sets the flag to end the loop, and OpenFontDialog clears it before it returns, so
    // that the dialog can be opened again.
    EXPECT_FALSE(OpenDialogDone);
    EXPECT_EQ(FontFileName, top + "\\SUB\\A.FNT");
    EXPECT_EQ(PlatformCurrentDirectory(), top + "\\SUB");
    EXPECT_EQ(FontTable[65].cells[0][0], 1);
    EXPECT_EQ(FontTable[65].cells[7][0], 1);
    EXPECT_EQ(FontTable[65].cells[1][0], 0);
    EXPECT_EQ(ModifiedFlags[3], 0);
}

TEST(OpenDialogLoad, CancelAfterWalkingKeepsTheNewDirectoryAndTheFont)
{
    FreshSystem();
    MakeTempDirectory();
    std::string top = PlatformCurrentDirectory();
    fs::create_directory("SUB");
    // A drawn pixel and its flag stand for unsaved work, which cancelling must not lose even
    // though the directory has changed.
    FontTable[7].cells[2][3] = 1;
    ModifiedFlags[7] = 1;
    std::string name = FontFileName;
    HeadlessStep(50, 174, 1);  // SUB
    HeadlessStep(250, 560, 0);
    HeadlessStep(250, 560, 1);  // "Annuler"
    ASSERT_TRUE(RunUntilScriptEnds(OpenFontDialog));
    EXPECT_FALSE(OpenDialogDone);
    EXPECT_EQ(PlatformCurrentDirectory(), top + "\\SUB");
    EXPECT_EQ(FontFileName, name);
    EXPECT_EQ(FontTable[7].cells[2][3], 1);
    EXPECT_EQ(ModifiedFlags[7], 1);
    NewFont();  // a new font is named in the directory the user walked into
    EXPECT_EQ(FontFileName, top + "\\SUB\\NOUVEAU.FNT");
}

// A file or directory that the dialog listed but cannot use.
enum class Spoil { None, RemoveAfterListing };

// One unusable entry and the message it should give. For a directory the bytes are not used. The
// message is a reference to one of the constants above, which outlive the table.
struct FaultCase {
    const char* what;
    bool directory;  // X.FNT is a directory rather than a file
    std::string bytes;
    Spoil spoil;
    const std::string& message;
};

TEST(OpenDialogFaults, AMessageAndNothingChanges)
{
    // A file that is gone or ends too early is unreadable, whether it stops within the header or
    // halfway through the rows. A complete file with a width the program does not take is an
    // unknown format instead.
    const FaultCase cases[] = {
        {"font file removed after listing", false, FontFileBytes(), Spoil::RemoveAfterListing, Unreadable},
        {"shorter than its header", false, "HPHP48-R\x1E\x2B", Spoil::None, Unreadable},
        {"1024 of its 2048 rows", false, FontFileBytes(8, 1024), Spoil::None, Unreadable},
        {"width 5", false, FontFileBytes(5), Spoil::None, UnknownFormat},
        {"directory removed after listing", true, "", Spoil::RemoveAfterListing, DirectoryRefused},
    };
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(fault.what);
        FreshSystem();
        MakeTempDirectory();
        std::string dir = PlatformCurrentDirectory();
        if (fault.directory) {
            fs::create_directory("X.FNT");
        } else {
            WriteFileBytes("X.FNT", fault.bytes);
        }
        // Marked so that a load that cleared or partly filled the font before failing would show
        // in the comparison below.
        FontTable[65].cells[0][0] = 1;
        ModifiedFlags[65] = 1;
        FontFileName = "C:\\KEEP\\ME.FNT";
        Glyph fontBefore[256];
        // The size copied is that of FontTable, so fontBefore must keep the same number of glyphs
        // as that table.
        std::memcpy(fontBefore, FontTable, sizeof FontTable);

        DrawOpenDialog();
        ASSERT_EQ(FileCount, 3);
        // Removed after drawing, because the listing must still hold the name when it is clicked;
        // drawing later would simply leave it out.
        if (fault.spoil == Spoil::RemoveAfterListing) fs::remove("X.FNT");
        HeadlessStep(50, 174, 1);
        HeadlessKey(0, 72);  // a cursor key dismisses the message, both its codes read
        ASSERT_TRUE(RunUntilScriptEnds(RunOpenDialog));

        EXPECT_TRUE(ScreenShowsText(250, 211, fault.message, Yellow)) << SaveScreenForTest("open_fault");
        EXPECT_FALSE(OpenDialogDone);  // the dialog is drawn again
        EXPECT_EQ(std::memcmp(fontBefore, FontTable, sizeof FontTable), 0);
        EXPECT_EQ(ModifiedFlags[65], 1);
        EXPECT_EQ(FontFileName, "C:\\KEEP\\ME.FNT");
        EXPECT_EQ(PlatformCurrentDirectory(), dir);
        if (fault.spoil == Spoil::None) {
            EXPECT_EQ(ReadFileBytes("X.FNT"), fault.bytes);
        }
        // Unlike the message for a bad drive letter, this one takes the key that dismisses it. A
        // cursor key arrives as 0 and then 72, so a single read would leave the 72 behind.
        EXPECT_FALSE(KeyLeftWaiting());
    }
}

TEST(OpenDialogFaults, TheDialogComesBackAfterTheMessage)
{
    FreshSystem();
    MakeTempDirectory();
    WriteFileBytes("X.FNT", FontFileBytes(5));
    std::string name = FontFileName;
    HeadlessStep(50, 174, 1);   // X.FNT
    HeadlessType("k");          // dismisses the message
    HeadlessStep(250, 560, 0);  // the dialog is polling again
    HeadlessStep(250, 560, 1);  // "Annuler"
    ASSERT_TRUE(RunUntilScriptEnds(OpenFontDialog));
    EXPECT_FALSE(OpenDialogDone);
    EXPECT_EQ(FontFileName, name);
    // The message's frame has been painted over, so the screen was drawn again after the key.
    EXPECT_FALSE(MessageBoxShown());
}

// An ordinary click holds the button down for a few passes.
void OrdinaryClick(int x, int y)
{
    for (int i = 0; i < 3; ++i) HeadlessStep(x, y, 1);
    HeadlessStep(x, y, 0);
}

TEST(OpenDialogHeldButton, OneClickOnTheParentClimbsOneLevel)
{
    FreshSystem();
    MakeTempDirectory();
    std::string top = PlatformCurrentDirectory();
    // Three levels deep, so that a press held for three passes would have room to climb too far:
    // acting on each pass would end at the top instead of in A\B.
    fs::create_directories("A/B/C");
    ASSERT_EQ(PlatformChangeDirectory("A\\B\\C"), 0);
    OrdinaryClick(50, 162);  // ".."
    // False is the expected result here: after climbing, the dialog is still open and polling when
    // the script ends.
    EXPECT_FALSE(RunUntilScriptEnds(OpenFontDialog));
    EXPECT_EQ(PlatformCurrentDirectory(), top + "\\A\\B");
}

TEST(OpenDialogHeldButton, OneClickOnAFontFileLoadsItAndReturns)
{
    FreshSystem();
    MakeTempDirectory();
    std::string top = PlatformCurrentDirectory();
    WriteFileBytes("F.FNT", FontFileBytes(8, 2048, 0x01));
    // Entry 3, right after the two dot entries. The button is still down when the file loads, and
    // the dialog must return all the same.
    OrdinaryClick(50, 174);
    ASSERT_TRUE(RunUntilScriptEnds(OpenFontDialog));
    EXPECT_FALSE(OpenDialogDone);
    EXPECT_EQ(FontFileName, top + "\\F.FNT");
    EXPECT_EQ(FontTable[65].cells[0][0], 1);
}

TEST(OpenDialogHeldButton, AButtonDownWhenTheDialogOpensDoesNotAct)
{
    FreshSystem();
    MakeTempDirectory();
    WriteFileBytes("F.FNT", FontFileBytes(8, 2048, 0x01));
    std::string name = FontFileName;
    HeadlessStep(50, 174, 1);
    MouseMoved();  // the press has reached the driver before the dialog polls
    HeadlessStep(50, 174, 1);
    // The button is not released within the script, so no fresh press ever happens over the file,
    // and the font must stay as it was.
    HeadlessStep(50, 174, 1);
    EXPECT_FALSE(RunUntilScriptEnds(OpenFontDialog));
    EXPECT_EQ(FontFileName, name);
    EXPECT_EQ(FontTable[65].cells[0][0], 0);
}

}  // namespace
