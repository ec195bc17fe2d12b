// fuzz/dos_path_fuzz.cpp - DOS path resolution on a sandbox directory tree.
//
// An input is a list of lines; the first character of a line picks an
// operation and the rest is its path or pattern:
//   c PATH     change directory        f PATTERN  search with every attribute
//   o PATH     open for reading        w NAME     write beside NAME, then discard
//   g          current directory round trip
//   d LETTER   select a drive          r          writing refused on / off
// Any other first byte searches its pattern with that byte's low six bits as
// the attribute mask.
// Checked after every step: only DOS error numbers come back; the current
// directory is "C:\" and short names, at most 255 characters, and changing to
// it changes nothing; a search gives "." and ".." first, then valid short
// names in strictly increasing order; every directory and file that a search
// of the current directory lists can be entered or opened by the name shown;
// a discarded write leaves its target as it was; no handle is left open.
//
// The sandbox is drive C: (DosSetRoot), and the DOS layer reaches it only
// through the confined file calls (glyphmill/test_files/confined_files.h),
// under the tests' own calls that take write access away for "r": a file
// call outside the sandbox, or one that the confinement does not know, is a
// finding, so nothing the fuzzer finds depends on the host around it. "w"
// takes a plain name in the current directory only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/test_files/confined_files.h"
#include "glyphmill/test_files/test_files.h"

namespace {

std::filesystem::path Sandbox;

void RemoveSandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(Sandbox, ignored);
}

[[noreturn]] void Broken(const std::string& what, const std::string& argument)
{
    std::fprintf(stderr, "dos_path_fuzz: %s [%s]\n", what.c_str(), argument.c_str());
    std::abort();
}

void Touch(const std::filesystem::path& path, const std::string& bytes = "x")
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) Broken("cannot build the sandbox", path.string());
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Long names, names equal but for case, dots, spaces, UTF-8, hidden names,
// links good and broken, a pipe, nesting, and enough look-alike names for
// alias numbers of two digits.
void BuildTree()
{
    namespace fs = std::filesystem;
    fs::create_directories(Sandbox / "FONTS" / "SUB" / "DEEP");
    fs::create_directories(Sandbox / "dir.with.dots" / "inner");
    fs::create_directories(Sandbox / "A Very Long Directory Name");
    fs::create_directories(Sandbox / ".hidden dir");
    fs::create_directories(Sandbox / "lower");
    Touch(Sandbox / "FONTS" / "A.FNT");
    Touch(Sandbox / "FONTS" / "b.fnt");
    Touch(Sandbox / "FONTS" / "UPPER.FNT");
    Touch(Sandbox / "FONTS" / "upper.fnt");
    Touch(Sandbox / "FONTS" / "Long Name.fnt");
    Touch(Sandbox / "FONTS" / "x.y.z");
    Touch(Sandbox / "FONTS" / "sp ace");
    Touch(Sandbox / "FONTS" / "\xC3\x89T\xC3\x89.fnt");
    Touch(Sandbox / "FONTS" / ".dotfile.fnt");
    Touch(Sandbox / "FONTS" / "noext");
    Touch(Sandbox / "FONTS" / "toolongbase.fnt");
    Touch(Sandbox / "FONTS" / "ABCDEF~1.FNT");
    Touch(Sandbox / "FONTS" / "SUB" / "DEEP" / "Z.FNT");
    for (int i = 0; i < 12; ++i) Touch(Sandbox / "FONTS" / ("lookalike name " + std::to_string(i) + ".fnt"));
    Touch(Sandbox / "dir.with.dots" / "inner" / "IN.FNT");
    std::error_code ignored;
    fs::create_directory_symlink("FONTS", Sandbox / "LINK", ignored);
    fs::create_symlink("nowhere", Sandbox / "BROKEN", ignored);
    mkfifo((Sandbox / "PIPE").c_str(), 0644);
}

