// host/sdl/sdl_events.cpp - the SDL backend's events: the window's mouse and
// keyboard turned into the shared input rules' plain events, and the polls of
// the services, which sleep when a loop finds nothing to do, so that an idle
// window waits for the next event without a timeout and costs nothing.
#include <algorithm>
#include <cmath>

#include "glyphmill/host/input.h"
#include "glyphmill/sdl/sdl.h"
#include "sdl_internal.h"

namespace {

// A pass of a loop that finds no input since the previous one waits for the
// next event; any event ends the wait at once. For a short quiet time after
// the last event the waits end after a few milliseconds, so that a loop that
// still has a pass or two of its own to make makes them; after that the wait
// has no end, and an idle window is never woken.
constexpr int QuietWaitMilliseconds = 25;
constexpr int QuietWaits = 8;

// --- Mouse ---

void PointerToLogical(int windowX, int windowY, int& x, int& y)
{
    double densityX, densityY;
    SdlPixelDensity(densityX, densityY);
    ScreenPlacement place = SdlPlacement();
    x = static_cast<int>(std::floor((windowX * densityX - place.left) / place.scale));
    y = static_cast<int>(std::floor((windowY * densityY - place.top) / place.scale));
}

void QueueMotion(const SDL_MouseMotionEvent& motion)
{
    InputEvent event = {};
    event.kind = InputEventKind::Motion;
    PointerToLogical(motion.x, motion.y, event.x, event.y);
    // Motion in window units, as screen pixels.
    double densityX, densityY;
    SdlPixelDensity(densityX, densityY);
    double scale = SdlPlacement().scale;
    event.dx = motion.xrel * densityX / scale;
    event.dy = motion.yrel * densityY / scale;
    InputQueue(event);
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

void QueueButton(const SDL_MouseButtonEvent& button)
{
    InputEvent event = {};
    event.kind = InputEventKind::Button;
    PointerToLogical(button.x, button.y, event.x, event.y);
    event.button = ButtonBit(button.button);
    event.pressed = button.state == SDL_PRESSED;
    InputQueue(event);
}

// --- Keyboard ---

struct KeyName {
    SDL_Keycode sdl;
    InputKey key;
};

// The keys that text input does not deliver.
constexpr KeyName KeyNames[] = {
    {SDLK_RETURN, InputKey::Enter},
    {SDLK_KP_ENTER, InputKey::Enter},
    {SDLK_BACKSPACE, InputKey::Backspace},
    {SDLK_TAB, InputKey::Tab},
    {SDLK_ESCAPE, InputKey::Escape},
    {SDLK_UP, InputKey::Up},
    {SDLK_DOWN, InputKey::Down},
    {SDLK_LEFT, InputKey::Left},
    {SDLK_RIGHT, InputKey::Right},
    {SDLK_HOME, InputKey::Home},
    {SDLK_END, InputKey::End},
    {SDLK_PAGEUP, InputKey::PageUp},
    {SDLK_PAGEDOWN, InputKey::PageDown},
    {SDLK_INSERT, InputKey::Insert},
    {SDLK_DELETE, InputKey::Delete},
    {SDLK_F1, InputKey::F1},
    {SDLK_F2, InputKey::F2},
    {SDLK_F3, InputKey::F3},
    {SDLK_F4, InputKey::F4},
    {SDLK_F5, InputKey::F5},
    {SDLK_F6, InputKey::F6},
    {SDLK_F7, InputKey::F7},
    {SDLK_F8, InputKey::F8},
    {SDLK_F9, InputKey::F9},
    {SDLK_F10, InputKey::F10},
    {SDLK_F11, InputKey::F11},
    {SDLK_F12, InputKey::F12},
    {SDLK_PAUSE, InputKey::Pause},
    {SDLK_CANCEL, InputKey::Cancel},
};

void QueueKey(const SDL_KeyboardEvent& key)
{
    InputEvent event = {};
    event.kind = InputEventKind::Key;
    event.ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    event.alt = (key.keysym.mod & (KMOD_ALT | KMOD_MODE)) != 0;
    SDL_Keycode code = key.keysym.sym;
    if (code >= SDLK_a && code <= SDLK_z) {
        event.key = InputKey::Letter;
        event.letter = static_cast<char>('a' + (code - SDLK_a));
    }
    for (const KeyName& name : KeyNames) {
        if (name.sdl == code) event.key = name.key;
    }
    // Everything else that types a character arrives as text input.
    if (event.key != InputKey::Other) InputQueue(event);
}

// --- Events ---

void HandleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // The close button, Alt+F4, the window manager's close: the program
        // may ask first.
        InputQueue({.kind = InputEventKind::Close});
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A new size has a new surface, drawn whole.
        sdl.surface = nullptr;
        sdl.frameMilliseconds = SdlFrameMilliseconds();
        break;
    case SDL_WINDOWEVENT_EXPOSED: sdl.resend = true; break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        // The refresh rate may differ on another display.
        sdl.frameMilliseconds = SdlFrameMilliseconds();
        break;
    default: break;
    }
}

