// host/sdl/sdl_backend.cpp - the product's backend: one SDL window that shows
// the framebuffer, and the host's mouse and keyboard fed to the int 33h driver
// and the BIOS keyboard buffer. No SDL type leaves this folder.
//
// The window is drawn in software into SDL's window surface, and only what
// changed is converted and sent: a pointer step costs a few hundred pixels,
// and no OpenGL library is ever loaded. An idle window waits for the next
// event without a timeout and so costs nothing at all.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glyphmill/host/backend.h"
#include "glyphmill/host/cp437.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/host/keyboard.h"
#include "glyphmill/host/mouse_driver.h"
#include "glyphmill/sdl/sdl.h"

namespace {

constexpr char WindowTitle[] = "HP48 Glyphmill";
// The start-up window may take this share of the usable desktop.
constexpr double StartUpDesktopShare = 0.9;
// A pass of a loop that finds no input since the previous one waits for the
// next event; any event ends the wait at once. For a short quiet time after
// the last event the waits end after a few milliseconds, so that a loop that
// still has a pass or two of its own to make makes them; after that the wait
// has no end, and an idle window is never woken.
constexpr int QuietWaitMilliseconds = 25;
constexpr int QuietWaits = 8;
constexpr int FallbackRefreshRate = 60;
// Every loop reads the motion counters once a pass, or waits for a key; those
// polls are where an idle loop sleeps. Other driver calls sleep only when a
// loop makes this many of them in a row without either.
constexpr int MouseCallsBeforeWait = 64;
// The signal thread only waits, and queues one event.
constexpr size_t SignalThreadStackBytes = 64 * 1024;

constexpr GraphRect NoRect = {0, 0, -1, -1};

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
    SDL_Window* window;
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
    bool inputSeen;        // an event came since the last counter read or key wait
    int mouseCallsInARow;  // driver calls since the last counter read or key wait
    int quietWaits;        // short waits that timed out since the last event
    // The pointer on the logical screen as last reported to the driver, and
    // the fractions of a mickey not yet reported.
    int pointerX, pointerY;
    double pendingMickeysX, pendingMickeysY;
    int buttons;
    int buttonsShown;      // pressed buttons that a driver call has been able to see
    bool releasesMayWait;  // false while a key wait polls
};

SdlState sdl;

// --- Signals ---

// SIGTERM and SIGINT end the program as closing the window does. They are
// blocked in every thread but one, which waits for them and queues a quit
// event; queueing it wakes the main thread however long its wait would have
// been. (A signal handler may not queue events, and a flag it sets is not seen
// by a wait that has already begun.)
sigset_t QuitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

int WatchQuitSignals(void*)
{
    sigset_t set = QuitSignals();
    int signalNumber = 0;
    while (sigwait(&set, &signalNumber) != 0) {}
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A second signal is no longer caught: it takes its ordinary effect, so
    // a program that does not come to its end can still be ended.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    for (;;) pause();
}

// --- The window's picture ---

// Largest integer factor at which the 800x600 window fits in the share of the
// usable desktop; 1 at the least.
int StartUpScale()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int byWidth = static_cast<int>(usable.w * StartUpDesktopShare) / GraphWidth;
    int byHeight = static_cast<int>(usable.h * StartUpDesktopShare) / GraphHeight;
    return std::max(1, std::min(byWidth, byHeight));
}

Uint32 FrameMilliseconds()
{
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(sdl.window);
    int rate = FallbackRefreshRate;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    return static_cast<Uint32>(std::max(1, 1000 / rate));
}

ScreenPlacement PlacementIn(int outputW, int outputH)
{
    double fit =
        std::min(static_cast<double>(outputW) / GraphWidth, static_cast<double>(outputH) / GraphHeight);
    ScreenPlacement place = {};
    if (fit >= 1.0) {
        place.factor = static_cast<int>(fit);
        place.scale = place.factor;
        place.width = GraphWidth * place.factor;
        place.height = GraphHeight * place.factor;
    } else {
        place.scale = fit > 0.0 ? fit : 1.0;
        place.width = std::max(1, static_cast<int>(std::lround(GraphWidth * place.scale)));
        place.height = std::max(1, static_cast<int>(std::lround(GraphHeight * place.scale)));
    }
    place.left = (outputW - place.width) / 2;
    place.top = (outputH - place.height) / 2;
    return place;
}

