// host/dos.cpp - the DOS kernel over the host file system: drive C: is the
// host's root, host names show as DOS short names or aliases, DOS paths are
// resolved component by component, files are plain POSIX descriptors.
#include "host/dos.h"

#include "host/backend.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <set>
#include <vector>

namespace {

// One entry of a host directory as DOS shows it.
struct HostEntry {
    std::string hostName;
    std::string shortName;
    uint8_t attributes;
};

// Where a DOS path leads: the host directory that holds its last component,
// that directory's DOS components, and the last component as given.
struct ResolvedPath {
    std::vector<std::string> hostParts;
    std::vector<std::string> dosParts;
    std::string last;
};

// Like DOS's default FILES=20, less the five standard handles.
constexpr int MaxOpenFiles = 15;
constexpr int FirstHandle = 5;
constexpr size_t MaxDirectoryLength = 255;

struct OpenFile {
    bool used;
    int fd;
    bool beside;             // written beside its target, renamed over it at close
    std::string tempPath;    // beside files: the host path written to
    std::string targetPath;  // beside files: the host path it replaces
    std::string targetName;  // beside files: the DOS name of the target
};

bool Started = false;
std::string RootPath;  // host directory of C:\ without a trailing slash; empty for the host's root
std::vector<std::string> CurrentHostParts;  // host names from the root down
std::vector<std::string> CurrentDosParts;   // their short names
OpenFile Files[MaxOpenFiles];
std::vector<DosFindEntry> SearchResults;
size_t SearchNext = 0;
long DiskFullBytesLeft = -1;
bool NoWriteAccess = false;
unsigned TempCounter = 0;

void Start()
{
    if (!Started) DosReset();
}

std::string HostPath(const std::vector<std::string>& parts)
{
    std::string path = RootPath;
    for (const std::string& part : parts) path += "/" + part;
    return path.empty() ? "/" : path;
}

std::string HostChild(const std::vector<std::string>& parts, const std::string& name)
{
    std::string path = HostPath(parts);
    if (path.back() != '/') path += '/';
    return path + name;
}

std::string DosPathText(const std::vector<std::string>& parts)
{
    std::string path = "C:\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) path += '\\';
        path += parts[i];
    }
    return path;
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text) c = UpperAscii(c);
    return text;
}

// The characters a DOS short name may hold. Bytes from 80h up are left out:
// host names are UTF-8, whose bytes would read as other characters here.
bool IsShortNameChar(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '-':
    case '@':
    case '^':
    case '_':
    case '`':
    case '{':
    case '}':
    case '~': return true;
    default: return false;
    }
}

bool AllShortNameChars(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return IsShortNameChar(static_cast<unsigned char>(c)); });
}

// True when the host name already is an 8.3 name, case aside.
bool IsValidShortName(const std::string& name)
{
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    if (base.empty() || base.size() > 8 || !AllShortNameChars(base)) return false;
    if (dot == std::string::npos) return true;
    std::string ext = name.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && AllShortNameChars(ext);
}

// Upper case, DOS characters only: spaces and dots dropped, every other
// character DOS forbids (one for each UTF-8 sequence) becomes "_".
std::string CleanForAlias(const std::string& text)
{
    std::string clean;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '.') continue;
        if (c >= 0x80 && c < 0xC0) continue;  // continuation byte of a UTF-8 sequence
        clean += IsShortNameChar(c) ? UpperAscii(ch) : '_';
    }
    return clean;
}

// The alias of a host name with the given number: up to 6 characters of the
// base (fewer when the number has more digits), "~", the number, and up to 3
// characters of the extension (the part after the last dot).
std::string MakeAlias(const std::string& hostName, int number)
{
    size_t start = hostName.find_first_not_of('.');
    std::string name = start == std::string::npos ? std::string() : hostName.substr(start);
    size_t dot = name.rfind('.');
    std::string base = CleanForAlias(name.substr(0, dot));
    std::string ext = dot == std::string::npos ? std::string() : CleanForAlias(name.substr(dot + 1));
    if (base.empty()) base = "_";
    std::string tail = "~" + std::to_string(number);
    size_t keep = std::min<size_t>(base.size(), 8 - std::min<size_t>(tail.size(), 7));
    keep = std::min<size_t>(keep, 6);
    std::string alias = base.substr(0, keep) + tail;
    if (!ext.empty()) alias += "." + ext.substr(0, 3);
    return alias;
}

