// host/sdl/sdl_data.h - what the build compiles into the SDL backend from
// files of its own and of the system, made by the build's tools (generate/;
// cmake/icon.cmake, cmake/dead_keys.cmake).
#pragma once
#ifndef GLYPHMILL_BUILDING_SDL
#error "sdl_data.h is private to the sdl module"
#endif
#include <cstddef>
#include <cstdint>

// The window's icon, drawn as the installed icons are: SdlIconSize x
// SdlIconSize ARGB values, row after row, top first.
extern const int SdlIconSize;
extern const uint32_t SdlIconPixels[];

// A dead-key sequence of the desktop's compose table.
struct SdlDeadKeySequence {
    const char* keys;    // as the compose file writes them: "<dead_acute> <e>"
    const char* result;  // the keysym it gives: "eacute"
    uint32_t character;  // the character of its result; 0 for several or none
    // A dead key's own sequence (with space, or the key twice), or the first
    // of those that begin with a pair of dead keys: with it in the table,
    // that key or pair starts a sequence, so that no key after it comes
    // through as itself.
    bool startsItsKeys;
};
extern const SdlDeadKeySequence SdlDeadKeySequences[];
extern const size_t SdlDeadKeySequenceCount;
