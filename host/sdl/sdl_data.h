// host/sdl/sdl_data.h - what the build compiles into the SDL backend from
// files of its own and of the system (cmake/icon.cmake, cmake/dead_keys.cmake).
#pragma once
#ifndef GLYPHMILL_BUILDING_SDL
#error "sdl_data.h is private to the sdl module"
#endif
#include <cstdint>

// The program's icon, the glyph of tools/icon_glyph.txt that the installed
// icons are drawn from: 8 rows, top first, bit 0 of each the leftmost cell.
extern const uint8_t SdlIconGlyph[8];

// The dead-key sequences of the desktop's compose table, one a line in the
// compose file format, each with its result keysym alone.
extern const char SdlDeadKeyTable[];
