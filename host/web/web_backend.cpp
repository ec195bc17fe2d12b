// host/web/web_backend.cpp - the web page's backend: the framebuffer drawn into
// the page's <canvas id="screen">, the browser's mouse and keyboard fed to the
// int 33h driver and the BIOS keyboard buffer, saved files offered as
// downloads. The program's loops poll as they do everywhere; a poll that finds
// nothing to do hands the browser its turn (ASYNCIFY), so an idle page sleeps.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "glyphmill/host/backend.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/host/input.h"
#include "glyphmill/text/cp437.h"
#include "glyphmill/text/utf8.h"
#include "glyphmill/web/web.h"

namespace {

constexpr char CanvasSelector[] = "#screen";
// A pass that finds no input since the previous one waits this long for the
// next event; any event ends the wait at once. After this many such waits in
// a row (about a second), with no button down, nothing is left to show and
// nothing in the program runs by time, so the wait has no limit: an idle page
// costs nothing.
constexpr int IdleWaitMilliseconds = 10;
constexpr int ShortIdleWaits = 100;
// While input keeps coming the program runs without waiting, but the browser
// gets a turn at least this often, to take in the next events and to show
// what was drawn.
constexpr double FrameMilliseconds = 16;

struct WebState {
    bool windowOpen;
    uint8_t rgba[GraphWidth * GraphHeight * 4];
    GraphRect dirty;  // not yet drawn into the canvas; empty when right < left
    double lastYield;
    int idleWaits;    // waits that timed out since the last event
    bool motionSeen;  // the page position of the last motion is known
    long lastClientX, lastClientY;
    int buttons;  // as the browser reported them (queued or not)
};

WebState web;

// --- The page ---

// The page's side of each of these is in host/web/glyphmill.js.
EM_JS(int, WebCanvasExists, (), { return Module.glyphmillCanvasExists(); });
// Takes the canvas's 2D context and keeps the browser's own menu off it, so
// that the right button reaches the program; 0 when there is none.
EM_JS(int, WebOpenCanvas, (), { return Module.glyphmillOpenCanvas(); });
EM_JS(void, WebBlankCanvas, (), { Module.glyphmillBlankCanvas(); });
EM_JS(void, WebFocusCanvas, (), { Module.glyphmillFocusCanvas(); });
// Draws a rectangle of the RGBA picture (800x600) into the canvas.
EM_JS(void, WebPutImage, (const uint8_t* rgba, int left, int top, int width, int height),
      { Module.glyphmillPutImage(rgba, left, top, width, height); });
// The canvas's box on the page, in CSS pixels: left, top, width, height.
EM_JS(void, WebCanvasBox, (double* box), { Module.glyphmillCanvasBox(box); });
// Waits until WebWake is called or the time is up (a negative time: no
// limit); 1 when woken.
EM_ASYNC_JS(int, WebWaitForEvent, (int milliseconds),
            { return await Module.glyphmillWaitForEvent(milliseconds); });
// Ends a wait. Called from event handlers: the program goes on only once the
// handler has returned, as the promise settles after it.
EM_JS(void, WebWake, (), { Module.glyphmillWake(); });
// The page offers the file as a download and writes the drive.
EM_JS(void, WebFileSaved, (const char* hostPath, const char* dosName),
      { Module.glyphmillFileSaved(UTF8ToString(hostPath), UTF8ToString(dosName)); });

// --- Drawing ---

bool RectEmpty(const GraphRect& rect)
{
    return rect.right < rect.left || rect.bottom < rect.top;
}

void AddDirty(const GraphRect& rect)
{
    if (RectEmpty(rect)) return;
    if (RectEmpty(web.dirty)) {
        web.dirty = rect;
        return;
    }
    web.dirty.left = std::min(web.dirty.left, rect.left);
    web.dirty.top = std::min(web.dirty.top, rect.top);
    web.dirty.right = std::max(web.dirty.right, rect.right);
    web.dirty.bottom = std::max(web.dirty.bottom, rect.bottom);
}

// Draws into the canvas only what changed since it was last drawn.
void Present()
{
    if (RectEmpty(web.dirty)) return;
    const uint8_t* framebuffer = GraphFramebuffer();
    for (int y = web.dirty.top; y <= web.dirty.bottom; y++) {
        for (int x = web.dirty.left; x <= web.dirty.right; x++) {
            const uint8_t* rgb = GraphPaletteRgb[framebuffer[y * GraphWidth + x] & 15];
            uint8_t* out = &web.rgba[(y * GraphWidth + x) * 4];
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
            out[3] = 255;
        }
    }
    WebPutImage(web.rgba, web.dirty.left, web.dirty.top, web.dirty.right - web.dirty.left + 1,
                web.dirty.bottom - web.dirty.top + 1);
    web.dirty = {0, 0, -1, -1};
}

// --- Mouse ---

// A point of the page (CSS pixels) on the logical screen, and the screen
// pixels a CSS pixel makes.
void PageToLogical(double clientX, double clientY, int& x, int& y, double& pixelsPerCss)
{
    double box[4];
    WebCanvasBox(box);
    pixelsPerCss = box[2] > 0 ? GraphWidth / box[2] : 1.0;
    double pixelsPerCssY = box[3] > 0 ? GraphHeight / box[3] : 1.0;
    x = static_cast<int>(std::floor((clientX - box[0]) * pixelsPerCss));
    y = static_cast<int>(std::floor((clientY - box[1]) * pixelsPerCssY));
}

bool OnScreen(int x, int y)
{
    return x >= 0 && y >= 0 && x < GraphWidth && y < GraphHeight;
}

void Queue(const InputEvent& event)
{
    InputQueue(event);
    WebWake();
}

int ButtonBit(unsigned short button)
{
    switch (button) {
    case 0: return 1;  // left
    case 2: return 2;  // right
    case 1: return 4;  // middle
    default: return 0;
    }
}

void NotePagePosition(const EmscriptenMouseEvent* event)
{
    web.motionSeen = true;
    web.lastClientX = event->clientX;
    web.lastClientY = event->clientY;
}

// Motion over the canvas, and anywhere on the page while a button pressed on
// the canvas is down (as a window keeps the pointer during a drag).
EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void*)
{
    if (!web.windowOpen) return EM_FALSE;
    int x, y;
    double pixelsPerCss;
    PageToLogical(event->clientX, event->clientY, x, y, pixelsPerCss);
    if (!OnScreen(x, y) && web.buttons == 0) return EM_FALSE;
    // Motion in CSS pixels, as screen pixels. The motion is measured between
    // the positions of the events: browsers report no movement for motion
    // that a program makes.
    InputEvent motion = {};
    motion.kind = InputEventKind::Motion;
    motion.x = x;
    motion.y = y;
    if (web.motionSeen) {
        motion.dx = (event->clientX - web.lastClientX) * pixelsPerCss;
        motion.dy = (event->clientY - web.lastClientY) * pixelsPerCss;
    } else {
        // The first motion starts where the driver starts: (0, 0).
        motion.dx = x;
        motion.dy = y;
    }
    NotePagePosition(event);
    Queue(motion);
    return EM_FALSE;
}

EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* event, void*)
{
    if (!web.windowOpen) return EM_FALSE;
    int bit = ButtonBit(event->button);
    bool pressed = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    // Presses come from the canvas only, releases from the whole page: a
    // release elsewhere counts only for a button pressed on the canvas.
    if (bit == 0 || (!pressed && (web.buttons & bit) == 0)) return EM_FALSE;
    int x, y;
    double pixelsPerCss;
    PageToLogical(event->clientX, event->clientY, x, y, pixelsPerCss);
    NotePagePosition(event);
    if (pressed) {
        web.buttons |= bit;
        WebFocusCanvas();
    } else {
        web.buttons &= ~bit;
    }
    Queue({.kind = InputEventKind::Button, .x = x, .y = y, .button = bit, .pressed = pressed});
    // No text selection, no scrolling by the middle button.
    return pressed ? EM_TRUE : EM_FALSE;
}

// --- Keyboard ---

struct KeyName {
    const char* name;  // the browser's name of the key
    InputKey key;
};

// Keys that type no character of their own.
constexpr KeyName KeyNames[] = {
    {"Enter", InputKey::Enter},    {"Backspace", InputKey::Backspace},
    {"Tab", InputKey::Tab},        {"Escape", InputKey::Escape},
    {"ArrowUp", InputKey::Up},     {"ArrowDown", InputKey::Down},
    {"ArrowLeft", InputKey::Left}, {"ArrowRight", InputKey::Right},
    {"Home", InputKey::Home},      {"End", InputKey::End},
    {"PageUp", InputKey::PageUp},  {"PageDown", InputKey::PageDown},
    {"Insert", InputKey::Insert},  {"Delete", InputKey::Delete},
    {"F1", InputKey::F1},          {"F2", InputKey::F2},
    {"F3", InputKey::F3},          {"F4", InputKey::F4},
    {"F5", InputKey::F5},          {"F6", InputKey::F6},
    {"F7", InputKey::F7},          {"F8", InputKey::F8},
    {"F9", InputKey::F9},          {"F10", InputKey::F10},
    {"F11", InputKey::F11},        {"F12", InputKey::F12},
    {"Pause", InputKey::Pause},    {"Cancel", InputKey::Cancel},
};

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*)
{
    if (!web.windowOpen || event->metaKey) return EM_FALSE;
    const char* name = event->key;
    InputEvent key = {};
    key.kind = InputEventKind::Key;
    key.ctrl = event->ctrlKey;
    key.alt = event->altKey;
    for (const KeyName& known : KeyNames) {
        if (std::strcmp(known.name, name) == 0) key.key = known.key;
    }
    // Ctrl with a letter gives its control code; Pause and Cancel only
    // break with Ctrl.
    if (name[0] != '\0' && name[1] == '\0' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        key.key = InputKey::Letter;
        key.letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    }
    bool controlLetter = key.key == InputKey::Letter && key.ctrl && !key.alt;
    bool breakKey = key.key == InputKey::Cancel || (key.ctrl && key.key == InputKey::Pause);
    if (controlLetter || breakKey ||
        (key.key != InputKey::Other && key.key != InputKey::Letter && key.key != InputKey::Pause)) {
        Queue(key);
        return EM_TRUE;
    }
    if (key.ctrl && !key.alt) return EM_FALSE;
    // A key that types one character has that character as its name.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name);
    size_t size = std::strlen(name), at = 0;
    InputEvent text = {};
    text.kind = InputEventKind::Text;
    if (!Utf8Next(bytes, size, at, text.character) || at != size || Cp437Byte(text.character) == 0)
        return EM_FALSE;
    Queue(text);
    return EM_TRUE;
}

