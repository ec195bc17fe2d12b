// ui/mouse.cpp - the Mouse module: each operation is one or a few int 33h calls.
#include "glyphmill/ui/mouse.h"

#include "glyphmill/host/mouse_driver.h"

namespace {

MouseDriverRegisters CallDriver(uint16_t function, uint16_t cx = 0, uint16_t dx = 0)
{
    MouseDriverRegisters regs{function, 0, cx, dx};
    MouseDriverInterrupt(regs);
    return regs;
}

// Set while a button that was down when a screen started has not yet been
// released: the screen then sees every button up.
bool heldButtonsIgnored = false;

}  // namespace

uint16_t MouseReset()
{
    return CallDriver(MouseDriverResetAndStatus).ax;
}

void MouseSetup(int left, int top, int right, int bottom, int mickeysX, int mickeysY)
{
    CallDriver(MouseDriverResetAndStatus);  // the status of this second reset is not looked at
    CallDriver(MouseDriverHorizontalRange, static_cast<uint16_t>(left), static_cast<uint16_t>(right));
    CallDriver(MouseDriverVerticalRange, static_cast<uint16_t>(top), static_cast<uint16_t>(bottom));
    CallDriver(MouseDriverMickeyRatio, static_cast<uint16_t>(mickeysX), static_cast<uint16_t>(mickeysY));
}

int MouseButtons()
{
    int buttons = CallDriver(MouseDriverPositionAndButtons).bx;
    if (heldButtonsIgnored) {
        if (buttons != 0) return 0;
        heldButtonsIgnored = false;
    }
    return buttons;
}

int MouseX()
{
    return static_cast<int16_t>(CallDriver(MouseDriverPositionAndButtons).cx);
}

int MouseY()
{
    return static_cast<int16_t>(CallDriver(MouseDriverPositionAndButtons).dx);
}

int MouseMoved()
{
    MouseDriverRegisters regs = CallDriver(MouseDriverMotionCounters);
    return (regs.cx != 0 || regs.dx != 0) ? 1 : 0;
}

void MouseModuleReset()
{
    heldButtonsIgnored = false;
}

void MouseIgnoreHeldButtons()
{
    heldButtonsIgnored = CallDriver(MouseDriverPositionAndButtons).bx != 0;
}
