// fuzz/program_checks.cpp - what the whole-program fuzzer checks while the
// program runs: the font in memory between two inputs changes only as one
// action explains, every save the DOS layer reports holds the font in
// memory, and at every poll the program agrees with the reference model
// (program_model.cpp) stepped on the same inputs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/editor/editor.h"
#include "glyphmill/font/font.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/ui/pointer.h"
#include "program_fuzz.h"
#include "program_model.h"

// ObservePoll runs at each poll of the headless backend and brings the two kinds of check
// together. CompareWithModel gives the model the input state taken after the previous poll, then
// compares it with the program's globals, the listing, the saves and the screen. LookAtFont needs
// no model: it holds the font table against the copy in LastSeen and asks which action accounts
// for the change, using the save and open counts in Confinement. RunProgram resets ModelRun,
// LastSeen and Confinement before a run and calls CompareEnd after it for the input still
// outstanding. The first failed check ends in Broken, which does not return.
ModelRunState ModelRun;
// The font table and flags as LookAtFont last accepted them. RunProgram clears it before each run,
// so nothing of an earlier run counts as a change.
FontSeen LastSeen;
bool Tracing = false;
// When set, ObservePoll does no more than LookAtFont and RunProgram skips CompareEnd; the checks
// of the font and of the reported saves still run.
bool ModelOff = false;
// Points at the script that LLVMFuzzerTestOneInput keeps on its stack, so RunProgram sets it back
// to null before it returns. While it is null, ModelDiffers leaves the list of actions empty.
const Script* CurrentScript = nullptr;

