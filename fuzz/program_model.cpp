// fuzz/program_model.cpp - the reference model of the whole program: the
// screens' rules, step by step, with the layout constants the screens use.
#include "program_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "glyphmill/dialogs/layout.h"
#include "glyphmill/editor/layout.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/host/screen_fonts.h"
#include "glyphmill/overview/layout.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/ui/screen_kit.h"

namespace {

constexpr int ScreenWidth = GraphWidth;  // the framebuffer the pixels are read from
constexpr int ScreenHeight = GraphHeight;
constexpr int MaxString = 255;
constexpr int KeyCapacity = 16;
constexpr int MotionLimit = 32767;

const std::string UnreadableFile = "ERREUR : Fichier illisible !!!";
const std::string UnknownFormat = "ERREUR : Format de fonte inconnu !!!";
const std::string DirectoryRefused = "ERREUR : R\x82pertoire inaccessible !!!";
const std::string SaveImpossible = "ERREUR : Sauvegarde impossible !!!";
const std::string DrivePrompt = "Tapez la nouvelle lettre de lecteur ...";
const std::string BadDrive = "ERREUR : Mauvaise lettre de lecteur !!!";
const std::string PathLinePrefix = "R\x82pertoire courant : ";

// ---------------------------------------------------------------------------
// Drive C:

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string text)
{
    for (char& c : text) c = Upper(c);
    return text;
}

std::string Cut(const std::string& text)
{
    return text.size() > MaxString ? text.substr(0, MaxString) : text;
}

// The characters of a DOS short name.
bool NameChar(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string("!#$%&'()-@^_`{}~").find(c) != std::string::npos;
}

// A name given by the program, as DOS reads it: a base of at least one
// character and at most one dot; base cut to 8 and extension to 3. The case
// is kept (a new file takes the name as given).
bool ReadName(const std::string& given, std::string& name)
{
    size_t dot = given.find('.');
    std::string base = given.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : given.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string::npos) return false;
    if (!std::all_of(base.begin(), base.end(), NameChar) || !std::all_of(ext.begin(), ext.end(), NameChar))
        return false;
    name = base.substr(0, 8);
    if (!ext.empty()) name += "." + ext.substr(0, 3);
    return true;
}

ModelEntry* Child(ModelEntry& directory, const std::string& name)
{
    std::string wanted = Upper(name);
    for (ModelEntry& entry : directory.entries)
        if (entry.name == wanted) return &entry;
    return nullptr;
}

ModelEntry* Walk(ModelEntry& drive, const std::vector<std::string>& names)
{
    ModelEntry* at = &drive;
    for (const std::string& name : names) {
        at = Child(*at, name);
        if (at == nullptr || !at->directory) return nullptr;
    }
    return at;
}

std::string DirectoryText(const std::vector<std::string>& names)
{
    std::string text = "C:\\";
    for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? "\\" : "") + names[i];
    return text;
}

// A directory's path and a name in it: a drive's root already ends in its
// backslash.
std::string Join(const std::string& directory, const std::string& name)
{
    return Cut(directory.size() == 3 ? directory + name : directory + "\\" + name);
}

// Where a save under this full name writes: the directory (short names from
// the root) and the entry's name there, or false when the name leads nowhere
// the DOS layer can write.
bool ResolveSave(Model& model, const std::string& fullName, std::vector<std::string>& where,
                 std::string& name)
{
    std::string rest = fullName;
    if (rest.size() >= 2 && rest[1] == ':') {
        if (Upper(rest[0]) != 'C') return false;
        rest = rest.substr(2);
    }
    where = model.directory;
    if (!rest.empty() && rest[0] == '\\') {
        where.clear();
        rest = rest.substr(1);
    }
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = rest.find('\\', from);
        parts.push_back(rest.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            if (where.empty()) return false;
            where.pop_back();
            continue;
        }
        std::string read;
        if (!ReadName(parts[i], read)) return false;
        ModelEntry* directory = Walk(*model.drive, where);
        if (directory == nullptr || !directory->mayEnter) return false;  // cannot be listed
        ModelEntry* entry = Child(*directory, read);
        if (entry == nullptr || !entry->directory) return false;
        where.push_back(entry->name);
    }
    return ReadName(parts.back(), name);
}

