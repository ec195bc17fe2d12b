// host/keyboard.cpp - the BIOS keyboard buffer: a ring of keys that the
// backends fill and the system reads one character code at a time.
#include "glyphmill/host/keyboard.h"

#include "glyphmill/host/backend.h"

namespace {

// The BIOS buffer holds 15 keys; ours holds a few more.
constexpr int KeyboardCapacity = 16;

struct KeyboardKey {
    uint8_t character, scan;
};

struct KeyboardState {
    KeyboardKey keys[KeyboardCapacity];
    int first;  // index of the oldest key
    int count;
    bool scanPending;  // the last read returned 0: its scan code comes next
    uint8_t pendingScan;
    bool breakPending;
};

KeyboardState keyboard;

bool SomethingToRead()
{
    return keyboard.scanPending || keyboard.count > 0;
}

}  // namespace

uint8_t KeyboardReadKey()
{
    // A break ends the wait, so that the caller can act on it at once.
    while (!SomethingToRead() && !keyboard.breakPending) BackendPoll(BackendPollKind::KeyWait);
    if (keyboard.scanPending) {
        keyboard.scanPending = false;
        return keyboard.pendingScan;
    }
    if (keyboard.count == 0) return 0;  // woken by a break
    KeyboardKey key = keyboard.keys[keyboard.first];
    keyboard.first = (keyboard.first + 1) % KeyboardCapacity;
    keyboard.count--;
    if (key.character == 0) {
        keyboard.scanPending = true;
        keyboard.pendingScan = key.scan;
    }
    return key.character;
}

bool KeyboardKeyWaiting()
{
    if (!SomethingToRead()) BackendPoll(BackendPollKind::KeyWait);
    return SomethingToRead();
}

void KeyboardHostKey(uint8_t character, uint8_t scan)
{
    if (keyboard.count == KeyboardCapacity) return;  // full: the key is lost
    keyboard.keys[(keyboard.first + keyboard.count) % KeyboardCapacity] = {character, scan};
    keyboard.count++;
}

void KeyboardHostBreak()
{
    keyboard.breakPending = true;
}

bool KeyboardTakeBreak()
{
    bool pending = keyboard.breakPending;
    keyboard.breakPending = false;
    return pending;
}

void KeyboardReset()
{
    keyboard = KeyboardState{};
}
