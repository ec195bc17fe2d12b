// dialogs/save_dialog.cpp - the save dialog: the name is typed on the
// keyboard, starting from the current file's path without its extension.
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/dialogs/layout.h"
#include "glyphmill/font/font.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/platform/platform.h"
#include "glyphmill/ui/screen_kit.h"
#include "keys.h"

namespace {

constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyEnter = 13;

const std::string SavePrompt = "Nom de sauvegarde de la fonte (sans .fnt) :";
const std::string SaveFailedMessage = "ERREUR : Sauvegarde impossible !!!";

// Letters, digits and the characters of a DOS path: - . : backslash.
bool AcceptedInName(uint8_t key)
{
    return key == '-' || key == '.' || (key >= '0' && key <= '9') || key == ':' ||
           (key >= 'A' && key <= 'Z') || key == '\\' || (key >= 'a' && key <= 'z');
}

// Everything before the first dot; a name without a dot proposes nothing.
std::string Proposal(const std::string& fileName)
{
    size_t dot = fileName.find('.');
    if (dot == std::string::npos) return std::string();
    return fileName.substr(0, dot);
}

void DrawName(const std::string& name)
{
    GraphSetColor(Yellow);
    GraphOutTextXY(SaveNameX, SaveNameY, name);
}

// The name as the user leaves it with Enter. Keys outside the accepted set
// are dropped without a sign; the 0 that starts a cursor or function key is
// one of them, and its scan code then counts as the character it codes.
std::string EditName(std::string name)
{
    DrawName(name);
    for (;;) {
        uint8_t key = PlatformReadKey();
        if (AcceptedInName(key)) {
            if (name.size() < PlatformMaxString) name += UpperCase(key);
            // Drawn over the old text without erasing: the old text is the
            // start of the new one.
            DrawName(name);
        } else if (key == KeyBackspace) {
            if (!name.empty()) name.pop_back();
            // A name wider than the bar leaves its deleted tail on the screen.
            GraphSetFillSolid(Black);
            GraphBar(SaveEraseLeft, SaveEraseTop, SaveEraseRight, SaveEraseBottom);
            DrawName(name);
        } else if (key == KeyEnter) {
            return name;
        }
    }
}

}  // namespace

void SaveFontDialog()
{
    GraphClearViewport();
    GraphSetColor(Yellow);
    SelectBodyFace();
    DrawFrame(199, 199, 599, 399);
    DrawFrame(201, 201, 597, 397);
    GraphOutTextXY(229, 249, SavePrompt);

    std::string name = EditName(Proposal(FontFileName));

    if (SaveFontFile(name) == SaveResult::Saved) {
        ClearModifiedFlags();
        return;
    }
    // Nothing was written over an earlier file and every glyph still counts
    // as modified; the user reads the message and is back on the main screen.
    DrawMessageBox(SaveFailedMessage);
    ReadWholeKey();
}
