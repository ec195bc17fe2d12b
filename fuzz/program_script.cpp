// fuzz/program_script.cpp - the whole-program fuzzer's input decoded into a
// script of input states for the headless backend: clicks aimed at what the
// screens react to (buttons, glyphs, cells, the listing's entries), names
// typed into the save dialog, and moves, held buttons, keys, Ctrl+Break and a
// closed window; each state queued for the reference model too.
#include <cstdint>
#include <vector>

#include "glyphmill/dialogs/layout.h"
#include "glyphmill/editor/layout.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/overview/layout.h"
#include "glyphmill/ui/screen_kit.h"
#include "program_fuzz.h"
#include "program_model.h"

QueuedInputs Queued;

namespace {

// Targets of the clicks. The main buttons, then the editor's, then the open
// dialog's; x, y of each centre.
void ButtonCentre(int index, int& x, int& y)
{
    y = (ButtonRowTop + ButtonRowBottom) / 2;
    if (index < 9) {
        int first = index < 4 ? OverviewButtonFirst[index] : EditorButtonFirst[index - 4];
        x = (ButtonEdge(first) + ButtonEdge(first + 1)) / 2;
        return;
    }
    static constexpr int DialogCentres[3] = {(NewButtonLeft + NewButtonRight) / 2,
                                             (CancelButtonLeft + CancelButtonRight) / 2,
                                             (DriveButtonLeft + DriveButtonRight) / 2};
    x = DialogCentres[index - 9];
}

void GlyphCentre(int code, int& x, int& y)
{
    x = GlyphPitch * (code % GlyphGridColumns) + 12;
    y = GlyphGridTop + GlyphPitch * (code / GlyphGridColumns) + 12;
}

void CellCentre(int cell, int& x, int& y)
{
    x = EditorGridLeft + EditorGridPitch * (cell % 8) + 20;
    y = EditorGridTop + EditorGridPitch * (cell / 8) + 20;
}

// Entry n (from 1) of the open dialog's listing.
void SlotCentre(int n, int& x, int& y)
{
    x = ListLeft + ListColumnPitch * ((n - 1) / ListRowsPerColumn) + 12;
    y = ListTop + ListRowPitch * ((n - 1) % ListRowsPerColumn) + 4;
}

// The slot an operand names: mostly the first 32, where the root's entries
// are; the rest reach across all five columns.
int SlotOf(uint8_t operand)
{
    return operand < 192 ? operand % 32 + 1 : 33 + (operand - 192) * 92 / 63;
}

// Names typed into the save dialog after some Backspaces: the sandbox's
// fonts, the read-only one, paths into the sub-directories, the closed and
// read-only directories, other drives, names of 8 characters, an invalid name.
const char* const TypedNames[16] = {
    "WIDE8", "NARROW6",        "PROTEGE\\NEUF", "EMPTY",    "RDONLY",         "SUB\\INNER", "SUB\\NEUF",
    "NEUF",  "PROTEGE\\GARDE", "FERME\\X",      "C:\\NEUF", "\\SUB\\DEEP\\X", "..\\X",      "ABCDEFGH",
    "X.Y",   "A:\\X",
};

// Keys as character and scan code: letters, digits, Backspace, Enter, the
// characters of a path, Escape, space, an accented letter, then cursor and
// function keys (character 0).
struct Key {
    uint8_t character, scan;
};
constexpr Key Keys[] = {
    {'a', 0x1E}, {'b', 0x30},  {'c', 0x2E}, {'d', 0x20}, {'e', 0x12}, {'f', 0x21}, {'g', 0x22},  {'h', 0x23},
    {'i', 0x17}, {'j', 0x24},  {'k', 0x25}, {'l', 0x26}, {'m', 0x32}, {'n', 0x31}, {'o', 0x18},  {'p', 0x19},
    {'q', 0x10}, {'r', 0x13},  {'s', 0x1F}, {'t', 0x14}, {'u', 0x16}, {'v', 0x2F}, {'w', 0x11},  {'x', 0x2D},
    {'y', 0x15}, {'z', 0x2C},  {'0', 0x0B}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05},  {'5', 0x06},
    {'6', 0x07}, {'7', 0x08},  {'8', 0x09}, {'9', 0x0A}, {8, 0x0E},   {8, 0x0E},   {13, 0x1C},   {13, 0x1C},
    {'.', 0x34}, {'\\', 0x2B}, {':', 0x27}, {'-', 0x0C}, {27, 0x01},  {' ', 0x39}, {0x82, 0x00}, {0, 0x3B},
    {0, 0x3C},   {0, 0x3D},    {0, 0x3E},   {0, 0x3F},   {0, 0x40},   {0, 0x41},   {0, 0x42},    {0, 0x43},
    {0, 0x44},   {0, 0x85},    {0, 0x86},   {0, 0x47},   {0, 0x48},   {0, 0x49},   {0, 0x4B},    {0, 0x4D},
    {0, 0x4F},   {0, 0x50},    {0, 0x51},   {0, 0x52},   {0, 0x53},
};
constexpr int KeyCount = sizeof Keys / sizeof Keys[0];

