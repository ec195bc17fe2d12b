// glyphmill/ui/pointer.h - the software pointer: a 6x4 cyan arrow drawn into the screen,
// with the pixels under it saved and put back as it moves.
#pragma once
#ifndef GLYPHMILL_LINKS_UI
#error "glyphmill/ui: only code that links the ui module sees its headers"
#endif
#include <cstdint>

extern int16_t PointerX;
extern int16_t PointerY;
// Colour of each cell, [column - 1][row - 1]; 0 is transparent. The hot spot
// is the top-left cell.
extern const uint8_t PointerShape[6][4];
extern uint8_t PointerBackground[6][4];

// Position and background back to zero, as when the process starts.
void PointerReset();

void SavePointerBackground();
void RestorePointerBackground();
void DrawPointer();

// Once before a loop's first pass: read the position, save, draw.
void PointerEntryStep();
// Once in every pass: when the mouse has moved, restore, read the position,
// save, run the hover update (if any), draw.
void PointerMotionStep(void (*hoverUpdate)() = nullptr);