bool IsDosError(int error)
{
    switch (error) {
    case 0:
    case DosErrorFileNotFound:
    case DosErrorPathNotFound:
    case DosErrorTooManyOpenFiles:
    case DosErrorAccessDenied:
    case DosErrorInvalidHandle:
    case DosErrorInvalidDrive:
    case DosErrorNoMoreFiles:
    case IoErrorWriteProtected:
    case IoErrorNotReady: return true;
    default: return false;
    }
}

void CheckError(int error, const std::string& what, const std::string& argument)
{
    if (!IsDosError(error)) Broken(what + " gave error " + std::to_string(error), argument);
}

bool IsShortNameChar(unsigned char c)
{
    if (c >= 0x80) return true;
    if (c <= ' ' || (c >= 'a' && c <= 'z')) return false;
    for (const char* forbidden = "\"*+,./:;<=>?[\\]|"; *forbidden; ++forbidden)
        if (c == static_cast<unsigned char>(*forbidden)) return false;
    return true;
}

bool IsShortName(const std::string& name)
{
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (unsigned char c : base + ext)
        if (!IsShortNameChar(c)) return false;
    return true;
}

std::string CurrentDirectory()
{
    std::string path;
    int error = DosGetCurrentDirectory(0, path);
    if (error != 0) Broken("no current directory, error " + std::to_string(error), "");
    if (path.size() > 255 || path.compare(0, 3, "C:\\") != 0) Broken("bad current directory", path);
    if (path.size() > 3) {
        if (path.back() == '\\') Broken("current directory ends in a backslash", path);
        size_t start = 3;
        while (start <= path.size()) {
            size_t end = path.find('\\', start);
            if (end == std::string::npos) end = path.size();
            if (!IsShortName(path.substr(start, end - start)))
                Broken("current directory holds a bad name", path);
            start = end + 1;
        }
    }
    return path;
}

void CheckRoundTrip()
{
    std::string before = CurrentDirectory();
    int error = DosChangeDirectory(before);
    if (error != 0) Broken("cannot change to the current directory, error " + std::to_string(error), before);
    if (CurrentDirectory() != before) Broken("changing to the current directory moved", before);
}

void ChangeDirectory(const std::string& path)
{
    std::string before = CurrentDirectory();
    int error = DosChangeDirectory(path);
    CheckError(error, "change directory", path);
    if (error != 0 && CurrentDirectory() != before) Broken("a failed change of directory moved", path);
    CheckRoundTrip();
}

void OpenForReading(const std::string& path)
{
    int handle = -1;
    int error = DosOpen(path, DosAccess::Read, handle);
    CheckError(error, "open", path);
    if (error == 0 && DosClose(handle) != 0) Broken("close failed", path);
}

void Search(const std::string& pattern, uint8_t mask)
{
    DosFindEntry entry;
    int error = DosFindFirst(pattern, mask, entry);
    CheckError(error, "find first", pattern);
    std::vector<DosFindEntry> found;
    for (int count = 0; error == 0; ++count) {
        if (count > 100000) Broken("a search without end", pattern);
        found.push_back(entry);
        error = DosFindNext(entry);
        CheckError(error, "find next", pattern);
    }
    std::string last;
    for (size_t i = 0; i < found.size(); ++i) {
        const std::string& name = found[i].name;
        if (name == "." || name == "..") {
            if (i != (name == "." ? 0u : 1u)) Broken("\"" + name + "\" out of place", pattern);
            continue;
        }
        if (!IsShortName(name)) Broken("search gave a bad name \"" + name + "\"", pattern);
        if (!last.empty() && !(last < name)) Broken("search out of order at \"" + name + "\"", pattern);
        if ((found[i].attributes & (DosAttrHidden | DosAttrSystem | DosAttrDirectory) & ~mask) != 0)
            Broken("search gave \"" + name + "\" outside its mask", pattern);
        last = name;
    }
    // In the current directory, every name shown leads to its entry.
    // DOS takes "/" as a separator too.
    if (pattern.find_first_of("\\/:") != std::string::npos) return;
    std::string here = CurrentDirectory();
    for (const DosFindEntry& item : found) {
        if (item.name == "." || item.name == "..") continue;
        if (item.attributes & DosAttrDirectory) {
            if (DosChangeDirectory(item.name) != 0)
                Broken("cannot enter the listed \"" + item.name + "\"", here);
            if (DosChangeDirectory("..") != 0 || CurrentDirectory() != here)
                Broken("\"..\" from \"" + item.name + "\" does not come back", here);
        } else if (item.attributes & DosAttrArchive) {
            int handle = -1;
            int error = DosOpen(item.name, DosAccess::Read, handle);
            if (error != 0) Broken("cannot open the listed \"" + item.name + "\"", here);
            DosClose(handle);
        }
    }
}

