// fuzz/program_sandbox.cpp - drive C: of the whole-program fuzzer: a sandbox
// of fonts of every layout and of files and directories the program must
// refuse, made once, and checked and put back as it was after each run.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "glyphmill/font/font.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/readers/font_file.h"
#include "program_fuzz.h"
#include "program_model.h"

SandboxState Sandbox;

namespace {

void WriteHostFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    chmod(path.c_str(), 0600);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) return false;
    while (dirent* item = readdir(handle)) {
        std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        if (stat((dir + "/" + name).c_str(), &info) == 0) found[name] = info;
    }
    closedir(handle);
    return true;
}

// The model's entry for a host path of the drive ("/SUB/X.FNT"): its
// directories are all short names already.
ModelEntry& AddModelEntry(const std::string& path, const std::string& dosName)
{
    ModelEntry* directory = &Sandbox.modelDrive;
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
    WriteHostFile(Sandbox.drive + path, bytes, mode);
    FontPixels pixels;
    if (DecodeFontFile(bytes, pixels) == DecodeResult::Loaded) Sandbox.fonts.push_back(pixels);
    ModelEntry& entry = AddModelEntry(path, dosName);
    entry.mayWrite = (mode & S_IWUSR) != 0;
    entry.mayEnter = false;
    entry.bytes = bytes;
}

// The directory's mode is set once its files are in.
void AddDirectory(const std::string& path, mode_t mode = 0700)
{
    if (mkdir((Sandbox.drive + path).c_str(), 0700) != 0) Broken("cannot make " + path);
    ModelEntry& entry = AddModelEntry(path, std::string());
    entry.directory = true;
    entry.mayWrite = (mode & S_IWUSR) != 0;
    entry.mayEnter = (mode & (S_IRUSR | S_IXUSR)) == (S_IRUSR | S_IXUSR);
    if (mode != 0700) Sandbox.directoryModes.push_back({path, mode});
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

// Remembers every entry of the drive (recursively) as the state to restore.
void SnapshotDirectory(const std::string& relative)
{
    std::map<std::string, struct stat> found;
    if (!ListHost(Sandbox.drive + relative, found)) return;
    for (const auto& [name, info] : found) {
        std::string path = relative + "/" + name;
        SandboxEntry entry{};
        entry.directory = S_ISDIR(info.st_mode);
        entry.mode = info.st_mode & 07777;
        entry.info = info;
        if (!entry.directory && !ReadHostFile(Sandbox.drive + path, entry.bytes))
            Broken("cannot read " + path);
        Sandbox.entries[path] = entry;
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

bool IsCompleteSave(const std::string& path, const std::string& bytes)
{
    auto saved = Confinement.saved.find(path);
    return saved != Confinement.saved.end() && saved->second == bytes &&
           bytes.size() == static_cast<size_t>(Wide8FileSize);
}

// Checks the drive against its first state and puts back what changed: a file
// may only have been replaced or made by a complete save of this run.
void CheckAndRestoreDirectory(const std::string& relative, std::set<std::string>& seen, bool recurse)
{
    std::map<std::string, struct stat> found;
    if (!ListHost(Sandbox.drive + relative, found)) return;  // FERME, when not running as root
    for (const auto& [name, info] : found) {
        std::string path = relative + "/" + name;
        seen.insert(path);
        auto known = Sandbox.entries.find(path);
        if (known == Sandbox.entries.end()) {
            std::string bytes;
            if (!S_ISREG(info.st_mode) || !ReadHostFile(Sandbox.drive + path, bytes))
                Broken("a stray entry appeared in the sandbox: " + path);
            if (!IsCompleteSave(path, bytes))
                Broken("a file that no complete save wrote appeared: " + path + " (" +
                       std::to_string(bytes.size()) + " bytes)");
            unlink((Sandbox.drive + path).c_str());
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
        if (!ReadHostFile(Sandbox.drive + path, bytes)) Broken("cannot read " + path);
        bool unchanged = bytes == entry.bytes && (info.st_mode & 07777) == entry.mode;
        if (!unchanged && !IsCompleteSave(path, bytes))
            Broken("a file changed without a complete save: " + path + " (" + std::to_string(bytes.size()) +
                   " bytes)");
        if (!unchanged && (entry.mode & S_IWUSR) == 0) Broken("the read-only file was replaced: " + path);
        if (!unchanged) WriteHostFile(Sandbox.drive + path, entry.bytes, entry.mode);
        stat((Sandbox.drive + path).c_str(), &entry.info);
    }
}

}  // namespace

// A finding: libFuzzer saves the input when the process aborts. The sandbox
// goes first (the abort skips the exit handlers).
[[noreturn]] void Broken(const std::string& what)
{
    std::fprintf(stderr, "program_fuzz: %s\n", what.c_str());
    RemoveSandbox();
    std::abort();
}

bool ReadHostFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(got));
    close(fd);
    return got == 0;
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

void RemoveSandbox()
{
    if (Sandbox.outer.empty()) return;
    std::error_code ignored;
    namespace fs = std::filesystem;
    // The closed directory first, so that the walk can enter it.
    fs::permissions(Sandbox.drive + "/FERME", fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(Sandbox.outer, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(Sandbox.outer, ignored);
    Sandbox.outer.clear();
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
    Sandbox.outer = realpath(outer, real) != nullptr ? real : outer;
    Sandbox.drive = Sandbox.outer + "/C";
    Sandbox.modelDrive = {"", "", true, true, true, {}, {}, false, false, {}};
    Sandbox.work = Sandbox.outer + "/WORK";
    std::atexit(RemoveSandbox);
    if (mkdir(Sandbox.drive.c_str(), 0700) != 0 || mkdir(Sandbox.work.c_str(), 0700) != 0)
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
    WriteHostFile(Sandbox.work + "/WATCHED.FNT", EncodeFontFile(FontLayout::Wide8, FontPixels{}), 0644);
    for (const auto& [path, mode] : Sandbox.directoryModes) chmod((Sandbox.drive + path).c_str(), mode);
    SnapshotDirectory("");
    ReserveModelEntries(Sandbox.modelDrive);
    if (!ListHost(Sandbox.work, Sandbox.workEntries)) Broken("cannot list the working directory");
    if (chdir(Sandbox.work.c_str()) != 0) Broken("cannot enter the working directory");
}

// The whole drive, or only the directories in which the run may have changed
// a file.
void CheckAndRestoreSandbox(const std::vector<std::string>* only)
{
    std::set<std::string> seen;
    std::set<std::string> directories;
    if (only != nullptr) directories.insert(only->begin(), only->end());
    if (only == nullptr) CheckAndRestoreDirectory("", seen, true);
    for (const std::string& directory : directories) CheckAndRestoreDirectory(directory, seen, false);
    for (const auto& [path, entry] : Sandbox.entries) {
        if (only != nullptr && directories.count(path.substr(0, path.rfind('/'))) == 0) continue;
        if (seen.count(path) == 0) Broken("a file of the sandbox was removed: " + path);
    }
    std::map<std::string, struct stat> outer;
    if (!ListHost(Sandbox.outer, outer) || outer.size() != 2 || !outer.count("C") || !outer.count("WORK"))
        Broken("something changed beside the sandbox");
    std::map<std::string, struct stat> work;
    if (!ListHost(Sandbox.work, work) || work.size() != Sandbox.workEntries.size())
        Broken("something was written to the working directory");
    for (const auto& [name, info] : work) {
        auto known = Sandbox.workEntries.find(name);
        if (known == Sandbox.workEntries.end() || !SameFile(info, known->second))
            Broken("something was written to the working directory: " + name);
    }
}