namespace {

// Whether two blocks hold the same bytes, without the sanitizer's checks and
// the fuzzing engine's hook on memcmp (which reads both blocks again to learn
// from them): the font is compared at every poll.
__attribute__((no_sanitize("address", "undefined"))) bool SameMemory(const void* a, const void* b,
                                                                     size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(a);
    const uint8_t* q = static_cast<const uint8_t*>(b);
    size_t i = 0;
    // Whole blocks of 64 bytes, tested with i + 64 so that no block reads past the end. Of 100
    // bytes, one block is compared here and the other 36 one by one below.
    for (; i + 64 <= size; i += 64) {
        uint64_t x[8], y[8], differ = 0;
        // Copied into local words because the blocks may have any alignment, and reading them
        // through a uint64_t pointer would break the aliasing rules.
        std::memcpy(x, p + i, sizeof x);
        std::memcpy(y, q + i, sizeof y);
        // The differences of all eight words are gathered with OR, so a block costs one branch
        // instead of eight.
        for (int w = 0; w < 8; ++w) differ |= x[w] ^ y[w];
        if (differ != 0) return false;
    }
    for (; i < size; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// Clear flags are how LookAtFont tells a save, a new font or a load from a glyph stored by the
// editor.
bool AllClear(const uint8_t* flags)
{
    for (int c = 0; c < 256; ++c)
        if (flags[c] != 0) return false;
    return true;
}

// Looks first at the sandbox's own fonts, then at the files saved in this run. CheckReportedSaves
// must have run before it, or a font saved and loaded again would not be known.
bool IsKnownFont(const FontPixels& pixels)
{
    for (const FontPixels& font : Sandbox.fonts)
        if (std::memcmp(&font, &pixels, sizeof pixels) == 0) return true;
    for (const auto& [path, bytes] : Confinement.saved) {
        FontPixels saved;
        // A file that does not decode is passed over, and its pixels are not looked at.
        if (DecodeFontFile(bytes, saved) == DecodeResult::Loaded &&
            std::memcmp(&saved, &pixels, sizeof pixels) == 0)
            return true;
    }
    return false;
}

// CompareFont compares and reports glyphs as raw bytes across the two types, using the size of the
// program's table for both. With different sizes it would read the wrong glyphs or past the end.
static_assert(sizeof(ModelGlyph) == sizeof(Glyph), "the model keeps glyphs as the font table does");

// The first index of the cells is the column, but the text runs row by row, with a slash between
// rows. A lone pixel in cells[2][0] gives "..#....." as the first of the eight groups.
std::string Cells(const uint8_t cells[8][8])
{
    std::string text;
    for (int row = 0; row < 8; ++row) {
        text += row == 0 ? "" : "/";
        for (int column = 0; column < 8; ++column) text += cells[column][row] != 0 ? '#' : '.';
    }
    return text;
}

std::string Printable(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // Without the cast, a char that is signed would turn byte 0x82 into a negative int,
        // printed as FFFFFF82 instead of 82.
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127) {
            out += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", u);
            out += code;
        }
    }
    return out + "\"";
}

const char* PlaceName(ModelAt at)
{
    switch (at) {
    case ModelAt::Overview: return "the main screen";
    case ModelAt::Editor: return "the editor";
    case ModelAt::OpenDialog: return "the open dialog";
    case ModelAt::SaveName: return "the save dialog";
    case ModelAt::DriveLetter: return "the drive prompt";
    case ModelAt::BadDrive: return "the bad-drive message";
    case ModelAt::MessageKey: return "an error message";
    case ModelAt::Exited: return "the end of the program";
    }
    // Reached for a value outside the enumeration. The switch has no default, so a compiler can
    // warn when a new place is added without a name.
    return "?";
}

// The input's operations with the states each queued, up to the one the
// program is taking.
std::string ActionTrace(const Script& script, size_t uptoState)
{
    std::string trace;
    for (size_t i = 0; i < Queued.operations.size(); ++i) {
        // Each operation is held as the offset of its first byte in the script and the index of
        // its first queued state. Both ranges end where the next operation's begin, or at the end
        // of the script and of the states for the last one.
        auto [offset, first] = Queued.operations[i];
        // With operations starting at states 0, 3 and 7 and uptoState 4, the first two are
        // printed, the second with all its states 3 to 6 and the arrow at 4; the third starts at 7
        // and ends the loop.
        if (first > uptoState) break;
        size_t end =
            i + 1 < Queued.operations.size() ? Queued.operations[i + 1].second : Queued.states.size();
        size_t bytesEnd = i + 1 < Queued.operations.size() ? Queued.operations[i + 1].first : script.size;
        char line[160];
        std::snprintf(line, sizeof line, "  op %zu (byte %zu:", i, offset);
        trace += line;
        // At most 12 bytes of an operation are shown, to keep its line short.
        for (size_t b = offset; b < bytesEnd && b < offset + 12; ++b) {
            std::snprintf(line, sizeof line, " %d", script.data[b]);
            trace += line;
        }
        trace += ")";
        for (size_t k = first; k < end; ++k) {
            const ModelInput& in = Queued.states[k];
            std::snprintf(line, sizeof line, " #%zu[%d,%d b%d", k, in.x, in.y, in.buttons);
            trace += line;
            if (in.hasKey) {
                std::snprintf(line, sizeof line, " key %d/%d", in.character, in.scan);
                trace += line;
            }
            if (in.breakKey) trace += " break";
            if (in.close) trace += " close";
            trace += k == uptoState ? "]<-" : "]";
        }
        trace += "\n";
    }
    return trace;
}

[[noreturn]] void ModelDiffers(const std::string& field, const std::string& modelValue,
                               const std::string& programValue)
{
    // The count is unsigned, so before the first poll it is held at 0 instead of wrapping round.
    size_t input = ModelRun.observed == 0 ? 0 : ModelRun.observed - 1;
    std::string what = "the program differs from the reference model after input #" + std::to_string(input) +
                       " (model in " + PlaceName(ModelRun.model.at) + ")\n  " + field + ": model " +
                       modelValue + ", program " + programValue + "\nactions:\n" +
                       (CurrentScript != nullptr ? ActionTrace(*CurrentScript, input) : std::string());
    Broken(what);
}

void CompareFont()
{
    const Model& model = ModelRun.model;
    // The whole table is compared at once, as it nearly always agrees; the loop runs after a
    // mismatch, to name the first glyph that differs and draw both versions.
    if (!SameMemory(model.font, FontTable, sizeof FontTable)) {
        for (int c = 0; c < 256; ++c)
            if (std::memcmp(&model.font[c], &FontTable[c], sizeof(Glyph)) != 0)
                ModelDiffers("glyph " + std::to_string(c), Cells(model.font[c].cells),
                             Cells(FontTable[c].cells));
    }
    if (!SameMemory(model.flags, ModifiedFlags, sizeof ModifiedFlags)) {
        for (int c = 0; c < 256; ++c)
            if (model.flags[c] != ModifiedFlags[c])
                ModelDiffers("modified flag of glyph " + std::to_string(c), std::to_string(model.flags[c]),
                             std::to_string(ModifiedFlags[c]));
    }
    if (std::memcmp(&model.clipboard, &Clipboard, sizeof(Glyph)) != 0)
        ModelDiffers("the clipboard", Cells(model.clipboard.cells), Cells(Clipboard.cells));
    if (model.fontFileName != FontFileName)
        ModelDiffers("the font's file name", Printable(model.fontFileName), Printable(FontFileName));
}

void CompareListing()
{
    const Model& model = ModelRun.model;
    // The counts must agree first: the loop below indexes FileList by the model's length, and this
    // keeps it within the entries the program listed.
    if (FileCount != model.listing.size())
        ModelDiffers("the number of entries listed", std::to_string(model.listing.size()),
                     std::to_string(FileCount));
    for (size_t n = 0; n < model.listing.size(); ++n) {
        const FileEntry& entry = FileList[n];
        if (entry.Name != model.listing[n].name || (entry.IsDirectory != 0) != model.listing[n].directory)
            ModelDiffers(
                "entry " + std::to_string(n + 1) + " of the listing",
                Printable(model.listing[n].name) + (model.listing[n].directory ? " (directory)" : ""),
                Printable(entry.Name) + (entry.IsDirectory != 0 ? " (directory)" : ""));
    }
}

// The saves the model made since the last look: the DOS layer must have
// reported as many, and the last file must hold the model's bytes.
void CompareSaves()
{
    const Model& model = ModelRun.model;
    // The backend's list grows through the run, so its length is compared with the model's running
    // total, not with the saves since the last poll.
    int reported = static_cast<int>(HeadlessSavedFiles().size());
    if (reported != model.saves)
        ModelDiffers("saves completed", std::to_string(model.saves), std::to_string(reported));
    // With no new save there is no file to read again. Where several saves came since the last
    // look, the last one is read here; CompareEnd goes through all the saved paths.
    if (ModelRun.savesChecked == model.saves) return;
    ModelRun.savesChecked = model.saves;
    std::string path;
    for (const std::string& name : model.lastSavePath) path += "/" + name;
    std::string bytes;
    if (!ReadHostFile(Sandbox.drive + path, bytes))
        ModelDiffers("the file saved as " + path, "there", "missing");
    std::vector<std::string> names;
    // Follows the same host names down the model's own tree of entries, from the drive's root to
    // the file, to reach the bytes the model wrote.
    const ModelEntry* at = model.drive;
    for (const std::string& hostName : model.lastSavePath)
        for (const ModelEntry& entry : at->entries)
            if (entry.hostName == hostName) {
                at = &entry;
                break;
            }
    if (bytes != at->bytes) {
        // Stops at the end of the shorter one, so a file that is cut off but otherwise right
        // differs at the byte just past its end.
        size_t first = 0;
        while (first < bytes.size() && first < at->bytes.size() && bytes[first] == at->bytes[first]) ++first;
        ModelDiffers(
            "the file saved as " + path, std::to_string(at->bytes.size()) + " bytes",
            std::to_string(bytes.size()) + " bytes, the first difference at byte " + std::to_string(first));
    }
}

// At every poll: the model takes the input before it, then both must agree.
void CompareWithModel()
{
    ModelRunState& run = ModelRun;
    Model& model = run.model;
    // Poll 0 comes before any input, so the model is just started. Poll k follows input k - 1: at
    // the third poll k is 2 and the model steps on state 1.
    size_t k = run.observed++;
    if (k == 0)
        ModelStart(model);
    else
        ModelStep(model, Queued.states[k - 1]);
    int motion = HeadlessPolls(BackendPollKind::MotionRead), keys = HeadlessPolls(BackendPollKind::KeyWait);
    // The backend's counts are totals, so a rise since the previous poll shows that this one reads
    // the mouse; otherwise the program is taken to wait for a key.
    bool mousePoll = motion > run.motionPolls;
    run.motionPolls = motion;
    run.keyPolls = keys;
    // A poll means the program still runs, so a model that has exited already disagrees. This
    // comes before the other comparisons, which suppose a screen that is waiting.
    if (model.at == ModelAt::Exited)
        ModelDiffers("the program's state", "ended with exit code " + std::to_string(model.exitCode),
                     "still running");
    if (ModelPollsMouse(model) != mousePoll)
        ModelDiffers("what the program waits for", ModelPollsMouse(model) ? "the mouse" : "a key",
                     mousePoll ? "the mouse" : "a key");
    // The font, after every input that did more than move the pointer.
    if (k == 0 || model.events != run.eventsChecked) {
        // LookAtFont goes first, so a change that no action explains is reported as such, before
        // the glyphs are compared with the model's.
        LookAtFont();
        CompareFont();
    }
    run.eventsChecked = model.events;
    if (CurrentChar != model.currentChar)
        ModelDiffers("CurrentChar", std::to_string(model.currentChar), std::to_string(CurrentChar));
    // The pointer is compared at polls that read the mouse; at a key wait it is left out.
    if (mousePoll && (PointerX != model.pointerX || PointerY != model.pointerY))
        ModelDiffers("the pointer", std::to_string(model.pointerX) + "," + std::to_string(model.pointerY),
                     std::to_string(PointerX) + "," + std::to_string(PointerY));
    std::string directory;
    DosGetCurrentDirectory(0, directory);
    if (directory != ModelDirectoryText(model))
        ModelDiffers("the current directory", Printable(ModelDirectoryText(model)), Printable(directory));
    // A listing is compared once per drawing: the model's count of draws tells whether a new one
    // came since the last poll.
    if (run.listingChecked != model.draws) CompareListing();
    run.listingChecked = model.draws;
    CompareSaves();
    ModelDifference difference;
    if (!ModelCheckScreen(model, run.checked, difference))
        ModelDiffers(difference.field, difference.model, difference.program);
}

}  // namespace