// A read-only file system is a write-protected disk: its files show as they
// are, and writing them fails as write-protected (150) rather than refused.
bool UserMayWrite(const std::string& hostPath)
{
    if (NoWriteAccess) return false;
    return access(hostPath.c_str(), W_OK) == 0 || errno == EROFS;
}

uint8_t AttributesOf(const std::string& hostName, const std::string& hostPath, const struct stat& info)
{
    uint8_t attributes;
    if (S_ISDIR(info.st_mode)) {
        // No read-only bit on directories: on DOS it never kept anyone out,
        // and the listing would hide every system directory from the user.
        attributes = DosAttrDirectory;
    } else if (S_ISREG(info.st_mode)) {
        attributes = DosAttrArchive;
        if (!UserMayWrite(hostPath)) attributes |= DosAttrReadOnly;
    } else {
        attributes = DosAttrSystem;
    }
    if (hostName[0] == '.') attributes |= DosAttrHidden;
    return attributes;
}

// Lists a host directory with the DOS short name and attributes of every
// entry, in byte order of the host names. Symbolic links count as what they
// point to; broken ones are left out. False when the directory cannot be read.
bool ListDirectory(const std::vector<std::string>& dirParts, std::vector<HostEntry>& entries)
{
    entries.clear();
    std::string dirPath = HostPath(dirParts);
    DIR* dir = opendir(dirPath.c_str());
    if (dir == nullptr) return false;
    while (dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        std::string path = HostChild(dirParts, name);
        struct stat info;
        if (stat(path.c_str(), &info) != 0) continue;
        entries.push_back({name, std::string(), AttributesOf(name, path, info)});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.hostName < b.hostName; });

    // Names that already are short names keep them, the first in byte order
    // winning among names equal but for case; every other name then takes
    // the lowest free alias number, again in byte order.
    std::set<std::string> taken;
    for (HostEntry& entry : entries) {
        if (!IsValidShortName(entry.hostName)) continue;
        std::string upper = UpperAscii(entry.hostName);
        if (taken.insert(upper).second) entry.shortName = upper;
    }
    for (HostEntry& entry : entries) {
        if (!entry.shortName.empty()) continue;
        for (int number = 1;; ++number) {
            std::string alias = MakeAlias(entry.hostName, number);
            if (taken.insert(alias).second) {
                entry.shortName = alias;
                break;
            }
        }
    }
    return true;
}

// Reads a name as DOS does: base up to the first dot cut to 8 characters,
// extension cut to 3; the case is kept. An empty base, a second dot or a
// character DOS forbids makes it invalid.
bool NormalizeName(const std::string& given, std::string& normalized)
{
    size_t dot = given.find('.');
    std::string base = given.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : given.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string::npos) return false;
    if (!AllShortNameChars(base) || !AllShortNameChars(ext)) return false;
    normalized = base.substr(0, 8);
    if (!ext.empty()) normalized += "." + ext.substr(0, 3);
    return true;
}

const HostEntry* FindEntry(const std::vector<HostEntry>& entries, const std::string& normalized)
{
    std::string wanted = UpperAscii(normalized);
    for (const HostEntry& entry : entries) {
        if (entry.shortName == wanted) return &entry;
    }
    return nullptr;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Walks every component of the path but the last, which is handed back as
// given. 0 or DosErrorPathNotFound.
int ResolveDirectory(const std::string& path, ResolvedPath& resolved)
{
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        if (UpperAscii(rest[0]) != 'C') return DosErrorPathNotFound;
        rest = rest.substr(2);
    }
    if (!rest.empty() && IsSeparator(rest[0])) {
        resolved.hostParts.clear();
        resolved.dosParts.clear();
        rest = rest.substr(1);
    } else {
        resolved.hostParts = CurrentHostParts;
        resolved.dosParts = CurrentDosParts;
    }
    std::vector<std::string> components;
    size_t from = 0;
    for (;;) {
        size_t at = from;
        while (at < rest.size() && !IsSeparator(rest[at])) ++at;
        components.push_back(rest.substr(from, at - from));
        if (at >= rest.size()) break;
        from = at + 1;
    }
    resolved.last = components.back();
    components.pop_back();

    std::vector<HostEntry> entries;
    for (const std::string& component : components) {
        if (component == ".") continue;
        if (component == "..") {
            if (resolved.hostParts.empty()) return DosErrorPathNotFound;
            resolved.hostParts.pop_back();
            resolved.dosParts.pop_back();
            continue;
        }
        std::string normalized;
        if (!NormalizeName(component, normalized)) return DosErrorPathNotFound;
        if (!ListDirectory(resolved.hostParts, entries)) return DosErrorPathNotFound;
        const HostEntry* entry = FindEntry(entries, normalized);
        if (entry == nullptr || !(entry->attributes & DosAttrDirectory)) return DosErrorPathNotFound;
        resolved.hostParts.push_back(entry->hostName);
        resolved.dosParts.push_back(entry->shortName);
    }
    return 0;
}

