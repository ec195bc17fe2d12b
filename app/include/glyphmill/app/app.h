// glyphmill/app/app.h - start-up, the main loop and shut-down.
#pragma once
#ifndef GLYPHMILL_LINKS_APP
#error "glyphmill/app: only code that links the app module sees its headers"
#endif
#include <string>

#include "glyphmill/overview/overview.h"

// The main loop's quit request.
extern bool DoneFlag;

void RequestQuit();   // sets DoneFlag
void InitGraphics();  // registers "Vesa16" and enters graphics mode 0

// One action of the main screen: RunOverview, then what the user chose.
void RunOverviewOnce();

// Every module's state back to what it is when the process starts (the
// backend's own state aside).
void GlyphmillReset();
// The start-up steps up to the main loop: graphics entered, the mouse driver
// checked (exit code 1 without one) and set up, DoneFlag clear, an empty
// font. From here on, closing the window shuts down as "Quitter" does, but
// asks first when work would be lost (GlyphmillWorkWouldBeLost), and stays
// when the user goes back; a request to terminate shuts down at once.
void GlyphmillStartUp();
// True when leaving now would lose work: glyphs stored by "O.K." since the
// font was made, loaded or saved, or cells changed in the editor and not yet
// stored.
bool GlyphmillWorkWouldBeLost();
// The whole program: start-up, main loop, shut-down. Does not return.
[[noreturn]] void GlyphmillMain();
// The main loop: the overview drawn and run, action after action, until
// "Quitter". Before each drawing the window's title names the font's file
// (when it was read from one) and marks unsaved edits. Returns after
// "Quitter" (the tools that draw the program's screens run it too).
void GlyphmillRunOverviewUntilQuit();
// The main loop, then shut-down.
[[noreturn]] void GlyphmillMainLoop();

// After start-up: loads the font file that the host names by this path
// (absolute, or relative to the process's working directory) as if the user
// had chosen it in the open dialog. The overview is drawn first; the file's
// directory becomes the current directory (unless it cannot be reached:
// then the current directory stays) and the font is emptied there; then the
// file is loaded, FontFileName its full DOS path (a long name through its
// alias). A file that the user may read but not write loads too (saving back
// to it then fails as any refused save does). A file that is missing or
// cannot be loaded shows the open dialog's message over the overview until a
// key; the font stays empty.
void GlyphmillOpenArgument(const std::string& hostPath);

// The program entry, given the command line (argv[1] to argv[argc - 1]).
// Nothing: the whole program as GlyphmillMain. One file name: the same, with
// GlyphmillOpenArgument after start-up. "--help" or "--version" alone: its
// text on the console, exit code 0. More than one argument or any other
// option (an argument starting with "-"): one usage line on the error stream,
// exit code 2. "--" ends the options, so that the name after it may start
// with "-". The window opens only for the whole program. Does not return.
[[noreturn]] void GlyphmillCommandLine(int argc, const char* const* argv);
