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
// files that are no font): its host directory is the drive's root (DosSetRoot)
// and the program starts in C:\. The DOS layer reaches the host file system
// only through open, opendir, stat, fstatat, access, faccessat, realpath,
// rename and unlink (and calls on the descriptors these give); this target is
// linked with those calls wrapped (-Wl,--wrap), and while the program runs
// the wrappers check that every host path lies inside the
// sandbox (a path outside is refused and is a finding), and answer for the
// owner's permission bits even when running as root (for whom the kernel
// refuses nothing), so the read-only file and the read-only and closed
// directories are that for the program. Any other file call of the DOS layer
// while the program runs is a finding too. Start-up checks that the DOS layer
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
//   program_fuzz --write-seeds DIR   writes the seed corpus and exits
#include <dirent.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "glyphmill/app/app.h"
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/editor/editor.h"
#include "glyphmill/editor/layout.h"
#include "glyphmill/font/font.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/overview/layout.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/ui/pointer.h"
#include "glyphmill/ui/screen_kit.h"
#include "program_model.h"

extern "C" {
int __real_open(const char* path, int flags, ...);
DIR* __real_opendir(const char* path);
int __real_stat(const char* path, struct stat* info);
int __real_access(const char* path, int mode);
char* __real_realpath(const char* path, char* resolved);
int __real_rename(const char* from, const char* to);
int __real_unlink(const char* path);
int __real_fstatat(int dir, const char* path, struct stat* info, int flags);
int __real_faccessat(int dir, const char* path, int mode, int flags);
}

namespace {

// ---------------------------------------------------------------------------
// The sandbox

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

SandboxState sandbox;

// What the wrappers see while the program runs.
struct ConfinementState {
    bool on;
    std::string violation;                        // the first call that broke the confinement
    std::map<std::string, std::string> saved;     // drive-relative path -> bytes a save put there
    size_t savesSeen;                             // reported saves already checked
    int savesSinceLook;                           // saves completed since the last look at the font
    int fontOpens;                                // existing files opened since then
    bool changedFiles;                            // a call that may change a file was made
    std::vector<std::string> changedDirectories;  // where (drive-relative)
};

ConfinementState confinement;

void RemoveSandbox();

// A finding: libFuzzer saves the input when the process aborts. The sandbox
// goes first (the abort skips the exit handlers).
[[noreturn]] void Broken(const std::string& what)
{
    confinement.on = false;
    std::fprintf(stderr, "program_fuzz: %s\n", what.c_str());
    RemoveSandbox();
    std::abort();
}

bool ReadHostFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    int fd = __real_open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(got));
    close(fd);
    return got == 0;
}

void WriteHostFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    chmod(path.c_str(), 0600);
    int fd = __real_open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        Broken("cannot write the sandbox file " + path);
    close(fd);
    chmod(path.c_str(), mode);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mode == b.st_mode &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The entries of a host directory, by name; false when it cannot be listed.
bool ListHost(const std::string& dir, std::map<std::string, struct stat>& found)
{
    found.clear();
    DIR* handle = __real_opendir(dir.c_str());
    if (handle == nullptr) return false;
    while (dirent* item = readdir(handle)) {
        std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        if (__real_stat((dir + "/" + name).c_str(), &info) == 0) found[name] = info;
    }
    closedir(handle);
    return true;
}

FontPixels PixelsOfFontTable()
{
    FontPixels pixels{};
    for (int c = 0; c < 256; ++c)
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 8; ++row)
                if (FontTable[c].cells[column - 1][row - 1] != 0) SetCell(pixels, c, column, row, true);
    return pixels;
}

// The model's entry for a host path of the drive ("/SUB/X.FNT"): its
// directories are all short names already.
ModelEntry& AddModelEntry(const std::string& path, const std::string& dosName)
{
    ModelEntry* directory = &sandbox.modelDrive;
    size_t from = 1;
    for (size_t at = path.find('/', from); at != std::string::npos; at = path.find('/', from)) {
        std::string name = path.substr(from, at - from);
        for (ModelEntry& entry : directory->entries)
            if (entry.hostName == name) directory = &entry;
        from = at + 1;
    }
    std::string hostName = path.substr(from);
    std::string name = dosName;
    if (name.empty())
        for (char c : hostName) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    directory->entries.push_back({name, hostName, false, true, true, {}, {}, false, false, {}});
    return directory->entries.back();
}

// dosName: the short name the DOS layer shows, when the host name is none.
void AddFile(const std::string& path, const std::string& bytes, mode_t mode = 0644,
             const std::string& dosName = std::string())
{
    WriteHostFile(sandbox.drive + path, bytes, mode);
    FontPixels pixels;
    if (DecodeFontFile(bytes, pixels) == DecodeResult::Loaded) sandbox.fonts.push_back(pixels);
    ModelEntry& entry = AddModelEntry(path, dosName);
    entry.mayWrite = (mode & S_IWUSR) != 0;
    entry.mayEnter = false;
    entry.bytes = bytes;
}

// The directory's mode is set once its files are in.
void AddDirectory(const std::string& path, mode_t mode = 0700)
{
    if (mkdir((sandbox.drive + path).c_str(), 0700) != 0) Broken("cannot make " + path);
    ModelEntry& entry = AddModelEntry(path, std::string());
    entry.directory = true;
    entry.mayWrite = (mode & S_IWUSR) != 0;
    entry.mayEnter = (mode & (S_IRUSR | S_IXUSR)) == (S_IRUSR | S_IXUSR);
    if (mode != 0700) sandbox.directoryModes.push_back({path, mode});
}

// The font of these pixels in the calculator's text transfer form.
std::string TextFormFile(FontLayout layout, const FontPixels& pixels)
{
    static FontGlyphs font;
    for (int c = 0; c < 256; ++c)
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 8; ++row)
                font.glyphs[c].cells[column - 1][row - 1] = CellSet(pixels, c, column, row) ? 1 : 0;
    int cut = 0;
    return EncodeHp48Text(font, layout == FontLayout::Sheet192 ? Hp48Layout::Sheet192 : Hp48Layout::Wide8,
                          cut);
}

