// glyphmill/overview/overview.h - the main screen: all 256 glyphs, four buttons, the code box.
#pragma once
#ifndef GLYPHMILL_LINKS_OVERVIEW
#error "glyphmill/overview: only code that links the overview module sees its headers"
#endif
#include <cstdint>
#include <string>

extern const std::string OverviewTitle;
extern const std::string OverviewButtonLabels[4];
// The footer: the build note, then the layouts that the reader accepts.
extern std::string OverviewFooter;

// Makes the footer start with this build note, which names the program's
// platform; each program entry calls it before the program starts.
void OverviewSetBuildNote(const std::string& note);

// Code of the glyph last shown in the code box or last clicked; 120 while the
// pointer rests on no glyph.
extern uint8_t CurrentChar;

// The user's one action on the main screen: a main button, in the order of
// OverviewButtonLabels, or a glyph (its code is then CurrentChar).
enum class OverviewAction {
    New,    // "Nouveau"
    Open,   // "Charger"
    Save,   // "Sauver"
    Quit,   // "Quitter"
    Glyph,  // a click on a glyph
};

void DrawOverview();  // paints the whole screen from the font; keeps nothing
// Polls until the user has chosen one action and returns it; the main loop
// performs it.
OverviewAction RunOverview();
// CurrentChar back to 0, as when the process starts.
void OverviewReset();
