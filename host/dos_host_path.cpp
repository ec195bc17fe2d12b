// host/dos_host_path.cpp - the DOS names of a file that the host names by
// its own path: each component of the directory, then the file, as its
// parent directory lists it.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "dos_internal.h"
#include "glyphmill/host/dos.h"

namespace {

constexpr size_t MaxDirectoryLength = 255;

// The short name under which the host directory lists the entry `wanted`;
// empty when the directory holds no such entry. listed is false when the
// directory cannot be read.
std::string ShortNameIn(const std::string& dirPath, const std::string& wanted, bool& listed)
{
    std::vector<HostEntry> entries;
    listed = ListHostDirectory(dirPath, entries);
    for (const HostEntry& entry : entries) {
        if (entry.hostName == wanted) return entry.shortName;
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
        if (!listed) shortName = IsValidShortName(component) ? DosUpper(component) : FirstAlias(component);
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
