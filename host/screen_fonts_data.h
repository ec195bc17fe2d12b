// host/screen_fonts_data.h - the two font files as the build found them (the
// PSF uncompressed), compiled in by cmake/screen_fonts.cmake; read only by
// host/screen_fonts.cpp.
#pragma once
#ifndef GLYPHMILL_BUILDING_HOST
#error "screen_fonts_data.h is private to the host module"
#endif
#include <cstddef>
#include <cstdint>

extern const uint8_t ScreenFontBodyPsf[];
extern const std::size_t ScreenFontBodyPsfSize;
extern const uint8_t ScreenFontGothicJhf[];
extern const std::size_t ScreenFontGothicJhfSize;
