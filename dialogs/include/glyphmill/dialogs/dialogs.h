// glyphmill/dialogs/dialogs.h - the open dialog (directory listing) and the save dialog.
#pragma once
#ifndef GLYPHMILL_LINKS_DIALOGS
#error "glyphmill/dialogs: only code that links the dialogs module sees its headers"
#endif
#include <cstdint>
#include <string>

#include "glyphmill/dialogs/layout.h"
#include "glyphmill/font/font.h"

struct FileEntry {
    std::string Name;     // DOS short name as the search returns it, no path
    uint8_t IsDirectory;  // 1 for a directory, 0 for a font file
};
constexpr int FileListCapacity = ListColumns * ListRowsPerColumn;  // 125
// Entry n (1..FileCount) is FileList[n - 1].
extern FileEntry FileList[FileListCapacity];
extern uint16_t FileCount;

// Set by RunOpenDialog when the dialog is finished (a file loaded, "Nouveau",
// "Annuler"); clear while it must be drawn again (a directory entered, a
// drive change, a file that could not be read).
extern bool OpenDialogDone;

void DrawOpenDialog();  // clears the screen, lists the current directory, draws the dialog
void RunOpenDialog();   // polls until one action; sets OpenDialogDone when the dialog is finished
void OpenFontDialog();  // the open dialog's loop, from "Charger"
void SaveFontDialog();  // the save dialog, from "Sauver"
// Loads a font file of the current directory as the open dialog loads a listed
// one. True when loaded: the font is the file's, FontFileName its full path.
// Otherwise "ERREUR : Fichier illisible !!!" (it cannot be opened or read; an
// empty name opens nothing) or "ERREUR : Format de fonte inconnu !!!" is drawn
// over the screen as it stands until a key, which is read; the font and its
// name stay as they were. The dialog opens its files with write access; a
// file named at start may be opened for reading alone.
bool OpenFontFile(const std::string& name, FontFileAccess access = FontFileAccess::ReadWrite);
// The listing and the done flag back to what they are when the process starts.
void DialogsReset();