// ---------------------------------------------------------------------------
// The mouse driver, the pointer and the keyboard

// What the driver's button state reads as on a screen that started with a
// button down: every button up, until all of them have been released once.
int Buttons(Model& model)
{
    if (model.ignoreHeld) {
        if (model.buttons != 0) return 0;
        model.ignoreHeld = false;
    }
    return model.buttons;
}

int DriverX(const Model& model)
{
    return std::clamp(model.hostX, 0, ScreenWidth - 1);
}

int DriverY(const Model& model)
{
    return std::clamp(model.hostY, 0, ScreenHeight - 1);
}

// A screen's loop starts: the pointer where the driver has it.
void EntryStep(Model& model)
{
    model.ignoreHeld = model.buttons != 0;
    model.pointerX = DriverX(model);
    model.pointerY = DriverY(model);
}

// Reads and clears the motion counters; the pointer follows a motion.
bool MotionStep(Model& model)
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

bool KeyToRead(const Model& model)
{
    return model.scanPending || model.keyCount > 0;
}

void Exit(Model& model, int code)
{
    model.at = ModelAt::Exited;
    model.exitCode = code;
}

// The end of the program ("Quitter", a closed window): the credit lines are
// written, unless a Ctrl+Break is waiting, which ends it at the first.
void Shutdown(Model& model)
{
    Exit(model, model.breakPending ? 255 : 0);
}

// One key read; false when none is there (the program waits for input), or
// when a Ctrl+Break ended the program.
bool ReadKey(Model& model, uint8_t& key)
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

void Apply(Model& model, const ModelInput& input)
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
    if (input.close) Shutdown(model);
    if (input.hasKey || input.breakKey || input.close) ++model.events;
}

// ---------------------------------------------------------------------------
// The font

void NewFont(Model& model)
{
    for (int c = 0; c < 256; ++c) {
        model.font[c] = ModelGlyph{};
        model.flags[c] = 0;
    }
    model.fontFileName = Join(DirectoryText(model.directory), "NOUVEAU.FNT");
}

// ---------------------------------------------------------------------------
// The screens

void EnterOverview(Model& model)
{
    model.at = ModelAt::Overview;
    ++model.draws;
    model.codeShown = -1;
    EntryStep(model);
}

// The glyph under the pointer, or -1: the pixel columns x = 25i and the
// horizontal lines belong to no glyph.
int GlyphUnderPointer(const Model& model)
{
    int x = model.pointerX, y = model.pointerY;
    if (x % GlyphPitch == 0 || (y - GlyphGridTop) % GlyphPitch == 0) return -1;
    if (y <= GlyphGridTop || y >= GlyphGridBottom) return -1;
    return (y - GlyphGridTop) / GlyphPitch * GlyphGridColumns + x / GlyphPitch;
}

int Edge(int unit)
{
    return static_cast<int>(std::lround(unit * ButtonUnit));
}

bool OnButton(const Model& model, int first)
{
    return Edge(first) < model.pointerX && model.pointerX < Edge(first + 1) &&
           ButtonRowTop < model.pointerY && model.pointerY < ButtonRowBottom;
}

void EditorClick(Model& model);
void EnterOpenDialog(Model& model);
void EnterSaveDialog(Model& model);

void EnterEditor(Model& model)
{
    model.at = ModelAt::Editor;
    ++model.draws;
    model.editing = model.currentChar;
    model.leaving = false;
    model.working = model.font[model.editing];
    EntryStep(model);
    // The editor's loop handles the buttons before its first poll.
    EditorClick(model);
}