// The size of the picture in output pixels: the surface's, or before there is
// one for the window's size, the window's in pixels.
void OutputSize(int& outputW, int& outputH)
{
    if (sdl.surface) {
        outputW = sdl.surface->w;
        outputH = sdl.surface->h;
        return;
    }
    outputW = GraphWidth;
    outputH = GraphHeight;
    SDL_GetWindowSizeInPixels(sdl.window, &outputW, &outputH);
}

// The placement in the window as it is now.
ScreenPlacement Placement()
{
    if (sdl.surface) return sdl.place;
    int outputW, outputH;
    OutputSize(outputW, outputH);
    return PlacementIn(outputW, outputH);
}

// Output pixels per window unit (2 on a HiDPI screen that doubles).
void PixelDensity(double& densityX, double& densityY)
{
    int windowW = 0, windowH = 0, outputW, outputH;
    SDL_GetWindowSize(sdl.window, &windowW, &windowH);
    OutputSize(outputW, outputH);
    densityX = windowW > 0 ? static_cast<double>(outputW) / windowW : 1.0;
    densityY = windowH > 0 ? static_cast<double>(outputH) / windowH : 1.0;
}

bool IsEmpty(const GraphRect& r)
{
    return r.right < r.left;
}

void AddPending(const GraphRect& r)
{
    if (IsEmpty(r)) return;
    GraphRect& p = sdl.pending;
    if (IsEmpty(p)) {
        p = r;
        return;
    }
    p.left = std::min(p.left, r.left);
    p.top = std::min(p.top, r.top);
    p.right = std::max(p.right, r.right);
    p.bottom = std::max(p.bottom, r.bottom);
}

// The window's surface, fetched again after the window changed size, with the
// palette and the placement for it; null when SDL has none to give.
SDL_Surface* WindowSurface()
{
    if (sdl.surface) return sdl.surface;
    SDL_Surface* surface = SDL_GetWindowSurface(sdl.window);
    if (!surface) return nullptr;
    for (int i = 0; i < 16; i++) {
        sdl.surfacePalette[i] =
            SDL_MapRGB(surface->format, GraphPaletteRgb[i][0], GraphPaletteRgb[i][1], GraphPaletteRgb[i][2]);
    }
    sdl.place = PlacementIn(surface->w, surface->h);
    sdl.surface = surface;
    // A new surface holds nothing yet: the bars, then the whole screen.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    sdl.pending = {0, 0, GraphWidth - 1, GraphHeight - 1};
    sdl.resend = true;
    return surface;
}

// Stores one pixel of 1 to 4 bytes in the surface's own byte order.
void StorePixel(uint8_t* out, Uint32 value, int bytes)
{
    switch (bytes) {
    case 1: *out = static_cast<uint8_t>(value); break;
    case 2: {
        Uint16 v = static_cast<Uint16>(value);
        std::memcpy(out, &v, 2);
        break;
    }
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
            out[0] = static_cast<uint8_t>(value);
            out[1] = static_cast<uint8_t>(value >> 8);
            out[2] = static_cast<uint8_t>(value >> 16);
        } else {
            out[0] = static_cast<uint8_t>(value >> 16);
            out[1] = static_cast<uint8_t>(value >> 8);
            out[2] = static_cast<uint8_t>(value);
        }
        break;
    default: std::memcpy(out, &value, 4); break;
    }
}

