// editor/editor.cpp - the character editor: one glyph enlarged on an 8x8 grid
// of 40x40 cells at a pitch of 41 pixels, with five buttons below it.
#include "glyphmill/editor/editor.h"

#include <cstdint>
#include <string>

#include "glyphmill/editor/layout.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/ui/mouse.h"
#include "glyphmill/ui/pointer.h"
#include "glyphmill/ui/screen_kit.h"

Glyph Clipboard = {};

namespace {

const std::string EditorTitle = "Edition du caract\x8Are";
const std::string EditorButtonLabels[5] = {"Effacer", "Copier", "Coller", "Annuler", "O.K."};

constexpr int ButtonClear = 0;
constexpr int ButtonCopy = 1;
constexpr int ButtonPaste = 2;
constexpr int ButtonCancel = 3;
constexpr int ButtonOk = 4;
constexpr int ButtonNone = 5;

// The visit under way: the glyph's code and the working copy that every
// change lands in until "O.K." stores it.
struct EditorVisit {
    bool open;
    uint8_t code;
    Glyph working;
};

EditorVisit visit;

// Fills the 40x40 interior of cell (column, row), both counted from 1, in the
// current fill colour.
void FillCell(int column, int row)
{
    int x = EditorGridLeft + EditorGridPitch * (column - 1) + 1;
    int y = EditorGridTop + EditorGridPitch * (row - 1) + 1;
    GraphBar(x, y, x + EditorGridPitch - 2, y + EditorGridPitch - 2);
}

// True when the pointer lies inside one of the 64 cells, not on a grid line.
// The remainders are taken with truncating division on 16-bit values.
bool PointerInGrid()
{
    int16_t dx = static_cast<int16_t>(PointerX - EditorGridLeft);
    int16_t dy = static_cast<int16_t>(PointerY - EditorGridTop);
    return dx % EditorGridPitch != 0 && dy % EditorGridPitch != 0 && PointerX > EditorGridLeft &&
           PointerX <= EditorGridRight && PointerY > EditorGridTop && PointerY < EditorGridBottom;
}

// The cell under the pointer takes the buttons' value: set (yellow) for the
// left button alone, clear (black) for any other state. The pointer is lifted
// off the cell while it is filled, and drawn again on top.
void PaintCellUnderPointer(Glyph& working, int buttons)
{
    uint8_t value = buttons == 1 ? 1 : 0;
    int color = value != 0 ? Yellow : Black;
    int c = (PointerX - EditorGridLeft) / EditorGridPitch + 1;
    int r = (PointerY - EditorGridTop) / EditorGridPitch + 1;
    GraphSetColor(color);
    GraphSetFillSolid(color);
    RestorePointerBackground();
    FillCell(c, r);
    working.cells[c - 1][r - 1] = value;
    SavePointerBackground();
    DrawPointer();
}

// The editor button the pointer is on, or ButtonNone.
int ButtonUnderPointer()
{
    int button = ButtonNone;
    for (int k = 0; k <= 4; ++k)
        if (ButtonHit(EditorButtonFirst[k])) button = k;
    return button;
}

// Does what the button does to the working glyph of character code; true for
// the two that leave the editor.
bool PressButton(int button, uint8_t code, Glyph& working)
{
    switch (button) {
    case ButtonClear:
        working = Glyph{};
        DrawEditor(working);
        return false;
    case ButtonCopy: Clipboard = working; return false;
    case ButtonPaste:
        working = Clipboard;
        DrawEditor(working);
        return false;
    case ButtonCancel: return true;  // leaves without a change
    case ButtonOk:
        FontTable[code] = working;
        ModifiedFlags[code] = 1;
        return true;
    default: return false;  // no button
    }
}

// One pass of the editor's loop: whatever buttons are down act on the cell
// and the button under the pointer, then the pointer follows the mouse. True
// when the pass leaves the editor.
//
// Nothing waits for a release: a held button acts again on every pass, so a
// sweep paints every cell the pointer is polled in. The buttons are read once
// a pass, and every test of the pass works on that reading; a click too
// quick for a pass is still down when it is read, since the backends change
// the buttons only between passes (the test backend) or hold a press down
// until the pass that could see it is over (the interactive ones).
bool EditorPass(uint8_t code, Glyph& working)
{
    bool leave = false;
    int buttons = MouseButtons();
    if (buttons != 0) {
        if (PointerInGrid()) PaintCellUnderPointer(working, buttons);
        if (buttons == 1) leave = PressButton(ButtonUnderPointer(), code, working);
        // After a redraw the pixels under the pointer are the clicked
        // button's, painted as before, so the saved background still holds.
        DrawPointer();
    }
    PointerMotionStep();
    return leave;
}

}  // namespace

void DrawEditor(Glyph glyph)
{
    // glyph is already a private copy: the caller's cells are never touched.
    GraphClearViewport();
    DrawTitle(EditorTitle);
    SelectBodyFace();

    // DrawTitle left the colour yellow for the button row.
    for (int k = 0; k <= 4; ++k) DrawButton(EditorButtonFirst[k], EditorButtonLabels[k]);

    // Each line runs one pixel past the last line of the grid (to 429 and 564).
    GraphSetColor(Red);
    for (int k = 0; k <= 8; ++k) {
        GraphLine(EditorGridLeft + EditorGridPitch * k, EditorGridTop, EditorGridLeft + EditorGridPitch * k,
                  EditorGridBottom + 1);
        GraphLine(EditorGridLeft, EditorGridTop + EditorGridPitch * k, EditorGridRight + 1,
                  EditorGridTop + EditorGridPitch * k);
    }

    // Every cell is repainted, clear ones in black, so nothing of an earlier
    // picture survives inside the grid.
    for (int c = 1; c <= 8; ++c) {
        for (int r = 1; r <= 8; ++r) {
            int color = glyph.cells[c - 1][r - 1] != 0 ? Yellow : Black;
            GraphSetColor(color);
            GraphSetFillSolid(color);
            FillCell(c, r);
        }
    }
}

void EditorReset()
{
    Clipboard = Glyph{};
    visit = EditorVisit{};
}

void RunEditor(uint8_t code)
{
    visit = {.open = true, .code = code, .working = FontTable[code]};

    // The click that opened the editor is usually still down: it must not set
    // the cell that now lies under the pointer.
    MouseIgnoreHeldButtons();
    PointerEntryStep();

    bool leave = false;
    while (!leave) leave = EditorPass(code, visit.working);
    visit.open = false;
}

bool EditorHoldsUnconfirmedCells(uint8_t& code)
{
    if (!visit.open) return false;
    code = visit.code;
    const Glyph& stored = FontTable[visit.code];
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            if ((visit.working.cells[c][r] != 0) != (stored.cells[c][r] != 0)) return true;
        }
    }
    return false;
}
