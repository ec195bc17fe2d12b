// host/dos_host_path.cpp - the DOS names of a file that the host names by
// its own path: each component of the directory, then the file, as its
// parent directory lists it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

#include "host/dos.h"

namespace {

constexpr size_t MaxDirectoryLength = 255;

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text) c = UpperAscii(c);
    return text;
}

// The characters a short name may hold; bytes from 80h up are left out, as
// host names are UTF-8.
bool IsShortNameChar(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    static const std::string others = "!#$%&'()-@^_`{}~";
    return others.find(static_cast<char>(c)) != std::string::npos;
}

bool AllShortNameChars(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return IsShortNameChar(static_cast<unsigned char>(c)); });
}

// A host name that already is an 8.3 name, case aside.
bool IsValidShortName(const std::string& name)
{
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    if (base.empty() || base.size() > 8 || !AllShortNameChars(base)) return false;
    if (dot == std::string::npos) return true;
    std::string ext = name.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && AllShortNameChars(ext);
}

// Upper case and short-name characters only: spaces and dots dropped, each
// other forbidden character (each UTF-8 sequence) one "_".
std::string CleanForAlias(const std::string& text)
{
    std::string clean;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '.') continue;
        if (c >= 0x80 && c < 0xC0) continue;
        clean += IsShortNameChar(c) ? UpperAscii(ch) : '_';
    }
    return clean;
}

// Alias number `number` of a host name: up to 6 characters of the base (fewer
// when the number needs more digits), "~", the number, a dot and up to 3
// characters of what follows the last dot.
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

// The short name under which the host directory lists the entry `wanted`:
// its entries (broken symbolic links aside) in byte order, those that are
// 8.3 names keeping them (the first of names equal but for case), then each
// other taking the lowest free alias number. Empty when the directory holds
// no such entry; listed is false when it cannot be read.
std::string ShortNameIn(const std::string& dirPath, const std::string& wanted, bool& listed)
{
    listed = false;
    DIR* dir = opendir(dirPath.c_str());
    if (dir == nullptr) return std::string();
    listed = true;
    std::vector<std::string> names;
    bool present = false;
    while (dirent* item = readdir(dir)) {
        std::string hostName = item->d_name;
        if (hostName == "." || hostName == "..") continue;
        struct stat info;
        std::string path = dirPath == "/" ? "/" + hostName : dirPath + "/" + hostName;
        if (stat(path.c_str(), &info) != 0) continue;
        names.push_back(hostName);
        present = present || hostName == wanted;
    }
    closedir(dir);
    if (!present) return std::string();
    std::sort(names.begin(), names.end());

    std::set<std::string> taken;
    std::vector<std::string> aliased;
    for (const std::string& hostName : names) {
        bool kept = IsValidShortName(hostName) && taken.insert(UpperAscii(hostName)).second;
        if (kept && hostName == wanted) return UpperAscii(hostName);
        if (!kept) aliased.push_back(hostName);
    }
    for (const std::string& hostName : aliased) {
        for (int number = 1;; ++number) {
            std::string alias = MakeAlias(hostName, number);
            if (!taken.insert(alias).second) continue;
            if (hostName == wanted) return alias;
            break;
        }
    }
    return std::string();
}

}  // namespace

int DosNamesOfHostPath(const std::string& hostPath, std::string& directory, std::string& name)
{
    directory.clear();
    name.clear();
    size_t slash = hostPath.rfind('/');
    std::string dirPart = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    std::string last = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);

    char resolved[PATH_MAX];
    if (realpath(dirPart.c_str(), resolved) == nullptr) return DosErrorPathNotFound;
    struct stat info;
    if (stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode)) return DosErrorPathNotFound;

    // Down from the root, each host name replaced by the short name its
    // parent lists it under.
    std::string hostDir = "/";
    std::string dosDir = "C:\\";
    std::string rest = resolved;
    size_t from = 1;
    while (from < rest.size()) {
        size_t at = rest.find('/', from);
        if (at == std::string::npos) at = rest.size();
        std::string component = rest.substr(from, at - from);
        from = at + 1;
        if (component.empty()) continue;
        bool listed = false;
        std::string shortName = ShortNameIn(hostDir, component, listed);
        // A parent that cannot be read: the name as it would show alone.
        if (!listed)
            shortName = IsValidShortName(component) ? UpperAscii(component) : MakeAlias(component, 1);
        if (shortName.empty()) return DosErrorPathNotFound;
        if (dosDir.size() > 3) dosDir += '\\';
        dosDir += shortName;
        hostDir = hostDir == "/" ? "/" + component : hostDir + "/" + component;
    }
    if (dosDir.size() > MaxDirectoryLength) return DosErrorPathNotFound;
    directory = dosDir;

    if (last.empty() || last == "." || last == "..") return DosErrorFileNotFound;
    bool listed = false;
    name = ShortNameIn(hostDir, last, listed);
    return name.empty() ? DosErrorFileNotFound : 0;
}