// A font file whose GROB is 7 pixels wide: no layout the program knows.
std::string SevenWideFile()
{
    std::string bytes = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 9));
    bytes[15] = static_cast<char>((bytes[15] & 0x0F) | 0x70);
    bytes[16] = 0;
    return bytes;
}

void RemoveSandbox()
{
    if (sandbox.outer.empty()) return;
    std::error_code ignored;
    namespace fs = std::filesystem;
    // The closed directory first, so that the walk can enter it.
    fs::permissions(sandbox.drive + "/FERME", fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(sandbox.outer, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(sandbox.outer, ignored);
    sandbox.outer.clear();
}

// Remembers every entry of the drive (recursively) as the state to restore.
void SnapshotDirectory(const std::string& relative)
{
    std::map<std::string, struct stat> found;
    if (!ListHost(sandbox.drive + relative, found)) return;
    for (const auto& [name, info] : found) {
        std::string path = relative + "/" + name;
        SandboxEntry entry{};
        entry.directory = S_ISDIR(info.st_mode);
        entry.mode = info.st_mode & 07777;
        entry.info = info;
        if (!entry.directory && !ReadHostFile(sandbox.drive + path, entry.bytes))
            Broken("cannot read " + path);
        sandbox.entries[path] = entry;
        if (entry.directory) SnapshotDirectory(path);
    }
}

// Room in every directory of the model for the files that saves of one run
// make, so that no entry moves during a run (nor is left allocated after it).
void ReserveModelEntries(ModelEntry& directory)
{
    directory.entries.reserve(directory.entries.size() + 32);
    for (ModelEntry& entry : directory.entries)
        if (entry.directory) ReserveModelEntries(entry);
}

// A few fonts of each layout, a file of each kind the open dialog refuses, a
// sub-directory with a font and a directory of its own, a directory that
// cannot be entered, one that cannot be written, a read-only font, a font
// whose host name is no short name, and a file that is no font.
void BuildSandbox()
{
    // In memory where the machine offers it: files are made and replaced all
    // the time. Under TMPDIR when that is set (the fault drill gives each
    // run a directory of its own, which it removes whatever ends the run).
    char inMemory[] = "/dev/shm/gmXXXXXX";
    char onDisk[] = "/tmp/gmXXXXXX";
    const char* tmpdir = std::getenv("TMPDIR");
    std::string given = tmpdir != nullptr && *tmpdir != 0 ? std::string(tmpdir) + "/gmXXXXXX" : std::string();
    const char* outer = !given.empty() ? mkdtemp(given.data()) : mkdtemp(inMemory);
    if (outer == nullptr) outer = mkdtemp(onDisk);
    if (outer == nullptr) Broken("cannot make the sandbox directory");
    // As the DOS layer writes its root: resolved.
    char real[PATH_MAX];
    sandbox.outer = realpath(outer, real) != nullptr ? real : outer;
    sandbox.drive = sandbox.outer + "/C";
    sandbox.modelDrive = {"", "", true, true, true, {}, {}, false, false, {}};
    sandbox.work = sandbox.outer + "/WORK";
    std::atexit(RemoveSandbox);
    if (mkdir(sandbox.drive.c_str(), 0700) != 0 || mkdir(sandbox.work.c_str(), 0700) != 0)
        Broken("cannot make the sandbox directories");

    AddDirectory("/SUB");
    AddDirectory("/SUB/DEEP");
    AddDirectory("/PROTEGE", 0555);
    AddDirectory("/FERME", 0);
    // More entries than the listing's five columns hold: "." and "..", then
    // 124 fonts, of which the last is not shown.
    AddDirectory("/PLEIN");
    for (int i = 1; i <= 124; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/PLEIN/F%03d.FNT", i);
        AddFile(name,
                i % 41 == 1 ? EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 20 + i)) : "");
    }
    AddFile("/WIDE8.FNT", EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 1)));
    AddFile("/NARROW6.FNT", EncodeFontFile(FontLayout::Narrow6, PatternFont(FontLayout::Narrow6, 2)));
    AddFile("/SHEET.FNT", EncodeFontFile(FontLayout::Sheet192, PatternFont(FontLayout::Sheet192, 3)));
    AddFile("/EMPTY.FNT", EncodeFontFile(FontLayout::Wide8, FontPixels{}));
    AddFile("/Long name.fnt", EncodeFontFile(FontLayout::Narrow6, PatternFont(FontLayout::Narrow6, 5)), 0644,
            "LONGNA~1.FNT");
    AddFile("/TEXTE.FNT", TextFormFile(FontLayout::Sheet192, PatternFont(FontLayout::Sheet192, 11)));
    AddFile("/SHORT.FNT",
            EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 6)).substr(0, 700));
    AddFile("/VIDE.FNT", "");
    AddFile("/WIDTH7.FNT", SevenWideFile());
    AddFile("/RDONLY.FNT", EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 7)), 0444);
    AddFile("/NOTES.TXT", "not a font\n");
    AddFile("/SUB/INNER.FNT", EncodeFontFile(FontLayout::Sheet192, PatternFont(FontLayout::Sheet192, 8)));
    AddFile("/PROTEGE/GARDE.FNT", EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 10)));
    WriteHostFile(sandbox.work + "/WATCHED.FNT", EncodeFontFile(FontLayout::Wide8, FontPixels{}), 0644);
    for (const auto& [path, mode] : sandbox.directoryModes) chmod((sandbox.drive + path).c_str(), mode);
    SnapshotDirectory("");
    ReserveModelEntries(sandbox.modelDrive);
    if (!ListHost(sandbox.work, sandbox.workEntries)) Broken("cannot list the working directory");
    if (chdir(sandbox.work.c_str()) != 0) Broken("cannot enter the working directory");
    // The working directory lies outside the drive, so the program starts in C:\.
    DosSetRoot(sandbox.drive);
}

bool IsCompleteSave(const std::string& path, const std::string& bytes)
{
    auto saved = confinement.saved.find(path);
    return saved != confinement.saved.end() && saved->second == bytes &&
           bytes.size() == static_cast<size_t>(Wide8FileSize);
}

