// host/sdl/sdl_backend.cpp - the product's backend: one SDL window that shows
// the framebuffer, and the host's mouse and keyboard fed to the int 33h driver
// and the BIOS keyboard buffer. No SDL type leaves this folder.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/backend.h"
#include "host/graphics.h"
#include "host/keyboard.h"
#include "host/mouse_driver.h"
#include "host/sdl/cp437.h"

namespace {

constexpr char WindowTitle[] = "HP48 Glyphmill";
// The start-up window may take this share of the usable desktop.
constexpr double StartUpDesktopShare = 0.9;
// A poll that finds nothing new waits at most this long for the next event;
// any event ends the wait at once. Once nothing has happened for about a
// second the waits grow longer: each wake-up costs the same however little it
// does, and an idle window should cost nothing.
constexpr Uint32 IdleWaitMilliseconds = 10;
constexpr Uint32 LongIdleWaitMilliseconds = 40;
constexpr int ShortIdleWaits = 100;
constexpr int FallbackRefreshRate = 60;
// Every loop reads the motion counters once a pass, or waits for a key; those
// polls are where an idle loop sleeps. Other driver calls sleep only when a
// loop makes this many of them in a row without either.
constexpr int MouseCallsBeforeWait = 64;

// The standard 16-colour palette as 0xAARRGGBB.
constexpr Uint32 PaletteArgb[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// Where the 800x600 screen stands in the renderer's output, in output pixels.
struct ScreenPlacement {
    double scale;
    double left, top;
};

struct SdlBackend {
    bool videoChecked;
    bool videoAvailable;
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    Uint32 pixels[GraphWidth * GraphHeight];
    bool dirty;               // the framebuffer changed since it was last presented
    Uint64 lastPresentTicks;  // milliseconds
    Uint32 frameMilliseconds;
    bool inputSeen;        // an event came since the last counter read or key wait
    int mouseCallsInARow;  // driver calls since the last counter read or key wait
    int idleWaits;         // waits that timed out since the last event
    // The pointer on the logical screen as last reported to the driver, and
    // the fractions of a mickey not yet reported.
    int pointerX, pointerY;
    double pendingMickeysX, pendingMickeysY;
    int buttons;
    int buttonsShown;      // pressed buttons that a driver call has been able to see
    bool releasesMayWait;  // false while a key wait polls
};

SdlBackend sdl;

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

// The largest integer scale that fits the output, the screen centred in it
// with black bars; an output smaller than the screen shrinks it to fit.
ScreenPlacement Placement()
{
    int outputW = GraphWidth;
    int outputH = GraphHeight;
    SDL_GetRendererOutputSize(sdl.renderer, &outputW, &outputH);
    double fit =
        std::min(static_cast<double>(outputW) / GraphWidth, static_cast<double>(outputH) / GraphHeight);
    double scale = fit >= 1.0 ? std::floor(fit) : fit;
    if (scale <= 0.0) scale = 1.0;
    return {scale, std::floor((outputW - GraphWidth * scale) / 2),
            std::floor((outputH - GraphHeight * scale) / 2)};
}

// Output pixels per window unit (2 on a HiDPI screen that doubles).
void PixelDensity(double& densityX, double& densityY)
{
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(sdl.window, &windowW, &windowH);
    SDL_GetRendererOutputSize(sdl.renderer, &outputW, &outputH);
    densityX = windowW > 0 ? static_cast<double>(outputW) / windowW : 1.0;
    densityY = windowH > 0 ? static_cast<double>(outputH) / windowH : 1.0;
}

void Present()
{
    const uint8_t* framebuffer = GraphFramebuffer();
    for (int i = 0; i < GraphWidth * GraphHeight; i++) sdl.pixels[i] = PaletteArgb[framebuffer[i] & 15];
    SDL_UpdateTexture(sdl.texture, nullptr, sdl.pixels, GraphWidth * sizeof(Uint32));
    ScreenPlacement place = Placement();
    SDL_Rect target = {static_cast<int>(place.left), static_cast<int>(place.top),
                       static_cast<int>(std::lround(GraphWidth * place.scale)),
                       static_cast<int>(std::lround(GraphHeight * place.scale))};
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &target);
    SDL_RenderPresent(sdl.renderer);
    sdl.dirty = false;
    sdl.lastPresentTicks = SDL_GetTicks64();
}

bool FrameDue()
{
    return SDL_GetTicks64() - sdl.lastPresentTicks >= sdl.frameMilliseconds;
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

void HandleEvent(const SDL_Event& event)
{
    sdl.inputSeen = true;
    sdl.idleWaits = 0;
    switch (event.type) {
    case SDL_QUIT: HostClose();
    case SDL_MOUSEMOTION: HandleMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleButton(event.button); break;
    case SDL_KEYDOWN: HandleKeyDown(event.key); break;
    case SDL_TEXTINPUT: HandleTextInput(event.text); break;
    case SDL_WINDOWEVENT:
        // A resized, uncovered or moved window is painted again; the refresh
        // rate may differ on another display.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            sdl.dirty = true;
            sdl.frameMilliseconds = FrameMilliseconds();
        }
        break;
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
    SDL_PumpEvents();
    HandleQueuedEvents();
}

// Every poll takes in what is pending and presents a changed screen once a
// frame. The counter read of each pass (or a key wait) that finds no input
// since the previous one presents what is left to show and then sleeps until
// the next event, or a little while, so a loop that polls with nobody at the
// mouse sleeps instead of spinning. The sleep itself takes in pending events
// first and returns at once when there are some.
void TakeInput(BackendPollKind kind)
{
    if (GraphTakeChanged()) sdl.dirty = true;
    sdl.releasesMayWait = kind != BackendPollKind::KeyWait;
    bool passPoll = kind != BackendPollKind::MouseCall || ++sdl.mouseCallsInARow >= MouseCallsBeforeWait;
    if (passPoll) sdl.mouseCallsInARow = 0;
    if (!passPoll || sdl.inputSeen) {
        sdl.inputSeen = false;
        PumpEvents();
        if (sdl.dirty && FrameDue()) Present();
        return;
    }

    if (sdl.dirty && FrameDue()) Present();
    Uint32 timeout = sdl.idleWaits < ShortIdleWaits ? IdleWaitMilliseconds : LongIdleWaitMilliseconds;
    if (sdl.dirty) {
        // Presented less than a frame ago: wake when the next frame is due.
        Uint64 since = SDL_GetTicks64() - sdl.lastPresentTicks;
        Uint64 left = since < sdl.frameMilliseconds ? sdl.frameMilliseconds - since : 0;
        timeout = static_cast<Uint32>(std::clamp<Uint64>(left, 1, IdleWaitMilliseconds));
    }
    // The event stays queued, so that a release that must wait keeps its place.
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout))) {
        HandleQueuedEvents();
    } else if (sdl.idleWaits < ShortIdleWaits) {
        sdl.idleWaits++;
    }
    if (sdl.window && sdl.dirty && FrameDue()) Present();
}

}  // namespace