void WriteBeside(const std::string& name)
{
    if (name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos) return;
    // What the target is now, if it is there: found by its DOS name.
    int handle = -1;
    std::string before;
    bool existed = DosOpen(name, DosAccess::Read, handle) == 0;
    if (existed) {
        char buffer[64];
        int got = 0;
        DosRead(handle, buffer, sizeof buffer, got);
        before.assign(buffer, got);
        DosClose(handle);
    }
    int error = DosCreateBeside(name, handle);
    CheckError(error, "create beside", name);
    if (error != 0) return;
    int written = 0;
    DosWrite(handle, "changed", 7, written);
    DosDiscard(handle);
    bool exists = DosOpen(name, DosAccess::Read, handle) == 0;
    if (exists != existed) Broken("a discarded write changed whether its target exists", name);
    if (exists) {
        char buffer[64];
        int got = 0;
        DosRead(handle, buffer, sizeof buffer, got);
        DosClose(handle);
        if (std::string(buffer, got) != before) Broken("a discarded write changed its target", name);
    }
}

bool NoWriteAccess = false;
size_t OpenDescriptors = 0;  // the process's open files between inputs

// Descriptors open on files and directories. Pipes and sockets are left out:
// the sanitizers open pipes to their symbolizer whenever they name new code.
size_t CountOpenDescriptors()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (error) continue;
        std::string text = target.string();
        if (!text.empty() && text[0] == '/' && text.compare(0, 5, "/dev/") != 0) ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "glyphmill-dos-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Broken("cannot make a sandbox directory", pattern);
    Sandbox = std::filesystem::canonical(pattern);
    BuildTree();
    std::filesystem::current_path(Sandbox);
    std::atexit(RemoveSandbox);
    HeadlessReset();
    ConfinedFilesStart(Sandbox.string());
    TestFilesInstall(ConfinedFiles());
    DosSetRoot(Sandbox.string());
    if (CurrentDirectory() != "C:\\") Broken("the sandbox is not the root of drive C:", CurrentDirectory());
    OpenDescriptors = CountOpenDescriptors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    DosReset();
    NoWriteAccess = false;
    size_t start = 0;
    int steps = 0;
    while (start < input.size() && steps++ < 64) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        std::string argument = line.substr(1);
        switch (line[0]) {
        case 'c': ChangeDirectory(argument); break;
        case 'o': OpenForReading(argument); break;
        case 'w': WriteBeside(argument); break;
        case 'g': CheckRoundTrip(); break;
        case 'd':
            DosSelectDrive(argument.empty() ? 'A' : argument[0]);
            if (DosCurrentDrive() != 'C') Broken("a drive other than C: became current", argument);
            CheckRoundTrip();
            break;
        case 'r':
            NoWriteAccess = !NoWriteAccess;
            TestFilesRefuseWriting(NoWriteAccess);
            break;
        case 'f': Search(argument, 0x3F); break;
        default: Search(argument.empty() ? "*.*" : argument, static_cast<uint8_t>(line[0]) & 0x3F); break;
        }
        if (!ConfinedFilesFinding().empty()) Broken(ConfinedFilesFinding(), line);
    }
    // Every file and search is closed again.
    TestFilesRefuseWriting(false);
    if (CountOpenDescriptors() != OpenDescriptors) Broken("a file was left open", "");
    return 0;
}