// The DOS number for a failed host call. notFound is what a missing entry
// means where it happened (2 for the file itself, 3 for its directory).
int ErrorFromErrno(int error, int notFound)
{
    switch (error) {
    case ENOENT: return notFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DosErrorPathNotFound;
    case EMFILE:
    case ENFILE: return DosErrorTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return DosErrorShortWrite;
    case EROFS: return DosErrorWriteProtected;
    case EIO:
    case ENXIO:
    case ENODEV: return DosErrorNotReady;
    default: return DosErrorAccessDenied;
    }
}

int FreeSlot()
{
    for (int i = 0; i < MaxOpenFiles; ++i) {
        if (!Files[i].used) return i;
    }
    return -1;
}

OpenFile* FileOf(int handle)
{
    int slot = handle - FirstHandle;
    if (slot < 0 || slot >= MaxOpenFiles || !Files[slot].used) return nullptr;
    return &Files[slot];
}

int Allocate(int fd, bool beside, const std::string& tempPath, const std::string& targetPath,
             const std::string& targetName)
{
    int slot = FreeSlot();
    Files[slot] = {true, fd, beside, tempPath, targetPath, targetName};
    return slot + FirstHandle;
}

// The target of a file to be written: the existing regular file that the
// name matches, or the host path of a new file with the name as given; and
// the DOS name the target shows. Refuses directories, devices and files the
// user may not write.
int ResolveWriteTarget(const std::string& path, std::string& targetPath, std::string& targetName,
                       bool& exists)
{
    ResolvedPath resolved;
    int error = ResolveDirectory(path, resolved);
    if (error != 0) return error;
    std::string normalized;
    if (!NormalizeName(resolved.last, normalized)) return DosErrorPathNotFound;
    std::vector<HostEntry> entries;
    if (!ListDirectory(resolved.hostParts, entries)) return DosErrorPathNotFound;
    if (NoWriteAccess) return DosErrorAccessDenied;
    const HostEntry* entry = FindEntry(entries, normalized);
    exists = entry != nullptr;
    if (entry == nullptr) {
        targetPath = HostChild(resolved.hostParts, normalized);
        targetName = UpperAscii(normalized);
        return 0;
    }
    if (!(entry->attributes & DosAttrArchive)) return DosErrorAccessDenied;
    if (entry->attributes & DosAttrReadOnly) return DosErrorAccessDenied;
    targetPath = HostChild(resolved.hostParts, entry->hostName);
    targetName = entry->shortName;
    return 0;
}

}  // namespace