// Converts framebuffer rectangle r into the surface at the whole factor: each
// pixel becomes a factor x factor square of its colour. Returns the surface
// rectangle that it wrote.
SDL_Rect ConvertScaled(SDL_Surface* surface, const GraphRect& r)
{
    const uint8_t* framebuffer = GraphFramebuffer();
    const ScreenPlacement& place = sdl.place;
    int factor = place.factor;
    int bytes = surface->format->BytesPerPixel;
    int columns = r.right - r.left + 1;
    size_t runBytes = static_cast<size_t>(columns) * factor * bytes;
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = r.top; y <= r.bottom; y++) {
        const uint8_t* source = framebuffer + y * GraphWidth + r.left;
        uint8_t* row =
            pixels + (place.top + y * factor) * surface->pitch + (place.left + r.left * factor) * bytes;
        if (bytes == 4) {
            Uint32* out = reinterpret_cast<Uint32*>(row);
            if (factor == 1) {
                for (int x = 0; x < columns; x++) out[x] = sdl.surfacePalette[source[x] & 15];
            } else {
                for (int x = 0; x < columns; x++) {
                    Uint32 value = sdl.surfacePalette[source[x] & 15];
                    for (int k = 0; k < factor; k++) *out++ = value;
                }
            }
        } else {
            uint8_t* out = row;
            for (int x = 0; x < columns; x++) {
                Uint32 value = sdl.surfacePalette[source[x] & 15];
                for (int k = 0; k < factor; k++, out += bytes) StorePixel(out, value, bytes);
            }
        }
        for (int k = 1; k < factor; k++) std::memcpy(row + k * surface->pitch, row, runBytes);
    }
    return {place.left + r.left * factor, place.top + r.top * factor, columns * factor,
            (r.bottom - r.top + 1) * factor};
}

// Converts the whole screen, shrunk to the placement, nearest pixel.
SDL_Rect ConvertShrunk(SDL_Surface* surface)
{
    const uint8_t* framebuffer = GraphFramebuffer();
    const ScreenPlacement& place = sdl.place;
    int bytes = surface->format->BytesPerPixel;
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < place.height; y++) {
        const uint8_t* source =
            framebuffer + std::min(GraphHeight - 1, y * GraphHeight / place.height) * GraphWidth;
        uint8_t* out = pixels + (place.top + y) * surface->pitch + place.left * bytes;
        for (int x = 0; x < place.width; x++, out += bytes) {
            int sourceX = std::min(GraphWidth - 1, x * GraphWidth / place.width);
            StorePixel(out, sdl.surfacePalette[source[sourceX] & 15], bytes);
        }
    }
    return {place.left, place.top, place.width, place.height};
}

bool NeedsPresent()
{
    return !sdl.surface || sdl.resend || !IsEmpty(sdl.pending);
}

// Converts what changed into the surface and sends it to the window; the
// first time, shows the window with its first frame already drawn.
void Present()
{
    SDL_Surface* surface = WindowSurface();
    if (!surface) return;
    SDL_Rect sent = {0, 0, 0, 0};
    if (!IsEmpty(sdl.pending)) {
        bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
        sent = sdl.place.factor > 0 ? ConvertScaled(surface, sdl.pending) : ConvertShrunk(surface);
        if (locked) SDL_UnlockSurface(surface);
        sdl.pending = NoRect;
    }
    bool first = !sdl.shown;
    if (first) {
        SDL_ShowWindow(sdl.window);
        sdl.shown = true;
    }
    int result =
        sdl.resend ? SDL_UpdateWindowSurface(sdl.window) : SDL_UpdateWindowSurfaceRects(sdl.window, &sent, 1);
    sdl.resend = false;
    // What the first frame does not need comes after it: hiding the host's
    // pointer looks through the cursor themes on disk.
    if (first) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
    }
    // A surface that SDL no longer takes (the window changed size meanwhile)
    // is fetched again and drawn whole at the next present.
    if (result != 0) sdl.surface = nullptr;
    sdl.lastPresentTicks = SDL_GetTicks64();
}

bool FrameDue()
{
    return SDL_GetTicks64() - sdl.lastPresentTicks >= sdl.frameMilliseconds;
}

// Presents once a frame at most, and only after the first frame is shown.
void PresentIfDue()
{
    if (sdl.shown && NeedsPresent() && FrameDue()) Present();
}

// --- Mouse ---

void PointerToLogical(int windowX, int windowY, int& x, int& y)
{
    double densityX, densityY;
    PixelDensity(densityX, densityY);
    ScreenPlacement place = Placement();
    x = static_cast<int>(std::floor((windowX * densityX - place.left) / place.scale));
    y = static_cast<int>(std::floor((windowY * densityY - place.top) / place.scale));
}

