// host/dos_paths.cpp - drive C: over the host's root: host directories as DOS
// shows them (short names, attributes), the current directory, and DOS paths
// resolved component by component.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "dos_internal.h"
#include "glyphmill/files/files.h"
#include "glyphmill/host/dos.h"

namespace {

constexpr size_t MaxDirectoryLength = 255;

struct PathState {
    bool started;
    std::string rootPath;  // host directory of C:\ without a trailing slash; empty for the host's root
    std::vector<std::string> currentHostParts;  // host names from the root down
    std::vector<std::string> currentDosParts;   // their short names
};
PathState state = {};

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// An absolute host path with "." and ".." taken out by name, as a shell's cd
// does: the links in it stay.
std::string NamedPath(const std::string& absolute)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= absolute.size()) {
        size_t at = absolute.find('/', from);
        if (at == std::string::npos) at = absolute.size();
        std::string part = absolute.substr(from, at - from);
        from = at + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string path;
    for (const std::string& part : parts) path += "/" + part;
    return path.empty() ? "/" : path;
}

// The working directory as getcwd gives it (resolved); empty when it cannot.
std::string WorkingDirectory()
{
    std::vector<char> buffer(PATH_MAX + 1);
    return Files().getcwd(buffer.data(), buffer.size()) != nullptr ? buffer.data() : std::string();
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat infoA, infoB;
    const FileCalls& files = Files();
    return files.stat(a.c_str(), &infoA) == 0 && files.stat(b.c_str(), &infoB) == 0 &&
           infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

// The working directory as the shell that started the process names it:
// $PWD, when it names the same directory as getcwd's (given); otherwise
// getcwd's.
std::string LogicalWorkingDirectory(const std::string& physical)
{
    const char* named = std::getenv("PWD");
    if (named == nullptr || named[0] != '/' || named == physical || !SameFile(named, physical))
        return physical;
    return named;
}

// The attributes of one entry of an open directory, all but the read-only
// bit; false when it is not there (a broken link, or gone since it was
// read). The type comes from the directory itself where the file system
// gives it, so most entries cost no stat.
bool AttributesOf(int dirFd, const dirent& item, uint8_t& attributes)
{
    mode_t type;
    if (item.d_type == DT_DIR) {
        type = S_IFDIR;
    } else if (item.d_type == DT_REG) {
        type = S_IFREG;
    } else {
        struct stat info;
        if (Files().fstatat(dirFd, item.d_name, &info, 0) != 0) return false;
        type = info.st_mode & S_IFMT;
    }
    if (type == S_IFDIR) {
        // No read-only bit on directories: on DOS it never kept anyone out,
        // and the listing would hide every system directory from the user.
        attributes = DosAttrDirectory;
    } else if (type == S_IFREG) {
        attributes = DosAttrArchive;
    } else {
        attributes = DosAttrSystem;
    }
    if (item.d_name[0] == '.') attributes |= DosAttrHidden;
    return true;
}

}  // namespace

bool ListHostDirectory(const std::string& hostPath, std::vector<HostEntry>& entries)
{
    entries.clear();
    const FileCalls& files = Files();
    DIR* dir = files.opendir(hostPath.c_str());
    if (dir == nullptr) return false;
    int dirFd = files.dirfd(dir);
    while (dirent* item = files.readdir(dir)) {
        if (std::string_view(item->d_name) == "." || std::string_view(item->d_name) == "..") continue;
        uint8_t attributes = 0;
        if (AttributesOf(dirFd, *item, attributes))
            entries.push_back({item->d_name, std::string(), attributes});
    }
    files.closedir(dir);
    AssignShortNames(entries);
    return true;
}

void DosStart()
{
    if (!state.started) DosPathsReset();
}

std::string HostPath(const std::vector<std::string>& parts)
{
    std::string path = state.rootPath;
    for (const std::string& part : parts) path += "/" + part;
    return path.empty() ? "/" : path;
}

std::string HostChild(const std::vector<std::string>& parts, const std::string& name)
{
    std::string path = HostPath(parts);
    if (path.back() != '/') path += '/';
    return path + name;
}