// --- Events ---

// Every poll takes in the events the browser has delivered. A counter read
// of a pass (or a key wait) that finds no input since the previous one draws
// what is left to show and waits for the next event, so a loop that polls
// with nobody at the mouse sleeps instead of spinning. While input comes, the
// browser still gets a turn once a frame.
void TakeInput(BackendPollKind kind)
{
    AddDirty(GraphTakeChangedRect());
    bool passPoll = InputPassPoll(kind);
    InputTakeQueued();
    if (!passPoll) return;

    if (InputTakeSeen()) {
        web.idleWaits = 0;
        if (emscripten_get_now() - web.lastYield >= FrameMilliseconds) {
            Present();
            emscripten_sleep(0);
            web.lastYield = emscripten_get_now();
            InputTakeQueued();
        }
        return;
    }
    Present();
    // A held button acts again on every pass (a held "Effacer" repeats), so
    // while one is down the passes go on.
    bool quiet = web.idleWaits >= ShortIdleWaits && InputButtons() == 0;
    int timeout = quiet ? -1 : IdleWaitMilliseconds;
    // An event that came while the program ran is already queued: no wait.
    bool woken = InputQueued() || WebWaitForEvent(timeout) != 0;
    web.lastYield = emscripten_get_now();
    if (woken)
        web.idleWaits = 0;
    else if (web.idleWaits < ShortIdleWaits)
        web.idleWaits++;
    InputTakeQueued();
}

}  // namespace

// The host directory of the DOS current directory, where the page puts the
// files the user imports.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebCurrentHostDirectory()
{
    static std::string directory;
    directory = DosCurrentHostDirectory();
    return directory.c_str();
}

// The DOS current directory ("C:\FONTES"), for the page's messages.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebCurrentDosDirectory()
{
    static std::string directory;
    if (DosGetCurrentDirectory(0, directory) != 0) directory = "C:\\";
    return directory.c_str();
}

namespace {

bool DisplayAvailable()
{
    return WebCanvasExists() != 0;
}

bool OpenWindow()
{
    if (web.windowOpen) return true;
    if (!WebOpenCanvas()) return false;
    web.windowOpen = true;
    web.dirty = {0, 0, GraphWidth - 1, GraphHeight - 1};
    emscripten_set_mousedown_callback(CanvasSelector, nullptr, EM_TRUE, OnMouseButton);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouseButton);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouseMove);
    emscripten_set_keydown_callback(CanvasSelector, nullptr, EM_TRUE, OnKeyDown);
    return true;
}

void CloseWindow()
{
    if (!web.windowOpen) return;
    web.windowOpen = false;
    InputReset();
    WebBlankCanvas();
}

void Poll(BackendPollKind kind)
{
    if (!web.windowOpen) return;
    TakeInput(kind);
    InputPollDone(kind);
}

void FileSaved(const std::string& hostPath, const std::string& dosName)
{
    WebFileSaved(hostPath.c_str(), dosName.c_str());
}

void ConsoleLine(const std::string& text)
{
    std::string line = Cp437ToUtf8(text);
    std::puts(line.c_str());
    std::fflush(stdout);
}

void Exit(int code)
{
    CloseWindow();
    // The page says that the program has ended (Module.onExit).
    emscripten_force_exit(code);
    __builtin_unreachable();
}

}  // namespace

const Backend WebBackend = {DisplayAvailable, OpenWindow, CloseWindow, Poll, FileSaved, ConsoleLine, Exit};
