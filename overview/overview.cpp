// overview/overview.cpp - the main screen: all 256 glyphs on a 32x8 grid, the
// four main buttons, and the code box that names the glyph under the pointer.
#include "glyphmill/overview/overview.h"

#include "glyphmill/font/font.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/overview/layout.h"
#include "glyphmill/ui/mouse.h"
#include "glyphmill/ui/pointer.h"
#include "glyphmill/ui/screen_kit.h"

const std::string OverviewTitle = "HP48 Glyphmill 1.02  [Version du 8 mai 97]";
const std::string OverviewButtonLabels[4] = {"Nouveau", "Charger", "Sauver", "Quitter"};
namespace {

const std::string FooterLayouts = " - Lit les fontes 8/2048,6/2048 et 192/64";

}  // namespace

std::string OverviewFooter = FooterLayouts;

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
    if (x % GlyphPitch == 0) return -1;
    if ((y - GlyphGridTop) % GlyphPitch == 0) return -1;
    if (!(y > GlyphGridTop && y < GlyphGridBottom)) return -1;
    return ((y - GlyphGridTop) / GlyphPitch) * GlyphGridColumns + x / GlyphPitch;
}

void EraseCodeBox()
{
    GraphSetColor(Yellow);  // for the digits that may follow
    GraphSetFillSolid(Black);
    GraphBar(CodeDigitsLeft, CodeDigitsTop, CodeDigitsRight, CodeDigitsBottom);
}

// The hover update of the pointer's motion step: the code of the glyph under
// the pointer, written only when it differs from the one already shown.
void UpdateCodeBox()
{
    if (PointerX % GlyphPitch == 0) {
        CurrentChar = NoGlyphCode;
        EraseCodeBox();
        return;
    }
    int code = GlyphUnderPointer();
    if (code < 0) {
        CurrentChar = NoGlyphCode;
        EraseCodeBox();
        return;
    }
    if (code == CurrentChar) return;
    CurrentChar = static_cast<uint8_t>(code);
    EraseCodeBox();
    SelectBodyFace();
    std::string text = std::to_string(code);
    GraphOutTextXY(CodeBoxLeft + (CodeBoxRight - CodeBoxLeft - GraphTextWidth(text)) / 2,
                   CodeBoxTop + (CodeBoxBottom - CodeBoxTop - GraphTextHeight(text)) / 2, text);
}

}  // namespace

void DrawOverview()
{
    GraphClearViewport();
    DrawTitle(OverviewTitle);

    for (int i = 0; i < GlyphGridColumns; ++i) {
        for (int j = 0; j < GlyphGridRows; ++j) {
            int c = GlyphGridColumns * j + i;
            int color = ModifiedFlags[c] != 0 ? Green : White;
            GraphSetColor(color);
            GraphSetFillSolid(color);
            for (int k = 1; k <= 8; ++k)
                for (int l = 1; l <= 8; ++l)
                    if (FontTable[c].cells[l - 1][k - 1] != 0) {
                        int x = GlyphPitch * i + GlyphDotPitch * l - 2;
                        int y = GlyphGridTop + GlyphPitch * j + GlyphDotPitch * k - 2;
                        GraphBar(x, y, x + 1, y + 1);
                    }
        }
    }

    GraphSetColor(Yellow);
    SelectBodyFace();
    for (int i = 0; i <= 3; ++i) DrawButton(OverviewButtonFirst[i], OverviewButtonLabels[i]);
    DrawFrame(CodeBoxLeft, CodeBoxTop, CodeBoxRight, CodeBoxBottom);

    GraphSetColor(Red);
    GraphLine(0, GlyphGridTop, 0, GlyphGridBottom);
    for (int m = 1; m <= GlyphGridColumns; ++m)
        GraphLine(GlyphPitch * m - 1, GlyphGridTop, GlyphPitch * m - 1, GlyphGridBottom);
    for (int m = 0; m <= GlyphGridRows; ++m)
        GraphLine(0, GlyphGridTop + GlyphPitch * m, GlyphGridRight, GlyphGridTop + GlyphPitch * m);

    GraphSetColor(Cyan);
    GraphOutTextXY((799 - GraphTextWidth(OverviewFooter)) / 2, 599 - GraphTextHeight(OverviewFooter),
                   OverviewFooter);
}

void OverviewSetBuildNote(const std::string& note)
{
    OverviewFooter = note + FooterLayouts;
}

void OverviewReset()
{
    CurrentChar = 0;
}

OverviewAction RunOverview()
{
    OverviewAction chosen = OverviewAction::New;
    bool leave = false;
    int action = ActionNothing;
    MouseIgnoreHeldButtons();
    PointerEntryStep();
    while (!leave) {
        PointerMotionStep(UpdateCodeBox);
        if (MouseButtons() != 1) continue;
        for (int i = 0; i <= 3; ++i)
            if (ButtonHit(OverviewButtonFirst[i])) action = i;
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