// Checks the drive against its first state and puts back what changed: a file
// may only have been replaced or made by a complete save of this run.
void CheckAndRestoreDirectory(const std::string& relative, std::set<std::string>& seen, bool recurse)
{
    std::map<std::string, struct stat> found;
    if (!ListHost(sandbox.drive + relative, found)) return;  // FERME, when not running as root
    for (const auto& [name, info] : found) {
        std::string path = relative + "/" + name;
        seen.insert(path);
        auto known = sandbox.entries.find(path);
        if (known == sandbox.entries.end()) {
            std::string bytes;
            if (!S_ISREG(info.st_mode) || !ReadHostFile(sandbox.drive + path, bytes))
                Broken("a stray entry appeared in the sandbox: " + path);
            if (!IsCompleteSave(path, bytes))
                Broken("a file that no complete save wrote appeared: " + path + " (" +
                       std::to_string(bytes.size()) + " bytes)");
            __real_unlink((sandbox.drive + path).c_str());
            continue;
        }
        SandboxEntry& entry = known->second;
        if (entry.directory != S_ISDIR(info.st_mode)) Broken("an entry changed its kind: " + path);
        if (entry.directory) {
            if ((info.st_mode & 07777) != entry.mode) Broken("a directory changed its mode: " + path);
            if (recurse) CheckAndRestoreDirectory(path, seen, true);
            continue;
        }
        if (SameFile(info, entry.info)) continue;
        std::string bytes;
        if (!ReadHostFile(sandbox.drive + path, bytes)) Broken("cannot read " + path);
        bool unchanged = bytes == entry.bytes && (info.st_mode & 07777) == entry.mode;
        if (!unchanged && !IsCompleteSave(path, bytes))
            Broken("a file changed without a complete save: " + path + " (" + std::to_string(bytes.size()) +
                   " bytes)");
        if (!unchanged && (entry.mode & S_IWUSR) == 0) Broken("the read-only file was replaced: " + path);
        if (!unchanged) WriteHostFile(sandbox.drive + path, entry.bytes, entry.mode);
        __real_stat((sandbox.drive + path).c_str(), &entry.info);
    }
}

// The whole drive, or only the directories in which the run may have changed
// a file.
void CheckAndRestoreSandbox(const std::vector<std::string>* only = nullptr)
{
    std::set<std::string> seen;
    std::set<std::string> directories;
    if (only != nullptr) directories.insert(only->begin(), only->end());
    if (only == nullptr) CheckAndRestoreDirectory("", seen, true);
    for (const std::string& directory : directories) CheckAndRestoreDirectory(directory, seen, false);
    for (const auto& [path, entry] : sandbox.entries) {
        if (only != nullptr && directories.count(path.substr(0, path.rfind('/'))) == 0) continue;
        if (seen.count(path) == 0) Broken("a file of the sandbox was removed: " + path);
    }
    std::map<std::string, struct stat> outer;
    if (!ListHost(sandbox.outer, outer) || outer.size() != 2 || !outer.count("C") || !outer.count("WORK"))
        Broken("something changed beside the sandbox");
    std::map<std::string, struct stat> work;
    if (!ListHost(sandbox.work, work) || work.size() != sandbox.workEntries.size())
        Broken("something was written to the working directory");
    for (const auto& [name, info] : work) {
        auto known = sandbox.workEntries.find(name);
        if (known == sandbox.workEntries.end() || !SameFile(info, known->second))
            Broken("something was written to the working directory: " + name);
    }
}

// ---------------------------------------------------------------------------
// The confinement of the DOS layer

bool InsideDrive(const std::string& path)
{
    return path == sandbox.drive || path.compare(0, sandbox.drive.size() + 1, sandbox.drive + "/") == 0;
}

// A host path of the DOS layer as given, when it lies inside the sandbox; an
// empty one (which names nothing) and a finding when it is relative, climbs
// or lies outside.
std::string Confined(const char* path)
{
    std::string given = path == nullptr ? std::string() : path;
    bool climbs = given.find("/../") != std::string::npos ||
                  (given.size() >= 3 && given.compare(given.size() - 3, 3, "/..") == 0);
    if (!climbs && InsideDrive(given)) return given;
    if (confinement.violation.empty())
        confinement.violation = "the DOS layer reached outside its drive: " + given;
    return std::string();
}

std::string DriveRelative(const std::string& hostPath)
{
    return hostPath.substr(sandbox.drive.size());
}

// The owner's permission bits, as a user who is not root meets them.
bool OwnerMay(const std::string& hostPath, mode_t bits)
{
    struct stat info;
    if (__real_stat(hostPath.c_str(), &info) != 0) return false;
    return (info.st_mode & bits) == bits;
}

std::string Parent(const std::string& hostPath)
{
    return hostPath.substr(0, hostPath.rfind('/'));
}

int Refuse(int error)
{
    errno = error;
    return -1;
}

// A save puts its file in place: it must be the font in memory, complete.
std::string CheckSaveInPlace(const std::string& from, const std::string& to)
{
    std::string bytes;
    if (!ReadHostFile(from, bytes)) Broken("cannot read the file a save puts in place");
    std::string expected = EncodeFontFile(FontLayout::Wide8, PixelsOfFontTable());
    if (bytes != expected)
        Broken("a save put in place " + std::to_string(bytes.size()) +
               " bytes that are not the font in memory: " + DriveRelative(to));
    return bytes;
}

// A call that may change the file at this host path (or make it).
void MayChange(const std::string& hostPath)
{
    confinement.changedFiles = true;
    if (!InsideDrive(hostPath) || hostPath == sandbox.drive) return;
    confinement.changedDirectories.push_back(Parent(DriveRelative(hostPath)));
}

void ReportUnconfined(const char* call)
{
    if (confinement.on && confinement.violation.empty())
        confinement.violation =
            std::string("the DOS layer called ") + call + ", which the fuzzer does not confine";
}

}  // namespace

extern "C" {

int __wrap_open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (!confinement.on) return __real_open(path, flags, mode);
    std::string host = Confined(path);
    struct stat info;
    bool exists = __real_stat(host.c_str(), &info) == 0;
    bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC);
    if (exists && writing && !OwnerMay(host, S_IWUSR)) return Refuse(EACCES);
    if (exists && !writing && !OwnerMay(host, S_IRUSR)) return Refuse(EACCES);
    if (!exists && (flags & O_CREAT) && !OwnerMay(Parent(host), S_IWUSR | S_IXUSR)) return Refuse(EACCES);
    if (exists && S_ISREG(info.st_mode)) ++confinement.fontOpens;
    if (writing || (flags & O_CREAT)) MayChange(host);
    return __real_open(host.c_str(), flags, mode);
}

