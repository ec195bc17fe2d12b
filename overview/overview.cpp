// overview/overview.cpp - the main screen: all 256 glyphs on a 32x8 grid, the
// four main buttons, and the code box that names the glyph under the pointer.
#include "glyphmill/overview/overview.h"

#include "glyphmill/font/font.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/ui/mouse.h"
#include "glyphmill/ui/pointer.h"
#include "glyphmill/ui/screen_kit.h"

const std::string OverviewTitle = "HP48 Glyphmill 1.02  [Version du 8 mai 97]";
const std::string OverviewButtonLabels[4] = {"Nouveau", "Charger", "Sauver", "Quitter"};
const std::string OverviewFooter = "Glyphmill pour SDL2 - Lit les fontes 8/2048,6/2048 et 192/64";

uint8_t CurrentChar = 0;

namespace {

// The chosen action: 0..3 the index of a main button ("Nouveau", "Charger",
// "Sauver", "Quitter"), a glyph, or nothing.
constexpr int ActionGlyph = static_cast<int>(OverviewAction::Glyph);
constexpr int ActionNothing = ActionGlyph + 1;

// The glyph under (x, y), or -1 between glyphs and off the grid. The pixel
// column x = 25i and the horizontal grid lines belong to no glyph; the vertical
// line at 25i + 24 belongs to the glyph on its left.
int GlyphUnderPointer()
{
    int16_t x = PointerX;
    int16_t y = PointerY;
    if (x % 25 == 0) return -1;
    if ((y - 100) % 25 == 0) return -1;
    if (!(y > 100 && y < 300)) return -1;
    return ((y - 100) / 25) * 32 + x / 25;
}

void EraseCodeBox()
{
    GraphSetColor(Yellow);  // for the digits that may follow
    GraphSetFillSolid(Black);
    GraphBar(385, 405, 415, 415);
}

// The hover update of the pointer's motion step: the code of the glyph under
// the pointer, written only when it differs from the one already shown.
void UpdateCodeBox()
{
    if (PointerX % 25 == 0) {
        CurrentChar = 120;
        EraseCodeBox();
        return;
    }
    int code = GlyphUnderPointer();
    if (code < 0) {
        CurrentChar = 120;
        EraseCodeBox();
        return;
    }
    if (code == CurrentChar) return;
    CurrentChar = static_cast<uint8_t>(code);
    EraseCodeBox();
    SelectBodyFace();
    std::string text = std::to_string(code);
    GraphOutTextXY(380 + (40 - GraphTextWidth(text)) / 2, 400 + (20 - GraphTextHeight(text)) / 2, text);
}

}  // namespace

void DrawOverview()
{
    GraphClearViewport();
    DrawTitle(OverviewTitle);

    for (int i = 0; i <= 31; ++i) {
        for (int j = 0; j <= 7; ++j) {
            int c = 32 * j + i;
            int color = ModifiedFlags[c] != 0 ? Green : White;
            GraphSetColor(color);
            GraphSetFillSolid(color);
            for (int k = 1; k <= 8; ++k)
                for (int l = 1; l <= 8; ++l)
                    if (FontTable[c].cells[l - 1][k - 1] != 0)
                        GraphBar(25 * i + 3 * l - 2, 100 + 25 * j + 3 * k - 2, 25 * i + 3 * l - 1,
                                 100 + 25 * j + 3 * k - 1);
        }
    }

    GraphSetColor(Yellow);
    SelectBodyFace();
    for (int i = 0; i <= 3; ++i) DrawButton(2 * i + 1, OverviewButtonLabels[i]);
    DrawFrame(380, 400, 420, 420);

    GraphSetColor(Red);
    GraphLine(0, 100, 0, 300);
    for (int m = 1; m <= 32; ++m) GraphLine(25 * m - 1, 100, 25 * m - 1, 300);
    for (int m = 0; m <= 8; ++m) GraphLine(0, 100 + 25 * m, 799, 100 + 25 * m);

    GraphSetColor(Cyan);
    GraphOutTextXY((799 - GraphTextWidth(OverviewFooter)) / 2, 599 - GraphTextHeight(OverviewFooter),
                   OverviewFooter);
}

void OverviewReset()
{
    CurrentChar = 0;
}

OverviewAction RunOverview()
{
    OverviewAction chosen = OverviewAction::Nouveau;
    bool leave = false;
    int action = ActionNothing;
    MouseIgnoreHeldButtons();
    PointerEntryStep();
    while (!leave) {
        PointerMotionStep(UpdateCodeBox);
        if (MouseButtons() != 1) continue;
        for (int i = 0; i <= 3; ++i)
            if (ButtonHit(2 * i + 1)) action = i;
        int code = GlyphUnderPointer();
        if (code >= 0) {
            CurrentChar = static_cast<uint8_t>(code);
            action = ActionGlyph;
        }
        // The main loop performs the action once this returns.
        if (action <= ActionGlyph) {
            chosen = static_cast<OverviewAction>(action);
            leave = true;
        }
        action = ActionNothing;
    }
    return chosen;
}
