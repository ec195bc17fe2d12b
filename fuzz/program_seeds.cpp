// fuzz/program_seeds.cpp - the seed corpus of the whole-program fuzzer
// (program_fuzz --write-seeds DIR): inputs that take the program through
// every screen and through the saves and loads that the sandbox offers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "glyphmill/readers/font_file.h"
#include "program_fuzz.h"

namespace {

struct SeedWriter {
    std::vector<uint8_t> bytes;
};

void Put(SeedWriter& seed, std::initializer_list<int> values)
{
    for (int value : values) seed.bytes.push_back(static_cast<uint8_t>(value));
}

// Button indices of ButtonCentre.
enum SeedButton {
    MainNouveau = 0,
    MainCharger = 1,
    MainSauver = 2,
    MainQuitter = 3,
    EditEffacer = 4,
    EditCopier = 5,
    EditColler = 6,
    EditAnnuler = 7,
    EditOk = 8,
    OpenNouveau = 9,
    OpenAnnuler = 10,
    OpenDrive = 11,
};
// Entries of the root's listing, then of SUB's.
enum SeedSlot {
    SlotFerme = 0,
    SlotPlein = 1,
    SlotProtege = 2,
    SlotSub = 3,
    SlotEmpty = 4,
    SlotLongName = 5,
    SlotNarrow = 6,
    SlotSheet = 7,
    SlotShort = 8,
    SlotText = 9,
    SlotVide = 10,
    SlotWide = 11,
    SlotWidth7 = 12,
    SlotSubParent = 1,
    SlotSubInner = 3,
};
// Operands of OpSlot that reach the far columns of the full directory's
// listing (see SlotOf): entries 44 (F042.FNT), 85 (F083.FNT) and 125, the
// last one shown (F123.FNT, empty).
constexpr int FarF042 = 200, FarF083 = 228, FarLast = 255;

void Button(SeedWriter& seed, int button)
{
    Put(seed, {OpButton, button});
}
void Slot(SeedWriter& seed, int slot)
{
    Put(seed, {OpSlot, slot});
}
void GlyphClick(SeedWriter& seed, int code)
{
    Put(seed, {OpGlyph, code});
}
void CellClick(SeedWriter& seed, int cell, int button = 0)
{
    Put(seed, {OpCell, cell + 64 * button});
}
void KeyPress(SeedWriter& seed, int index)
{
    Put(seed, {OpKey, index});
}
// Backspaces is a count of Backspaces that the table holds.
void Name(SeedWriter& seed, int name, int backspaces)
{
    int index = 0;
    while (Backspaces[index] != backspaces) ++index;
    Put(seed, {OpName, name + 16 * index});
}

// Key indices in Keys.
constexpr int KeyA = 0, KeyC = 2, KeyX = 23, KeyEnter = 38, KeyF1 = 47;

}  // namespace