void DosReset()
{
    for (OpenFile& file : Files) {
        if (!file.used) continue;
        close(file.fd);
        if (file.beside) unlink(file.tempPath.c_str());
        file = OpenFile{};
    }
    SearchResults.clear();
    SearchNext = 0;
    DiskFullBytesLeft = -1;
    NoWriteAccess = false;
    Started = true;

    // The working directory, written the DOS way: each host name replaced by
    // the short name its parent shows for it.
    CurrentHostParts.clear();
    CurrentDosParts.clear();
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return;
    std::string cwd = buffer.data();
    // Below another root, only the part under it; outside it, the root itself.
    if (!RootPath.empty()) {
        bool under = cwd.compare(0, RootPath.size(), RootPath) == 0 &&
                     (cwd.size() == RootPath.size() || cwd[RootPath.size()] == '/');
        cwd = under ? cwd.substr(RootPath.size()) : std::string();
    }
    std::vector<HostEntry> entries;
    size_t from = 1;
    while (from < cwd.size()) {
        size_t at = cwd.find('/', from);
        if (at == std::string::npos) at = cwd.size();
        std::string name = cwd.substr(from, at - from);
        from = at + 1;
        if (name.empty()) continue;
        std::string shortName;
        if (ListDirectory(CurrentHostParts, entries)) {
            for (const HostEntry& entry : entries) {
                if (entry.hostName == name) shortName = entry.shortName;
            }
        }
        // A parent that cannot be listed: the name as it would show alone.
        if (shortName.empty()) shortName = IsValidShortName(name) ? UpperAscii(name) : MakeAlias(name, 1);
        std::vector<std::string> dosParts = CurrentDosParts;
        dosParts.push_back(shortName);
        // A directory too deep for a DOS path of 255 characters: stay above it.
        if (DosPathText(dosParts).size() > MaxDirectoryLength) break;
        CurrentHostParts.push_back(name);
        CurrentDosParts = dosParts;
    }
}

void DosSetRoot(const std::string& hostDirectory)
{
    std::vector<char> real(4096);
    // The working directory is compared with it as getcwd writes it: resolved.
    RootPath = realpath(hostDirectory.c_str(), real.data()) != nullptr ? real.data() : hostDirectory;
    while (!RootPath.empty() && RootPath.back() == '/') RootPath.pop_back();
    DosReset();
}

std::string DosCurrentHostDirectory()
{
    Start();
    return HostPath(CurrentHostParts);
}

char DosCurrentDrive()
{
    Start();
    return 'C';
}

void DosSelectDrive(char)
{
    // Only drive C: exists, and it is always current.
    Start();
}

int DosGetCurrentDirectory(char drive, std::string& path)
{
    Start();
    if (drive != 0 && UpperAscii(drive) != 'C') return DosErrorInvalidDrive;
    path = DosPathText(CurrentDosParts);
    return 0;
}

int DosChangeDirectory(const std::string& path)
{
    Start();
    if (path.size() == 2 && path[1] == ':') return UpperAscii(path[0]) == 'C' ? 0 : DosErrorInvalidDrive;
    if (path.empty()) return DosErrorPathNotFound;
    ResolvedPath resolved;
    // The whole path names a directory: walk its last component too.
    int error = ResolveDirectory(IsSeparator(path.back()) ? path : path + "\\", resolved);
    if (error != 0) return error;
    if (access(HostPath(resolved.hostParts).c_str(), R_OK | X_OK) != 0) return DosErrorAccessDenied;
    if (DosPathText(resolved.dosParts).size() > MaxDirectoryLength) return DosErrorPathNotFound;
    CurrentHostParts = resolved.hostParts;
    CurrentDosParts = resolved.dosParts;
    return 0;
}

namespace {

// A pattern or a name in the 11 characters of its padded base and extension;
// * fills the rest of its part with ?, and what follows it there is ignored.
bool PatternToPadded(const std::string& pattern, char padded[11])
{
    size_t dot = pattern.find('.');
    std::string parts[2] = {pattern.substr(0, dot),
                            dot == std::string::npos ? std::string() : pattern.substr(dot + 1)};
    if (parts[1].find('.') != std::string::npos) return false;
    const int widths[2] = {8, 3};
    int at = 0;
    for (int p = 0; p < 2; ++p) {
        int filled = 0;
        for (char c : parts[p]) {
            if (filled == widths[p]) break;
            if (c == '*') {
                while (filled < widths[p]) padded[at + filled++] = '?';
                break;
            }
            if (c != '?' && !IsShortNameChar(static_cast<unsigned char>(c))) return false;
            padded[at + filled++] = UpperAscii(c);
        }
        while (filled < widths[p]) padded[at + filled++] = ' ';
        at += widths[p];
    }
    return true;
}

void NameToPadded(const std::string& name, char padded[11])
{
    std::fill(padded, padded + 11, ' ');
    if (name == "." || name == "..") {
        std::copy(name.begin(), name.end(), padded);
        return;
    }
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::copy(base.begin(), base.begin() + std::min<size_t>(base.size(), 8), padded);
    std::copy(ext.begin(), ext.begin() + std::min<size_t>(ext.size(), 3), padded + 8);
}

bool Matches(const char pattern[11], const std::string& name)
{
    char padded[11];
    NameToPadded(name, padded);
    for (int i = 0; i < 11; ++i) {
        if (pattern[i] != '?' && pattern[i] != padded[i]) return false;
    }
    return true;
}

}  // namespace

