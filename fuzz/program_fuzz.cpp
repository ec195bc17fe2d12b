// fuzz/program_fuzz.cpp - the whole program under random input.
//
// Each input is decoded into a script of input states for the headless
// backend, and the real program (GlyphmillMain: start-up, every screen,
// shut-down) runs on it until it exits or the script runs out. Most operations
// aim at what the screens react to: the buttons, the glyphs of the overview,
// the cells of the editor, the entries of the open dialog's listing, names
// typed into the save dialog; the others move the pointer anywhere on and off
// the screen, hold any buttons, press any key or Ctrl+Break.
//
// Drive C: is a sandbox (a full directory, long names, a read-only font, a
// closed and a read-only directory, fonts of each layout, binary and text,
// files that are no font; program_sandbox.cpp): its host directory is the
// drive's root (DosSetRoot) and the program starts in C:\. The DOS layer
// reaches the host file system only through the file calls installed for it
// (program_files.cpp): the confined table, which refuses, and reports as a
// finding, any host path outside the sandbox (relative, climbing, or a link
// that leads out), any descriptor it did not hand out, and any call of the
// list of file calls that it was not written to confine, and which answers
// for the owner's permission bits even when running as root (for whom the
// kernel refuses nothing), so the read-only file and the read-only and closed
// directories are that for the program. Start-up checks that the DOS layer
// sees the sandbox as its drive before anything is fuzzed.
//
// Checked during and after every run:
//   - every exit is the program's own: 0 after "Quitter" (or a closed window)
//     with exactly the two credit lines on the console, 255 after Ctrl+Break
//     with nothing on it; a run that ends with the script wrote nothing on
//     the console;
//   - every save the DOS layer reports complete (written beside and renamed
//     over its target, or written in place) left a complete 2066-byte file,
//     byte for byte the font in memory as the tools' own writer encodes it;
//     a file renamed into place is checked before the rename;
//   - between any two inputs that do more than move the pointer the font in
//     memory changes only as one action explains: one glyph stored from the
//     editor (its flag set), a new empty font, a load of a font file of the
//     sandbox or of one saved in the run (all flags clear), or a save (flags
//     clear, glyphs unchanged); every cell is 0 or 1;
//   - the reference model (program_model.cpp), written from the screens'
//     rules, steps on the same input states and is compared with the program
//     at every poll: where the program waits (the mouse or a key); the pointer,
//     CurrentChar and the current directory; after every input that did more
//     than move the pointer, every glyph and modified flag, the clipboard and
//     the font's file name; the open dialog's listing whenever it is drawn;
//     the number of saves, and each saved file's bytes against the model's
//     own writer; the exit code; and the pixels the model can predict (the
//     main screen's dots in white or green and the code in its code box, the
//     editor's 64 cells, the typed name, the path line, the messages). On the
//     first difference the run stops, naming the field, both values and the
//     input's operations up to there (libFuzzer then keeps the input, and
//     -minimize_crash shortens it);
//   - afterwards every file of the sandbox is unchanged or a complete font
//     that a save of this run wrote; no file is left behind, none removed, the
//     read-only file untouched; nothing changed outside the sandbox (the
//     process's own working directory, where a stray relative path would land,
//     and the directory that holds the sandbox are watched);
//   - no crash, sanitizer report or leak (libFuzzer and the sanitizers).
// The sandbox is put back as it was after each run (only what changed).
//
// The input's script: program_script.cpp; the checks: program_checks.cpp;
// the seeds: program_seeds.cpp.
//
//   program_fuzz --write-seeds DIR   writes the seed corpus and exits
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glyphmill/app/app.h"
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/font/font.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/test_files/confined_files.h"
#include "program_fuzz.h"
#include "program_model.h"

