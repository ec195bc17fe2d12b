// overview/overview.h - the main screen: all 256 glyphs, four buttons, the code box.
#pragma once
#include <cstdint>
#include <string>

extern const std::string OverviewTitle;
extern const std::string OverviewButtonLabels[4];
extern const std::string OverviewFooter;

// Code of the glyph last shown in the code box or last clicked; 120 while the
// pointer rests on no glyph.
extern uint8_t CurrentChar;

void DrawOverview();  // paints the whole screen from the font; keeps nothing
void RunOverview();   // polls until the user has taken one action, performs it, returns