void OverviewPass(Model& model)
{
    if (MotionStep(model)) {
        int code = GlyphUnderPointer(model);
        if (code < 0) {
            model.currentChar = NoGlyphCode;
            model.codeShown = -1;
        } else if (code != model.currentChar) {
            model.currentChar = static_cast<uint8_t>(code);
            model.codeShown = code;
        }
    }
    if (Buttons(model) != 1) return;
    ++model.events;
    int action = -1;
    for (int i = 0; i < 4; ++i)
        if (OnButton(model, OverviewButtonFirst[i])) action = i;
    int code = GlyphUnderPointer(model);
    if (code >= 0) {
        model.currentChar = static_cast<uint8_t>(code);
        action = 4;
    }
    switch (action) {
    case 0:
        NewFont(model);
        EnterOverview(model);
        break;
    case 1: EnterOpenDialog(model); break;
    case 2: EnterSaveDialog(model); break;
    case 3: Shutdown(model); break;
    case 4: EnterEditor(model); break;
    default: break;
    }
}

bool InEditorGrid(const Model& model, int& column, int& row)
{
    int dx = model.pointerX - EditorGridLeft, dy = model.pointerY - EditorGridTop;
    if (dx % EditorGridPitch == 0 || dy % EditorGridPitch == 0) return false;
    if (dx <= 0 || model.pointerX > EditorGridRight || dy <= 0 || model.pointerY >= EditorGridBottom)
        return false;
    column = dx / EditorGridPitch + 1;
    row = dy / EditorGridPitch + 1;
    return true;
}

void EditorClick(Model& model)
{
    int buttons = Buttons(model);
    if (buttons == 0) return;
    ++model.events;
    int column, row;
    if (InEditorGrid(model, column, row)) model.working.cells[column - 1][row - 1] = buttons == 1 ? 1 : 0;
    if (buttons != 1) return;
    int chosen = -1;
    for (int k = 0; k < 5; ++k)
        if (OnButton(model, EditorButtonFirst[k])) chosen = k;
    switch (chosen) {
    case 0:  // "Effacer"
        model.working = ModelGlyph{};
        ++model.draws;
        break;
    case 1: model.clipboard = model.working; break;  // "Copier"
    case 2:                                          // "Coller"
        model.working = model.clipboard;
        ++model.draws;
        break;
    case 3: model.leaving = true; break;  // "Annuler"
    case 4:                               // "O.K."
        model.font[model.editing] = model.working;
        model.flags[model.editing] = 1;
        model.leaving = true;
        break;
    default: break;
    }
}

// A pass handles the buttons, then the pointer's motion; the loop ends after
// the pass that hit "Annuler" or "O.K.".
void EditorPass(Model& model)
{
    MotionStep(model);
    if (model.leaving)
        EnterOverview(model);
    else
        EditorClick(model);
}

// The directory's sub-directories, then its font files, each in the order of
// their names, up to what the five columns hold.
void BuildListing(Model& model)
{
    model.listing.clear();
    const ModelEntry* directory = Walk(*model.drive, model.directory);
    std::vector<std::string> directories, files;
    if (!model.directory.empty()) directories = {".", ".."};
    std::vector<std::string> named, fonts;
    for (const ModelEntry& entry : directory->entries) {
        size_t dot = entry.name.find('.');
        bool font = dot != std::string::npos && entry.name.substr(dot + 1) == "FNT";
        if (entry.directory && entry.name[0] != '.')
            named.push_back(entry.name);
        else if (!entry.directory && font && entry.mayWrite && entry.name[0] != '.')
            fonts.push_back(entry.name);
    }
    std::sort(named.begin(), named.end());
    std::sort(fonts.begin(), fonts.end());
    directories.insert(directories.end(), named.begin(), named.end());
    size_t capacity = ListColumns * ListRowsPerColumn;
    for (const std::string& name : directories)
        if (model.listing.size() < capacity) model.listing.push_back({name, true});
    for (const std::string& name : fonts)
        if (model.listing.size() < capacity) model.listing.push_back({name, false});
}