void Trace(const std::string& what)
{
    if (Tracing) std::fprintf(stderr, "program_fuzz: %s\n", what.c_str());
}

// The saves the DOS layer reported complete since the last look: each file
// must be whole and hold the font in memory (nothing has changed it since:
// no input came in between).
void CheckReportedSaves()
{
    const std::vector<HeadlessSavedFile>& reported = HeadlessSavedFiles();
    // Goes on from the first save not yet looked at, so each is checked once, while the font it
    // was written from is still in memory. StartConfined sets the index back to 0 for a new run.
    for (; Confinement.savesSeen < reported.size(); ++Confinement.savesSeen) {
        const HeadlessSavedFile& file = reported[Confinement.savesSeen];
        // Must come before DriveRelative, which cuts off as many characters as the drive's path
        // has without looking at them.
        if (!InsideDrive(file.hostPath)) Broken("a save was reported outside the drive: " + file.hostPath);
        // 12 characters are the longest DOS name: eight, a dot and three.
        if (file.dosName.empty() || file.dosName.size() > 12)
            Broken("a save was reported under the name \"" + file.dosName + "\"");
        std::string bytes;
        if (!ReadHostFile(file.hostPath, bytes)) Broken("a reported save left no file: " + file.hostPath);
        if (bytes != EncodeFontFile(FontLayout::Wide8, PixelsOfFontTable()))
            Broken("a save left " + std::to_string(bytes.size()) +
                   " bytes that are not the font in memory: " + DriveRelative(file.hostPath));
        // Kept by path, so a second save to the same file replaces the first and the later checks
        // expect the newest bytes.
        Confinement.saved[DriveRelative(file.hostPath)] = bytes;
        ++Confinement.savesSinceLook;
    }
}