// Motion in window units as mickeys: one a logical pixel at the 8/8 ratio.
// Fractions are kept for the next event, so slow motion on a large window
// still counts.
void AddMotion(int windowDx, int windowDy, int& mickeysX, int& mickeysY)
{
    double densityX, densityY;
    PixelDensity(densityX, densityY);
    double scale = Placement().scale;
    sdl.pendingMickeysX += windowDx * densityX / scale;
    sdl.pendingMickeysY += windowDy * densityY / scale;
    mickeysX = static_cast<int>(std::trunc(sdl.pendingMickeysX));
    mickeysY = static_cast<int>(std::trunc(sdl.pendingMickeysY));
    sdl.pendingMickeysX -= mickeysX;
    sdl.pendingMickeysY -= mickeysY;
}

void HandleMotion(const SDL_MouseMotionEvent& motion)
{
    int x, y, mickeysX, mickeysY;
    PointerToLogical(motion.x, motion.y, x, y);
    AddMotion(motion.xrel, motion.yrel, mickeysX, mickeysY);
    sdl.pointerX = x;
    sdl.pointerY = y;
    MouseDriverHostMotion(x, y, mickeysX, mickeysY);
}

int ButtonBit(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

void HandleButton(const SDL_MouseButtonEvent& button)
{
    // A click that focuses the window may come without a motion before it:
    // the pointer goes there first, as motion, so the click lands where it is.
    int x, y;
    PointerToLogical(button.x, button.y, x, y);
    if (x != sdl.pointerX || y != sdl.pointerY) {
        MouseDriverHostMotion(x, y, x - sdl.pointerX, y - sdl.pointerY);
        sdl.pointerX = x;
        sdl.pointerY = y;
    }
    int bit = ButtonBit(button.button);
    if (button.state == SDL_PRESSED)
        sdl.buttons |= bit;
    else
        sdl.buttons &= ~bit;
    sdl.buttonsShown &= ~bit;
    MouseDriverHostButtons(sdl.buttons);
}

// --- Keyboard ---

// PC scan codes of the letters a..z.
constexpr uint8_t LetterScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

struct SpecialKey {
    SDL_Keycode key;
    uint8_t character, scan;
};

// Keys that text input does not deliver. Those with character 0 are read as
// 0 and then their scan code.
constexpr SpecialKey SpecialKeys[] = {
    {SDLK_RETURN, 13, 28},  {SDLK_KP_ENTER, 13, 28}, {SDLK_BACKSPACE, 8, 14}, {SDLK_TAB, 9, 15},
    {SDLK_ESCAPE, 27, 1},   {SDLK_UP, 0, 72},        {SDLK_DOWN, 0, 80},      {SDLK_LEFT, 0, 75},
    {SDLK_RIGHT, 0, 77},    {SDLK_HOME, 0, 71},      {SDLK_END, 0, 79},       {SDLK_PAGEUP, 0, 73},
    {SDLK_PAGEDOWN, 0, 81}, {SDLK_INSERT, 0, 82},    {SDLK_DELETE, 0, 83},    {SDLK_F1, 0, 59},
    {SDLK_F2, 0, 60},       {SDLK_F3, 0, 61},        {SDLK_F4, 0, 62},        {SDLK_F5, 0, 63},
    {SDLK_F6, 0, 64},       {SDLK_F7, 0, 65},        {SDLK_F8, 0, 66},        {SDLK_F9, 0, 67},
    {SDLK_F10, 0, 68},      {SDLK_F11, 0, 133},      {SDLK_F12, 0, 134},
};

void HandleKeyDown(const SDL_KeyboardEvent& event)
{
    SDL_Keycode key = event.keysym.sym;
    Uint16 mod = event.keysym.mod;
    bool ctrl = (mod & KMOD_CTRL) != 0;
    bool alt = (mod & (KMOD_ALT | KMOD_MODE)) != 0;

    if (key == SDLK_CANCEL || (ctrl && key == SDLK_PAUSE)) {
        KeyboardHostBreak();
        return;
    }
    // Ctrl with a letter gives its control code (Ctrl+C is 3); text input
    // delivers nothing for these. Ctrl with Alt is AltGr on some systems and
    // types through text input instead.
    if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
        int letter = key - SDLK_a;
        KeyboardHostKey(static_cast<uint8_t>(letter + 1), LetterScanCodes[letter]);
        return;
    }
    for (const SpecialKey& special : SpecialKeys) {
        if (special.key == key) {
            KeyboardHostKey(special.character, special.scan);
            return;
        }
    }
    // Everything else that types a character arrives as text input.
}

