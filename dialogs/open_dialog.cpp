// dialogs/open_dialog.cpp - the open dialog: the sub-directories and font
// files of the current directory in five columns, and its three buttons.
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/dialogs/layout.h"
#include "keys.h"

#include "glyphmill/font/font.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/platform/platform.h"
#include "glyphmill/ui/mouse.h"
#include "glyphmill/ui/pointer.h"
#include "glyphmill/ui/screen_kit.h"

FileEntry FileList[FileListCapacity];
uint16_t FileCount = 0;
bool OpenDialogDone = false;

namespace {

const std::string OpenDialogTitle = "Fonte \x85 charger : (*.FNT)";
const std::string PathLinePrefix = "R\x82pertoire courant : ";
const std::string DrivePrompt = "Tapez la nouvelle lettre de lecteur ...";
const std::string BadDriveMessage = "ERREUR : Mauvaise lettre de lecteur !!!";
const std::string UnreadableFileMessage = "ERREUR : Fichier illisible !!!";
const std::string UnknownFormatMessage = "ERREUR : Format de fonte inconnu !!!";
const std::string DirectoryRefusedMessage = "ERREUR : R\x82pertoire inaccessible !!!";

// Attribute bytes that qualify, compared as a whole: a directory or a font
// file with any further bit set (hidden, system, read-only, no archive bit)
// is left out.
constexpr uint8_t AllAttributes = 63;
constexpr uint8_t PlainDirectory = 0x10;
constexpr uint8_t PlainFile = 0x20;

struct DialogButton {
    int x1, x2;
    const char* label;
};
constexpr DialogButton NewButton = {NewButtonLeft, NewButtonRight, "Nouveau"};
constexpr DialogButton CancelButton = {CancelButtonLeft, CancelButtonRight, "Annuler"};
constexpr DialogButton DriveButton = {DriveButtonLeft, DriveButtonRight, "Changer de lecteur"};

// Centring is a 16-bit unsigned shift, as the screen was first laid out:
// the same as halving for every text narrower than the space it sits in.
int CentredX(int left, int space, const std::string& text)
{
    return left + (static_cast<uint16_t>(space - GraphTextWidth(text)) >> 1);
}

// One pass of the directory search: every entry whose attribute byte is
// exactly `wanted` goes into the next free slot, until the list is full.
void CollectEntries(const char* pattern, uint8_t wanted, uint8_t isDirectory, int& slot)
{
    if (slot > FileListCapacity) return;
    PlatformFindEntry found;
    bool more = PlatformFindFirst(pattern, AllAttributes, found);
    while (more) {
        if (found.attributes == wanted) {
            FileList[slot - 1].Name = found.name;
            FileList[slot - 1].IsDirectory = isDirectory;
            ++slot;
            if (slot > FileListCapacity) return;  // the rest of the directory is not shown
        }
        more = PlatformFindNext(found);
    }
}

void BuildListing()
{
    int slot = 1;
    CollectEntries("*.*", PlainDirectory, 1, slot);
    CollectEntries("*.fnt", PlainFile, 0, slot);
    FileCount = static_cast<uint16_t>(slot - 1);
}

void DrawDialogButton(const DialogButton& button)
{
    DrawFrame(button.x1, DialogButtonTop, button.x2, DialogButtonBottom);
    GraphOutTextXY(CentredX(button.x1, button.x2 - button.x1, button.label), 560, button.label);
}

bool InButton(const DialogButton& button, int x, int y)
{
    return button.x1 <= x && x <= button.x2 && DialogButtonTop <= y && y <= DialogButtonBottom;
}

// A message over the dialog, which stays until the user presses a key. The
// key is read: it only dismisses the message.
void ShowErrorUntilKey(const std::string& message)
{
    DrawMessageBox(message);
    ReadWholeKey();
}

// Asks for a drive letter and makes that drive current. The prompt cannot be
// cancelled; a cursor or function key counts by its scan code.
void ChangeDrive()
{
    DrawMessageBox(DrivePrompt);
    char letter;
    do {
        letter = UpperCase(PlatformReadKey());
    } while (letter < 'A' || letter > 'Z');
    if (PlatformSelectDrive(letter)) return;
    DrawMessageBox(BadDriveMessage);
    // The key that dismisses this message is left waiting: it is the next key
    // that the drive prompt or the save dialog receives.
    while (!PlatformKeyWaiting()) {}
}

// The slot under (x, y), 1-based, or 0 when the point is off the listing: in
// the 50 pixels left of a column's entries, in the 3 pixel lines between two
// rows, above the first row or below the last.
int SlotUnder(int16_t x, int16_t y)
{
    if (x % ListColumnPitch < ListLeft) return 0;
    if (y < ListTop) return 0;
    int16_t below = static_cast<int16_t>(y - ListTop);
    int row = below / ListRowPitch;
    if (row > ListRowsPerColumn - 1) return 0;
    if (below % ListRowPitch >= ListRowHitLines) return 0;
    return (x / ListColumnPitch) * ListRowsPerColumn + row + 1;
}

void EnterDirectory(const FileEntry& entry)
{
    if (PlatformChangeDirectory(entry.Name) != 0) ShowErrorUntilKey(DirectoryRefusedMessage);
}

}  // namespace

