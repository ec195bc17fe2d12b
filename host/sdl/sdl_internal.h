// host/sdl/sdl_internal.h - what the SDL backend's files share: its one state
// and the procedures that one file offers the others.
#pragma once
#ifndef GLYPHMILL_BUILDING_SDL
#error "sdl_internal.h is private to the sdl module"
#endif
#include <SDL.h>

#include <string>

#include "glyphmill/host/backend.h"
#include "glyphmill/host/graphics.h"

// Where the 800x600 screen stands in the window, in output pixels: at a whole
// factor, the largest that fits, centred with black bars; or, in a window
// smaller than the screen, shrunk to fit.
struct ScreenPlacement {
    double scale;
    int factor;  // the whole factor; 0 when the screen is shrunk
    int left, top, width, height;
};

struct SdlState {
    bool videoChecked;
    bool videoAvailable;
    SDL_Window* window;  // made once; hidden, not destroyed, when closed
    bool windowOpen;
    // The window's surface as last drawn into, and the palette and placement
    // for it; null when it must be fetched again (a new size) and drawn whole.
    SDL_Surface* surface;
    Uint32 surfacePalette[16];
    ScreenPlacement place;
    bool shown;               // the first frame is on the screen
    GraphRect pending;        // framebuffer pixels changed and not yet in the surface
    bool resend;              // the window lost its picture: the whole surface goes again
    Uint64 lastPresentTicks;  // milliseconds
    Uint32 frameMilliseconds;
    Uint64 lastPumpTicks;  // milliseconds
    int quietWaits;        // short waits that timed out since the last event
    std::string title;     // the window's title as the program last named it (UTF-8)
};

// Defined in sdl_start.cpp.
extern SdlState sdl;

// sdl_start.cpp: text beyond ASCII for the desktop (the window's title, the
// message box). Xlib converts what SDL hands it by the C library's character
// locale, and the program runs in the "C" locale, where nothing beyond ASCII
// converts: the title would keep its old text, the box would lose letters.
// Between these two calls the character locale is UTF-8; the program's own
// comes back after.
struct SdlUtf8Text {
    std::string kept;
    bool switched;
};
SdlUtf8Text SdlBeginUtf8Text();
void SdlEndUtf8Text(const SdlUtf8Text& text);

// sdl_window.cpp: the window and its picture.
bool SdlOpenWindow();
// Gives the window the title that the program last named (sdl.title), if
// there is a window.
void SdlShowTitle();
void SdlCloseWindow();
Uint32 SdlFrameMilliseconds();
// The placement in the window as it is now, and output pixels per window
// unit (2 on a HiDPI screen that doubles).
ScreenPlacement SdlPlacement();
void SdlPixelDensity(double& densityX, double& densityY);
// Takes in what the framebuffer changed since the last call.
void SdlAddChanged();
// Converts what changed into the surface and sends it to the window; the
// first time, shows the window with its first frame already drawn.
void SdlPresent();
bool SdlNeedsPresent();
// Presents once a frame at most, and only after the first frame is shown.
void SdlPresentIfDue();

// sdl_events.cpp: the host's events through the shared input rules.
void SdlPoll(BackendPollKind kind);

// sdl_wayland.cpp: what SDL's start on Wayland would meet.
enum class SdlWaylandStart {
    NotTried,      // SDL starts on X11
    NoCompositor,  // SDL would try Wayland, and no compositor answers
    Works,         // the compositor offers a seat
    UseX11,        // a compositor without a seat, and an X display beside it
    NoInput,       // a compositor without a seat, and nothing else
};
SdlWaylandStart SdlPlanWaylandStart();
// Keeps libwayland's own messages (a missing XDG_RUNTIME_DIR, say) off the
// error stream, for the start's probe and for SDL's own attempt alike: the
// backend says in one line of its own why there is no display.
void SdlSilenceWayland();
