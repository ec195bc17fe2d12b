// fuzz/program_model_pixels.cpp - the screen as the reference model says it
// must be, compared with the framebuffer pixel by pixel.
#include <cstring>

#include "glyphmill/dialogs/layout.h"
#include "glyphmill/editor/layout.h"
#include "glyphmill/host/screen_fonts.h"
#include "glyphmill/overview/layout.h"
#include "glyphmill/ui/screen_kit.h"
#include "program_model_steps.h"

namespace {

const std::string PathLinePrefix = "R\x82pertoire courant : ";

// Whether two glyphs hold the same cells: eight words, outside the
// sanitizer's checks (the fuzzer compares every glyph at every redraw).
__attribute__((no_sanitize("address", "undefined"))) bool SameGlyph(const ModelGlyph& a, const ModelGlyph& b)
{
    uint64_t x[8], y[8];
    std::memcpy(x, a.cells, sizeof x);
    std::memcpy(y, b.cells, sizeof y);
    uint64_t differ = 0;
    for (int i = 0; i < 8; ++i) differ |= x[i] ^ y[i];
    return differ == 0;
}

bool UnderPointer(const Model& model, int x, int y)
{
    return x >= model.pointerX && x < model.pointerX + 6 && y >= model.pointerY && y < model.pointerY + 4;
}

struct PixelCheck {
    const Model& model;
    const uint8_t* frame;
    bool pointerShown;
    ModelDifference& difference;
    bool failed;
};

inline void Expect(PixelCheck& check, const char* what, int x, int y, int colour)
{
    if (check.failed || x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    int actual = check.frame[y * ScreenWidth + x];
    if (actual == colour) return;
    if (check.pointerShown && UnderPointer(check.model, x, y)) return;
    check.failed = true;
    check.difference = {std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")",
                        "colour " + std::to_string(colour), "colour " + std::to_string(actual)};
}

// Text of the body face at (x, y): its pixels in the colour, the rest of its
// 8 x 8 cells black; at most `limit` characters.
void ExpectText(PixelCheck& check, const char* what, int x, int y, const std::string& text, int colour,
                size_t limit = std::string::npos)
{
    for (size_t i = 0; i < text.size() && i < limit && !check.failed; ++i)
        for (int row = 0; row < 8; ++row) {
            uint8_t bits = ScreenFontBodyRow(static_cast<uint8_t>(text[i]), row);
            int left = x + 8 * static_cast<int>(i);
            const uint8_t* at = check.frame + (y + row) * ScreenWidth + left;
            bool same = left >= 0 && left + 8 <= ScreenWidth && y + row >= 0 && y + row < ScreenHeight;
            for (int column = 0; column < 8 && same; ++column)
                same = at[column] == ((bits & (0x80 >> column)) ? colour : Black);
            if (same) continue;
            for (int column = 0; column < 8; ++column)
                Expect(check, what, left + column, y + row, (bits & (0x80 >> column)) ? colour : Black);
        }
}

// The code box, and, on a screen just drawn, the dots of the glyphs that
// changed since they were last compared and an eighth of the others, in turn
// from draw to draw.
void CheckOverview(PixelCheck& check, bool codeBox, bool glyphs, ModelChecked& checked)
{
    const Model& model = check.model;
    Expect(check, "the main screen's grid", GlyphPitch - 1, GlyphGridTop + 1, Red);
    Expect(check, "the main screen's grid", GlyphPitch * 16 - 1, GlyphGridBottom, Red);
    // The code box: the code in yellow, centred, or nothing.
    std::string code = model.codeShown < 0 ? std::string() : std::to_string(model.codeShown);
    int textX = CodeBoxLeft + (CodeBoxRight - CodeBoxLeft - 8 * static_cast<int>(code.size())) / 2;
    int textY = CodeBoxTop + (CodeBoxBottom - CodeBoxTop - 8) / 2;
    for (int y = CodeDigitsTop; codeBox && y <= CodeDigitsBottom && !check.failed; ++y)
        for (int x = CodeDigitsLeft; x <= CodeDigitsRight; ++x) {
            int colour = Black;
            int at = (x - textX) / 8;
            if (x >= textX && at < static_cast<int>(code.size()) && y >= textY && y < textY + 8) {
                uint8_t bits = ScreenFontBodyRow(static_cast<uint8_t>(code[at]), y - textY);
                if (bits & (0x80 >> ((x - textX) % 8))) colour = Yellow;
            }
            Expect(check, "the code box", x, y, colour);
        }
    if (!glyphs) return;
    // Every dot of the glyphs: green when the glyph is modified, white
    // otherwise, black where a cell is clear.
    for (int c = 0; c < 256 && !check.failed; ++c) {
        if (checked.glyphsShown && c % 8 != static_cast<int>(checked.rotation % 8) &&
            checked.flags[c] == model.flags[c] && SameGlyph(checked.font[c], model.font[c]))
            continue;
        checked.font[c] = model.font[c];
        checked.flags[c] = model.flags[c];
        int left = GlyphPitch * (c % GlyphGridColumns);
        int top = GlyphGridTop + GlyphPitch * (c / GlyphGridColumns);
        int colour = model.flags[c] != 0 ? Green : White;
        for (int l = 1; l <= 8; ++l)
            for (int k = 1; k <= 8; ++k) {
                int x = left + GlyphDotPitch * l - 2, y = top + GlyphDotPitch * k - 2;
                if (check.pointerShown && x + 1 >= model.pointerX && x < model.pointerX + 6 &&
                    y + 1 >= model.pointerY && y < model.pointerY + 4)
                    continue;
                const uint8_t* at = check.frame + y * ScreenWidth + x;
                int expected = model.font[c].cells[l - 1][k - 1] != 0 ? colour : Black;
                if (at[0] == expected && at[ScreenWidth + 1] == expected) continue;
                Expect(check, ("glyph " + std::to_string(c) + " (main screen)").c_str(), x, y, expected);
                Expect(check, ("glyph " + std::to_string(c) + " (main screen)").c_str(), x + 1, y + 1,
                       expected);
                Expect(check, ("glyph " + std::to_string(c) + " (main screen)").c_str(), x + 1, y, expected);
                Expect(check, ("glyph " + std::to_string(c) + " (main screen)").c_str(), x, y + 1, expected);
            }
    }
}

void CheckEditor(PixelCheck& check)
{
    const Model& model = check.model;
    Expect(check, "the editor's grid", EditorGridLeft, EditorGridBottom - 2, Red);
    Expect(check, "the editor's grid", EditorGridRight - 2, EditorGridTop, Red);
    // Each cell at two points apart, so that the pointer hides at most one.
    for (int column = 1; column <= 8; ++column)
        for (int row = 1; row <= 8; ++row) {
            int x = EditorGridLeft + EditorGridPitch * (column - 1) + 1;
            int y = EditorGridTop + EditorGridPitch * (row - 1) + 1;
            int colour = model.working.cells[column - 1][row - 1] != 0 ? Yellow : Black;
            const uint8_t* frame = check.frame;
            if (frame[(y + 10) * ScreenWidth + x + 10] == colour &&
                frame[(y + 30) * ScreenWidth + x + 30] == colour)
                continue;
            std::string what = "editor cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
            Expect(check, what.c_str(), x + 10, y + 10, colour);
            Expect(check, what.c_str(), x + 30, y + 30, colour);
        }
}

}  // namespace

bool ModelCheckScreen(const Model& model, ModelChecked& checked, ModelDifference& difference)
{
    PixelCheck check{model, GraphFramebuffer(), ModelPollsMouse(model), difference, false};
    // What a screen draws once is compared once, when it is new.
    bool full = checked.draw != model.draws || checked.at != model.at;
    checked.draw = model.draws;
    checked.at = model.at;
    const std::string& text = model.at == ModelAt::SaveName ? model.saveName : model.message;
    bool textChanged = text != checked.text;
    if (textChanged) checked.text = text;
    bool codeChanged = checked.code != model.codeShown;
    checked.code = model.codeShown;
    switch (model.at) {
    case ModelAt::Overview:
        CheckOverview(check, full || codeChanged, full, checked);
        if (full) {
            checked.glyphsShown = true;
            ++checked.rotation;
        }
        break;
    case ModelAt::Editor: CheckEditor(check); break;
    case ModelAt::OpenDialog:
        Expect(check, "the open dialog's button frame", CancelButtonLeft,
               (DialogButtonTop + DialogButtonBottom) / 2, Yellow);
        if (full)
            ExpectText(check, "the path line", PathLineX, PathLineY,
                       PathLinePrefix + ModelDirectoryText(model), Red);
        break;
    case ModelAt::SaveName: {
        // The name, and black after it up to where the erase bar ends (a
        // longer name's tail may stay behind the bar).
        size_t shown = (SaveEraseRight + 1 - SaveNameX) / 8;
        if (!full && !textChanged) break;
        ExpectText(check, "the typed name", SaveNameX, SaveNameY, model.saveName, Yellow, shown);
        if (model.saveName.size() < shown)
            ExpectText(check, "the typed name's end", SaveNameX + 8 * static_cast<int>(model.saveName.size()),
                       SaveNameY, std::string(shown - model.saveName.size(), ' '), Yellow);
        break;
    }
    case ModelAt::DriveLetter:
    case ModelAt::BadDrive:
    case ModelAt::MessageKey:
        Expect(check, "the message box's frame", MessageBoxLeft, (MessageBoxTop + MessageBoxBandBottom) / 2,
               Yellow);
        Expect(check, "the message box", (MessageBoxLeft + MessageBoxRight) / 2,
               (MessageBoxBandBottom + MessageBoxBottom) / 2, Black);
        if (full || textChanged)
            ExpectText(check, "the message", MessageTextX, MessageTextY, model.message, Yellow);
        break;
    case ModelAt::Exited: break;
    }
    return !check.failed;
}
