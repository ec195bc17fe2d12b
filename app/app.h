// app/app.h - start-up, the main loop and shut-down.
#pragma once

// The main loop's quit request, and the open dialog's end mark in between.
extern bool DoneFlag;

void RequestQuit();   // sets DoneFlag
void InitGraphics();  // registers "Vesa16" and enters graphics mode 0

// The whole program: start-up, main loop, shut-down. Does not return.
[[noreturn]] void GlyphmillMain();
// Leaves graphics mode, writes the two credit lines and ends with exit code 0.
[[noreturn]] void Shutdown();

// Every global of the system back to zero, as when the process starts.
void ResetGlobals();
