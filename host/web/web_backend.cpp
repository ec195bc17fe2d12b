// host/web/web_backend.cpp - the web page's backend, in the worker that runs
// the program: the framebuffer drawn into the page's <canvas id="screen">
// (host/web/screen.js), each screen pixel a block of the canvas's own pixels
// where the page fills the space; the page's pointer, touch and keyboard
// events (host/web/input.js) turned into the shared input events; saved
// files handed to the page. Drive C: is a drive of its own behind the file
// calls (host/web/web_files.cpp). The program's loops poll as they do
// everywhere; a poll that finds nothing to do hands the worker its turn
// (ASYNCIFY), so an idle page sleeps.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "glyphmill/host/backend.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/host/input.h"
#include "glyphmill/text/cp437.h"
#include "glyphmill/text/utf8.h"
#include "glyphmill/web/web.h"

namespace {

// A pass that finds no input since the previous one, while the pass before it
// still drew something, runs again at once, up to this many times in a row:
// it may finish what that input started. Once a pass with no input has drawn
// nothing and no button is down, the program has settled: it waits for the
// next event without a limit, since nothing in it runs by time, and an idle
// page costs nothing.
constexpr int PassesAtOnce = 4;
// Otherwise (a button held, whose action repeats on every pass, or a loop
// that keeps drawing) a pass waits this long for the next event; any event
// ends the wait at once. After this many such waits in a row with no button
// down, the wait has no limit.
constexpr int IdleWaitMilliseconds = 10;
constexpr int ShortIdleWaits = 100;
// While input keeps coming the program runs without waiting, but the browser
// gets a turn at least this often, to take in the next events and to show
// what was drawn.
constexpr double FrameMilliseconds = 16;
// Strings from the page (a key's name, typed text) come through this buffer.
constexpr size_t PageTextSize = 256;
// The canvas is at least the screen's size, and at most this many of its
// pixels a screen pixel across and down.
constexpr int MaxScale = 16;
// A rectangle goes to the canvas in bands of at most this many screen rows,
// so that its pixels never need more than a band's room.
constexpr int BandRows = 32;

struct WebState {
    bool windowOpen;
    uint8_t shown[GraphWidth * GraphHeight];  // what the canvas shows, as palette indices
    // The canvas's own size, and the first of its columns (rows) that
    // screen column (row) n covers, for n from 0 to the width (height):
    // column n covers columnStart[n] up to columnStart[n + 1] - 1.
    int canvasWidth, canvasHeight;
    int columnStart[GraphWidth + 1];
    int rowStart[GraphHeight + 1];
    std::vector<uint8_t> rgba;  // a band's pixels, row after row, for the canvas
    GraphRect dirty;            // not yet drawn into the canvas
    bool drewSincePass;         // pixels changed since the last poll of a pass
    double lastYield;
    int passesAtOnce;   // passes run at once since the last input
    int idleWaits;      // waits that timed out since the last event
    bool keyWaitShown;  // the page knows that the program waits for a key
    char pageText[PageTextSize];
};

WebState web;

// --- The page ---

// The backend's own scripts answer most of these (host/web/screen.js,
// input.js, mirror.js); the page's side of the program answers WebSettled
// and WebFileSaved (programs/web).
EM_JS(int, WebCanvasExists, (), { return Module.glyphmillCanvasExists(); });
// Takes the canvas's 2D context; 0 when there is none.
EM_JS(int, WebOpenCanvas, (), { return Module.glyphmillOpenCanvas(); });
// The canvas's own size, in its pixels.
EM_JS(int, WebCanvasWidth, (), { return glyphmillScreenWidth(); });
EM_JS(int, WebCanvasHeight, (), { return glyphmillScreenHeight(); });
EM_JS(void, WebBlankCanvas, (), { Module.glyphmillBlankCanvas(); });
// Draws width x height RGBA pixels, row after row, into the canvas at (left,
// top).
EM_JS(void, WebPutImage, (const uint8_t* rgba, int left, int top, int width, int height),
      { Module.glyphmillPutImage(rgba, left, top, width, height); });
// Shows what was drawn since: one frame of the canvas.
EM_JS(void, WebShowImages, (), { Module.glyphmillShowImages(); });
// Waits until WebWake is called or the time is up (a negative time: no
// limit); 1 when woken.
EM_ASYNC_JS(int, WebWaitForEvent, (int milliseconds),
            { return await Module.glyphmillWaitForEvent(milliseconds); });
// Ends a wait. Called from event handlers: the program goes on only once the
// handler has returned, as the promise settles after it.
EM_JS(void, WebWake, (), { Module.glyphmillWake(); });
// The program starts or stops waiting for a key: on a touch screen the page
// then raises or lowers the soft keyboard.
EM_JS(void, WebWaitingForKey, (int waiting), { Module.glyphmillWaitingForKey(waiting); });
// The tab's title names the font as the window's title does.
EM_JS(void, WebSetTitle, (const char* title), { Module.glyphmillSetTitle(UTF8ToString(title)); });
// One line of the program's text console (UTF-8).
EM_JS(void, WebConsoleLine, (const char* line), { Module.glyphmillConsoleLine(UTF8ToString(line)); });
// The program has settled after input: the page brings its own lines up to
// date with what the program now holds.
EM_JS(void, WebSettled, (), { Module.glyphmillSettled(); });
// The page keeps the saved file in the browser's storage, then writes it back
// to the user's own file or offers it as a download; the program goes on
// once the file is kept.
EM_ASYNC_JS(void, WebFileSaved, (const char* hostPath, const char* dosName),
            { await Module.glyphmillFileSaved(UTF8ToString(hostPath), UTF8ToString(dosName)); });

// --- Drawing ---

void AddDirty(const GraphRect& rect)
{
    if (GraphRectEmpty(rect)) return;
    web.drewSincePass = true;
    GraphRectAdd(web.dirty, rect);
}

// Sets the canvas's size: each screen pixel covers a block of its pixels,
// the blocks of a row (a column) within one pixel of each other and the
// wider ones spread evenly: column n starts at n x width / 800, rounded
// down. A size below the screen's, or past MaxScale times it, is the
// screen's own.
void SetCanvasSize(int width, int height)
{
    if (width < GraphWidth || height < GraphHeight || width > MaxScale * GraphWidth ||
        height > MaxScale * GraphHeight) {
        width = GraphWidth;
        height = GraphHeight;
    }
    web.canvasWidth = width;
    web.canvasHeight = height;
    for (int n = 0; n <= GraphWidth; n++) web.columnStart[n] = n * width / GraphWidth;
    for (int n = 0; n <= GraphHeight; n++) web.rowStart[n] = n * height / GraphHeight;
}

// Draws one rectangle of the framebuffer into the canvas, band by band, and
// keeps what it now shows.
void PresentRect(int left, int top, int right, int bottom)
{
    const uint8_t* framebuffer = GraphFramebuffer();
    int canvasLeft = web.columnStart[left];
    int width = web.columnStart[right + 1] - canvasLeft;
    for (int bandTop = top; bandTop <= bottom; bandTop += BandRows) {
        int bandBottom = std::min(bottom, bandTop + BandRows - 1);
        int canvasTop = web.rowStart[bandTop];
        int height = web.rowStart[bandBottom + 1] - canvasTop;
        web.rgba.resize(static_cast<size_t>(width) * height * 4);
        uint8_t* out = web.rgba.data();
        for (int y = bandTop; y <= bandBottom; y++) {
            const uint8_t* row = framebuffer + y * GraphWidth;
            std::memcpy(web.shown + y * GraphWidth + left, row + left, right - left + 1);
            uint8_t* line = out;
            for (int x = left; x <= right; x++) {
                const uint8_t* rgb = GraphPaletteRgb[row[x] & 15];
                for (int n = web.columnStart[x]; n < web.columnStart[x + 1]; n++) {
                    out[0] = rgb[0];
                    out[1] = rgb[1];
                    out[2] = rgb[2];
                    out[3] = 255;
                    out += 4;
                }
            }
            // The same pixels for every canvas row that this screen row covers.
            for (int n = web.rowStart[y] + 1; n < web.rowStart[y + 1]; n++) {
                std::memcpy(out, line, static_cast<size_t>(width) * 4);
                out += static_cast<size_t>(width) * 4;
            }
        }
        WebPutImage(web.rgba.data(), canvasLeft, canvasTop, width, height);
    }
}

// The first and the last column between from and to where the two rows
// differ; false when they do not. Compared eight pixels at a time: the
// changed rectangle is often wide and mostly unchanged.
bool RowChanges(const uint8_t* row, const uint8_t* shown, int from, int to, int& first, int& last)
{
    auto word = [](const uint8_t* at) {
        uint64_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    int x = from;
    while (x + 8 <= to + 1 && word(row + x) == word(shown + x)) x += 8;
    while (x <= to && row[x] == shown[x]) x++;
    if (x > to) return false;
    first = x;
    int end = to;
    while (end - 7 > first && word(row + end - 7) == word(shown + end - 7)) end -= 8;
    while (row[end] == shown[end]) end--;
    last = end;
    return true;
}

// Draws into the canvas only what changed since it was last drawn. The
// changed rectangle often joins two small changes far apart (the pointer and
// the code box it names): the rows that differ from what the canvas shows
// are drawn, each run of them as one rectangle just as wide as its changes.
void Present()
{
    if (GraphRectEmpty(web.dirty)) return;
    const uint8_t* framebuffer = GraphFramebuffer();
    int runTop = -1, runLeft = 0, runRight = 0;
    for (int y = web.dirty.top; y <= web.dirty.bottom + 1; y++) {
        int left = 0, right = 0;
        bool changed =
            y <= web.dirty.bottom && RowChanges(framebuffer + y * GraphWidth, web.shown + y * GraphWidth,
                                                web.dirty.left, web.dirty.right, left, right);
        if (changed && runTop < 0) {
            runTop = y;
            runLeft = left;
            runRight = right;
        } else if (changed) {
            runLeft = std::min(runLeft, left);
            runRight = std::max(runRight, right);
        } else if (runTop >= 0) {
            PresentRect(runLeft, runTop, runRight, y - 1);
            runTop = -1;
        }
    }
    WebShowImages();
    web.dirty = GraphNoRect;
}

void Queue(const InputEvent& event)
{
    InputQueue(event);
    WebWake();
}

// --- Keys ---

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

// Keys that keep their meaning in the browser: Tab moves the focus on, F5
// reloads the page, F11 is full screen, F12 the developer tools; Pause alone
// does nothing in the program.
bool BrowserKey(InputKey key)
{
    return key == InputKey::Tab || key == InputKey::F5 || key == InputKey::F11 || key == InputKey::F12 ||
           key == InputKey::Pause;
}

}  // namespace

// --- The canvas's size (host/web/screen.js) ---

// The canvas has a new size, in its own pixels (the page has resized it,
// which empties it): the whole screen is drawn into it again at once.
extern "C" EMSCRIPTEN_KEEPALIVE void WebScreenScale(int width, int height)
{
    SetCanvasSize(width, height);
    if (!web.windowOpen) return;
    std::memset(web.shown, 0xFF, sizeof web.shown);  // no palette index: every row differs
    web.dirty = {0, 0, GraphWidth - 1, GraphHeight - 1};
    Present();
}

// --- The page's input (host/web/input.js) ---

// Where the page puts a key's name or typed text, as UTF-8, for the calls
// below, and its size in bytes, the zero byte that ends it included.
extern "C" EMSCRIPTEN_KEEPALIVE char* WebPageText()
{
    return web.pageText;
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebPageTextSize()
{
    return static_cast<int>(PageTextSize);
}

// The pointer moved to (x, y) of the screen (outside it during a drag), by
// (dx, dy) screen pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void WebPointerMotion(int x, int y, double dx, double dy)
{
    if (!web.windowOpen) return;
    Queue({.kind = InputEventKind::Motion, .x = x, .y = y, .dx = dx, .dy = dy});
}

// A button (bit 0 left, 1 right, 2 middle) went down or up at (x, y).
extern "C" EMSCRIPTEN_KEEPALIVE void WebPointerButton(int x, int y, int bit, int pressed)
{
    if (!web.windowOpen) return;
    Queue({.kind = InputEventKind::Button, .x = x, .y = y, .button = bit, .pressed = pressed != 0});
}

// A key went down, named as the browser names it (in WebPageText). The
// program takes only the keys it reads: the keys that type a character of
// code page 437, Enter, Backspace, Escape, the cursor and editing keys, the
// function keys but F5, F11 and F12, and Ctrl+Break. Every other key and
// every Ctrl, Alt or Meta chord (Ctrl+R, Ctrl+L, Ctrl+W, Ctrl+T, Ctrl++...)
// keeps its meaning in the browser, but the characters that AltGr types
// (Ctrl+Alt on some systems). 1 when taken: the page then keeps the
// browser's own action off.
extern "C" EMSCRIPTEN_KEEPALIVE int WebKeyDown(int ctrl, int alt, int meta)
{
    if (!web.windowOpen || meta) return 0;
    web.pageText[PageTextSize - 1] = '\0';
    const char* name = web.pageText;
    InputEvent key = {.kind = InputEventKind::Key, .ctrl = ctrl != 0, .alt = alt != 0};
    for (const KeyName& known : KeyNames) {
        if (std::strcmp(known.name, name) == 0) key.key = known.key;
    }
    if (key.key == InputKey::Cancel || (ctrl && key.key == InputKey::Pause)) {
        Queue(key);  // Ctrl+Break
        return 1;
    }
    bool altGr = ctrl && alt;
    if ((ctrl || alt) && !altGr) return 0;
    if (key.key != InputKey::Other) {
        if (altGr || BrowserKey(key.key)) return 0;
        Queue(key);
        return 1;
    }
    // A key that types one character has that character as its name.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name);
    size_t size = std::strlen(name), at = 0;
    InputEvent text = {.kind = InputEventKind::Text};
    if (!Utf8Next(bytes, size, at, text.character) || at != size || Cp437Byte(text.character) == 0) return 0;
    Queue(text);
    return 1;
}

// The keys WebKeyDown takes, for the page, which must know at once whether
// the browser's own action is to be kept off a key: a line for each key
// name that types no character, "+" and the name when the program takes the
// key alone, "-" and the name when the browser keeps it; then, on the last
// line, every character that the program takes (UTF-8). Ctrl, Alt and Meta
// work on these as WebKeyDown says.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebKeysTaken()
{
    static std::string taken;
    taken.clear();
    for (const KeyName& known : KeyNames) {
        bool alone = !BrowserKey(known.key);
        taken += (alone ? "+" : "-") + std::string(known.name) + "\n";
    }
    // Every character the code page takes lies below the highest one it
    // shows (its look-alikes included).
    uint32_t highest = 0;
    for (int code = 0x20; code < 256; code++)
        highest = std::max(highest, Cp437Unicode(static_cast<uint8_t>(code)));
    for (uint32_t character = 0x20; character <= highest; character++) {
        if (Cp437Byte(character) != 0) Utf8Append(taken, character);
    }
    return taken.c_str();
}

// Text typed where no key names the characters (a phone's keyboard, an
// input method), in WebPageText: each character that code page 437 has.
extern "C" EMSCRIPTEN_KEEPALIVE void WebTextTyped()
{
    if (!web.windowOpen) return;
    web.pageText[PageTextSize - 1] = '\0';
    InputQueueText(web.pageText);
    WebWake();
}

namespace {

// --- Events ---

// Tells the page when the program starts and stops waiting for a key.
void NoteKeyWait(bool waiting)
{
    if (waiting == web.keyWaitShown) return;
    web.keyWaitShown = waiting;
    WebWaitingForKey(waiting ? 1 : 0);
}

// Every poll takes in the events the page has queued. A counter read of a
// pass (or a key wait) that finds no input since the previous one shows what
// is left to show and, once the program has settled, waits for the next
// event, so a loop that polls with nobody at the mouse sleeps instead of
// spinning. While input comes, the browser still gets a turn once a frame.
void TakeInput(BackendPollKind kind)
{
    AddDirty(GraphTakeChangedRect());
    bool passPoll = InputPassPoll(kind);
    InputTakeQueued();
    if (!passPoll) return;
    NoteKeyWait(kind == BackendPollKind::KeyWait);
    bool drew = web.drewSincePass;
    web.drewSincePass = false;

    bool seen = InputTakeSeen();
    bool held = InputButtons() != 0;
    if (seen || (drew && !held && web.passesAtOnce < PassesAtOnce)) {
        if (seen) {
            web.idleWaits = 0;
            web.passesAtOnce = 0;
        } else {
            web.passesAtOnce++;
        }
        if (emscripten_get_now() - web.lastYield >= FrameMilliseconds) {
            Present();
            emscripten_sleep(0);
            web.lastYield = emscripten_get_now();
            InputTakeQueued();
        }
        return;
    }
    Present();
    bool settled = !held && (!drew || web.idleWaits >= ShortIdleWaits);
    if (settled) WebSettled();
    // An event that came while the program ran is already queued: no wait.
    bool woken = InputQueued() || WebWaitForEvent(settled ? -1 : IdleWaitMilliseconds) != 0;
    web.lastYield = emscripten_get_now();
    if (woken)
        web.idleWaits = 0;
    else if (web.idleWaits < ShortIdleWaits)
        web.idleWaits++;
    InputTakeQueued();
}

bool DisplayAvailable()
{
    return WebCanvasExists() != 0;
}

bool OpenWindow()
{
    if (web.windowOpen) return true;
    if (!WebOpenCanvas()) return false;
    web.windowOpen = true;
    SetCanvasSize(WebCanvasWidth(), WebCanvasHeight());
    // The canvas starts black, colour 0.
    std::memset(web.shown, 0, sizeof web.shown);
    web.dirty = {0, 0, GraphWidth - 1, GraphHeight - 1};
    return true;
}

void CloseWindow()
{
    if (!web.windowOpen) return;
    web.windowOpen = false;
    NoteKeyWait(false);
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
    WebConsoleLine(Cp437ToUtf8(text).c_str());
}

void SetTitle(const std::string& title)
{
    WebSetTitle(title.c_str());
}

// The canvas is never closed by the user: the browser itself asks before a
// tab with work that would be lost closes (the page's beforeunload).
bool AskToLeave(const BackendQuestion&)
{
    return true;
}

void Exit(int code)
{
    CloseWindow();
    // The page says that the program has ended (Module.onExit).
    emscripten_force_exit(code);
    __builtin_unreachable();
}

}  // namespace

const Backend WebBackend = {
    .displayAvailable = DisplayAvailable,
    .openWindow = OpenWindow,
    .closeWindow = CloseWindow,
    .poll = Poll,
    .fileSaved = FileSaved,
    .consoleLine = ConsoleLine,
    .exit = Exit,
    .setTitle = SetTitle,
    .askToLeave = AskToLeave,
};
