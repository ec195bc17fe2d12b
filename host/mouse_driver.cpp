// host/mouse_driver.cpp - the int 33h mouse driver over the backend's pointer.
//
// The backend reports where the host pointer is on the 800x600 logical screen
// and how far it moved; the driver keeps the position clamped to its ranges,
// the button bits and the motion counters, and answers the six functions the
// system calls.
#include "glyphmill/host/mouse_driver.h"

#include <algorithm>

#include "glyphmill/host/backend.h"

namespace {

constexpr int FullRight = 799;
constexpr int FullBottom = 599;
constexpr int DefaultMickeysPer8Pixels = 8;
constexpr int CounterLimit = 32767;

struct MouseDriverState {
    int hostX, hostY;              // where the backend last put the pointer
    int x, y;                      // the driver's position, inside the ranges
    int left, right, top, bottom;  // ranges set by functions 7 and 8
    int buttons;
    int motionX, motionY;    // mickeys since the last read of the counters
    int mickeysX, mickeysY;  // mickeys per 8 pixels, set by function 0Fh
};

MouseDriverState driver;

void SetFullRanges()
{
    driver.left = 0;
    driver.right = FullRight;
    driver.top = 0;
    driver.bottom = FullBottom;
}

void ClampPosition()
{
    driver.x = std::clamp(driver.hostX, driver.left, driver.right);
    driver.y = std::clamp(driver.hostY, driver.top, driver.bottom);
}

// The counters are 16-bit on the real driver. They stop at the limits rather
// than wrap, so a huge motion can never read back as no motion at all.
int AddMickeys(int counter, int mickeys)
{
    return std::clamp(counter + mickeys, -CounterLimit, CounterLimit);
}

// Function 7 and 8 accept the bounds in either order.
void SetRange(uint16_t a, uint16_t b, int& low, int& high)
{
    int first = static_cast<int16_t>(a);
    int second = static_cast<int16_t>(b);
    low = std::min(first, second);
    high = std::max(first, second);
}

void ResetDriver()
{
    SetFullRanges();
    driver.mickeysX = DefaultMickeysPer8Pixels;
    driver.mickeysY = DefaultMickeysPer8Pixels;
    driver.motionX = 0;
    driver.motionY = 0;
    ClampPosition();
}

}  // namespace

void MouseDriverInterrupt(MouseDriverRegisters& regs)
{
    uint16_t function = regs.ax;
    // Reading the counters is the once-per-pass call of every loop, which lets
    // the backend tell it apart from the other calls.
    BackendPoll(function == MouseDriverMotionCounters ? BackendPollKind::MotionRead
                                                      : BackendPollKind::MouseCall);

    switch (function) {
    case MouseDriverResetAndStatus:
        if (!BackendDisplayAvailable()) {
            // No pointing device at all: nobody answers the reset.
            regs.ax = 0;
            regs.bx = 0;
            return;
        }
        ResetDriver();
        regs.ax = 0xFFFF;
        regs.bx = 3;
        return;
    case MouseDriverPositionAndButtons:
        regs.bx = static_cast<uint16_t>(driver.buttons);
        regs.cx = static_cast<uint16_t>(driver.x);
        regs.dx = static_cast<uint16_t>(driver.y);
        return;
    case MouseDriverHorizontalRange:
        SetRange(regs.cx, regs.dx, driver.left, driver.right);
        ClampPosition();
        return;
    case MouseDriverVerticalRange:
        SetRange(regs.cx, regs.dx, driver.top, driver.bottom);
        ClampPosition();
        return;
    case MouseDriverMotionCounters:
        regs.cx = static_cast<uint16_t>(static_cast<int16_t>(driver.motionX));
        regs.dx = static_cast<uint16_t>(static_cast<int16_t>(driver.motionY));
        driver.motionX = 0;
        driver.motionY = 0;
        return;
    case MouseDriverMickeyRatio:
        driver.mickeysX = static_cast<int16_t>(regs.cx);
        driver.mickeysY = static_cast<int16_t>(regs.dx);
        return;
    default: return;  // functions the system never calls leave the registers alone
    }
}

void MouseDriverHostMotion(int x, int y, int dxMickeys, int dyMickeys)
{
    driver.hostX = x;
    driver.hostY = y;
    ClampPosition();
    driver.motionX = AddMickeys(driver.motionX, dxMickeys);
    driver.motionY = AddMickeys(driver.motionY, dyMickeys);
}

void MouseDriverHostButtons(int bits)
{
    driver.buttons = bits & 7;
}

void MouseDriverReset()
{
    driver = MouseDriverState{};
    ResetDriver();
}