const DirectoryListing* ListDirectory(OperationListings& listings, const std::vector<std::string>& dirParts)
{
    for (const DirectoryListing& listing : listings.made) {
        if (listing.hostParts == dirParts) return &listing;
    }
    if (!listings.refreshed) {
        Files().refresh();
        listings.refreshed = true;
    }
    DirectoryListing listing;
    listing.hostParts = dirParts;
    if (!ListHostDirectory(HostPath(dirParts), listing.entries)) return nullptr;
    listings.made.push_back(std::move(listing));
    return &listings.made.back();
}

uint8_t DosAttributesOf(const DirectoryListing& listing, const HostEntry& entry, int dirFd)
{
    if (!(entry.attributes & DosAttrArchive)) return entry.attributes;
    const FileCalls& files = Files();
    bool mayWrite =
        (dirFd >= 0 ? files.faccessat(dirFd, entry.hostName.c_str(), W_OK, 0)
                    : files.access(HostChild(listing.hostParts, entry.hostName).c_str(), W_OK)) == 0;
    return mayWrite ? entry.attributes : entry.attributes | DosAttrReadOnly;
}

const HostEntry* FindEntry(const DirectoryListing& listing, const std::string& normalized)
{
    std::string wanted = DosUpper(normalized);
    for (const HostEntry& entry : listing.entries) {
        if (entry.shortName == wanted) return &entry;
    }
    return nullptr;
}

int ResolveDirectory(const std::string& path, OperationListings& listings, ResolvedPath& resolved)
{
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        if (DosUpper(rest[0]) != 'C') return DosErrorPathNotFound;
        rest = rest.substr(2);
    }
    if (!rest.empty() && IsSeparator(rest[0])) {
        resolved.hostParts.clear();
        resolved.dosParts.clear();
        rest = rest.substr(1);
    } else {
        resolved.hostParts = state.currentHostParts;
        resolved.dosParts = state.currentDosParts;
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
        const DirectoryListing* listing = ListDirectory(listings, resolved.hostParts);
        if (listing == nullptr) return DosErrorPathNotFound;
        const HostEntry* entry = FindEntry(*listing, normalized);
        if (entry == nullptr || !(entry->attributes & DosAttrDirectory)) return DosErrorPathNotFound;
        resolved.hostParts.push_back(entry->hostName);
        resolved.dosParts.push_back(entry->shortName);
    }
    return 0;
}

int DosWalkHostDirectory(const std::string& hostDirectory, OperationListings& listings,
                         std::vector<std::string>& hostParts, std::vector<std::string>& dosParts)
{
    hostParts.clear();
    dosParts.clear();
    std::string path = hostDirectory;
    // Below another root, only the part under it; outside it, nothing.
    if (!state.rootPath.empty()) {
        bool under = path.compare(0, state.rootPath.size(), state.rootPath) == 0 &&
                     (path.size() == state.rootPath.size() || path[state.rootPath.size()] == '/');
        if (!under) return DosErrorPathNotFound;
        path = path.substr(state.rootPath.size());
    }
    size_t from = 1;
    while (from < path.size()) {
        size_t at = path.find('/', from);
        if (at == std::string::npos) at = path.size();
        std::string name = path.substr(from, at - from);
        from = at + 1;
        if (name.empty()) continue;
        std::string shortName;
        if (const DirectoryListing* listing = ListDirectory(listings, hostParts)) {
            for (const HostEntry& entry : listing->entries) {
                if (entry.hostName == name) shortName = entry.shortName;
            }
        }
        // A parent that cannot be listed: the name as it would show alone.
        if (shortName.empty()) shortName = IsValidShortName(name) ? DosUpper(name) : FirstAlias(name);
        dosParts.push_back(shortName);
        // A directory too deep for a DOS path of 255 characters: stay above it.
        if (DosPathOf(dosParts).size() > MaxDirectoryLength) {
            dosParts.pop_back();
            return DosErrorPathTooLong;
        }
        hostParts.push_back(name);
    }
    return 0;
}