int DosFindFirst(const std::string& pattern, uint8_t attributeMask, DosFindEntry& entry)
{
    Start();
    SearchResults.clear();
    SearchNext = 0;
    ResolvedPath resolved;
    int error = ResolveDirectory(pattern, resolved);
    if (error != 0) return error;
    char padded[11];
    if (resolved.last.empty() || !PatternToPadded(resolved.last, padded)) return DosErrorPathNotFound;
    std::vector<HostEntry> entries;
    if (!ListDirectory(resolved.hostParts, entries)) return DosErrorPathNotFound;

    // Hidden, system and directory entries only when the mask asks for them.
    constexpr uint8_t Special = DosAttrHidden | DosAttrSystem | DosAttrDirectory;
    auto wanted = [&](const std::string& name, uint8_t attributes) {
        return (attributes & Special & ~attributeMask) == 0 && Matches(padded, name);
    };
    if (!resolved.hostParts.empty()) {
        for (const char* dots : {".", ".."}) {
            if (wanted(dots, DosAttrDirectory)) SearchResults.push_back({dots, DosAttrDirectory});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.shortName < b.shortName; });
    for (const HostEntry& host : entries) {
        if (wanted(host.shortName, host.attributes))
            SearchResults.push_back({host.shortName, host.attributes});
    }
    return DosFindNext(entry);
}

int DosFindNext(DosFindEntry& entry)
{
    Start();
    if (SearchNext >= SearchResults.size()) {
        SearchResults.clear();
        SearchNext = 0;
        return DosErrorNoMoreFiles;
    }
    entry = SearchResults[SearchNext++];
    return 0;
}

int DosOpen(const std::string& path, DosAccess access, int& handle)
{
    Start();
    ResolvedPath resolved;
    int error = ResolveDirectory(path, resolved);
    if (error != 0) return error;
    std::string normalized;
    if (!NormalizeName(resolved.last, normalized)) return DosErrorPathNotFound;
    std::vector<HostEntry> entries;
    if (!ListDirectory(resolved.hostParts, entries)) return DosErrorPathNotFound;
    const HostEntry* entry = FindEntry(entries, normalized);
    if (entry == nullptr) return DosErrorFileNotFound;
    if (!(entry->attributes & DosAttrArchive)) return DosErrorAccessDenied;
    bool writing = access != DosAccess::Read;
    if (writing && (entry->attributes & DosAttrReadOnly)) return DosErrorAccessDenied;
    if (FreeSlot() < 0) return DosErrorTooManyOpenFiles;
    int flags = access == DosAccess::Read ? O_RDONLY : access == DosAccess::Write ? O_WRONLY : O_RDWR;
    int fd = open(HostChild(resolved.hostParts, entry->hostName).c_str(), flags | O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno, DosErrorFileNotFound);
    handle = Allocate(fd, false, std::string(), std::string(), std::string());
    return 0;
}

namespace {

// What both creates do first: the host path to write, whether a file is
// there already, and a free handle for it.
int PrepareCreate(const std::string& path, std::string& target, std::string& targetName, bool& exists)
{
    Start();
    int error = ResolveWriteTarget(path, target, targetName, exists);
    if (error != 0) return error;
    return FreeSlot() < 0 ? DosErrorTooManyOpenFiles : 0;
}

}  // namespace