// Every change of the font since the last look must be one action's.
void LookAtFont()
{
    // Must come first: it counts the new saves and records their bytes, and both are used below to
    // explain a change.
    CheckReportedSaves();
    bool sameTable = SameMemory(LastSeen.table, FontTable, sizeof FontTable);
    bool sameFlags = SameMemory(LastSeen.flags, ModifiedFlags, sizeof ModifiedFlags);
    if (sameTable && sameFlags) {
        // The counts are dropped even when nothing changed, so that saving an unmodified font, or
        // opening a file that was not loaded, cannot excuse a change at a later look.
        Confinement.savesSinceLook = 0;
        Confinement.fontOpens = 0;
        return;
    }
    for (int c = 0; c < 256; ++c) {
        // Values are checked when something changed; a table equal to the last accepted one has
        // been through this already.
        if (ModifiedFlags[c] > 1) Broken("a modified flag holds " + std::to_string(ModifiedFlags[c]));
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                if (FontTable[c].cells[i][j] > 1)
                    Broken("a cell of glyph " + std::to_string(c) + " is not 0 or 1");
    }
    bool explained = false;
    if (AllClear(ModifiedFlags)) {
        bool empty = true;
        static const Glyph clear{};
        // Stops at the first glyph with a pixel set.
        for (int c = 0; c < 256 && empty; ++c) empty = std::memcmp(&FontTable[c], &clear, sizeof(Glyph)) == 0;
        // A save keeps the glyphs; a new font is empty; a load is a font of a file.
        explained = (sameTable && Confinement.savesSinceLook > 0) || empty ||
                    (Confinement.fontOpens > 0 && IsKnownFont(PixelsOfFontTable()));
        Trace(sameTable ? "saved" : empty ? "new font" : "loaded " + FontFileName);
    } else {
        // O.K. in the editor stores one glyph and sets its flag, changed or not.
        int changed = -1, count = 0;
        for (int c = 0; c < 256; ++c) {
            // A glyph counts once if its cells, its flag or both differ. Storing an unchanged
            // glyph for the first time shows in its flag alone; storing it again changes nothing
            // and has returned above.
            bool glyphDiffers = std::memcmp(&LastSeen.table[c], &FontTable[c], sizeof(Glyph)) != 0;
            bool flagDiffers = LastSeen.flags[c] != ModifiedFlags[c];
            if (glyphDiffers || flagDiffers) {
                changed = c;
                ++count;
            }
        }
        // The count is tested first, so the flag is not read at index -1. Two glyphs changed
        // between two looks are refused, as is one whose flag is not set.
        explained = count == 1 && ModifiedFlags[changed] == 1;
        Trace("glyph " + std::to_string(changed) + " stored from the editor");
    }
    if (!explained) Broken("the font in memory changed in a way no single action explains");
    // The accepted state becomes the base for the next look, and the counts start again from zero
    // with it.
    std::memcpy(LastSeen.table, FontTable, sizeof FontTable);
    std::memcpy(LastSeen.flags, ModifiedFlags, sizeof ModifiedFlags);
    Confinement.savesSinceLook = 0;
    Confinement.fontOpens = 0;
}

