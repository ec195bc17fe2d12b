// glyphmill/ui/screen_kit.h - what every screen is drawn with: colours, the two text
// faces, the title rule, rounded frames, the message box and the button rows.
#pragma once
#ifndef GLYPHMILL_LINKS_UI
#error "glyphmill/ui: only code that links the ui module sees its headers"
#endif
#include <string>

// Colours of the standard 16-colour palette that the screens use.
constexpr int Black = 0;
constexpr int Green = 2;
constexpr int Cyan = 3;
constexpr int Red = 4;
constexpr int Yellow = 14;
constexpr int White = 15;

// The title face: stroked gothic, horizontal, size 4.
void SelectTitleFace();
// The body face: 8x8 bitmap, horizontal, size 1 (8 pixels a character).
void SelectBodyFace();
// Writes a screen's title in yellow with the title face, centred at the top:
// x = (799 - width) div 2, y = 0. The caller selects the body face afterwards.
void DrawTitle(const std::string& title);

// A rectangle with corners rounded to radius 8, in the current colour; the
// inside is not touched.
void DrawFrame(int x1, int y1, int x2, int y2);
// Black box (200, 200)-(600, 300) with a yellow frame along its top 30 pixels
// and the one-line message in it at (250, 211), yellow, in the current text
// face (the dialogs have the body face selected); leaves the colour yellow and
// the fill solid black.
void DrawMessageBox(const std::string& message);
constexpr int MessageBoxLeft = 200;
constexpr int MessageBoxTop = 200;
constexpr int MessageBoxRight = 600;
constexpr int MessageBoxBottom = 300;
constexpr int MessageBoxBandBottom = 230;  // the frame's bottom: a band 30 pixels high
// 211 = 200 + (30 - 8) div 2 centres the 8-pixel text in the band.
constexpr int MessageTextX = 250;
constexpr int MessageTextY = 211;

// The 800-pixel row is nine units of 799/9 pixels; button f covers units f and f + 1.
constexpr double ButtonUnit = 799.0 / 9.0;
// The row's frames run from y 549 to 579; their labels stand at y 560.
constexpr int ButtonRowTop = 549;
constexpr int ButtonRowBottom = 579;
// n x ButtonUnit rounded to the nearest integer, halves away from zero.
int ButtonEdge(int n);
// The frame of button f on the row y 549..579 and its centred label, in the
// current colour and text face.
void DrawButton(int first, const std::string& label);
// True when the pointer lies strictly inside the frame of button f.
bool ButtonHit(int first);
