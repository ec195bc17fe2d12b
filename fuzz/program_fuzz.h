// fuzz/program_fuzz.h - what the parts of the whole-program fuzzer share:
// the sandbox that is drive C: (program_sandbox.cpp), the file calls the
// program runs on (program_files.cpp), the script of input states
// (program_script.cpp), the checks made at every poll and at the end
// (program_checks.cpp), one run (program_fuzz.cpp) and the seed corpus
// (program_seeds.cpp).
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "glyphmill/font/font.h"
#include "glyphmill/readers/font_file.h"
#include "program_model.h"

// --- The sandbox (program_sandbox.cpp) ---

// One entry of the sandbox as it must be at the start of every run.
struct SandboxEntry {
    bool directory;
    mode_t mode;
    std::string bytes;  // files only
    struct stat info;   // as last seen unchanged
};

struct SandboxState {
    std::string outer;                            // holds the drive and the working directory, nothing else
    std::string drive;                            // the host directory that is C:\ (no trailing slash)
    std::string work;                             // the process's working directory during runs
    std::map<std::string, SandboxEntry> entries;  // by path relative to the drive, "/A/B"
    std::map<std::string, struct stat> workEntries;
    std::vector<FontPixels> fonts;  // every font file of the sandbox, decoded
    ModelEntry modelDrive;          // the same drive as the reference model sees it
    std::vector<std::pair<std::string, mode_t>> directoryModes;  // set once every file is in
};
extern SandboxState Sandbox;

// A finding: libFuzzer saves the input when the process aborts. The sandbox
// goes first (the abort skips the exit handlers).
[[noreturn]] void Broken(const std::string& what);
bool ReadHostFile(const std::string& path, std::string& bytes);
// The font in memory as the tools' own font files hold pixels.
FontPixels PixelsOfFontTable();
// Makes the sandbox (see program_fuzz.cpp) and enters its working directory.
void BuildSandbox();
void RemoveSandbox();
// Checks the drive against its first state and puts back what changed: a
// file may only have been replaced or made by a complete save of this run.
// The whole drive, or only the directories in which the run may have changed
// a file.
void CheckAndRestoreSandbox(const std::vector<std::string>* only = nullptr);

// --- The file calls (program_files.cpp) ---

// What the file calls see while the program runs.
struct ConfinementState {
    std::map<std::string, std::string> saved;     // drive-relative path -> bytes a save put there
    size_t savesSeen;                             // reported saves already checked
    int savesSinceLook;                           // saves completed since the last look at the font
    int fontOpens;                                // existing files opened since then
    bool changedFiles;                            // a call that may change a file was made
    std::vector<std::string> changedDirectories;  // where (drive-relative)
};
extern ConfinementState Confinement;

bool InsideDrive(const std::string& path);
std::string DriveRelative(const std::string& hostPath);
// The DOS layer from now on reaches the host only through the confined file
// calls, over the drive, which becomes the root of C:.
void ConfineToSandbox();
// A run's files looked at afresh; at its end, any call the confinement
// refused is a finding.
void StartConfined();
void EndConfined();

// --- The script (program_script.cpp) ---

// The buttons that clicks aim at: the main ones, the editor's, the open
// dialog's.
constexpr int ButtonCount = 12;
// Backspaces typed before a name (the operand's high nibble picks).
constexpr int Backspaces[16] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 20, 40};

// Operations, by the first byte modulo 32 (their share of that range sets how
// often each comes).
enum Operation : uint8_t {
    OpGlyph = 0,     // 0..5: click a glyph of the overview (next byte: its code)
    OpButton = 6,    // 6..9: click a button (next byte modulo 12)
    OpCell = 10,     // 10..13: press and release on an editor cell (cell, button)
    OpSlot = 14,     // 14..16: click an entry of the listing (next byte modulo 30)
    OpSweep = 17,    // hold a button across several cells
    OpMove = 18,     // 18..19: move anywhere, on or off the screen (x, y)
    OpButtons = 20,  // set the held buttons (next byte & 7) where the pointer is
    OpKey = 21,      // 21..25: press a key
    OpName = 26,     // 26..27: Backspaces, a name and Enter
    OpIdle = 28,     // some passes with nothing new
    OpBreak = 29,    // Ctrl+Break when the next byte is below 64, else one idle pass
    OpClose = 30,    // close the window when the next byte is below 32; the script ends there
    OpNear = 31,     // move to a click target moved by a few pixels (target, offset)
};

struct Script {
    const uint8_t* data;
    size_t size;
    size_t at;
    int x, y, buttons;
    bool hasBreak;
    bool hasClose;
};

// The input states queued for the backend, in order, for the model to step
// on; and where each operation of the input starts among them.
struct QueuedInputs {
    std::vector<ModelInput> states;
    ModelInput last;
    std::vector<std::pair<size_t, size_t>> operations;  // offset in the input, first state
};
extern QueuedInputs Queued;

// Decodes the whole input into the backend's script.
void QueueScript(Script& script);

// --- The checks (program_checks.cpp) ---

// The reference model's run beside the program's.
struct ModelRunState {
    Model model;
    size_t observed;  // polls that took (or looked for) the next input
    int motionPolls, keyPolls;
    ModelChecked checked;
    unsigned listingChecked;
    unsigned eventsChecked;
    int savesChecked;
};
extern ModelRunState ModelRun;

// The font in memory at the last look.
struct FontSeen {
    Glyph table[256];
    uint8_t flags[256];
};
extern FontSeen LastSeen;

// GLYPHMILL_FUZZ_TRACE=1 in the environment: each run says what happened to
// the font and how it ended, for reading a finding.
extern bool Tracing;
// GLYPHMILL_FUZZ_NO_MODEL=1 in the environment leaves the model out, so that
// the benchmark can tell what it costs.
extern bool ModelOff;
// The script being run, for the trace of a difference.
extern const Script* CurrentScript;

void Trace(const std::string& what);
// The saves the DOS layer reported complete since the last look: each file
// must be whole and hold the font in memory.
void CheckReportedSaves();
// Every change of the font since the last look must be one action's.
void LookAtFont();
// What the program did with the last input it took before it ended.
void CompareEnd(int code);
// At every poll that takes the next input.
void ObservePoll();

// --- The seeds (program_seeds.cpp) ---

void WriteSeeds(const std::string& dir);
