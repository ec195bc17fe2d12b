// glyphmill/host/mouse_driver.h - the int 33h mouse driver: functions 0, 3, 7, 8, 0Bh and
// 0Fh with the driver's own state (position clamped to the ranges, button
// bits, motion counters in mickeys).
#pragma once
#ifndef GLYPHMILL_LINKS_HOST
#error "glyphmill/host: only code that links the host module sees its headers"
#endif
#include <cstdint>

struct MouseDriverRegisters {
    uint16_t ax, bx, cx, dx;
};

// The functions the driver answers, by the number that goes in ax.
constexpr uint16_t MouseDriverResetAndStatus = 0x00;      // ax 0FFFFh when installed, bx buttons
constexpr uint16_t MouseDriverPositionAndButtons = 0x03;  // bx buttons, cx x, dx y
constexpr uint16_t MouseDriverHorizontalRange = 0x07;     // cx and dx the bounds
constexpr uint16_t MouseDriverVerticalRange = 0x08;       // cx and dx the bounds
constexpr uint16_t MouseDriverMotionCounters = 0x0B;      // cx, dx mickeys since the last read
constexpr uint16_t MouseDriverMickeyRatio = 0x0F;         // cx, dx mickeys per 8 pixels

// Raises the driver's interrupt: the function number in ax, results back in
// the registers as the Microsoft mouse interface defines them.
void MouseDriverInterrupt(MouseDriverRegisters& regs);

// Fed by the backends. The host pointer moved to (x, y) on the 800x600
// logical screen, by (dxMickeys, dyMickeys) of raw motion; the driver clamps
// the position to its ranges and adds the motion to its counters.
void MouseDriverHostMotion(int x, int y, int dxMickeys, int dyMickeys);
// The host's buttons now: bit 0 left, bit 1 right, bit 2 middle.
void MouseDriverHostButtons(int bits);

// Back to the state of a driver that has never been called.
void MouseDriverReset();