void WriteSeeds(const std::string& dir)
{
    std::vector<std::pair<std::string, SeedWriter>> seeds;
    auto add = [&](const std::string& name) -> SeedWriter& {
        seeds.push_back({name, SeedWriter{}});
        return seeds.back().second;
    };
    {  // load, edit a glyph, save over the file loaded, quit
        SeedWriter& s = add("load-edit-save");
        Button(s, MainCharger);
        Slot(s, SlotWide);
        GlyphClick(s, 65);
        CellClick(s, 0);
        CellClick(s, 9);
        CellClick(s, 18, 2);
        Put(s, {OpSweep, 1 + 2 * 4, 27, 28, 29, 30, 31, 39});
        Button(s, EditOk);
        Button(s, MainSauver);
        KeyPress(s, KeyEnter);
        Button(s, MainQuitter);
    }
    {  // walk into the sub-directory and back, load from it, save under a new name
        SeedWriter& s = add("subdirectory");
        Button(s, MainCharger);
        Slot(s, SlotSub);
        Slot(s, SlotSubParent);
        Slot(s, SlotSub);
        Slot(s, SlotSubInner);
        Button(s, MainSauver);
        Name(s, 7, 5);  // "C:\SUB\INNER" less 5 is "C:\SUB\", then NEUF
        GlyphClick(s, 3);
        Button(s, EditEffacer);
        Button(s, EditOk);
    }
    {  // change drive: a bad letter, its message, then C:
        SeedWriter& s = add("change-drive");
        Button(s, MainCharger);
        Button(s, OpenDrive);
        KeyPress(s, KeyA);
        KeyPress(s, KeyC);
        Button(s, OpenDrive);
        KeyPress(s, KeyF1);
        KeyPress(s, KeyC);
        Button(s, OpenAnnuler);
    }
    {  // saves that fail (read-only file, new file in the read-only directory, bad name), one in place
        SeedWriter& s = add("failed-saves");
        GlyphClick(s, 200);
        CellClick(s, 63);
        Button(s, EditOk);
        Button(s, MainSauver);
        Name(s, 4, 7);
        KeyPress(s, KeyX);
        Button(s, MainSauver);
        Name(s, 2, 7);
        KeyPress(s, KeyX);
        Button(s, MainSauver);
        Name(s, 8, 7);
        Button(s, MainSauver);
        Name(s, 14, 7);
        KeyPress(s, KeyX);
        Button(s, MainQuitter);
    }
    {  // files the open dialog refuses, a directory it cannot enter, a font of each layout
        SeedWriter& s = add("bad-files");
        Button(s, MainCharger);
        Slot(s, SlotShort);
        KeyPress(s, KeyX);
        Slot(s, SlotVide);
        KeyPress(s, KeyX);
        Slot(s, SlotWidth7);
        KeyPress(s, KeyX);
        Slot(s, SlotFerme);
        KeyPress(s, KeyX);
        Slot(s, SlotNarrow);
        Button(s, MainCharger);
        Slot(s, SlotSheet);
        Button(s, MainCharger);
        Slot(s, SlotLongName);
        Button(s, MainSauver);
        KeyPress(s, KeyEnter);
        Button(s, MainCharger);
        Button(s, OpenNouveau);
    }
    {  // copy and paste in the editor, cancel, then Ctrl+Break in the save dialog
        SeedWriter& s = add("editor-break");
        GlyphClick(s, 0);
        CellClick(s, 5);
        Button(s, EditCopier);
        Button(s, EditAnnuler);
        GlyphClick(s, 1);
        Button(s, EditColler);
        Button(s, EditOk);
        Put(s, {OpMove, 10, 10, OpMove, 255, 255, OpMove, 0, 0});
        Button(s, MainSauver);
        Put(s, {OpBreak, 0});
        KeyPress(s, KeyA);
    }
    {  // a button held down across screens: on "Nouveau", on a glyph, on "Charger" above "Annuler"
        SeedWriter& s = add("held-buttons");
        Put(s, {OpNear, 4 * MainNouveau, 7 * 16 + 7, OpButtons, 1, OpIdle, 3, OpButtons, 0});
        Put(s, {OpNear, 65, 7 * 16 + 7, OpButtons, 1, OpIdle, 3, OpButtons, 0});
        Button(s, EditAnnuler);
        // 22 pixels left of the centre of "Charger": x = 288, inside "Annuler" of the dialog.
        Put(s, {OpNear, 4 * MainCharger, 7 * 16, OpButtons, 1, OpIdle, 3, OpButtons, 0});
        Button(s, OpenAnnuler);
    }
    {  // the full directory: fonts in its far columns, its last entry, back up; the text form
        SeedWriter& s = add("full-directory");
        Button(s, MainCharger);
        Slot(s, SlotPlein);
        Put(s, {OpSlot, FarF042});
        Button(s, MainCharger);
        Put(s, {OpSlot, FarF083});
        Button(s, MainCharger);
        Put(s, {OpSlot, FarLast});
        KeyPress(s, KeyX);
        Slot(s, SlotSubParent);
        Slot(s, SlotText);
        Button(s, MainQuitter);
    }
    {  // save into the protected directory's font, a name of eight characters, new font, quit
        SeedWriter& s = add("names");
        Button(s, MainSauver);
        Name(s, 13, 7);
        Button(s, MainNouveau);
        Button(s, MainSauver);
        Name(s, 11, 7);
        Put(s, {OpClose, 0});
    }
    std::filesystem::create_directories(dir);
    for (const auto& [name, seed] : seeds) {
        std::string bytes(seed.bytes.begin(), seed.bytes.end());
        if (!WriteWholeFile(dir + "/" + name, bytes)) {
            std::fprintf(stderr, "program_fuzz: cannot write %s/%s\n", dir.c_str(), name.c_str());
            std::exit(2);
        }
    }
}
