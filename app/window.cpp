// app/window.cpp - the window's title, which names the font's file and marks
// unsaved edits, and the question asked before a closed window throws work
// away. Both are the desktop's, not the editor's screens: their texts are
// UTF-8 and go to the backend.
#include "window.h"

#include <string>

#include "glyphmill/app/app.h"
#include "glyphmill/editor/editor.h"
#include "glyphmill/font/font.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/text/cp437.h"

namespace {

const std::string ProgramName = "HP48 Glyphmill";
// Between the file's name and the program's: an en dash between spaces.
const std::string TitleDash = " \u2013 ";
// Before the title while the font holds edits that are not saved.
const std::string UnsavedMark = "*";
// A no-break space, before a question mark and inside the guillemets.
const std::string Space = "\u00a0";

struct WindowState {
    std::string shownTitle;
};

WindowState window;

int ModifiedCount()
{
    int count = 0;
    for (uint8_t flag : ModifiedFlags) count += flag != 0 ? 1 : 0;
    return count;
}

// The font's file as the title names it: the last part of FontFileName, in
// UTF-8; empty while the font was not read from a file (at start, after
// "Nouveau", after a start whose file could not be read).
std::string FileShownName()
{
    if (!FontLoadedFromFile()) return "";
    size_t slash = FontFileName.find_last_of('\\');
    return Cp437ToUtf8(slash == std::string::npos ? FontFileName : FontFileName.substr(slash + 1));
}

std::string Title()
{
    std::string name = FileShownName();
    std::string title = name.empty() ? ProgramName : name + TitleDash + ProgramName;
    return ModifiedCount() > 0 ? UnsavedMark + title : title;
}

// "Les modifications de 3 caractères de MYFONT.FNT ne sont pas
// enregistrées." and its like for one glyph or a font not read from a file.
std::string UnsavedGlyphsLine(int count)
{
    std::string name = FileShownName();
    std::string font = name.empty() ? "de la nouvelle fonte" : "de " + name;
    std::string glyphs =
        count == 1 ? "d'un caract\u00e8re" : "de " + std::to_string(count) + " caract\u00e8res";
    return "Les modifications " + glyphs + " " + font + " ne sont pas enregistr\u00e9es.";
}

std::string UnconfirmedGlyphLine(uint8_t code)
{
    return "Les modifications du caract\u00e8re " + std::to_string(code) +
           ", en cours d'\u00e9dition, ne sont pas valid\u00e9es par \u00ab" + Space + "O.K." + Space +
           "\u00bb.";
}

}  // namespace

bool GlyphmillWorkWouldBeLost()
{
    uint8_t code = 0;
    return ModifiedCount() > 0 || EditorHoldsUnconfirmedCells(code);
}

void ShowWindowTitle()
{
    std::string title = Title();
    if (title == window.shownTitle) return;
    window.shownTitle = title;
    BackendSetTitle(title);
}

bool AskToLeaveWithWorkLost()
{
    BackendQuestion question;
    question.title = "Quitter sans enregistrer" + Space + "?";
    int count = ModifiedCount();
    if (count > 0) question.text += UnsavedGlyphsLine(count) + "\n";
    uint8_t code = 0;
    if (EditorHoldsUnconfirmedCells(code)) question.text += UnconfirmedGlyphLine(code) + "\n";
    question.text += "Ces modifications seront perdues.";
    question.leave = "Quitter sans enregistrer";
    question.stay = "Revenir";
    return BackendAskToLeave(question);
}

void WindowReset()
{
    window = WindowState{};
}
