// fuzz/program_model.h - a reference model of the whole program, written
// from the rules of its screens, for the whole-program fuzzer.
//
// The model holds what the user can see and what the program keeps: the font
// with its modified flags and file name, the clipboard, the screen that is up
// and the glyph being edited, the typed name, the open dialog's directory and
// listing, the prompts and messages, the keyboard buffer, the mouse driver
// and pointer, and drive C: as bytes. It steps on the input states that the
// test backend applies, one at each poll of the program, and stops where the
// program would poll again. It sees nothing of the program but the layout
// constants the screens are drawn with; the checker compares the two and
// reads the framebuffer through the graphics stand-in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One input state, as the test backend applies it: the pointer where the
// host puts it (any coordinates), the buttons, at most one key (character
// and scan code), Ctrl+Break, a closed window.
struct ModelInput {
    int x, y, buttons;
    bool hasKey;
    uint8_t character, scan;
    bool breakKey, close;
};

// A file or directory of drive C:.
struct ModelEntry {
    std::string name;      // as the DOS layer shows it: a short name
    std::string hostName;  // as the host file system stores it
    bool directory;
    bool mayWrite;  // a file: it may be written (else it is read-only); a directory: files may be made in it
    bool mayEnter;  // a directory: it may be listed and entered
    std::string bytes;
    std::string original;  // during a run that saved the file, the bytes before
    bool saved;            // a file that a save of this run wrote
    bool added;            // made by a save of this run
    std::vector<ModelEntry> entries;
};

struct ModelGlyph {
    uint8_t cells[8][8];  // [column - 1][row - 1]
};

// Where the program is, waiting for its next input.
enum class ModelAt : uint8_t {
    Overview,     // a pass of the main screen's loop
    Editor,       // a pass of the editor's loop
    OpenDialog,   // a pass of the open dialog's loop
    SaveName,     // the save dialog, reading a key of the name
    DriveLetter,  // the drive prompt over the open dialog, reading a key
    BadDrive,     // the bad-drive message, until a key is waiting
    MessageKey,   // an error message, reading the key that dismisses it
    Exited,
};

struct ModelListEntry {
    std::string name;
    bool directory;
};

struct Model {
    // The font.
    ModelGlyph font[256];
    uint8_t flags[256];
    std::string fontFileName;
    ModelGlyph clipboard;
    uint8_t currentChar;
    int codeShown;  // the code written in the code box, -1 when it is empty

    // The screens.
    ModelAt at;
    // A screen that the pass (or key) just handled has left for: it is drawn
    // and entered once that pass is over, as the program's caller draws the
    // next screen when a run returns.
    bool entering;
    ModelAt next;
    unsigned draws;   // whole screens drawn so far
    unsigned events;  // clicks, keys and other inputs that did more than move the pointer
    ModelGlyph working;
    uint8_t editing;
    bool leaving;  // the editor's last pass has hit "Annuler" or "O.K."; its motion step is still to come
    std::string saveName;
    std::string message;                 // the text of the message box that is up
    bool messageOverSave;                // the message stands over the save screen, not the open dialog
    bool messageSecondRead;              // its key was a 0: the scan code is read too
    std::vector<std::string> directory;  // the current directory, short names from the root
    std::vector<ModelListEntry> listing;

    // The mouse driver and the pointer.
    int hostX, hostY, motionX, motionY, buttons;
    bool ignoreHeld;  // the screen started with a button down: every button reads up until all were up
    int pointerX, pointerY;

    // The keyboard buffer.
    uint8_t keys[16][2];
    int keyFirst, keyCount;
    bool scanPending;
    uint8_t pendingScan;
    bool breakPending;

    // Drive C:, and what the run did to it.
    ModelEntry* drive;                      // changed by saves: ModelRestoreDrive puts it back
    int saves;                              // saves completed
    std::vector<std::string> lastSavePath;  // host names from the root of the last file saved
    int exitCode;                           // once Exited: 0 with the credit lines written, or 255
};

// A fresh process on this drive, before start-up.
void ModelReset(Model& model, ModelEntry& drive);
// The drive as it was before the saves of a run.
void ModelRestoreDrive(ModelEntry& drive);
// Start-up, up to the main screen's first poll.
void ModelStart(Model& model);
// The program's work from an input state to its next poll (or its end).
void ModelStep(Model& model, const ModelInput& input);

// Whether the program polls for mouse motion (a screen's pass) rather than
// for a key at this point.
bool ModelPollsMouse(const Model& model);
// The current directory as the DOS layer writes it: "C:\" and the path.
std::string ModelDirectoryText(const Model& model);
// The file's bytes as the model's own writer encodes a font (the 8/2048 layout).
std::string ModelEncodeFont(const ModelGlyph font[256]);

// Compares the framebuffer with what the model says is on the screen; on the
// first pixel that differs, says where and what, and returns false. What is
// drawn once a screen (the main screen's glyphs, the path line) is compared
// once a screen: the glyphs that changed since they were last compared and an
// eighth of the others. The rest is compared when it changes.
struct ModelDifference {
    std::string field, model, program;
};
struct ModelChecked {
    unsigned draw;  // the draw last compared
    // The glyphs as last compared on the main screen, in this run or an
    // earlier one (every draw paints them all afresh), and which eighth of
    // the unchanged ones is compared next.
    ModelGlyph font[256];
    uint8_t flags[256];
    bool glyphsShown;
    unsigned rotation;
    ModelAt at;
    int code;
    std::string text;  // the typed name or the message
};
bool ModelCheckScreen(const Model& model, ModelChecked& checked, ModelDifference& difference);
