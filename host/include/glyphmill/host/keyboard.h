// glyphmill/host/keyboard.h - the BIOS keyboard buffer: read a key, test for a waiting key.
#pragma once
#ifndef GLYPHMILL_LINKS_HOST
#error "glyphmill/host: only code that links the host module sees its headers"
#endif
#include <cstdint>

// Waits for a key and returns its character code; a key without a character
// returns 0, and its scan code on the next call. A break pressed while it
// waits ends the wait: it then returns 0 with the break still pending.
uint8_t KeyboardReadKey();
// True when a key is waiting; the key stays in the buffer.
bool KeyboardKeyWaiting();

// Fed by the backends: one key with its character code (0 for none) and its
// PC scan code. A full buffer drops the key, as the BIOS does.
void KeyboardHostKey(uint8_t character, uint8_t scan);
// Ctrl+Break was pressed.
void KeyboardHostBreak();
// True once when a break is pending, clearing it.
bool KeyboardTakeBreak();

void KeyboardReset();