void EnterOpenDialog(Model& model)
{
    model.at = ModelAt::OpenDialog;
    ++model.draws;
    BuildListing(model);
    EntryStep(model);
}

void ShowMessage(Model& model, const std::string& message, bool overSave)
{
    model.at = ModelAt::MessageKey;
    model.message = message;
    model.messageOverSave = overSave;
    model.messageSecondRead = false;
}

// The slot (from 1) under the pointer, or 0.
int SlotUnderPointer(const Model& model)
{
    int x = model.pointerX, y = model.pointerY;
    if (x % ListColumnPitch < ListLeft || y < ListTop) return 0;
    int row = (y - ListTop) / ListRowPitch;
    if (row >= ListRowsPerColumn || (y - ListTop) % ListRowPitch >= ListRowHitLines) return 0;
    return x / ListColumnPitch * ListRowsPerColumn + row + 1;
}

bool InDialogButton(const Model& model, int left, int right)
{
    return left <= model.pointerX && model.pointerX <= right && DialogButtonTop <= model.pointerY &&
           model.pointerY <= DialogButtonBottom;
}

void EnterDirectory(Model& model, const std::string& name)
{
    if (name == "..") {
        model.directory.pop_back();
    } else if (name != ".") {
        const ModelEntry* entry = Child(*Walk(*model.drive, model.directory), name);
        if (!entry->mayEnter) {
            ShowMessage(model, DirectoryRefused, false);
            return;
        }
        model.directory.push_back(entry->name);
    }
    EnterOpenDialog(model);
}

void LoadFont(Model& model, const std::string& name)
{
    const ModelEntry* file = Child(*Walk(*model.drive, model.directory), name);
    FontPixels pixels;
    switch (DecodeFontFile(file->bytes, pixels)) {
    case DecodeResult::Loaded: break;
    case DecodeResult::Unreadable: ShowMessage(model, UnreadableFile, false); return;
    case DecodeResult::UnknownWidth: ShowMessage(model, UnknownFormat, false); return;
    }
    NewFont(model);
    for (int c = 0; c < 256; ++c)
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 8; ++row)
                model.font[c].cells[column - 1][row - 1] = CellSet(pixels, c, column, row) ? 1 : 0;
    model.fontFileName = Join(DirectoryText(model.directory), name);
    EnterOverview(model);
}

void OpenDialogPass(Model& model)
{
    MotionStep(model);
    if (Buttons(model) != 1) return;
    ++model.events;
    int slot = SlotUnderPointer(model);
    if (slot != 0) {
        if (slot > static_cast<int>(model.listing.size())) return;
        const ModelListEntry entry = model.listing[slot - 1];
        if (entry.directory)
            EnterDirectory(model, entry.name);
        else
            LoadFont(model, entry.name);
        return;
    }
    if (InDialogButton(model, NewButtonLeft, NewButtonRight)) {
        NewFont(model);
        EnterOverview(model);
    } else if (InDialogButton(model, CancelButtonLeft, CancelButtonRight)) {
        EnterOverview(model);
    } else if (InDialogButton(model, DriveButtonLeft, DriveButtonRight)) {
        model.at = ModelAt::DriveLetter;
        model.message = DrivePrompt;
    }
}

void EnterSaveDialog(Model& model)
{
    model.at = ModelAt::SaveName;
    ++model.draws;
    size_t dot = model.fontFileName.find('.');
    model.saveName = dot == std::string::npos ? std::string() : model.fontFileName.substr(0, dot);
}

bool AcceptedInName(uint8_t key)
{
    return key == '-' || key == '.' || (key >= '0' && key <= '9') || key == ':' ||
           (key >= 'A' && key <= 'Z') || key == '\\' || (key >= 'a' && key <= 'z');
}

std::vector<std::string> HostPath(const Model& model, const std::vector<std::string>& names)
{
    std::vector<std::string> hostNames;
    const ModelEntry* at = model.drive;
    for (const std::string& name : names) {
        for (const ModelEntry& entry : at->entries)
            if (entry.name == name) at = &entry;
        hostNames.push_back(at->hostName);
    }
    return hostNames;
}

