// host/input.cpp - the shared input rules: one queue of plain events, taken
// in order into the mouse driver and the keyboard buffer.
#include "glyphmill/host/input.h"

#include <cmath>
#include <deque>

#include "glyphmill/host/keyboard.h"
#include "glyphmill/host/mouse_driver.h"
#include "glyphmill/text/cp437.h"
#include "glyphmill/text/utf8.h"

namespace {

// Every loop reads the motion counters once a pass, or waits for a key; those
// polls are where a loop may wait. Other driver calls do only when a loop
// makes this many of them in a row without either.
constexpr int MouseCallsBeforeWait = 64;

// PC scan codes of the letters a..z.
constexpr uint8_t LetterScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

struct KeyCode {
    InputKey key;
    uint8_t character, scan;
};

// What each key gives the keyboard buffer. Those with character 0 are read as
// 0 and then their scan code.
constexpr KeyCode KeyCodes[] = {
    {InputKey::Enter, 13, 28}, {InputKey::Backspace, 8, 14}, {InputKey::Tab, 9, 15},
    {InputKey::Escape, 27, 1}, {InputKey::Up, 0, 72},        {InputKey::Down, 0, 80},
    {InputKey::Left, 0, 75},   {InputKey::Right, 0, 77},     {InputKey::Home, 0, 71},
    {InputKey::End, 0, 79},    {InputKey::PageUp, 0, 73},    {InputKey::PageDown, 0, 81},
    {InputKey::Insert, 0, 82}, {InputKey::Delete, 0, 83},    {InputKey::F1, 0, 59},
    {InputKey::F2, 0, 60},     {InputKey::F3, 0, 61},        {InputKey::F4, 0, 62},
    {InputKey::F5, 0, 63},     {InputKey::F6, 0, 64},        {InputKey::F7, 0, 65},
    {InputKey::F8, 0, 66},     {InputKey::F9, 0, 67},        {InputKey::F10, 0, 68},
    {InputKey::F11, 0, 133},   {InputKey::F12, 0, 134},
};

struct InputState {
    std::deque<InputEvent> queue;
    bool seen;             // events were taken in since InputTakeSeen last asked
    int mouseCallsInARow;  // driver calls since the last counter read or key wait
    // The pointer on the screen as last given to the driver, and the
    // fractions of a mickey not given yet.
    int pointerX, pointerY;
    double pendingMickeysX, pendingMickeysY;
    int buttons;           // as taken in
    int buttonsShown;      // pressed buttons that a driver call has been able to see
    bool releasesMayWait;  // false while a key wait polls
    bool passPoll;         // the poll under way is the poll of a pass
    // A press, or a position while a button is held, was taken in since the
    // last poll of a pass: the next held position waits for the next one.
    bool strokeStepTaken;
};

InputState input;

// Motion in screen pixels as mickeys: one a pixel at the 8/8 ratio.
// Fractions are kept for the next motion, so slow motion on a large window
// still counts.
//
// A motion that moves the pointer always moves the counters too, since a
// loop reads the position only when they have moved: the first motion after
// the pointer comes into the window carries no distance (the host knew no
// position for it before), and fractions of a mickey can add up to a pixel
// of position before they make a whole mickey. Such a motion counts the
// pixels the pointer moved.
void TakeMotion(const InputEvent& event)
{
    input.pendingMickeysX += event.dx;
    input.pendingMickeysY += event.dy;
    int mickeysX = static_cast<int>(std::trunc(input.pendingMickeysX));
    int mickeysY = static_cast<int>(std::trunc(input.pendingMickeysY));
    input.pendingMickeysX -= mickeysX;
    input.pendingMickeysY -= mickeysY;
    if (mickeysX == 0 && mickeysY == 0 && (event.x != input.pointerX || event.y != input.pointerY)) {
        mickeysX = event.x - input.pointerX;
        mickeysY = event.y - input.pointerY;
        input.pendingMickeysX = 0;
        input.pendingMickeysY = 0;
    }
    input.pointerX = event.x;
    input.pointerY = event.y;
    MouseDriverHostMotion(event.x, event.y, mickeysX, mickeysY);
}

void TakeButton(const InputEvent& event)
{
    // A click that comes without a motion before it (one that focuses the
    // window, say) moves the pointer there first, so it lands where it is.
    if (event.x != input.pointerX || event.y != input.pointerY) {
        MouseDriverHostMotion(event.x, event.y, event.x - input.pointerX, event.y - input.pointerY);
        input.pointerX = event.x;
        input.pointerY = event.y;
    }
    if (event.pressed)
        input.buttons |= event.button;
    else
        input.buttons &= ~event.button;
    input.buttonsShown &= ~event.button;
    MouseDriverHostButtons(input.buttons);
}

void TakeKey(const InputEvent& event)
{
    if (event.key == InputKey::Cancel || (event.ctrl && event.key == InputKey::Pause)) {
        KeyboardHostBreak();
        return;
    }
    // Ctrl with a letter gives its control code (Ctrl+C is 3). Ctrl with Alt
    // is AltGr on some systems, which types a character instead.
    if (event.key == InputKey::Letter && event.ctrl && !event.alt && event.letter >= 'a' &&
        event.letter <= 'z') {
        int letter = event.letter - 'a';
        KeyboardHostKey(static_cast<uint8_t>(letter + 1), LetterScanCodes[letter]);
        return;
    }
    for (const KeyCode& code : KeyCodes) {
        if (code.key == event.key) {
            KeyboardHostKey(code.character, code.scan);
            return;
        }
    }
}

void Take(const InputEvent& event)
{
    input.seen = true;
    if ((event.kind == InputEventKind::Button && event.pressed) ||
        (event.kind == InputEventKind::Motion && input.buttons != 0))
        input.strokeStepTaken = true;
    switch (event.kind) {
    case InputEventKind::Motion: TakeMotion(event); break;
    case InputEventKind::Button: TakeButton(event); break;
    case InputEventKind::Key: TakeKey(event); break;
    case InputEventKind::Text:
        if (uint8_t code = Cp437Byte(event.character)) KeyboardHostKey(code, 0);
        break;
    case InputEventKind::Close: HostClose(HostCloseKind::Window); break;
    case InputEventKind::Terminate: HostClose(HostCloseKind::Terminate); break;
    }
}

// A release waits until a driver call has seen its press and a pass is over:
// the call that saw it may be one that reads only the position (a motion
// step's), and the loop reads the buttons only in its next pass. It waits
// too behind the last position of its stroke, taken at this poll, so that
// the loop's next pass acts there with the button still down.
bool ReleaseMustWait(const InputEvent& event)
{
    return input.releasesMayWait && event.kind == InputEventKind::Button && !event.pressed &&
           (input.buttons & event.button) != 0 &&
           ((input.buttonsShown & event.button) == 0 || !input.passPoll || input.strokeStepTaken);
}

// A press waits for the poll of a pass (the loop's counter read), so that the
// loop reads its position before it reads the buttons: a loop hit-tests a
// click against the position its last motion step read, and a press taken by
// another driver call within a pass would be hit-tested where the pointer was
// before it.
bool PressMustWait(const InputEvent& event)
{
    return input.releasesMayWait && event.kind == InputEventKind::Button && event.pressed && !input.passPoll;
}

// While a button is held, the positions of the pointer reach the driver one
// a pass, each at the poll of a pass (the loop's counter read): a loop reads
// the position once a pass, and a held button acts on every position it
// sees, so each cell a quick stroke crosses is painted. A press counts as
// the first position of its stroke. With every button up only the latest
// position counts, and all motion is taken in at once. During a key wait
// nothing waits: the keys behind the motion must reach the reader.
bool HeldMotionMustWait(const InputEvent& event)
{
    return input.releasesMayWait && event.kind == InputEventKind::Motion && input.buttons != 0 &&
           (input.strokeStepTaken || !input.passPoll);
}

}  // namespace

