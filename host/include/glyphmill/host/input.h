// glyphmill/host/input.h - the input rules that the interactive backends
// share. A backend turns its native events into these plain events and queues
// them; the rules take them in order into the mouse driver and the keyboard
// buffer: where the pointer is and what it moved in mickeys, which buttons
// are down, which keys give which DOS character and scan code, code page 437
// for typed text, Ctrl+Break, the close of the window and the end of the
// process.
#pragma once
#ifndef GLYPHMILL_LINKS_HOST
#error "glyphmill/host: only code that links the host module sees its headers"
#endif
#include <cstdint>
#include <string>

#include "glyphmill/host/backend.h"

// Keys that type no character of their own, as every keyboard has them.
enum class InputKey : uint8_t {
    Other,   // a key that only types text (which comes as Text events)
    Letter,  // a..z, with the letter in InputEvent::letter (for Ctrl+letter)
    Enter,
    Backspace,
    Tab,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Pause,   // with Ctrl: Break
    Cancel,  // what some keyboards send for Ctrl+Break
};

enum class InputEventKind : uint8_t {
    Motion,     // the pointer moved
    Button,     // a button went down or up
    Key,        // a key went down
    Text,       // one character was typed
    Close,      // the user closed the window
    Terminate,  // the process was asked to end (a signal)
};

struct InputEvent {
    InputEventKind kind = InputEventKind::Motion;
    // Motion, Button: where the pointer is on the 800x600 screen, in screen
    // pixels (outside it when the pointer is).
    int x = 0, y = 0;
    // Motion: how far the pointer moved, in screen pixels; fractions count.
    double dx = 0, dy = 0;
    int button = 0;                  // Button: bit 0 left, bit 1 right, bit 2 middle
    bool pressed = false;            // Button: down (true) or up
    InputKey key = InputKey::Other;  // Key
    char letter = 0;                 // Key with InputKey::Letter: 'a'..'z'
    bool ctrl = false, alt = false;
    uint32_t character = 0;  // Text: the Unicode character
};

// Queues one event, or every character of a UTF-8 text as Text events.
void InputQueue(const InputEvent& event);
void InputQueueText(const std::string& utf8);
// True while queued events wait to be taken in.
bool InputQueued();

// Begins a backend's poll: says whether it is the poll of a pass, where a
// loop that has nothing to do may wait (a counter read, a key wait, or the
// 64th other driver call in a row).
bool InputPassPoll(BackendPollKind kind);
// Takes the queued events in, in order, up to one that must wait, which
// waits with everything behind it:
// - a press waits for the poll of a pass (a loop's counter read), where the
//   loop reads the position before it looks at the buttons;
// - a release whose press no driver call has been able to see yet (a quick
//   click, or one that falls within one pass of a loop) waits until one has
//   and the pass is over (the next poll of a pass), since the loops only
//   poll the buttons, once a pass;
// - while a button is held, the pointer's positions are taken one at each
//   poll of a pass, a press counting as the first, so that the loop sees
//   every position of a stroke; with the buttons up every motion is taken
//   at once and the latest position counts.
// During a key wait nothing waits: a reader of the keyboard may never look
// at the buttons, and the keys behind must reach it.
//
// A motion or a press moves the driver's pointer to its own position, with
// its motion counters moved too, before anything else sees the event: a
// loop that then reads the counters reads that position, even for the first
// motion that carries no distance (the pointer jumped in, or the window
// opened under it).
void InputTakeQueued();
// Ends a backend's poll: a mouse driver call now reads the buttons, and so
// sees every button that is down.
void InputPollDone(BackendPollKind kind);
// True, once, when events were taken in since the last time it was asked.
bool InputTakeSeen();
// The buttons down, as taken in.
int InputButtons();

// Everything back to the start: empty queue, pointer at (0, 0), no button.
void InputReset();
