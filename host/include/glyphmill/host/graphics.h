// glyphmill/host/graphics.h - the BGI subset the system draws with, over an in-memory
// 800x600 framebuffer of palette indices (one byte per pixel, row-major).
#pragma once
#ifndef GLYPHMILL_LINKS_HOST
#error "glyphmill/host: only code that links the host module sees its headers"
#endif
#include <cstdint>
#include <string>

constexpr int GraphWidth = 800;
constexpr int GraphHeight = 600;

// Text faces and direction, numbered as the old library numbered them.
constexpr int GraphDefaultFont = 0;  // the 8x8 bitmap face (code page 437)
constexpr int GraphGothicFont = 4;   // the stroked gothic title face
constexpr int GraphHorizDir = 0;

// Registers a user-supplied driver by name (no detection routine) and returns
// the number under which it is known; only "Vesa16" can be entered later.
int GraphInstallUserDriver(const std::string& name);

// Enters graphics mode with the given driver number, mode and driver path.
// The outcome is not reported: when no window can be opened, or the driver or
// mode is not the registered "Vesa16" mode 0, graphics stay not initialised and
// the first drawing operation ends the process with the library's error line
// "BGI Error: Graphics not initialized (use InitGraph)" and exit code 1.
void GraphInit(int driver, int mode, const std::string& path);

// Leaves graphics mode (closes the window). Drawing afterwards is an error as
// above.
void GraphClose();

void GraphClearViewport();                      // the whole screen becomes colour 0
void GraphSetColor(int color);                  // drawing colour for lines, arcs, text
void GraphSetFillSolid(int color);              // solid fill pattern in the given colour
void GraphBar(int x1, int y1, int x2, int y2);  // filled, both corners included, no outline
void GraphLine(int x1, int y1, int x2, int y2);
// Arc of a circle centred at (x, y); angles in degrees, counter-clockwise from
// 3 o'clock as seen on the screen, an end angle of 0 meaning 360.
void GraphArc(int x, int y, int startAngle, int endAngle, int radius);
void GraphSetTextStyle(int font, int direction, int size);
int GraphTextWidth(const std::string& text);  // in pixels, for the current text style
int GraphTextHeight(const std::string& text);
// Writes code page 437 text with its top-left corner at (x, y) in the drawing colour.
void GraphOutTextXY(int x, int y, const std::string& text);
unsigned GraphGetPixel(int x, int y);         // 0 for a point off the screen
void GraphPutPixel(int x, int y, int color);  // a point off the screen is ignored

// For the backends and tests: the framebuffer, and what changed in it since the
// last take. A rectangle holds both corners; it is empty when right < left or
// bottom < top.
struct GraphRect {
    int left, top, right, bottom;
};
constexpr GraphRect GraphNoRect = {0, 0, -1, -1};
bool GraphRectEmpty(const GraphRect& rect);
// Grows into to the smallest rectangle that holds both; an empty rect adds
// nothing.
void GraphRectAdd(GraphRect& into, const GraphRect& rect);
const uint8_t* GraphFramebuffer();
// The standard 16-colour EGA/VGA palette the indices stand for: red, green, blue.
extern const uint8_t GraphPaletteRgb[16][3];
// The bounding box of every pixel written with a new value since the last
// take (of either kind), and starts a new one.
GraphRect GraphTakeChangedRect();
// Whether anything changed since the last take, and starts a new one.
bool GraphTakeChanged();
// Back to the state of a process that has just started: not initialised, no
// driver registered, black framebuffer, default styles.
void GraphReset();
