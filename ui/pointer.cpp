// ui/pointer.cpp - the software pointer and the two steps that keep it on screen.
#include "glyphmill/ui/pointer.h"

#include "glyphmill/host/graphics.h"
#include "glyphmill/ui/mouse.h"

int16_t PointerX = 0;
int16_t PointerY = 0;

// A cyan wedge whose tip is the hot spot, with a one-pixel tail running down to
// the right. Stored column by column: [column - 1][row - 1].
const uint8_t PointerShape[6][4] = {
    {3, 0, 0, 0}, {3, 3, 0, 0}, {3, 3, 3, 0}, {3, 3, 3, 3}, {0, 0, 3, 0}, {0, 0, 0, 3},
};

uint8_t PointerBackground[6][4] = {};

void PointerReset()
{
    PointerX = 0;
    PointerY = 0;
    for (auto& column : PointerBackground)
        for (uint8_t& cell : column) cell = 0;
}

void SavePointerBackground()
{
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 4; ++r)
            PointerBackground[c - 1][r - 1] =
                static_cast<uint8_t>(GraphGetPixel(PointerX + c - 1, PointerY + r - 1) & 0xFF);
}

void RestorePointerBackground()
{
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 4; ++r)
            GraphPutPixel(PointerX + c - 1, PointerY + r - 1, PointerBackground[c - 1][r - 1]);
}

void DrawPointer()
{
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 4; ++r)
            if (PointerShape[c - 1][r - 1] != 0)
                GraphPutPixel(PointerX + c - 1, PointerY + r - 1, PointerShape[c - 1][r - 1]);
}

void PointerEntryStep()
{
    PointerX = static_cast<int16_t>(MouseX());
    PointerY = static_cast<int16_t>(MouseY());
    SavePointerBackground();
    DrawPointer();
}

void PointerMotionStep(void (*hoverUpdate)())
{
    if (MouseMoved() != 1) return;
    RestorePointerBackground();
    PointerX = static_cast<int16_t>(MouseX());
    PointerY = static_cast<int16_t>(MouseY());
    SavePointerBackground();
    if (hoverUpdate != nullptr) hoverUpdate();
    DrawPointer();
}
