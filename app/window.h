// app/window.h - what the start-up and the main loop share of the window's
// title and of the question asked when the window is closed.
#pragma once
#ifndef GLYPHMILL_BUILDING_APP
#error "window.h is private to the app module"
#endif

// Names the font in the window's title, when that changed since the last
// call.
void ShowWindowTitle();
// Asks the user whether to leave although work would be lost (the question
// names it); true to leave.
bool AskToLeaveWithWorkLost();
// No title shown yet, as when the process starts.
void WindowReset();