void HandleTextInput(const SDL_TextInputEvent& event)
{
    for (char c : Cp437FromUtf8(event.text)) KeyboardHostKey(static_cast<uint8_t>(c), 0);
}

// --- Events ---

void HandleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A new size has a new surface, drawn whole.
        sdl.surface = nullptr;
        sdl.frameMilliseconds = FrameMilliseconds();
        break;
    case SDL_WINDOWEVENT_EXPOSED: sdl.resend = true; break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        // The refresh rate may differ on another display.
        sdl.frameMilliseconds = FrameMilliseconds();
        break;
    default: break;
    }
}

void HandleEvent(const SDL_Event& event)
{
    sdl.inputSeen = true;
    sdl.quietWaits = 0;
    switch (event.type) {
    case SDL_QUIT: HostClose();
    case SDL_MOUSEMOTION: HandleMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleButton(event.button); break;
    case SDL_KEYDOWN: HandleKeyDown(event.key); break;
    case SDL_TEXTINPUT: HandleTextInput(event.text); break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    default: break;
    }
}

// A release that comes before any driver call could see its press (a quick
// click, or one whose press and release fall within one pass of a loop)
// waits in the queue, with everything behind it, until a call has seen the
// button down: the loops only poll the buttons, so a click must be down for
// at least one call that reads them. A key wait lets every release through:
// a reader of the keyboard may never look at the buttons, and the keys behind
// the release must reach it.
bool ReleaseMustWait(const SDL_Event& event)
{
    return sdl.releasesMayWait && event.type == SDL_MOUSEBUTTONUP &&
           (sdl.buttons & ButtonBit(event.button.button)) != 0 &&
           (sdl.buttonsShown & ButtonBit(event.button.button)) == 0;
}

// Handles the events already queued, without looking for new ones.
void HandleQueuedEvents()
{
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (ReleaseMustWait(event)) return;
        SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        HandleEvent(event);
    }
}

// Takes in every pending event without waiting.
void PumpEvents()
{
    sdl.lastPumpTicks = SDL_GetTicks64();
    SDL_PumpEvents();
    HandleQueuedEvents();
}

// Sleeps until the next event: until the next frame is due when a change is
// waiting to be shown, briefly during the quiet time after the last event,
// and with no timeout after it. Returns at once when events are pending; the
// events stay queued, so that a release that must wait keeps its place.
void WaitForEvent()
{
    int timeout = -1;
    bool quiet = false;
    if (NeedsPresent()) {
        Uint64 since = SDL_GetTicks64() - sdl.lastPresentTicks;
        Uint64 left = since < sdl.frameMilliseconds ? sdl.frameMilliseconds - since : 1;
        timeout = static_cast<int>(std::max<Uint64>(left, 1));
    } else if (sdl.quietWaits < QuietWaits) {
        timeout = QuietWaitMilliseconds;
        quiet = true;
    }
    if (SDL_WaitEventTimeout(nullptr, timeout)) {
        HandleQueuedEvents();
    } else if (quiet) {
        sdl.quietWaits++;
    }
}