// What the program did with the last input it took before it ended.
void CompareEnd(int code)
{
    ModelRunState& run = ModelRun;
    if (code == -1) return;  // the last poll found no input: compared there
    // The program ended without another poll, so its last input has not been stepped yet: after
    // five polls the model has taken states 0 to 3, and state 4 is left.
    ModelStep(run.model, Queued.states[run.observed - 1]);
    // A model that has not exited stands as -1, which cannot equal the code here, since -1 has
    // returned above.
    int expected = run.model.at == ModelAt::Exited ? run.model.exitCode : -1;
    if (expected != code)
        ModelDiffers("the end", expected == -1 ? "still running" : "exit code " + std::to_string(expected),
                     "exit code " + std::to_string(code));
    // Every file the model saved holds its bytes, and the DOS layer saved no other.
    for (const auto& [path, bytes] : Confinement.saved) {
        std::vector<std::string> hostNames;
        // Starts at 1 to skip the leading slash. "/SUB/A.FNT" gives "SUB" from 1 to 4, then
        // "A.FNT" from 5 to its length, 10; from is then 11 and the loop ends.
        for (size_t from = 1; from <= path.size();) {
            size_t at = path.find('/', from);
            if (at == std::string::npos) at = path.size();
            hostNames.push_back(path.substr(from, at - from));
            from = at + 1;
        }
        const ModelEntry* at = run.model.drive;
        for (const std::string& name : hostNames) {
            // Set to null for each name, so a missing directory or file ends the walk and is
            // reported as not saved.
            const ModelEntry* next = nullptr;
            for (const ModelEntry& entry : at->entries)
                if (entry.hostName == name) next = &entry;
            at = next;
            if (at == nullptr) break;
        }
        // Being on the model's drive is not enough: the entry must be marked as saved, so a file
        // the sandbox began with does not pass for a save.
        if (at == nullptr || !at->saved || at->bytes != bytes)
            ModelDiffers("the saved file " + path, at == nullptr ? "not saved" : "its own bytes",
                         "these bytes");
    }
}

void ObservePoll()
{
    if (ModelOff) {
        LookAtFont();
        return;
    }
    CompareWithModel();
}