void Save(Model& model)
{
    std::vector<std::string> where;
    std::string name;
    ModelEntry* directory = nullptr;
    ModelEntry* target = nullptr;
    bool possible = ResolveSave(model, Cut(model.saveName + ".fnt"), where, name);
    if (possible) {
        directory = Walk(*model.drive, where);
        possible = directory != nullptr && directory->mayEnter;
    }
    if (possible) {
        target = Child(*directory, name);
        // A directory or a read-only file is never replaced; a new file needs
        // a directory that may be written, an old one is written in place
        // where a new one cannot be made beside it.
        if (target != nullptr)
            possible = !target->directory && target->mayWrite && target->name[0] != '.';
        else
            possible = directory->mayWrite;
    }
    if (!possible) {
        ShowMessage(model, SaveImpossible, true);
        return;
    }
    if (target == nullptr) {
        directory->entries.push_back({Upper(name), name, false, true, false, {}, {}, false, true, {}});
        target = &directory->entries.back();
    }
    // The first save of a run keeps the bytes it replaces, to be put back.
    if (!target->saved) target->original.swap(target->bytes);
    target->bytes = ModelEncodeFont(model.font);
    target->saved = true;
    ++model.saves;
    where.push_back(target->name);
    model.lastSavePath = HostPath(model, where);
    for (uint8_t& flag : model.flags) flag = 0;
    EnterOverview(model);
}

// The keyboard's screens, until the program waits for input again.
void RunKeys(Model& model)
{
    for (;;) {
        uint8_t key = 0;
        switch (model.at) {
        case ModelAt::SaveName:
            if (!ReadKey(model, key)) return;
            if (AcceptedInName(key)) {
                if (model.saveName.size() < MaxString) model.saveName += Upper(static_cast<char>(key));
            } else if (key == 8) {
                if (!model.saveName.empty()) model.saveName.pop_back();
            } else if (key == 13) {
                Save(model);
            }
            break;
        case ModelAt::DriveLetter: {
            if (!ReadKey(model, key)) return;
            char letter = Upper(static_cast<char>(key));
            if (letter < 'A' || letter > 'Z') break;
            if (letter == 'C') {
                EnterOpenDialog(model);
            } else {
                model.at = ModelAt::BadDrive;
                model.message = BadDrive;
            }
            break;
        }
        case ModelAt::BadDrive:
            // The key is left waiting for whoever reads next.
            if (!KeyToRead(model)) return;
            EnterOpenDialog(model);
            break;
        case ModelAt::MessageKey:
            if (!ReadKey(model, key)) return;
            if (key == 0 && !model.messageSecondRead) {
                model.messageSecondRead = true;
                break;
            }
            if (model.messageOverSave)
                EnterOverview(model);
            else
                EnterOpenDialog(model);
            break;
        default: return;
        }
    }
}

// ---------------------------------------------------------------------------
// The screen, pixel by pixel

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

// ---------------------------------------------------------------------------

void ModelReset(Model& model, ModelEntry& drive)
{
    model = Model{};
    model.drive = &drive;
    model.at = ModelAt::Overview;
}

void ModelStart(Model& model)
{
    NewFont(model);
    EnterOverview(model);
}

void ModelStep(Model& model, const ModelInput& input)
{
    if (model.at == ModelAt::Exited) return;
    Apply(model, input);
    switch (model.at) {
    case ModelAt::Overview: OverviewPass(model); break;
    case ModelAt::Editor: EditorPass(model); break;
    case ModelAt::OpenDialog: OpenDialogPass(model); break;
    default: break;
    }
    RunKeys(model);
}

bool ModelPollsMouse(const Model& model)
{
    return model.at == ModelAt::Overview || model.at == ModelAt::Editor || model.at == ModelAt::OpenDialog;
}

std::string ModelDirectoryText(const Model& model)
{
    return DirectoryText(model.directory);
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