// Takes SDL's queued events, without looking for new ones: the window's own
// at once, the user's into the input rules' queue in their order.
void QueueSdlEvents()
{
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        sdl.quietWaits = 0;
        switch (event.type) {
        case SDL_QUIT: {
            // Only the quit signals' thread sends it (SDL sends none for the
            // window, whose close comes as a window event): ends at once.
            InputQueue({.kind = InputEventKind::Terminate});
            break;
        }
        case SDL_MOUSEMOTION: QueueMotion(event.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: QueueButton(event.button); break;
        case SDL_KEYDOWN: QueueKey(event.key); break;
        case SDL_TEXTINPUT: InputQueueText(event.text.text); break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        default: break;
        }
    }
}

// Takes them in, as far as the rules let them.
void TakeSdlEvents()
{
    QueueSdlEvents();
    InputTakeQueued();
}

// Takes in every pending event without waiting.
void PumpEvents()
{
    sdl.lastPumpTicks = SDL_GetTicks64();
    SDL_PumpEvents();
    TakeSdlEvents();
}

// Sleeps until the next event: until the next frame is due when a change is
// waiting to be shown, briefly during the quiet time after the last event,
// and with no timeout after it. Returns at once when events are queued (a
// release that must wait keeps its place in the queue).
void WaitForEvent()
{
    if (InputQueued()) {
        InputTakeQueued();
        return;
    }
    int timeout = -1;
    bool quiet = false;
    if (SdlNeedsPresent()) {
        Uint64 since = SDL_GetTicks64() - sdl.lastPresentTicks;
        Uint64 left = since < sdl.frameMilliseconds ? sdl.frameMilliseconds - since : 1;
        timeout = static_cast<int>(std::max<Uint64>(left, 1));
    } else if (sdl.quietWaits < QuietWaits) {
        timeout = QuietWaitMilliseconds;
        quiet = true;
    }
    if (SDL_WaitEventTimeout(nullptr, timeout)) {
        TakeSdlEvents();
    } else if (quiet) {
        sdl.quietWaits++;
    }
}

// Every poll takes in what is pending and presents a changed screen once a
// frame. The poll of each pass that finds no input since the previous one
// presents what is left to show and then sleeps until the next event, so a
// loop that polls with nobody at the mouse sleeps instead of spinning. The
// first frame is shown by the first such poll, at once: the calls before it
// come from the start-up, before the first screen is drawn, and must not show
// a black window.
void TakeInput(BackendPollKind kind)
{
    SdlAddChanged();
    bool passPoll = InputPassPoll(kind);
    if (passPoll && !sdl.shown) SdlPresent();
    if (!passPoll) {
        // The calls of one pass follow each other within microseconds, and
        // each look into the event queue costs system calls: one look a
        // millisecond takes in everything as soon.
        if (SDL_GetTicks64() != sdl.lastPumpTicks) {
            InputTakeSeen();
            PumpEvents();
        }
        SdlPresentIfDue();
        return;
    }
    if (InputTakeSeen()) {
        // The pass after input goes on without a wait; what came meanwhile
        // is already queued, and the next wait looks for more.
        TakeSdlEvents();
        SdlPresentIfDue();
        return;
    }
    SdlPresentIfDue();
    WaitForEvent();
    if (sdl.windowOpen) SdlPresentIfDue();
}

}  // namespace

void SdlTakeQueuedEvents()
{
    TakeSdlEvents();
}

void SdlQueueEvents()
{
    QueueSdlEvents();
}

void SdlPoll(BackendPollKind kind)
{
    if (!sdl.windowOpen) return;
    TakeInput(kind);
    InputPollDone(kind);
}