namespace {

const std::string Credits =
    "Module souris : les d\x82veloppeurs de Glyphmill\nHP48 Glyphmill : les d\x82veloppeurs de Glyphmill\n";

// Runs the whole program on the script; the exit code, or -1 when the script
// ran out.
int RunProgram(Script& script)
{
    StartConfined();
    HeadlessReset();
    HeadlessSetStepObserver(ObservePoll);
    GlyphmillReset();
    LastSeen = FontSeen{};
    QueueScript(script);
    CurrentScript = &script;
    ModelChecked glyphsChecked = ModelRun.checked;
    ModelRun = ModelRunState{};
    std::memcpy(ModelRun.checked.font, glyphsChecked.font, sizeof glyphsChecked.font);
    std::memcpy(ModelRun.checked.flags, glyphsChecked.flags, sizeof glyphsChecked.flags);
    ModelRun.checked.glyphsShown = glyphsChecked.glyphsShown;
    ModelRun.checked.rotation = glyphsChecked.rotation;
    ModelReset(ModelRun.model, Sandbox.modelDrive);
    int code = -1;
    try {
        GlyphmillMain();
    } catch (const HeadlessExit& exit) {
        code = exit.code;
    } catch (const HeadlessScriptEnded&) {
    }
    LookAtFont();
    if (!ModelOff) CompareEnd(code);
    ModelRestoreDrive(Sandbox.modelDrive);
    CurrentScript = nullptr;
    EndConfined();
    return code;
}

// Frees what the run left in the backend, the target and the font's name, so
// that a run allocates no more than it frees and libFuzzer does not run it a
// second time to look for a leak.
void ReleaseRun()
{
    HeadlessReset();
    Confinement.saved.clear();
    FontFileName = std::string();
    Queued = QueuedInputs{};
    ModelRun.model = Model{};
    ModelRun.checked.text = std::string();
    Confinement.changedDirectories = std::vector<std::string>();
}

void CheckExit(const Script& script, int code)
{
    const std::string& console = HeadlessConsole();
    if (code == -1) {
        if (!console.empty()) Broken("the console was written to, but the program did not end");
        return;
    }
    if (code == 0) {
        if (console != Credits) Broken("exit code 0 without exactly the two credit lines");
        bool closed = script.hasClose && HeadlessStepsLeft() == 0;
        if (!DoneFlag && !closed) Broken("exit code 0 without \"Quitter\" or a closed window");
        return;
    }
    if (code == 255) {
        if (!script.hasBreak) Broken("exit code 255 without Ctrl+Break");
        if (!console.empty()) Broken("the console was written to before the break ended the program");
        return;
    }
    Broken("the program ended with exit code " + std::to_string(code));
}

// Before fuzzing: the DOS layer must see the sandbox as its drive C: (whose
// root has no parent to climb to), and the confined file calls must see
// every file call of a save and keep the read-only file read-only.
void CheckConfinement()
{
    StartConfined();
    HeadlessReset();
    GlyphmillReset();
    std::string current;
    DosGetCurrentDirectory(0, current);
    DosFindEntry entry;
    bool sandboxRoot = DosFindFirst("C:\\WIDE8.FNT", 0x3F, entry) == 0 && entry.name == "WIDE8.FNT";
    int handle = 0;
    bool created = DosCreateBeside("C:\\SUB\\CHECK.FNT", handle) == 0;
    int written = 0;
    std::string font = EncodeFontFile(FontLayout::Wide8, PixelsOfFontTable());
    if (created) DosWrite(handle, font.data(), static_cast<int>(font.size()), written);
    bool closed = created && DosClose(handle) == 0;
    CheckReportedSaves();
    bool readOnly = DosOpen("C:\\RDONLY.FNT", DosAccess::ReadWrite, handle) == DosErrorAccessDenied;
    std::string above;
    DosChangeDirectory("..");
    DosGetCurrentDirectory(0, above);
    struct stat info;
    bool landed = stat((Sandbox.drive + "/SUB/CHECK.FNT").c_str(), &info) == 0 && info.st_size == 2066;
    unlink((Sandbox.drive + "/SUB/CHECK.FNT").c_str());
    if (current != "C:\\" || above != current || !sandboxRoot || !closed || !landed ||
        Confinement.saved.size() != 1 || !readOnly || !ConfinedFilesFinding().empty())
        Broken("the DOS layer is not confined to the sandbox; does it reach its files through other calls? " +
               ConfinedFilesFinding());
    Confinement.saved.clear();
    CheckAndRestoreSandbox();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i + 1 < *argc; ++i) {
        if (std::strcmp((*argv)[i], "--write-seeds") == 0) {
            WriteSeeds((*argv)[i + 1]);
            std::exit(0);
        }
    }
    Tracing = std::getenv("GLYPHMILL_FUZZ_TRACE") != nullptr;
    ModelOff = std::getenv("GLYPHMILL_FUZZ_NO_MODEL") != nullptr;
    BuildSandbox();
    ConfineToSandbox();
    CheckConfinement();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script script{data, size, 0, 0, 0, 0, false, false};
    int code = RunProgram(script);
    Trace("exit code " + std::to_string(code) + ", " + std::to_string(Confinement.saved.size()) +
          " files saved");
    CheckExit(script, code);
    bool changedFiles = Confinement.changedFiles;
    // Every call that can change a file goes through the confined file
    // calls; the whole sandbox is still looked at now and then, should one
    // ever get past them.
    static unsigned runs = 0;
    if (++runs % 16 == 0)
        CheckAndRestoreSandbox();
    else if (changedFiles)
        CheckAndRestoreSandbox(&Confinement.changedDirectories);
    ReleaseRun();
    return 0;
}
