// host/graphics.cpp - the BGI subset over a static framebuffer of palette indices.
#include "glyphmill/host/graphics.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "glyphmill/host/backend.h"
#include "glyphmill/host/screen_fonts.h"

namespace {

// User drivers are numbered after the library's ten built-in drivers (1..10);
// the table holds ten of them, and a registration beyond that is refused with
// the library's general error code.
constexpr int FirstUserDriver = 11;
constexpr int MaxUserDrivers = 10;
constexpr int GraphErrorCode = -11;
// The only driver and mode there is.
const char* const SupportedDriver = "Vesa16";
constexpr int SupportedMode = 0;

const char* const NotInitialisedLine = "BGI Error: Graphics not initialized (use InitGraph)";

// The library's defaults after entering graphics: the highest colour for
// drawing and for the solid fill, the bitmap face at size 1.
constexpr int DefaultColor = 15;

// The gothic face at size 4 (the size of every title). The x and y scales
// differ, as the library's user character size allowed: 13/12 in x makes the
// overview's 42-character title 780 pixels wide (720 font units), 3/2 in y
// makes the em (32 units) 48 pixels tall, so a title's capitals stand about
// 32 pixels high and its text height is 49 rows. Other sizes scale these by
// size/4.
constexpr int GothicScaleXNum = 13;
constexpr int GothicScaleXDen = 12;
constexpr int GothicScaleYNum = 3;
constexpr int GothicScaleYDen = 2;
constexpr int GothicBaseSize = 4;

constexpr int BodyGlyphSize = 8;  // pixels a side at size 1

// The whole state of the library, so that a reset is one assignment.
struct GraphState {
    std::string userDrivers[MaxUserDrivers];
    int userDriverCount = 0;
    bool initialised = false;
    bool windowOpen = false;
    uint8_t framebuffer[GraphWidth * GraphHeight] = {};
    GraphRect changed = GraphNoRect;  // the pixels written since the last take
    int drawColor = DefaultColor;
    int fillColor = DefaultColor;
    int textFont = GraphDefaultFont;
    int textSize = 1;
};
GraphState graph;

void SetDefaults()
{
    graph.drawColor = DefaultColor;
    graph.fillColor = DefaultColor;
    graph.textFont = GraphDefaultFont;
    graph.textSize = 1;
}

// Grows the changed rectangle to hold the given one (already on the screen).
void MarkChanged(int left, int top, int right, int bottom)
{
    GraphRectAdd(graph.changed, {left, top, right, bottom});
}

// Every drawing operation starts here: without graphics the library ends the
// process with its error line.
void RequireGraphics()
{
    if (graph.initialised) return;
    BackendConsoleLine(NotInitialisedLine);
    BackendExit(1);
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Writes one pixel on the screen without recording it; true when its colour
// changed.
bool PutPixel(int x, int y, uint8_t value)
{
    if (x < 0 || x >= GraphWidth || y < 0 || y >= GraphHeight) return false;
    uint8_t& pixel = graph.framebuffer[y * GraphWidth + x];
    if (pixel == value) return false;
    pixel = value;
    return true;
}

void Plot(int x, int y, int color)
{
    if (PutPixel(x, y, static_cast<uint8_t>(color))) MarkChanged(x, y, x, y);
}

// Every pixel of the rectangle between the two corners, both included, part
// off the screen ignored.
void FillRectangle(int x1, int y1, int x2, int y2, int color)
{
    int left = std::max(std::min(x1, x2), 0);
    int right = std::min(std::max(x1, x2), GraphWidth - 1);
    int top = std::max(std::min(y1, y2), 0);
    int bottom = std::min(std::max(y1, y2), GraphHeight - 1);
    uint8_t value = static_cast<uint8_t>(color);
    if (left > right || top > bottom) return;
    std::size_t width = static_cast<std::size_t>(right - left + 1);
    bool changed = false;
    if (width <= 16) {
        // Narrow bars (the overview's 2x2 dots) byte by byte: cheaper than calls.
        uint8_t difference = 0;
        for (int y = top; y <= bottom; y++) {
            uint8_t* row = graph.framebuffer + y * GraphWidth + left;
            for (std::size_t x = 0; x < width; x++) {
                difference |= row[x] ^ value;
                row[x] = value;
            }
        }
        changed = difference != 0;
    } else {
        // Wider ones compare each row with a row of the colour, then fill it:
        // whole-row memory calls, which matters most under the sanitizers,
        // where every byte access is checked.
        uint8_t pattern[GraphWidth];
        std::memset(pattern, value, width);
        for (int y = top; y <= bottom; y++) {
            uint8_t* row = graph.framebuffer + y * GraphWidth + left;
            if (!changed) changed = std::memcmp(row, pattern, width) != 0;
            std::memset(row, value, width);
        }
    }
    if (changed) MarkChanged(left, top, right, bottom);
}

// Bresenham's line, both end points included, in any direction.
void DrawLine(int x1, int y1, int x2, int y2, int color)
{
    // Rows and columns, most of what the screens draw, go straight to memory:
    // the same pixels as the general case below.
    if (y1 == y2 || x1 == x2) {
        FillRectangle(x1, y1, x2, y2, color);
        return;
    }
    int dx = std::abs(x2 - x1);
    int dy = -std::abs(y2 - y1);
    int stepX = x1 < x2 ? 1 : -1;
    int stepY = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        Plot(x, y, color);
        if (x == x2 && y == y2) return;
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

// Rounds value * num / den to the nearest integer, halves upwards.
int ScaleRound(int value, int num, int den)
{
    long long twice = 2LL * value * num + den;
    long long divisor = 2LL * den;
    long long quotient = twice / divisor;
    if (twice % divisor != 0 && twice < 0) quotient--;
    return static_cast<int>(quotient);
}

// Plots the point (dx, dy) off the centre (screen y downwards) when its angle,
// counter-clockwise from 3 o'clock in degrees, lies in [start, end]; end may
// exceed 360 for an arc that wraps past 3 o'clock.
void ArcPoint(int x, int y, int dx, int dy, int start, int end)
{
    if (start % 90 == 0 && end % 90 == 0) {
        // Whole quarters, as every rounded frame draws: an exact test by the
        // signs of the coordinates, a point on an axis belonging to both
        // quarters beside it.
        int up = -dy;
        for (int quarter = start / 90; quarter < end / 90; quarter++) {
            bool inside = false;
            switch (quarter % 4) {
            case 0: inside = dx >= 0 && up >= 0; break;
            case 1: inside = dx <= 0 && up >= 0; break;
            case 2: inside = dx <= 0 && up <= 0; break;
            default: inside = dx >= 0 && up <= 0; break;
            }
            if (inside) {
                Plot(x + dx, y + dy, graph.drawColor);
                return;
            }
        }
        return;
    }
    constexpr double Slack = 1e-9;
    double angle = std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * 180.0 / std::numbers::pi;
    if (angle < 0) angle += 360.0;
    bool inside = (angle >= start - Slack && angle <= end + Slack) ||
                  (angle + 360.0 >= start - Slack && angle + 360.0 <= end + Slack);
    if (inside) Plot(x + dx, y + dy, graph.drawColor);
}

int GothicWidthUnits(const std::string& text)
{
    int units = 0;
    for (char c : text) {
        const GothicGlyph& glyph = ScreenFontGothicGlyph(static_cast<uint8_t>(c));
        if (glyph.present) units += glyph.right - glyph.left;
    }
    return units;
}

void DrawGothicText(int x, int y, const std::string& text)
{
    int xNum = GothicScaleXNum * graph.textSize;
    int xDen = GothicScaleXDen * GothicBaseSize;
    int yNum = GothicScaleYNum * graph.textSize;
    int yDen = GothicScaleYDen * GothicBaseSize;
    const GothicPoint* points = ScreenFontGothicPoints();
    int top = ScreenFontGothicTop();
    // The pen advances in font units and each point is scaled from the start
    // of the text, so the text ends exactly at its scaled width.
    int pen = 0;
    for (char c : text) {
        const GothicGlyph& glyph = ScreenFontGothicGlyph(static_cast<uint8_t>(c));
        if (!glyph.present) continue;
        int lastX = 0;
        int lastY = 0;
        for (int i = 0; i < glyph.count; i++) {
            const GothicPoint& p = points[glyph.first + i];
            int px = x + ScaleRound(pen + p.x - glyph.left, xNum, xDen);
            int py = y + ScaleRound(p.y - top, yNum, yDen);
            bool lone = p.startsStroke && (i + 1 == glyph.count || points[glyph.first + i + 1].startsStroke);
            if (lone) {
                Plot(px, py, graph.drawColor);
            } else if (!p.startsStroke) {
                DrawLine(lastX, lastY, px, py, graph.drawColor);
            }
            lastX = px;
            lastY = py;
        }
        pen += glyph.right - glyph.left;
    }
}

void DrawBodyText(int x, int y, const std::string& text)
{
    int cell = BodyGlyphSize * graph.textSize;
    uint8_t value = static_cast<uint8_t>(graph.drawColor);
    // The text's box is recorded once, when any of its pixels changed.
    bool changed = false;
    for (std::size_t i = 0; i < text.size(); i++) {
        int left = x + static_cast<int>(i) * cell;
        for (int row = 0; row < BodyGlyphSize; row++) {
            uint8_t bits = ScreenFontBodyRow(static_cast<uint8_t>(text[i]), row);
            for (int column = 0; column < BodyGlyphSize; column++) {
                if ((bits & (0x80 >> column)) == 0) continue;
                for (int dy = 0; dy < graph.textSize; dy++) {
                    for (int dx = 0; dx < graph.textSize; dx++) {
                        changed |= PutPixel(left + column * graph.textSize + dx,
                                            y + row * graph.textSize + dy, value);
                    }
                }
            }
        }
    }
    if (!changed) return;
    int right = x + static_cast<int>(text.size()) * cell - 1;
    int bottom = y + cell - 1;
    MarkChanged(std::max(x, 0), std::max(y, 0), std::min(right, GraphWidth - 1),
                std::min(bottom, GraphHeight - 1));
}

}  // namespace

int GraphInstallUserDriver(const std::string& name)
{
    for (int i = 0; i < graph.userDriverCount; i++) {
        if (SameName(graph.userDrivers[i], name)) return FirstUserDriver + i;
    }
    if (graph.userDriverCount == MaxUserDrivers) return GraphErrorCode;
    graph.userDrivers[graph.userDriverCount] = name;
    return FirstUserDriver + graph.userDriverCount++;
}

void GraphInit(int driver, int mode, const std::string& path)
{
    // Nothing is read from the driver path: the driver and the fonts are built in.
    (void)path;
    int index = driver - FirstUserDriver;
    bool known =
        index >= 0 && index < graph.userDriverCount && SameName(graph.userDrivers[index], SupportedDriver);
    if (!known || mode != SupportedMode) {
        graph.initialised = false;
        return;
    }
    if (!graph.windowOpen) graph.windowOpen = BackendOpenWindow();
    graph.initialised = graph.windowOpen;
    if (!graph.initialised) return;
    SetDefaults();
    std::memset(graph.framebuffer, 0, sizeof graph.framebuffer);
    MarkChanged(0, 0, GraphWidth - 1, GraphHeight - 1);
}

void GraphClose()
{
    if (graph.windowOpen) BackendCloseWindow();
    graph.windowOpen = false;
    graph.initialised = false;
}

void GraphClearViewport()
{
    RequireGraphics();
    // The screen counts as changed only when some pixel was not black already:
    // it is all black when its first pixel is and every pixel equals the next.
    const uint8_t* pixels = graph.framebuffer;
    if (pixels[0] != 0 || std::memcmp(pixels, pixels + 1, sizeof graph.framebuffer - 1) != 0)
        MarkChanged(0, 0, GraphWidth - 1, GraphHeight - 1);
    std::memset(graph.framebuffer, 0, sizeof graph.framebuffer);
}

void GraphSetColor(int color)
{
    RequireGraphics();
    graph.drawColor = color;
}

void GraphSetFillSolid(int color)
{
    RequireGraphics();
    graph.fillColor = color;
}

void GraphBar(int x1, int y1, int x2, int y2)
{
    RequireGraphics();
    FillRectangle(x1, y1, x2, y2, graph.fillColor);
}

void GraphLine(int x1, int y1, int x2, int y2)
{
    RequireGraphics();
    DrawLine(x1, y1, x2, y2, graph.drawColor);
}

void GraphArc(int x, int y, int startAngle, int endAngle, int radius)
{
    RequireGraphics();
    if (radius < 0) return;
    // The arc runs counter-clockwise from start to end; an end of 0 means 360
    // and an end below the start wraps once round.
    int start = ((startAngle % 360) + 360) % 360;
    int end = ((endAngle % 360) + 360) % 360;
    if (end == 0) end = 360;
    if (end < start) end += 360;

    // The midpoint circle, one octant mirrored eight ways, keeps the arc one
    // pixel thin and connected; a point stays when its angle lies in the arc.
    // The points on the axes are exact, so a quarter arc ends exactly where
    // the straight sides of a rounded frame begin.
    int cx = 0;
    int cy = radius;
    int decision = 1 - radius;
    while (cx <= cy) {
        ArcPoint(x, y, cx, -cy, start, end);
        ArcPoint(x, y, -cx, -cy, start, end);
        ArcPoint(x, y, cx, cy, start, end);
        ArcPoint(x, y, -cx, cy, start, end);
        ArcPoint(x, y, cy, -cx, start, end);
        ArcPoint(x, y, -cy, -cx, start, end);
        ArcPoint(x, y, cy, cx, start, end);
        ArcPoint(x, y, -cy, cx, start, end);
        if (decision < 0) {
            decision += 2 * cx + 3;
        } else {
            decision += 2 * (cx - cy) + 5;
            cy--;
        }
        cx++;
    }
}

void GraphSetTextStyle(int font, int direction, int size)
{
    RequireGraphics();
    assert((font == GraphDefaultFont || font == GraphGothicFont) && "no such text face");
    assert(direction == GraphHorizDir && "only horizontal text is drawn");
    (void)direction;
    graph.textFont = font;
    // The library's sizes run from 1 to 10.
    graph.textSize = std::min(std::max(size, 1), 10);
}

int GraphTextWidth(const std::string& text)
{
    RequireGraphics();
    if (graph.textFont == GraphGothicFont) {
        return ScaleRound(GothicWidthUnits(text), GothicScaleXNum * graph.textSize,
                          GothicScaleXDen * GothicBaseSize);
    }
    return BodyGlyphSize * graph.textSize * static_cast<int>(text.size());
}

int GraphTextHeight(const std::string& text)
{
    RequireGraphics();
    (void)text;
    if (graph.textFont == GraphGothicFont) {
        // The rows of the em, from its top line (at the text's y) to its
        // bottom line, both included.
        int em = ScreenFontGothicBottom() - ScreenFontGothicTop();
        return ScaleRound(em, GothicScaleYNum * graph.textSize, GothicScaleYDen * GothicBaseSize) + 1;
    }
    return BodyGlyphSize * graph.textSize;
}

void GraphOutTextXY(int x, int y, const std::string& text)
{
    RequireGraphics();
    if (graph.textFont == GraphGothicFont) {
        DrawGothicText(x, y, text);
    } else {
        DrawBodyText(x, y, text);
    }
}

unsigned GraphGetPixel(int x, int y)
{
    RequireGraphics();
    if (x < 0 || x >= GraphWidth || y < 0 || y >= GraphHeight) return 0;
    return graph.framebuffer[y * GraphWidth + x];
}

void GraphPutPixel(int x, int y, int color)
{
    RequireGraphics();
    Plot(x, y, color);
}

const uint8_t GraphPaletteRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

const uint8_t* GraphFramebuffer()
{
    return graph.framebuffer;
}

bool GraphRectEmpty(const GraphRect& rect)
{
    return rect.right < rect.left || rect.bottom < rect.top;
}

void GraphRectAdd(GraphRect& into, const GraphRect& rect)
{
    if (GraphRectEmpty(rect)) return;
    if (GraphRectEmpty(into)) {
        into = rect;
        return;
    }
    into.left = std::min(into.left, rect.left);
    into.top = std::min(into.top, rect.top);
    into.right = std::max(into.right, rect.right);
    into.bottom = std::max(into.bottom, rect.bottom);
}

GraphRect GraphTakeChangedRect()
{
    GraphRect changed = graph.changed;
    graph.changed = GraphNoRect;
    return changed;
}

bool GraphTakeChanged()
{
    return !GraphRectEmpty(GraphTakeChangedRect());
}

void GraphReset()
{
    graph = GraphState{};
}
