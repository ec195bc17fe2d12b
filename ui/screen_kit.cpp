// ui/screen_kit.cpp - titles, rounded frames, the message box and button rows.
#include "glyphmill/ui/screen_kit.h"

#include <cmath>

#include "glyphmill/host/graphics.h"
#include "glyphmill/ui/pointer.h"

void SelectTitleFace()
{
    GraphSetTextStyle(GraphGothicFont, GraphHorizDir, 4);
}

void SelectBodyFace()
{
    GraphSetTextStyle(GraphDefaultFont, GraphHorizDir, 1);
}

void DrawTitle(const std::string& title)
{
    GraphSetColor(Yellow);
    SelectTitleFace();
    GraphOutTextXY((799 - GraphTextWidth(title)) / 2, 0, title);
}

void DrawFrame(int x1, int y1, int x2, int y2)
{
    // Corners first, counter-clockwise arcs; the bottom-right one runs from 270
    // to 360, passed as 0. Then the four sides between the corners.
    GraphArc(x1 + 8, y1 + 8, 90, 180, 8);
    GraphArc(x2 - 8, y1 + 8, 0, 90, 8);
    GraphArc(x2 - 8, y2 - 8, 270, 0, 8);
    GraphArc(x1 + 8, y2 - 8, 180, 270, 8);
    GraphLine(x1 + 8, y1, x2 - 8, y1);
    GraphLine(x2, y1 + 8, x2, y2 - 8);
    GraphLine(x2 - 8, y2, x1 + 8, y2);
    GraphLine(x1, y2 - 8, x1, y1 + 8);
}

void DrawMessageBox(const std::string& message)
{
    GraphSetFillSolid(Black);
    GraphBar(MessageBoxLeft, MessageBoxTop, MessageBoxRight, MessageBoxBottom);
    GraphSetColor(Yellow);
    DrawFrame(MessageBoxLeft, MessageBoxTop, MessageBoxRight, MessageBoxBandBottom);
    GraphOutTextXY(MessageTextX, MessageTextY, message);
}

int ButtonEdge(int n)
{
    return static_cast<int>(std::lround(n * ButtonUnit));  // lround rounds halves away from zero
}

void DrawButton(int first, const std::string& label)
{
    DrawFrame(ButtonEdge(first), ButtonRowTop, ButtonEdge(first + 1), ButtonRowBottom);
    // The left edge enters unrounded: "Coller" lands exactly on 375.5 and is drawn at 376.
    int x = static_cast<int>(std::lround(first * ButtonUnit + (ButtonUnit - GraphTextWidth(label)) / 2));
    int y = ButtonRowTop + (ButtonRowBottom - ButtonRowTop - GraphTextHeight(label)) / 2;
    GraphOutTextXY(x, y, label);
}

bool ButtonHit(int first)
{
    int32_t x = PointerX;
    int32_t y = PointerY;
    return ButtonEdge(first) < x && x < ButtonEdge(first + 1) && ButtonRowTop < y && y < ButtonRowBottom;
}
