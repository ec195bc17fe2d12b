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
#include "glyphmill/host/cp437.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/host/keyboard.h"
#include "glyphmill/host/mouse_driver.h"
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
// Every loop reads the motion counters once a pass, or waits for a key; those
// polls are where a loop hands over. Other driver calls do only when a loop
// makes this many of them in a row without either.
constexpr int MouseCallsBeforeWait = 64;

// What the browser reported, kept in order until a poll takes it in.
enum class WebEventKind { Motion, Button, Key, Break };
struct WebEvent {
    WebEventKind kind;
    int x, y;                 // Motion, Button: the pointer on the logical screen
    int mickeysX, mickeysY;   // Motion
    int bit;                  // Button
    bool pressed;             // Button
    uint8_t character, scan;  // Key
};

struct WebState {
    bool windowOpen;
    uint8_t rgba[GraphWidth * GraphHeight * 4];
    GraphRect dirty;  // not yet drawn into the canvas; empty when right < left
    double lastYield;
    std::deque<WebEvent> events;
    bool inputSeen;        // an event came since the last counter read or key wait
    int mouseCallsInARow;  // driver calls since the last counter read or key wait
    int idleWaits;         // waits that timed out since the last event
    // The pointer on the logical screen as last reported, and the fractions
    // of a mickey not yet reported.
    int pointerX, pointerY;
    double pendingMickeysX, pendingMickeysY;
    bool motionSeen;  // the page position of the last motion is known
    long lastClientX, lastClientY;
    int buttons;           // as the browser reported them (queued or not)
    int buttonsTaken;      // as taken in by the driver
    int buttonsShown;      // pressed buttons that a driver call has been able to see
    bool releasesMayWait;  // false while a key wait polls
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

void Queue(const WebEvent& event)
{
    web.events.push_back(event);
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
    // Motion in CSS pixels as mickeys: one a logical pixel at the 8/8 ratio.
    // Fractions are kept for the next event. The motion is measured between
    // the positions of the events: browsers report no movement for motion
    // that a program makes.
    if (web.motionSeen) {
        web.pendingMickeysX += (event->clientX - web.lastClientX) * pixelsPerCss;
        web.pendingMickeysY += (event->clientY - web.lastClientY) * pixelsPerCss;
    } else {
        // The first motion starts where the driver starts: (0, 0).
        web.pendingMickeysX += x;
        web.pendingMickeysY += y;
    }
    NotePagePosition(event);
    int mickeysX = static_cast<int>(std::trunc(web.pendingMickeysX));
    int mickeysY = static_cast<int>(std::trunc(web.pendingMickeysY));
    web.pendingMickeysX -= mickeysX;
    web.pendingMickeysY -= mickeysY;
    Queue({WebEventKind::Motion, x, y, mickeysX, mickeysY, 0, false, 0, 0});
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
    Queue({WebEventKind::Button, x, y, 0, 0, bit, pressed, 0, 0});
    // No text selection, no scrolling by the middle button.
    return pressed ? EM_TRUE : EM_FALSE;
}

// --- Keyboard ---

// PC scan codes of the letters a..z.
constexpr uint8_t LetterScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

struct SpecialKey {
    const char* key;  // the browser's name of the key
    uint8_t character, scan;
};

// Keys that type no character of their own. Those with character 0 are read
// as 0 and then their scan code.
constexpr SpecialKey SpecialKeys[] = {
    {"Enter", 13, 28},    {"Backspace", 8, 14}, {"Tab", 9, 15},        {"Escape", 27, 1}, {"ArrowUp", 0, 72},
    {"ArrowDown", 0, 80}, {"ArrowLeft", 0, 75}, {"ArrowRight", 0, 77}, {"Home", 0, 71},   {"End", 0, 79},
    {"PageUp", 0, 73},    {"PageDown", 0, 81},  {"Insert", 0, 82},     {"Delete", 0, 83}, {"F1", 0, 59},
    {"F2", 0, 60},        {"F3", 0, 61},        {"F4", 0, 62},         {"F5", 0, 63},     {"F6", 0, 64},
    {"F7", 0, 65},        {"F8", 0, 66},        {"F9", 0, 67},         {"F10", 0, 68},    {"F11", 0, 133},
    {"F12", 0, 134},
};

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*)
{
    if (!web.windowOpen || event->metaKey) return EM_FALSE;
    const char* key = event->key;
    bool ctrl = event->ctrlKey;
    bool alt = event->altKey;

    if (std::strcmp(key, "Cancel") == 0 || (ctrl && std::strcmp(key, "Pause") == 0)) {
        Queue({WebEventKind::Break, 0, 0, 0, 0, 0, false, 0, 0});
        return EM_TRUE;
    }
    // Ctrl with a letter gives its control code (Ctrl+C is 3). Ctrl with Alt
    // is AltGr on some systems and types a character instead.
    if (ctrl && !alt && key[0] != '\0' && key[1] == '\0' &&
        std::isalpha(static_cast<unsigned char>(key[0]))) {
        int letter = std::tolower(static_cast<unsigned char>(key[0])) - 'a';
        Queue({WebEventKind::Key, 0, 0, 0, 0, 0, false, static_cast<uint8_t>(letter + 1),
               LetterScanCodes[letter]});
        return EM_TRUE;
    }
    for (const SpecialKey& special : SpecialKeys) {
        if (std::strcmp(special.key, key) == 0) {
            Queue({WebEventKind::Key, 0, 0, 0, 0, 0, false, special.character, special.scan});
            return EM_TRUE;
        }
    }
    if (ctrl && !alt) return EM_FALSE;
    // A key that types one character has that character as its name.
    std::string typed = Cp437FromUtf8(key);
    if (typed.size() != 1) return EM_FALSE;
    Queue({WebEventKind::Key, 0, 0, 0, 0, 0, false, static_cast<uint8_t>(typed[0]), 0});
    return EM_TRUE;
}