bool BackendDisplayAvailable()
{
    if (!sdl.videoChecked) {
        sdl.videoChecked = true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            // SDL's stand-in drivers show nothing to a user: no display.
            const char* driver = SDL_GetCurrentVideoDriver();
            sdl.videoAvailable =
                driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
            if (!sdl.videoAvailable) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    return sdl.videoAvailable;
}

bool BackendOpenWindow()
{
    if (sdl.window) return true;
    if (!BackendDisplayAvailable()) return false;
    int scale = StartUpScale();
    sdl.window =
        SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, GraphWidth * scale,
                         GraphHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) return false;
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl.renderer) {
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        GraphWidth, GraphHeight);
    }
    if (!sdl.texture) {
        BackendCloseWindow();
        return false;
    }
    SDL_SetTextureScaleMode(sdl.texture, SDL_ScaleModeNearest);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    sdl.frameMilliseconds = FrameMilliseconds();
    sdl.dirty = true;
    sdl.lastPresentTicks = 0;
    return true;
}

void BackendCloseWindow()
{
    if (sdl.texture) SDL_DestroyTexture(sdl.texture);
    if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window) SDL_DestroyWindow(sdl.window);
    sdl.texture = nullptr;
    sdl.renderer = nullptr;
    sdl.window = nullptr;
}

void BackendPoll(BackendPollKind kind)
{
    if (!sdl.window) return;
    TakeInput(kind);
    // The driver call that polled now reads the buttons (the counter read
    // and the keyboard do not): it sees every button that is down.
    if (kind == BackendPollKind::MouseCall) sdl.buttonsShown |= sdl.buttons;
}

// The saved file is already where the user put it.
void BackendFileSaved(const std::string&, const std::string&) {}

void BackendConsoleLine(const std::string& text)
{
    std::string line = Cp437ToUtf8(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void BackendExit(int code)
{
    BackendCloseWindow();
    SDL_Quit();
    std::exit(code);
}