int DosWalkReachableDirectory(const std::string& path, OperationListings& listings,
                              std::vector<std::string>& hostParts, std::vector<std::string>& dosParts)
{
    hostParts.clear();
    dosParts.clear();
    // Links followed: the working directory as getcwd gives it, any other
    // path resolved.
    std::string physical;
    if (path == ".") {
        physical = WorkingDirectory();
        if (physical.empty()) return DosErrorPathNotFound;
    } else {
        std::vector<char> real(PATH_MAX + 1);
        struct stat info;
        if (Files().realpath(path.c_str(), real.data()) == nullptr || Files().stat(real.data(), &info) != 0 ||
            !S_ISDIR(info.st_mode))
            return DosErrorPathNotFound;
        physical = real.data();
    }
    int error = DosWalkHostDirectory(physical, listings, hostParts, dosParts);
    if (error != DosErrorPathTooLong) return error;
    // Reached through a link, the same directory may have a shorter DOS path.
    std::string logical =
        NamedPath(path.starts_with('/') ? path : LogicalWorkingDirectory(WorkingDirectory()) + "/" + path);
    if (logical == physical || !SameFile(logical, physical)) return error;
    std::vector<std::string> logicalHostParts, logicalDosParts;
    if (DosWalkHostDirectory(logical, listings, logicalHostParts, logicalDosParts) != 0) return error;
    hostParts = std::move(logicalHostParts);
    dosParts = std::move(logicalDosParts);
    return 0;
}

void DosPathsReset()
{
    std::string rootPath = state.rootPath;  // the root stays through resets
    state = {};
    state.started = true;
    state.rootPath = rootPath;

    // The working directory, written the DOS way; outside the root, the root
    // itself; too deep, the directory above it that fits.
    OperationListings listings;
    DosWalkReachableDirectory(".", listings, state.currentHostParts, state.currentDosParts);
}

void DosPathsSetRoot(const std::string& hostDirectory)
{
    std::vector<char> real(PATH_MAX + 1);
    // The working directory is compared with it as getcwd writes it: resolved.
    state.rootPath =
        Files().realpath(hostDirectory.c_str(), real.data()) != nullptr ? real.data() : hostDirectory;
    while (!state.rootPath.empty() && state.rootPath.back() == '/') state.rootPath.pop_back();
    DosPathsReset();
}

std::string DosPathOf(const std::vector<std::string>& dosParts)
{
    std::string path = "C:\\";
    for (size_t i = 0; i < dosParts.size(); ++i) {
        if (i > 0) path += '\\';
        path += dosParts[i];
    }
    return path;
}

std::string DosCurrentHostDirectory()
{
    DosStart();
    return HostPath(state.currentHostParts);
}

char DosCurrentDrive()
{
    DosStart();
    return 'C';
}

void DosSelectDrive(char)
{
    // Only drive C: exists, and it is always current.
    DosStart();
}

int DosGetCurrentDirectory(char drive, std::string& path)
{
    DosStart();
    if (drive != 0 && DosUpper(drive) != 'C') return DosErrorInvalidDrive;
    path = DosPathOf(state.currentDosParts);
    return 0;
}

int DosChangeDirectory(const std::string& path)
{
    DosStart();
    if (path.size() == 2 && path[1] == ':') return DosUpper(path[0]) == 'C' ? 0 : DosErrorInvalidDrive;
    if (path.empty()) return DosErrorPathNotFound;
    ResolvedPath resolved;
    OperationListings listings;
    // The whole path names a directory: walk its last component too.
    int error = ResolveDirectory(IsSeparator(path.back()) ? path : path + "\\", listings, resolved);
    if (error != 0) return error;
    if (Files().access(HostPath(resolved.hostParts).c_str(), R_OK | X_OK) != 0) return DosErrorAccessDenied;
    if (DosPathOf(resolved.dosParts).size() > MaxDirectoryLength) return DosErrorPathNotFound;
    state.currentHostParts = resolved.hostParts;
    state.currentDosParts = resolved.dosParts;
    return 0;
}
