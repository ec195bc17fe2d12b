// glyphmill/host/backend.h - the one seam between the host services and the
// machine underneath: a display and window, input, the console and the end of
// the process. A backend is a plain table of these procedures; a program entry
// installs one before anything else runs (the desktop program the SDL
// backend, the web page the web backend, tests and tools the headless one),
// and the services reach the machine only through it. No service names a
// backend.
#pragma once
#ifndef GLYPHMILL_LINKS_HOST
#error "glyphmill/host: only code that links the host module sees its headers"
#endif
#include <string>

// A question put to the user when the window is closed while work would be
// lost: the box's title, its text and its two buttons, in UTF-8.
struct BackendQuestion {
    std::string title, text, leave, stay;
};

// Why a host service hands control to the backend.
enum class BackendPollKind {
    MouseCall,   // any mouse driver call: pump pending events without blocking
    MotionRead,  // the mouse driver's read of its motion counters, once per pass of every loop
    KeyWait,     // a keyboard read or key test that found the buffer empty
};

struct Backend {
    // True when there is a display to run on at all (the mouse driver
    // answers its reset only then).
    bool (*displayAvailable)();
    // Opens the 800x600 window; false when it cannot be had.
    bool (*openWindow)();
    void (*closeWindow)();
    // Takes in pending input (feeding the mouse driver and the keyboard
    // buffer, through host/input for the interactive backends) and shows the
    // framebuffer's changed rectangle. An interactive backend may wait for
    // the next event when nothing has happened, so that an idle editor does
    // not burn a core; the headless backend applies the next step of its
    // test script.
    void (*poll)(BackendPollKind kind);
    // A file written beside its target has just replaced it (the end of
    // every successful save): its host path and the DOS name it shows as.
    void (*fileSaved)(const std::string& hostPath, const std::string& dosName);
    // Writes one line of code page 437 text to the text console.
    void (*consoleLine)(const std::string& text);
    // Ends the process with the exit code; must not return.
    void (*exit)(int code);
    // Names the window (UTF-8).
    void (*setTitle)(const std::string& title);
    // Asks the question in a message box of the desktop's own, over the
    // window, and waits for the answer: true to leave, false to go back.
    bool (*askToLeave)(const BackendQuestion& question);
};

// Installs the backend that every service uses from now on. The table must
// outlive the program (backends hand over a constant of their own).
void HostInstallBackend(const Backend& backend);

// The services' calls into the installed backend. Without one, there is no
// display, the console is standard output and the exit ends the process.
bool BackendDisplayAvailable();
bool BackendOpenWindow();
void BackendCloseWindow();
void BackendPoll(BackendPollKind kind);
void BackendFileSaved(const std::string& hostPath, const std::string& dosName);
void BackendConsoleLine(const std::string& text);
[[noreturn]] void BackendExit(int code);
void BackendSetTitle(const std::string& title);
bool BackendAskToLeave(const BackendQuestion& question);

// How the program is asked to end from outside it.
enum class HostCloseKind {
    Window,     // the user closed the window (its close button, Alt+F4, the window manager)
    Terminate,  // the process was asked to end (SIGTERM, SIGINT)
};
// What such a request does: the program installs its own handler, which
// ends the process, or returns when the user chose to go on (after closing
// the window only). Without one, the process ends with exit code 0.
void HostSetCloseHandler(void (*handler)(HostCloseKind kind));
// Called by a backend when the user closes the window or the process is
// asked to end: runs the installed handler. Returns only when the handler
// does for a closed window; a request to terminate always ends the process.
void HostClose(HostCloseKind kind);