int DosCreate(const std::string& path, int& handle)
{
    std::string target, targetName;
    bool exists = false;
    int error = PrepareCreate(path, target, targetName, exists);
    if (error != 0) return error;
    int fd = open(target.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return ErrorFromErrno(errno, DosErrorPathNotFound);
    handle = Allocate(fd, false, std::string(), std::string(), std::string());
    return 0;
}

int DosCreateBeside(const std::string& path, int& handle)
{
    std::string target, targetName;
    bool exists = false;
    int error = PrepareCreate(path, target, targetName, exists);
    if (error != 0) return error;
    struct stat info {};
    if (exists) {
        // Replace what a symbolic link points to, not the link itself.
        std::vector<char> real(4096);
        if (realpath(target.c_str(), real.data()) != nullptr) target = real.data();
        if (stat(target.c_str(), &info) != 0) return ErrorFromErrno(errno, DosErrorFileNotFound);
    }
    std::string directory = target.substr(0, target.rfind('/') + 1);
    // A hidden name of its own in the target's directory, so the rename at
    // the end replaces the target in one step.
    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = directory + ".~gm" + std::to_string(getpid()) + "-" + std::to_string(++TempCounter) + ".tmp";
        fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return ErrorFromErrno(errno, DosErrorPathNotFound);
    }
    if (fd < 0) return DosErrorAccessDenied;
    if (exists) fchmod(fd, info.st_mode & 07777);
    handle = Allocate(fd, true, temp, target, targetName);
    return 0;
}

int DosSeek(int handle, uint32_t position)
{
    Start();
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    if (lseek(file->fd, static_cast<off_t>(position), SEEK_SET) < 0)
        return ErrorFromErrno(errno, DosErrorAccessDenied);
    return 0;
}

int DosRead(int handle, void* buffer, int count, int& transferred)
{
    Start();
    transferred = 0;
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    char* bytes = static_cast<char*>(buffer);
    while (transferred < count) {
        ssize_t got = read(file->fd, bytes + transferred, static_cast<size_t>(count - transferred));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ErrorFromErrno(errno, DosErrorAccessDenied);
        if (got == 0) break;
        transferred += static_cast<int>(got);
    }
    return 0;
}

int DosWrite(int handle, const void* buffer, int count, int& transferred)
{
    Start();
    transferred = 0;
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    int room = count;
    if (DiskFullBytesLeft >= 0) room = static_cast<int>(std::min<long>(count, DiskFullBytesLeft));
    const char* bytes = static_cast<const char*>(buffer);
    while (transferred < room) {
        ssize_t put = write(file->fd, bytes + transferred, static_cast<size_t>(room - transferred));
        if (put < 0 && errno == EINTR) continue;
        // A full disk is a short count, not an error.
        if (put < 0 && (errno == ENOSPC || errno == EDQUOT)) break;
        if (put < 0) return ErrorFromErrno(errno, DosErrorAccessDenied);
        transferred += static_cast<int>(put);
    }
    if (DiskFullBytesLeft >= 0) DiskFullBytesLeft -= transferred;
    return 0;
}

int DosClose(int handle)
{
    Start();
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return DosErrorInvalidHandle;
    OpenFile closing = *file;
    *file = OpenFile{};
    if (!closing.beside) {
        return close(closing.fd) == 0 ? 0 : ErrorFromErrno(errno, DosErrorAccessDenied);
    }
    // Complete on disk before it takes the target's place.
    int error = 0;
    if (fsync(closing.fd) != 0) error = ErrorFromErrno(errno, DosErrorAccessDenied);
    if (close(closing.fd) != 0 && error == 0) error = ErrorFromErrno(errno, DosErrorAccessDenied);
    if (error == 0 && rename(closing.tempPath.c_str(), closing.targetPath.c_str()) != 0) {
        error = ErrorFromErrno(errno, DosErrorPathNotFound);
    }
    if (error != 0) {
        unlink(closing.tempPath.c_str());
        return error;
    }
    std::string directory = closing.targetPath.substr(0, closing.targetPath.rfind('/') + 1);
    int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);  // the rename itself on disk; a failure here changes nothing we can mend
        close(dirFd);
    }
    BackendFileSaved(closing.targetPath, closing.targetName);
    return 0;
}

void DosDiscard(int handle)
{
    Start();
    OpenFile* file = FileOf(handle);
    if (file == nullptr) return;
    close(file->fd);
    if (file->beside) unlink(file->tempPath.c_str());
    *file = OpenFile{};
}

void DosSimulateDiskFull(long bytesLeft)
{
    Start();
    DiskFullBytesLeft = bytesLeft < 0 ? -1 : bytesLeft;
}

void DosSimulateNoWriteAccess(bool on)
{
    Start();
    NoWriteAccess = on;
}