void InputQueue(const InputEvent& event)
{
    input.queue.push_back(event);
}

void InputQueueText(const std::string& utf8)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(utf8.data());
    size_t at = 0;
    while (at < utf8.size()) {
        InputEvent event = {};
        event.kind = InputEventKind::Text;
        if (!Utf8Next(data, utf8.size(), at, event.character)) {
            at++;  // a stray byte: skip it
            continue;
        }
        InputQueue(event);
    }
}

bool InputQueued()
{
    return !input.queue.empty();
}

bool InputPassPoll(BackendPollKind kind)
{
    input.releasesMayWait = kind != BackendPollKind::KeyWait;
    bool pass = kind != BackendPollKind::MouseCall || ++input.mouseCallsInARow >= MouseCallsBeforeWait;
    if (pass) {
        input.mouseCallsInARow = 0;
        input.strokeStepTaken = false;
    }
    input.passPoll = pass;
    return pass;
}

void InputTakeQueued()
{
    while (!input.queue.empty()) {
        const InputEvent& next = input.queue.front();
        if (PressMustWait(next) || ReleaseMustWait(next) || HeldMotionMustWait(next)) return;
        InputEvent event = input.queue.front();
        input.queue.pop_front();
        Take(event);
    }
}

void InputPollDone(BackendPollKind kind)
{
    if (kind == BackendPollKind::MouseCall) input.buttonsShown |= input.buttons;
}

bool InputTakeSeen()
{
    bool seen = input.seen;
    input.seen = false;
    return seen;
}

int InputButtons()
{
    return input.buttons;
}

void InputReset()
{
    input = InputState{};
}