DIR* __wrap_opendir(const char* path)
{
    if (!confinement.on) return __real_opendir(path);
    std::string host = Confined(path);
    if (!OwnerMay(host, S_IRUSR | S_IXUSR)) {
        errno = EACCES;
        return nullptr;
    }
    return __real_opendir(host.c_str());
}

int __wrap_stat(const char* path, struct stat* info)
{
    if (!confinement.on) return __real_stat(path, info);
    return __real_stat(Confined(path).c_str(), info);
}

int __wrap_access(const char* path, int mode)
{
    if (!confinement.on) return __real_access(path, mode);
    std::string host = Confined(path);
    struct stat info;
    if (__real_stat(host.c_str(), &info) != 0) return -1;
    mode_t bits = 0;
    if (mode & R_OK) bits |= S_IRUSR;
    if (mode & W_OK) bits |= S_IWUSR;
    if (mode & X_OK) bits |= S_IXUSR;
    return (info.st_mode & bits) == bits ? 0 : Refuse(EACCES);
}

char* __wrap_realpath(const char* path, char* resolved)
{
    if (!confinement.on) return __real_realpath(path, resolved);
    char real[PATH_MAX];
    if (__real_realpath(Confined(path).c_str(), real) == nullptr) return nullptr;
    if (Confined(real).empty()) return nullptr;  // a link that leads out
    if (resolved == nullptr) return strdup(real);
    std::strcpy(resolved, real);
    return resolved;
}

int __wrap_rename(const char* from, const char* to)
{
    if (!confinement.on) return __real_rename(from, to);
    std::string hostFrom = Confined(from);
    std::string hostTo = Confined(to);
    if (!OwnerMay(Parent(hostFrom), S_IWUSR | S_IXUSR) || !OwnerMay(Parent(hostTo), S_IWUSR | S_IXUSR))
        return Refuse(EACCES);
    std::string bytes = CheckSaveInPlace(hostFrom, hostTo);
    MayChange(hostFrom);
    MayChange(hostTo);
    int result = __real_rename(hostFrom.c_str(), hostTo.c_str());
    (void)bytes;  // counted as a save once the DOS layer reports it
    return result;
}

int __wrap_unlink(const char* path)
{
    if (!confinement.on) return __real_unlink(path);
    std::string host = Confined(path);
    if (!OwnerMay(Parent(host), S_IWUSR | S_IXUSR)) return Refuse(EACCES);
    MayChange(host);
    return __real_unlink(host.c_str());
}

// A name inside a directory the DOS layer opened (through the wrappers): a
// single component, never "..".
bool PlainName(const char* name)
{
    std::string given = name == nullptr ? std::string() : name;
    if (given.empty() || given == ".." || given.find('/') != std::string::npos) {
        if (confinement.violation.empty())
            confinement.violation = "the DOS layer named \"" + given + "\" inside a directory";
        return false;
    }
    return true;
}

int __wrap_fstatat(int dir, const char* path, struct stat* info, int flags)
{
    if (!confinement.on) return __real_fstatat(dir, path, info, flags);
    if (dir == AT_FDCWD) return __real_fstatat(dir, Confined(path).c_str(), info, flags);
    if (!PlainName(path)) return Refuse(ENOENT);
    return __real_fstatat(dir, path, info, flags);
}

int __wrap_faccessat(int dir, const char* path, int mode, int flags)
{
    if (!confinement.on) return __real_faccessat(dir, path, mode, flags);
    struct stat info;
    if (dir == AT_FDCWD) {
        if (__real_stat(Confined(path).c_str(), &info) != 0) return -1;
    } else {
        if (!PlainName(path)) return Refuse(ENOENT);
        if (__real_fstatat(dir, path, &info, 0) != 0) return -1;
    }
    mode_t bits = 0;
    if (mode & R_OK) bits |= S_IRUSR;
    if (mode & W_OK) bits |= S_IWUSR;
    if (mode & X_OK) bits |= S_IXUSR;
    return (info.st_mode & bits) == bits ? 0 : Refuse(EACCES);
}

// File calls the DOS layer does not make today; should it start to, the
// confinement would not cover them, so a run that makes one is a finding.
#define GLYPHMILL_UNCONFINED(ret, name, params, args) \
    ret __real_##name params;                         \
    ret __wrap_##name params                          \
    {                                                 \
        ReportUnconfined(#name);                      \
        if (confinement.on) return Refuse(EPERM);     \
        return __real_##name args;                    \
    }
GLYPHMILL_UNCONFINED(int, openat, (int dir, const char* path, int flags, mode_t mode),
                     (dir, path, flags, mode))
GLYPHMILL_UNCONFINED(int, lstat, (const char* path, struct stat* info), (path, info))
GLYPHMILL_UNCONFINED(int, mkdir, (const char* path, mode_t mode), (path, mode))
GLYPHMILL_UNCONFINED(int, rmdir, (const char* path), (path))
GLYPHMILL_UNCONFINED(int, chdir, (const char* path), (path))
GLYPHMILL_UNCONFINED(int, chmod, (const char* path, mode_t mode), (path, mode))
GLYPHMILL_UNCONFINED(int, truncate, (const char* path, off_t length), (path, length))
GLYPHMILL_UNCONFINED(int, unlinkat, (int dir, const char* path, int flags), (dir, path, flags))
GLYPHMILL_UNCONFINED(int, renameat, (int a, const char* from, int b, const char* to), (a, from, b, to))
GLYPHMILL_UNCONFINED(int, link, (const char* from, const char* to), (from, to))
GLYPHMILL_UNCONFINED(int, symlink, (const char* from, const char* to), (from, to))
GLYPHMILL_UNCONFINED(int, creat, (const char* path, mode_t mode), (path, mode))
#undef GLYPHMILL_UNCONFINED

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------
// The script

// Targets of the clicks. The main buttons, then the editor's, then the open
// dialog's; x, y of each centre.
constexpr int ButtonCount = 12;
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
constexpr int Backspaces[16] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 20, 40};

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