uint8_t NextByte(Script& script)
{
    return script.at < script.size ? script.data[script.at++] : 0;
}

// A state like the last one: pointer and buttons as they were, no key.
ModelInput NextInput()
{
    ModelInput input = Queued.last;
    input.hasKey = false;
    input.breakKey = false;
    input.close = false;
    return input;
}

void QueueInput(const ModelInput& input)
{
    Queued.states.push_back(input);
    Queued.last = input;
}

void QueueKey(uint8_t character, uint8_t scan)
{
    HeadlessKey(character, scan);
    ModelInput input = NextInput();
    input.hasKey = true;
    input.character = character;
    input.scan = scan;
    QueueInput(input);
}

void QueueIdle(int passes = 1)
{
    HeadlessIdle(passes);
    for (int i = 0; i < passes; ++i) QueueInput(NextInput());
}

void Step(Script& script, int x, int y, int buttons)
{
    script.x = x;
    script.y = y;
    script.buttons = buttons;
    HeadlessStep(x, y, buttons);
    ModelInput input = NextInput();
    input.x = x;
    input.y = y;
    input.buttons = buttons;
    QueueInput(input);
}

void Click(Script& script, int x, int y, int buttons = 1)
{
    Step(script, x, y, 0);
    Step(script, x, y, buttons);
    Step(script, x, y, 0);
}

void TargetCentre(uint8_t target, int& x, int& y)
{
    switch (target % 4) {
    case 0: ButtonCentre((target / 4) % ButtonCount, x, y); break;
    case 1: GlyphCentre(target, x, y); break;
    case 2: CellCentre((target / 4) % 64, x, y); break;
    default: SlotCentre(SlotOf(static_cast<uint8_t>(target / 4)), x, y); break;
    }
}

}  // namespace

void QueueScript(Script& script)
{
    int x, y;
    Queued.states.clear();
    Queued.operations.clear();
    Queued.last = ModelInput{};
    while (script.at < script.size) {
        Queued.operations.push_back({script.at, Queued.states.size()});
        uint8_t op = NextByte(script) % 32;
        if (op < OpButton) {
            GlyphCentre(NextByte(script), x, y);
            Click(script, x, y);
        } else if (op < OpCell) {
            ButtonCentre(NextByte(script) % ButtonCount, x, y);
            Click(script, x, y);
        } else if (op < OpSlot) {
            uint8_t operand = NextByte(script);
            static constexpr int CellButtons[4] = {1, 1, 2, 4};
            CellCentre(operand % 64, x, y);
            Click(script, x, y, CellButtons[operand / 64]);
        } else if (op < OpSweep) {
            SlotCentre(SlotOf(NextByte(script)), x, y);
            Click(script, x, y);
        } else if (op == OpSweep) {
            uint8_t operand = NextByte(script);
            int held = (operand & 1) ? 1 : 2;
            int count = (operand >> 1) % 8 + 2;
            for (int i = 0; i < count; ++i) {
                CellCentre(NextByte(script) % 64, x, y);
                Step(script, x, y, held);
            }
            Step(script, x, y, 0);
        } else if (op < OpButtons) {
            x = NextByte(script) * 900 / 255 - 50;
            y = NextByte(script) * 700 / 255 - 50;
            Step(script, x, y, script.buttons);
        } else if (op == OpButtons) {
            Step(script, script.x, script.y, NextByte(script) & 7);
        } else if (op < OpName) {
            uint8_t operand = NextByte(script);
            Key key = Keys[operand % KeyCount];
            if (operand >= 128 && key.character >= 'a' && key.character <= 'z') key.character -= 'a' - 'A';
            QueueKey(key.character, key.scan);
        } else if (op < OpIdle) {
            uint8_t operand = NextByte(script);
            for (int i = 0; i < Backspaces[operand / 16]; ++i) QueueKey(8, 0x0E);
            for (const char* c = TypedNames[operand % 16]; *c != 0; ++c)
                QueueKey(static_cast<uint8_t>(*c), 0);
            QueueKey(13, 0x1C);
        } else if (op == OpIdle) {
            QueueIdle(NextByte(script) % 8 + 1);
        } else if (op == OpBreak) {
            if (NextByte(script) < 64) {
                HeadlessBreak();
                ModelInput input = NextInput();
                input.breakKey = true;
                QueueInput(input);
                script.hasBreak = true;
            } else {
                QueueIdle();
            }
        } else if (op == OpClose) {
            if (NextByte(script) < 32) {
                HeadlessCloseWindow();
                ModelInput input = NextInput();
                input.close = true;
                QueueInput(input);
                script.hasClose = true;
                return;
            }
            QueueIdle();
        } else {
            uint8_t target = NextByte(script);
            uint8_t offset = NextByte(script);
            TargetCentre(target, x, y);
            Step(script, x + (offset % 16) * 3 - 22, y + (offset / 16) * 3 - 22, script.buttons);
        }
    }
}
