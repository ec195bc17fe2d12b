// app/app.h - start-up, the main loop and shut-down.
#pragma once
#include "overview/overview.h"

// The main loop's quit request.
extern bool DoneFlag;

void RequestQuit();   // sets DoneFlag
void InitGraphics();  // registers "Vesa16" and enters graphics mode 0

// Performs the overview's chosen action: "Nouveau" empties the font,
// "Charger" and "Sauver" run their dialogs, "Quitter" requests the quit, a
// glyph opens the editor on FontTable[CurrentChar].
void PerformOverviewAction(OverviewAction action);
// One action of the main screen: RunOverview, then what the user chose.
void RunOverviewOnce();

// Every module's state back to what it is when the process starts (the
// backend's own state aside).
void GlyphmillReset();
// The start-up steps up to the main loop: graphics entered, the mouse driver
// checked (exit code 1 without one) and set up, DoneFlag clear, an empty
// font; closing the window from here on shuts down as "Quitter" does.
void GlyphmillStartUp();
// The whole program: start-up, main loop, shut-down. Does not return.
[[noreturn]] void GlyphmillMain();
// Leaves graphics mode, writes the two credit lines and ends with exit code 0.
[[noreturn]] void Shutdown();