void DrawOpenDialog()
{
    GraphClearViewport();
    GraphSetColor(Yellow);
    SelectTitleFace();
    GraphOutTextXY(CentredX(0, 799, OpenDialogTitle), 0, OpenDialogTitle);
    SelectBodyFace();

    GraphSetColor(Red);
    GraphOutTextXY(PathLineX, PathLineY, PlatformCutString(PathLinePrefix + PlatformCurrentDirectory()));

    BuildListing();
    for (int n = 1; n <= FileCount; ++n) {
        const FileEntry& entry = FileList[n - 1];
        GraphSetColor(entry.IsDirectory != 0 ? Cyan : Yellow);
        GraphOutTextXY(ListLeft + ((n - 1) / ListRowsPerColumn) * ListColumnPitch,
                       ListTop + ((n - 1) % ListRowsPerColumn) * ListRowPitch, entry.Name);
    }

    GraphSetColor(Yellow);
    DrawDialogButton(NewButton);
    DrawDialogButton(CancelButton);
    DrawDialogButton(DriveButton);
}

void RunOpenDialog()
{
    bool finished = false;
    MouseIgnoreHeldButtons();
    PointerEntryStep();
    while (!finished) {
        PointerMotionStep();
        if (MouseButtons() != 1) continue;
        int16_t x = PointerX;
        int16_t y = PointerY;

        int slot = SlotUnder(x, y);
        if (slot != 0) {
            if (slot > FileCount) continue;
            const FileEntry& entry = FileList[slot - 1];
            finished = true;
            if (entry.IsDirectory != 0) {
                EnterDirectory(entry);
            } else if (OpenFontFile(entry.Name)) {
                OpenDialogDone = true;
            }
            continue;
        }

        if (InButton(NewButton, x, y)) {
            NewFont();
            finished = true;
            OpenDialogDone = true;
        } else if (InButton(CancelButton, x, y)) {
            finished = true;
            OpenDialogDone = true;
        } else if (InButton(DriveButton, x, y)) {
            finished = true;
            ChangeDrive();
        }
    }
}

void OpenFontDialog()
{
    OpenDialogDone = false;
    do {
        DrawOpenDialog();
        RunOpenDialog();
    } while (!OpenDialogDone);
    OpenDialogDone = false;
}

bool OpenFontFile(const std::string& name, FontFileAccess access)
{
    // When the file cannot be read the font stays as it was, under its old
    // name.
    switch (LoadFontFile(name, access)) {
    case LoadResult::Loaded: break;
    case LoadResult::CannotOpen:
    case LoadResult::Unreadable: ShowErrorUntilKey(UnreadableFileMessage); return false;
    case LoadResult::UnknownWidth: ShowErrorUntilKey(UnknownFormatMessage); return false;
    }
    FontFileName = PlatformJoinPath(PlatformCurrentDirectory(), name);
    return true;
}

void DialogsReset()
{
    for (FileEntry& entry : FileList) entry = FileEntry{};
    FileCount = 0;
    OpenDialogDone = false;
}