// Every poll takes in what is pending and presents a changed screen once a
// frame. The counter read of each pass (or a key wait) that finds no input
// since the previous one presents what is left to show and then sleeps until
// the next event, so a loop that polls with nobody at the mouse sleeps
// instead of spinning. The first frame is shown by the first such poll, at
// once: the calls before it come from the start-up, before the first screen
// is drawn, and must not show a black window.
void TakeInput(BackendPollKind kind)
{
    AddPending(GraphTakeChangedRect());
    sdl.releasesMayWait = kind != BackendPollKind::KeyWait;
    bool passPoll = kind != BackendPollKind::MouseCall || ++sdl.mouseCallsInARow >= MouseCallsBeforeWait;
    if (passPoll) sdl.mouseCallsInARow = 0;
    if (passPoll && !sdl.shown) Present();
    if (!passPoll) {
        // The calls of one pass follow each other within microseconds, and
        // each look into the event queue costs system calls: one look a
        // millisecond takes in everything as soon.
        if (SDL_GetTicks64() != sdl.lastPumpTicks) {
            sdl.inputSeen = false;
            PumpEvents();
        }
        PresentIfDue();
        return;
    }
    if (sdl.inputSeen) {
        // The pass after input goes on without a wait; what came meanwhile
        // is already queued, and the next wait looks for more.
        sdl.inputSeen = false;
        HandleQueuedEvents();
        PresentIfDue();
        return;
    }
    PresentIfDue();
    WaitForEvent();
    if (sdl.window) PresentIfDue();
}

}  // namespace

namespace {

bool DisplayAvailable()
{
    if (!sdl.videoChecked) {
        sdl.videoChecked = true;
        // The quit signals are blocked before SDL starts any thread of its
        // own, so that only the signal thread ever takes them; SDL's own
        // handlers are not wanted.
        sigset_t quitSignals = QuitSignals();
        pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // An editor left alone lets the screen saver start.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // The keyboard gives the editor letters, digits and a few path
        // characters, none of which a compose sequence makes; so the X input
        // method gets an empty compose table instead of parsing the locale's
        // (thousands of sequences, parsed at every start before the first
        // frame).
        // A table the user names is still read.
        setenv("XCOMPOSEFILE", "/dev/null", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            // SDL's stand-in drivers show nothing to a user: no display.
            const char* driver = SDL_GetCurrentVideoDriver();
            sdl.videoAvailable =
                driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
            // On X11 the window surface is an image that the server copies
            // in (shared memory when it can): no OpenGL renderer behind it.
            // Other drivers may have no surface of their own and keep SDL's
            // choice.
            if (driver && std::strcmp(driver, "x11") == 0)
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (!sdl.videoAvailable) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_Thread* watcher = nullptr;
        if (sdl.videoAvailable) {
            watcher = SDL_CreateThreadWithStackSize(WatchQuitSignals, "quit signals", SignalThreadStackBytes,
                                                    nullptr);
        }
        if (watcher) {
            SDL_DetachThread(watcher);
        } else {
            pthread_sigmask(SIG_UNBLOCK, &quitSignals, nullptr);
        }
    }
    return sdl.videoAvailable;
}

void CloseWindow()
{
    if (sdl.window) SDL_DestroyWindow(sdl.window);
    sdl.window = nullptr;
    sdl.surface = nullptr;
    sdl.shown = false;
}

bool OpenWindow()
{
    if (sdl.window) return true;
    if (!DisplayAvailable()) return false;
    int scale = StartUpScale();
    // Hidden until its first frame is drawn, so no empty window shows first.
    sdl.window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  GraphWidth * scale, GraphHeight * scale,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) return false;
    sdl.surface = nullptr;
    sdl.shown = false;
    sdl.pending = NoRect;
    sdl.resend = false;
    if (!WindowSurface()) {
        CloseWindow();
        return false;
    }
    sdl.frameMilliseconds = FrameMilliseconds();
    sdl.lastPresentTicks = 0;
    return true;
}

void Poll(BackendPollKind kind)
{
    if (!sdl.window) return;
    TakeInput(kind);
    // The driver call that polled now reads the buttons (the counter read
    // and the keyboard do not): it sees every button that is down.
    if (kind == BackendPollKind::MouseCall) sdl.buttonsShown |= sdl.buttons;
}

// The saved file is already where the user put it.
void FileSaved(const std::string&, const std::string&) {}

void ConsoleLine(const std::string& text)
{
    std::string line = Cp437ToUtf8(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void Exit(int code)
{
    CloseWindow();
    SDL_Quit();
    std::exit(code);
}

}  // namespace

const Backend SdlBackend = {DisplayAvailable, OpenWindow, CloseWindow, Poll, FileSaved, ConsoleLine, Exit};
