// host/backend.h - what the host services ask of the machine underneath: a
// display and window, input, the console and the end of the process. Three
// backends implement it and are chosen at link time: host/sdl (the product),
// host/web (the web page) and host/headless (tests).
#pragma once
#include <string>

// True when there is a display to run on at all (the mouse driver answers
// its reset only then).
bool BackendDisplayAvailable();

// Opens the 800x600 window; false when it cannot be had.
bool BackendOpenWindow();
void BackendCloseWindow();

// Why a host service hands control to the backend.
enum class BackendPollKind {
    MouseCall,   // any mouse driver call: pump pending events without blocking
    MotionRead,  // the mouse driver's read of its motion counters, once per pass of every loop
    KeyWait,     // a keyboard read or key test that found the buffer empty
};
// Takes in pending input (feeding host/mouse_driver and host/keyboard) and
// shows the framebuffer when it has changed. The SDL backend may wait briefly
// for the next event when nothing has happened, so an idle editor does not
// burn a core; the headless backend applies the next step of the test script.
void BackendPoll(BackendPollKind kind);

// A file written beside its target has just replaced it (the end of every
// successful save): its host path and the DOS name it shows as. The web page
// offers it as a download; the other backends do nothing.
void BackendFileSaved(const std::string& hostPath, const std::string& dosName);

// Writes one line of code page 437 text to the text console.
void BackendConsoleLine(const std::string& text);

// Ends the process with the exit code.
[[noreturn]] void BackendExit(int code);

// What closing the window does: the program installs its own shut-down
// (which must not return). Without one, the process ends with exit code 0.
void HostSetCloseHandler(void (*handler)());
// Called by a backend when the user closes the window or the process is asked
// to end: runs the installed handler.
[[noreturn]] void HostClose();