// --- Events ---

void HandleEvent(const WebEvent& event)
{
    web.inputSeen = true;
    web.idleWaits = 0;
    switch (event.kind) {
    case WebEventKind::Motion:
        web.pointerX = event.x;
        web.pointerY = event.y;
        MouseDriverHostMotion(event.x, event.y, event.mickeysX, event.mickeysY);
        break;
    case WebEventKind::Button:
        // The pointer goes where the button was pressed first, as motion.
        if (event.x != web.pointerX || event.y != web.pointerY) {
            MouseDriverHostMotion(event.x, event.y, event.x - web.pointerX, event.y - web.pointerY);
            web.pointerX = event.x;
            web.pointerY = event.y;
        }
        if (event.pressed)
            web.buttonsTaken |= event.bit;
        else
            web.buttonsTaken &= ~event.bit;
        web.buttonsShown &= ~event.bit;
        MouseDriverHostButtons(web.buttonsTaken);
        break;
    case WebEventKind::Key: KeyboardHostKey(event.character, event.scan); break;
    case WebEventKind::Break: KeyboardHostBreak(); break;
    }
}

// A release that comes before any driver call could see its press (a quick
// click, or one whose press and release fall within one pass of a loop)
// waits, with everything behind it, until a call has seen the button down:
// the loops only poll the buttons, so a click must be down for at least one
// call that reads them. A key wait lets every release through: a reader of
// the keyboard may never look at the buttons, and the keys behind the
// release must reach it.
bool ReleaseMustWait(const WebEvent& event)
{
    return web.releasesMayWait && event.kind == WebEventKind::Button && !event.pressed &&
           (web.buttonsTaken & event.bit) != 0 && (web.buttonsShown & event.bit) == 0;
}

void HandleQueuedEvents()
{
    while (!web.events.empty()) {
        if (ReleaseMustWait(web.events.front())) return;
        WebEvent event = web.events.front();
        web.events.pop_front();
        HandleEvent(event);
    }
}

// Every poll takes in the events the browser has delivered. A counter read
// of a pass (or a key wait) that finds no input since the previous one draws
// what is left to show and waits for the next event, so a loop that polls
// with nobody at the mouse sleeps instead of spinning. While input comes, the
// browser still gets a turn once a frame.
void TakeInput(BackendPollKind kind)
{
    AddDirty(GraphTakeChangedRect());
    web.releasesMayWait = kind != BackendPollKind::KeyWait;
    bool passPoll = kind != BackendPollKind::MouseCall || ++web.mouseCallsInARow >= MouseCallsBeforeWait;
    if (passPoll) web.mouseCallsInARow = 0;
    HandleQueuedEvents();
    if (!passPoll) return;

    if (web.inputSeen) {
        web.inputSeen = false;
        if (emscripten_get_now() - web.lastYield >= FrameMilliseconds) {
            Present();
            emscripten_sleep(0);
            web.lastYield = emscripten_get_now();
            HandleQueuedEvents();
        }
        return;
    }
    Present();
    // A held button acts again on every pass (a held "Effacer" repeats), so
    // while one is down the passes go on.
    bool quiet = web.idleWaits >= ShortIdleWaits && web.buttonsTaken == 0;
    int timeout = quiet ? -1 : IdleWaitMilliseconds;
    // An event that came while the program ran is already queued: no wait.
    bool woken = !web.events.empty() || WebWaitForEvent(timeout) != 0;
    web.lastYield = emscripten_get_now();
    if (!woken && web.idleWaits < ShortIdleWaits) web.idleWaits++;
    HandleQueuedEvents();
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
    web.events.clear();
    WebBlankCanvas();
}

void Poll(BackendPollKind kind)
{
    if (!web.windowOpen) return;
    TakeInput(kind);
    // The driver call that polled now reads the buttons (the counter read
    // and the keyboard do not): it sees every button that is down.
    if (kind == BackendPollKind::MouseCall) web.buttonsShown |= web.buttonsTaken;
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
