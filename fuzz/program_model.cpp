// fuzz/program_model.cpp - the reference model's machine and data: drive C:,
// the mouse driver, the pointer and the keyboard, the font and the messages,
// which every screen's rules use. The steps from one poll to the next are in
// program_model_run.cpp, each screen's rules in a file of its own, the pixels
// in program_model_pixels.cpp.
#include "program_model.h"

#include <algorithm>
#include <cmath>

#include "glyphmill/ui/screen_kit.h"
#include "program_model_steps.h"

namespace {

constexpr int KeyCapacity = 16;
constexpr int MotionLimit = 32767;

}  // namespace

// ---------------------------------------------------------------------------
// Drive C:

char ModelUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ModelUpper(std::string text)
{
    for (char& c : text) c = ModelUpper(c);
    return text;
}

std::string ModelCut(const std::string& text)
{
    return text.size() > MaxString ? text.substr(0, MaxString) : text;
}

ModelEntry* ModelChild(ModelEntry& directory, const std::string& name)
{
    std::string wanted = ModelUpper(name);
    for (ModelEntry& entry : directory.entries)
        if (entry.name == wanted) return &entry;
    return nullptr;
}

ModelEntry* ModelWalk(ModelEntry& drive, const std::vector<std::string>& names)
{
    ModelEntry* at = &drive;
    for (const std::string& name : names) {
        at = ModelChild(*at, name);
        if (at == nullptr || !at->directory) return nullptr;
    }
    return at;
}

std::string ModelPathText(const std::vector<std::string>& names)
{
    std::string text = "C:\\";
    for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? "\\" : "") + names[i];
    return text;
}

// A directory's path and a name in it: a drive's root already ends in its
// backslash.
std::string ModelJoin(const std::string& directory, const std::string& name)
{
    return ModelCut(directory.size() == 3 ? directory + name : directory + "\\" + name);
}

// ---------------------------------------------------------------------------
// The mouse driver, the pointer and the keyboard

// What the driver's button state reads as on a screen that started with a
// button down: every button up, until all of them have been released once.
int ModelButtons(Model& model)
{
    if (model.ignoreHeld) {
        if (model.buttons != 0) return 0;
        model.ignoreHeld = false;
    }
    return model.buttons;
}

namespace {

int DriverX(const Model& model)
{
    return std::clamp(model.hostX, 0, ScreenWidth - 1);
}

int DriverY(const Model& model)
{
    return std::clamp(model.hostY, 0, ScreenHeight - 1);
}

int Edge(int unit)
{
    return static_cast<int>(std::lround(unit * ButtonUnit));
}

void Exit(Model& model, int code)
{
    model.at = ModelAt::Exited;
    model.exitCode = code;
}

}  // namespace

void ModelApply(Model& model, const ModelInput& input)
{
    model.motionX = std::clamp(model.motionX + (input.x - model.hostX), -MotionLimit, MotionLimit);
    model.motionY = std::clamp(model.motionY + (input.y - model.hostY), -MotionLimit, MotionLimit);
    model.hostX = input.x;
    model.hostY = input.y;
    model.buttons = input.buttons & 7;
    if (input.hasKey && model.keyCount < KeyCapacity) {
        uint8_t* slot = model.keys[(model.keyFirst + model.keyCount) % KeyCapacity];
        slot[0] = input.character;
        slot[1] = input.scan;
        ++model.keyCount;
    }
    if (input.breakKey) model.breakPending = true;
    if (input.close) ModelShutdown(model);
    if (input.hasKey || input.breakKey || input.close) ++model.events;
}

// A screen's loop starts: the pointer where the driver has it.
void ModelEntryStep(Model& model)
{
    model.ignoreHeld = model.buttons != 0;
    model.pointerX = DriverX(model);
    model.pointerY = DriverY(model);
}

// Reads and clears the motion counters; the pointer follows a motion.
bool ModelMotionStep(Model& model)
{
    bool moved = model.motionX != 0 || model.motionY != 0;
    model.motionX = 0;
    model.motionY = 0;
    if (moved) {
        model.pointerX = DriverX(model);
        model.pointerY = DriverY(model);
    }
    return moved;
}

bool ModelOnButton(const Model& model, int first)
{
    return Edge(first) < model.pointerX && model.pointerX < Edge(first + 1) &&
           ButtonRowTop < model.pointerY && model.pointerY < ButtonRowBottom;
}

bool ModelKeyWaiting(const Model& model)
{
    return model.scanPending || model.keyCount > 0;
}

// The end of the program ("Quitter", a closed window): the credit lines are
// written, unless a Ctrl+Break is waiting, which ends it at the first.
void ModelShutdown(Model& model)
{
    Exit(model, model.breakPending ? 255 : 0);
}

// One key read; false when none is there (the program waits for input), or
// when a Ctrl+Break ended the program.
bool ModelReadKey(Model& model, uint8_t& key)
{
    if (model.breakPending) {
        Exit(model, 255);
        return false;
    }
    if (model.scanPending) {
        ++model.events;
        model.scanPending = false;
        key = model.pendingScan;
        return true;
    }
    if (model.keyCount == 0) return false;
    ++model.events;
    const uint8_t* next = model.keys[model.keyFirst];
    model.keyFirst = (model.keyFirst + 1) % KeyCapacity;
    --model.keyCount;
    key = next[0];
    if (key == 0) {
        model.scanPending = true;
        model.pendingScan = next[1];
    }
    return true;
}

// ---------------------------------------------------------------------------
// The font and the messages

void ModelNewFont(Model& model)
{
    for (int c = 0; c < 256; ++c) {
        model.font[c] = ModelGlyph{};
        model.flags[c] = 0;
    }
    model.fontFileName = ModelJoin(ModelPathText(model.directory), "NOUVEAU.FNT");
}

void ModelLeaveFor(Model& model, ModelAt next)
{
    model.entering = true;
    model.next = next;
}

void ModelShowMessage(Model& model, const std::string& message, bool overSave)
{
    model.at = ModelAt::MessageKey;
    model.message = message;
    model.messageOverSave = overSave;
    model.messageSecondRead = false;
}

bool ModelPollsMouse(const Model& model)
{
    return model.at == ModelAt::Overview || model.at == ModelAt::Editor || model.at == ModelAt::OpenDialog;
}

std::string ModelDirectoryText(const Model& model)
{
    return ModelPathText(model.directory);
}

void ModelRestoreDrive(ModelEntry& directory)
{
    std::erase_if(directory.entries, [](const ModelEntry& entry) { return entry.added; });
    for (ModelEntry& entry : directory.entries) {
        if (entry.saved) {
            entry.bytes = std::move(entry.original);
            entry.original = std::string();
        }
        entry.saved = false;
        if (entry.directory) ModelRestoreDrive(entry);
    }
}

std::string ModelEncodeFont(const ModelGlyph font[256])
{
    // "HPHP48-R", then the GROB's prolog 02B1Eh, size 0100Fh, height 00800h
    // and width 00008h, nibble by nibble, low nibble first.
    std::string bytes("HPHP48-R\x1E\x2B\xF0\x00\x01\x00\x08\x80\x00\x00", 18);
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < 8; ++row) {
            int byte = 0;
            for (int column = 0; column < 8; ++column)
                if (font[c].cells[column][row] != 0) byte |= 1 << column;
            bytes += static_cast<char>(byte);
        }
    return bytes;
}