QueuedInputs queued;

uint8_t NextByte(Script& script)
{
    return script.at < script.size ? script.data[script.at++] : 0;
}

// A state like the last one: pointer and buttons as they were, no key.
ModelInput NextInput()
{
    ModelInput input = queued.last;
    input.hasKey = false;
    input.breakKey = false;
    input.close = false;
    return input;
}

void QueueInput(const ModelInput& input)
{
    queued.states.push_back(input);
    queued.last = input;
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

// Decodes the whole input into the backend's script.
void QueueScript(Script& script)
{
    int x, y;
    queued.states.clear();
    queued.operations.clear();
    queued.last = ModelInput{};
    while (script.at < script.size) {
        queued.operations.push_back({script.at, queued.states.size()});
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

// Whether two blocks hold the same bytes, without the sanitizer's checks and
// the fuzzing engine's hook on memcmp (which reads both blocks again to learn
// from them): the font is compared at every poll.
__attribute__((no_sanitize("address", "undefined"))) bool SameMemory(const void* a, const void* b,
                                                                     size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(a);
    const uint8_t* q = static_cast<const uint8_t*>(b);
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        uint64_t x[8], y[8], differ = 0;
        std::memcpy(x, p + i, sizeof x);
        std::memcpy(y, q + i, sizeof y);
        for (int w = 0; w < 8; ++w) differ |= x[w] ^ y[w];
        if (differ != 0) return false;
    }
    for (; i < size; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// The reference model's run beside the program's (below).
struct ModelRun {
    Model model;
    size_t observed;  // polls that took (or looked for) the next input
    int motionPolls, keyPolls;
    ModelChecked checked;
    unsigned listingChecked;
    unsigned eventsChecked;
    int savesChecked;
};

ModelRun modelRun;

// ---------------------------------------------------------------------------
// The font in memory between two inputs

struct FontSeen {
    Glyph table[256];
    uint8_t flags[256];
};

FontSeen seen;

// GLYPHMILL_FUZZ_TRACE=1 in the environment: each run says what happened to
// the font and how it ended, for reading a finding.
bool tracing = false;

void Trace(const std::string& what)
{
    if (tracing) std::fprintf(stderr, "program_fuzz: %s\n", what.c_str());
}

bool AllClear(const uint8_t* flags)
{
    for (int c = 0; c < 256; ++c)
        if (flags[c] != 0) return false;
    return true;
}

bool IsKnownFont(const FontPixels& pixels)
{
    for (const FontPixels& font : sandbox.fonts)
        if (std::memcmp(&font, &pixels, sizeof pixels) == 0) return true;
    for (const auto& [path, bytes] : confinement.saved) {
        FontPixels saved;
        if (DecodeFontFile(bytes, saved) == DecodeResult::Loaded &&
            std::memcmp(&saved, &pixels, sizeof pixels) == 0)
            return true;
    }
    return false;
}

// The saves the DOS layer reported complete since the last look: each file
// must be whole and hold the font in memory (nothing has changed it since:
// no input came in between).
void CheckReportedSaves()
{
    const std::vector<HeadlessSavedFile>& reported = HeadlessSavedFiles();
    for (; confinement.savesSeen < reported.size(); ++confinement.savesSeen) {
        const HeadlessSavedFile& file = reported[confinement.savesSeen];
        if (!InsideDrive(file.hostPath)) Broken("a save was reported outside the drive: " + file.hostPath);
        if (file.dosName.empty() || file.dosName.size() > 12)
            Broken("a save was reported under the name \"" + file.dosName + "\"");
        std::string bytes;
        if (!ReadHostFile(file.hostPath, bytes)) Broken("a reported save left no file: " + file.hostPath);
        if (bytes != EncodeFontFile(FontLayout::Wide8, PixelsOfFontTable()))
            Broken("a save left " + std::to_string(bytes.size()) +
                   " bytes that are not the font in memory: " + DriveRelative(file.hostPath));
        confinement.saved[DriveRelative(file.hostPath)] = bytes;
        ++confinement.savesSinceLook;
    }
}

// Every change of the font since the last look must be one action's.
void LookAtFont()
{
    CheckReportedSaves();
    bool sameTable = SameMemory(seen.table, FontTable, sizeof FontTable);
    bool sameFlags = SameMemory(seen.flags, ModifiedFlags, sizeof ModifiedFlags);
    if (sameTable && sameFlags) {
        confinement.savesSinceLook = 0;
        confinement.fontOpens = 0;
        return;
    }
    for (int c = 0; c < 256; ++c) {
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
        for (int c = 0; c < 256 && empty; ++c) empty = std::memcmp(&FontTable[c], &clear, sizeof(Glyph)) == 0;
        // A save keeps the glyphs; a new font is empty; a load is a font of a file.
        explained = (sameTable && confinement.savesSinceLook > 0) || empty ||
                    (confinement.fontOpens > 0 && IsKnownFont(PixelsOfFontTable()));
        Trace(sameTable ? "saved" : empty ? "new font" : "loaded " + FontFileName);
    } else {
        // O.K. in the editor stores one glyph and sets its flag, changed or not.
        int changed = -1, count = 0;
        for (int c = 0; c < 256; ++c) {
            bool glyphDiffers = std::memcmp(&seen.table[c], &FontTable[c], sizeof(Glyph)) != 0;
            bool flagDiffers = seen.flags[c] != ModifiedFlags[c];
            if (glyphDiffers || flagDiffers) {
                changed = c;
                ++count;
            }
        }
        explained = count == 1 && ModifiedFlags[changed] == 1;
        Trace("glyph " + std::to_string(changed) + " stored from the editor");
    }
    if (!explained) Broken("the font in memory changed in a way no single action explains");
    std::memcpy(seen.table, FontTable, sizeof FontTable);
    std::memcpy(seen.flags, ModifiedFlags, sizeof ModifiedFlags);
    confinement.savesSinceLook = 0;
    confinement.fontOpens = 0;
}

// ---------------------------------------------------------------------------
// The reference model, stepped on the same inputs and compared at every poll

static_assert(sizeof(ModelGlyph) == sizeof(Glyph), "the model keeps glyphs as the font table does");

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
    return "?";
}

// The input's operations with the states each queued, up to the one the
// program is taking.
std::string ActionTrace(const Script& script, size_t uptoState)
{
    std::string trace;
    for (size_t i = 0; i < queued.operations.size(); ++i) {
        auto [offset, first] = queued.operations[i];
        if (first > uptoState) break;
        size_t end =
            i + 1 < queued.operations.size() ? queued.operations[i + 1].second : queued.states.size();
        size_t bytesEnd = i + 1 < queued.operations.size() ? queued.operations[i + 1].first : script.size;
        char line[160];
        std::snprintf(line, sizeof line, "  op %zu (byte %zu:", i, offset);
        trace += line;
        for (size_t b = offset; b < bytesEnd && b < offset + 12; ++b) {
            std::snprintf(line, sizeof line, " %d", script.data[b]);
            trace += line;
        }
        trace += ")";
        for (size_t k = first; k < end; ++k) {
            const ModelInput& in = queued.states[k];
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

const Script* currentScript = nullptr;

[[noreturn]] void ModelDiffers(const std::string& field, const std::string& modelValue,
                               const std::string& programValue)
{
    size_t input = modelRun.observed == 0 ? 0 : modelRun.observed - 1;
    std::string what = "the program differs from the reference model after input #" + std::to_string(input) +
                       " (model in " + PlaceName(modelRun.model.at) + ")\n  " + field + ": model " +
                       modelValue + ", program " + programValue + "\nactions:\n" +
                       (currentScript != nullptr ? ActionTrace(*currentScript, input) : std::string());
    Broken(what);
}

void CompareFont()
{
    const Model& model = modelRun.model;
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
    const Model& model = modelRun.model;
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
    const Model& model = modelRun.model;
    int reported = static_cast<int>(HeadlessSavedFiles().size());
    if (reported != model.saves)
        ModelDiffers("saves completed", std::to_string(model.saves), std::to_string(reported));
    if (modelRun.savesChecked == model.saves) return;
    modelRun.savesChecked = model.saves;
    std::string path;
    for (const std::string& name : model.lastSavePath) path += "/" + name;
    std::string bytes;
    if (!ReadHostFile(sandbox.drive + path, bytes))
        ModelDiffers("the file saved as " + path, "there", "missing");
    std::vector<std::string> names;
    const ModelEntry* at = model.drive;
    for (const std::string& hostName : model.lastSavePath)
        for (const ModelEntry& entry : at->entries)
            if (entry.hostName == hostName) {
                at = &entry;
                break;
            }
    if (bytes != at->bytes) {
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
    ModelRun& run = modelRun;
    Model& model = run.model;
    size_t k = run.observed++;
    if (k == 0)
        ModelStart(model);
    else
        ModelStep(model, queued.states[k - 1]);
    int motion = HeadlessPolls(BackendPollKind::MotionRead), keys = HeadlessPolls(BackendPollKind::KeyWait);
    bool mousePoll = motion > run.motionPolls;
    run.motionPolls = motion;
    run.keyPolls = keys;
    if (model.at == ModelAt::Exited)
        ModelDiffers("the program's state", "ended with exit code " + std::to_string(model.exitCode),
                     "still running");
    if (ModelPollsMouse(model) != mousePoll)
        ModelDiffers("what the program waits for", ModelPollsMouse(model) ? "the mouse" : "a key",
                     mousePoll ? "the mouse" : "a key");
    // The font, after every input that did more than move the pointer.
    if (k == 0 || model.events != run.eventsChecked) {
        LookAtFont();
        CompareFont();
    }
    run.eventsChecked = model.events;
    if (CurrentChar != model.currentChar)
        ModelDiffers("CurrentChar", std::to_string(model.currentChar), std::to_string(CurrentChar));
    if (mousePoll && (PointerX != model.pointerX || PointerY != model.pointerY))
        ModelDiffers("the pointer", std::to_string(model.pointerX) + "," + std::to_string(model.pointerY),
                     std::to_string(PointerX) + "," + std::to_string(PointerY));
    std::string directory;
    DosGetCurrentDirectory(0, directory);
    if (directory != ModelDirectoryText(model))
        ModelDiffers("the current directory", Printable(ModelDirectoryText(model)), Printable(directory));
    if (run.listingChecked != model.draws) CompareListing();
    run.listingChecked = model.draws;
    CompareSaves();
    ModelDifference difference;
    if (!ModelCheckScreen(model, run.checked, difference))
        ModelDiffers(difference.field, difference.model, difference.program);
}

// What the program did with the last input it took before it ended.
void CompareEnd(int code)
{
    ModelRun& run = modelRun;
    if (code == -1) return;  // the last poll found no input: compared there
    ModelStep(run.model, queued.states[run.observed - 1]);
    int expected = run.model.at == ModelAt::Exited ? run.model.exitCode : -1;
    if (expected != code)
        ModelDiffers("the end", expected == -1 ? "still running" : "exit code " + std::to_string(expected),
                     "exit code " + std::to_string(code));
    // Every file the model saved holds its bytes, and the DOS layer saved no other.
    for (const auto& [path, bytes] : confinement.saved) {
        std::vector<std::string> hostNames;
        for (size_t from = 1; from <= path.size();) {
            size_t at = path.find('/', from);
            if (at == std::string::npos) at = path.size();
            hostNames.push_back(path.substr(from, at - from));
            from = at + 1;
        }
        const ModelEntry* at = run.model.drive;
        for (const std::string& name : hostNames) {
            const ModelEntry* next = nullptr;
            for (const ModelEntry& entry : at->entries)
                if (entry.hostName == name) next = &entry;
            at = next;
            if (at == nullptr) break;
        }
        if (at == nullptr || !at->saved || at->bytes != bytes)
            ModelDiffers("the saved file " + path, at == nullptr ? "not saved" : "its own bytes",
                         "these bytes");
    }
}

// GLYPHMILL_FUZZ_NO_MODEL=1 in the environment leaves the model out, so that
// the benchmark can tell what it costs.
bool modelOff = false;

void ObservePoll()
{
    if (modelOff) {
        LookAtFont();
        return;
    }
    CompareWithModel();
}

// ---------------------------------------------------------------------------
// One run

const std::string Credits =
    "Module souris : les d\x82veloppeurs de Glyphmill\nHP48 Glyphmill : les d\x82veloppeurs de Glyphmill\n";

void StartConfined()
{
    confinement.on = true;
    confinement.violation.clear();
    confinement.saved.clear();
    confinement.savesSinceLook = 0;
    confinement.fontOpens = 0;
    confinement.changedFiles = false;
    confinement.changedDirectories.clear();
    confinement.savesSeen = 0;
}

void EndConfined()
{
    confinement.on = false;
    if (!confinement.violation.empty()) Broken(confinement.violation);
}

// Runs the whole program on the script; the exit code, or -1 when the script
// ran out.
int RunProgram(Script& script)
{
    StartConfined();
    HeadlessReset();
    HeadlessSetStepObserver(ObservePoll);
    GlyphmillReset();
    seen = FontSeen{};
    QueueScript(script);
    currentScript = &script;
    ModelChecked glyphsChecked = modelRun.checked;
    modelRun = ModelRun{};
    std::memcpy(modelRun.checked.font, glyphsChecked.font, sizeof glyphsChecked.font);
    std::memcpy(modelRun.checked.flags, glyphsChecked.flags, sizeof glyphsChecked.flags);
    modelRun.checked.glyphsShown = glyphsChecked.glyphsShown;
    modelRun.checked.rotation = glyphsChecked.rotation;
    ModelReset(modelRun.model, sandbox.modelDrive);
    int code = -1;
    try {
        GlyphmillMain();
    } catch (const HeadlessExit& exit) {
        code = exit.code;
    } catch (const HeadlessScriptEnded&) {
    }
    LookAtFont();
    if (!modelOff) CompareEnd(code);
    ModelRestoreDrive(sandbox.modelDrive);
    currentScript = nullptr;
    EndConfined();
    return code;
}

// Frees what the run left in the backend, the target and the font's name, so
// that a run allocates no more than it frees and libFuzzer does not run it a
// second time to look for a leak.
void ReleaseRun()
{
    HeadlessReset();
    confinement.saved.clear();
    confinement.violation = std::string();
    FontFileName = std::string();
    queued = QueuedInputs{};
    modelRun.model = Model{};
    modelRun.checked.text = std::string();
    confinement.changedDirectories = std::vector<std::string>();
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
// root has no parent to climb to), and the wrappers must see every file call
// of a save and keep the read-only file read-only.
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
    confinement.on = false;
    struct stat info;
    bool landed = __real_stat((sandbox.drive + "/SUB/CHECK.FNT").c_str(), &info) == 0 && info.st_size == 2066;
    __real_unlink((sandbox.drive + "/SUB/CHECK.FNT").c_str());
    if (current != "C:\\" || above != current || !sandboxRoot || !closed || !landed ||
        confinement.saved.size() != 1 || !readOnly || !confinement.violation.empty())
        Broken("the DOS layer is not confined to the sandbox; is every file call it makes wrapped? " +
               confinement.violation);
    confinement.saved.clear();
    CheckAndRestoreSandbox();
}

// ---------------------------------------------------------------------------
// The seed corpus

struct SeedWriter {
    std::vector<uint8_t> bytes;
};

void Put(SeedWriter& seed, std::initializer_list<int> values)
{
    for (int value : values) seed.bytes.push_back(static_cast<uint8_t>(value));
}

// Button indices of ButtonCentre.
enum SeedButton {
    MainNouveau = 0,
    MainCharger = 1,
    MainSauver = 2,
    MainQuitter = 3,
    EditEffacer = 4,
    EditCopier = 5,
    EditColler = 6,
    EditAnnuler = 7,
    EditOk = 8,
    OpenNouveau = 9,
    OpenAnnuler = 10,
    OpenDrive = 11,
};
// Entries of the root's listing, then of SUB's.
enum SeedSlot {
    SlotFerme = 0,
    SlotPlein = 1,
    SlotProtege = 2,
    SlotSub = 3,
    SlotEmpty = 4,
    SlotLongName = 5,
    SlotNarrow = 6,
    SlotSheet = 7,
    SlotShort = 8,
    SlotText = 9,
    SlotVide = 10,
    SlotWide = 11,
    SlotWidth7 = 12,
    SlotSubParent = 1,
    SlotSubInner = 3,
};
// Operands of OpSlot that reach the far columns of the full directory's
// listing (see SlotOf): entries 44 (F042.FNT), 85 (F083.FNT) and 125, the
// last one shown (F123.FNT, empty).
constexpr int FarF042 = 200, FarF083 = 228, FarLast = 255;

void Button(SeedWriter& seed, int button)
{
    Put(seed, {OpButton, button});
}
void Slot(SeedWriter& seed, int slot)
{
    Put(seed, {OpSlot, slot});
}
void GlyphClick(SeedWriter& seed, int code)
{
    Put(seed, {OpGlyph, code});
}
void CellClick(SeedWriter& seed, int cell, int button = 0)
{
    Put(seed, {OpCell, cell + 64 * button});
}
void KeyPress(SeedWriter& seed, int index)
{
    Put(seed, {OpKey, index});
}
// Backspaces is a count of Backspaces that the table holds.
void Name(SeedWriter& seed, int name, int backspaces)
{
    int index = 0;
    while (Backspaces[index] != backspaces) ++index;
    Put(seed, {OpName, name + 16 * index});
}

// Key indices in Keys.
constexpr int KeyA = 0, KeyC = 2, KeyX = 23, KeyEnter = 38, KeyF1 = 47;

void WriteSeeds(const std::string& dir)
{
    std::vector<std::pair<std::string, SeedWriter>> seeds;
    auto add = [&](const std::string& name) -> SeedWriter& {
        seeds.push_back({name, SeedWriter{}});
        return seeds.back().second;
    };
    {  // load, edit a glyph, save over the file loaded, quit
        SeedWriter& s = add("load-edit-save");
        Button(s, MainCharger);
        Slot(s, SlotWide);
        GlyphClick(s, 65);
        CellClick(s, 0);
        CellClick(s, 9);
        CellClick(s, 18, 2);
        Put(s, {OpSweep, 1 + 2 * 4, 27, 28, 29, 30, 31, 39});
        Button(s, EditOk);
        Button(s, MainSauver);
        KeyPress(s, KeyEnter);
        Button(s, MainQuitter);
    }
    {  // walk into the sub-directory and back, load from it, save under a new name
        SeedWriter& s = add("subdirectory");
        Button(s, MainCharger);
        Slot(s, SlotSub);
        Slot(s, SlotSubParent);
        Slot(s, SlotSub);
        Slot(s, SlotSubInner);
        Button(s, MainSauver);
        Name(s, 7, 5);  // "C:\SUB\INNER" less 5 is "C:\SUB\", then NEUF
        GlyphClick(s, 3);
        Button(s, EditEffacer);
        Button(s, EditOk);
    }
    {  // change drive: a bad letter, its message, then C:
        SeedWriter& s = add("change-drive");
        Button(s, MainCharger);
        Button(s, OpenDrive);
        KeyPress(s, KeyA);
        KeyPress(s, KeyC);
        Button(s, OpenDrive);
        KeyPress(s, KeyF1);
        KeyPress(s, KeyC);
        Button(s, OpenAnnuler);
    }
    {  // saves that fail (read-only file, new file in the read-only directory, bad name), one in place
        SeedWriter& s = add("failed-saves");
        GlyphClick(s, 200);
        CellClick(s, 63);
        Button(s, EditOk);
        Button(s, MainSauver);
        Name(s, 4, 7);
        KeyPress(s, KeyX);
        Button(s, MainSauver);
        Name(s, 2, 7);
        KeyPress(s, KeyX);
        Button(s, MainSauver);
        Name(s, 8, 7);
        Button(s, MainSauver);
        Name(s, 14, 7);
        KeyPress(s, KeyX);
        Button(s, MainQuitter);
    }
    {  // files the open dialog refuses, a directory it cannot enter, a font of each layout
        SeedWriter& s = add("bad-files");
        Button(s, MainCharger);
        Slot(s, SlotShort);
        KeyPress(s, KeyX);
        Slot(s, SlotVide);
        KeyPress(s, KeyX);
        Slot(s, SlotWidth7);
        KeyPress(s, KeyX);
        Slot(s, SlotFerme);
        KeyPress(s, KeyX);
        Slot(s, SlotNarrow);
        Button(s, MainCharger);
        Slot(s, SlotSheet);
        Button(s, MainCharger);
        Slot(s, SlotLongName);
        Button(s, MainSauver);
        KeyPress(s, KeyEnter);
        Button(s, MainCharger);
        Button(s, OpenNouveau);
    }
    {  // copy and paste in the editor, cancel, then Ctrl+Break in the save dialog
        SeedWriter& s = add("editor-break");
        GlyphClick(s, 0);
        CellClick(s, 5);
        Button(s, EditCopier);
        Button(s, EditAnnuler);
        GlyphClick(s, 1);
        Button(s, EditColler);
        Button(s, EditOk);
        Put(s, {OpMove, 10, 10, OpMove, 255, 255, OpMove, 0, 0});
        Button(s, MainSauver);
        Put(s, {OpBreak, 0});
        KeyPress(s, KeyA);
    }
    {  // a button held down across screens: on "Nouveau", on a glyph, on "Charger" above "Annuler"
        SeedWriter& s = add("held-buttons");
        Put(s, {OpNear, 4 * MainNouveau, 7 * 16 + 7, OpButtons, 1, OpIdle, 3, OpButtons, 0});
        Put(s, {OpNear, 65, 7 * 16 + 7, OpButtons, 1, OpIdle, 3, OpButtons, 0});
        Button(s, EditAnnuler);
        // 22 pixels left of the centre of "Charger": x = 288, inside "Annuler" of the dialog.
        Put(s, {OpNear, 4 * MainCharger, 7 * 16, OpButtons, 1, OpIdle, 3, OpButtons, 0});
        Button(s, OpenAnnuler);
    }
    {  // the full directory: fonts in its far columns, its last entry, back up; the text form
        SeedWriter& s = add("full-directory");
        Button(s, MainCharger);
        Slot(s, SlotPlein);
        Put(s, {OpSlot, FarF042});
        Button(s, MainCharger);
        Put(s, {OpSlot, FarF083});
        Button(s, MainCharger);
        Put(s, {OpSlot, FarLast});
        KeyPress(s, KeyX);
        Slot(s, SlotSubParent);
        Slot(s, SlotText);
        Button(s, MainQuitter);
    }
    {  // save into the protected directory's font, a name of eight characters, new font, quit
        SeedWriter& s = add("names");
        Button(s, MainSauver);
        Name(s, 13, 7);
        Button(s, MainNouveau);
        Button(s, MainSauver);
        Name(s, 11, 7);
        Put(s, {OpClose, 0});
    }
    std::filesystem::create_directories(dir);
    for (const auto& [name, seed] : seeds) {
        std::string bytes(seed.bytes.begin(), seed.bytes.end());
        if (!WriteWholeFile(dir + "/" + name, bytes)) {
            std::fprintf(stderr, "program_fuzz: cannot write %s/%s\n", dir.c_str(), name.c_str());
            std::exit(2);
        }
    }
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
    tracing = std::getenv("GLYPHMILL_FUZZ_TRACE") != nullptr;
    modelOff = std::getenv("GLYPHMILL_FUZZ_NO_MODEL") != nullptr;
    BuildSandbox();
    CheckConfinement();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script script{data, size, 0, 0, 0, 0, false, false};
    int code = RunProgram(script);
    Trace("exit code " + std::to_string(code) + ", " + std::to_string(confinement.saved.size()) +
          " files saved");
    CheckExit(script, code);
    bool changedFiles = confinement.changedFiles;
    // Every call that can change a file goes through the wrappers; the whole
    // sandbox is still looked at now and then, should one ever get past them.
    static unsigned runs = 0;
    if (++runs % 16 == 0)
        CheckAndRestoreSandbox();
    else if (changedFiles)
        CheckAndRestoreSandbox(&confinement.changedDirectories);
    ReleaseRun();
    return 0;
}
