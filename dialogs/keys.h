// dialogs/keys.h - the keyboard rules the two dialogs share.
#pragma once
#ifndef GLYPHMILL_BUILDING_DIALOGS
#error "keys.h is private to the dialogs module"
#endif
#include <cstdint>

#include "glyphmill/platform/platform.h"

// a..z become A..Z; every other code stays as it is.
inline char UpperCase(uint8_t key)
{
    return PlatformUpperCase(key);
}

// Takes one key; a key without a character comes as 0 and then its scan
// code, and both are taken, so that nothing of it is left waiting.
inline void ReadWholeKey()
{
    if (PlatformReadKey() == 0) PlatformReadKey();
}
