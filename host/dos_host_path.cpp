// host/dos_host_path.cpp - the DOS names of a file that the host names by
// its own path: each component of the directory, then the file, as its
// parent directory lists it.
#include <string>
#include <vector>

#include "dos_internal.h"
#include "glyphmill/host/dos.h"

int DosNamesOfHostPath(const std::string& hostPath, std::string& directory, std::string& name)
{
    directory.clear();
    name.clear();
    size_t slash = hostPath.rfind('/');
    std::string dirPart = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    std::string last = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);

    // The directory as drive C: shows it, by the same walk as the current
    // directory at start: under the root of C: only, 255 characters at most.
    DosStart();
    std::vector<std::string> hostParts, dosParts;
    OperationListings listings;
    int error = DosWalkReachableDirectory(dirPart, listings, hostParts, dosParts);
    if (error != 0) return error;
    directory = DosPathOf(dosParts);

    if (last.empty() || last == "." || last == "..") return DosErrorFileNotFound;
    if (const DirectoryListing* listing = ListDirectory(listings, hostParts)) {
        for (const HostEntry& entry : listing->entries) {
            if (entry.hostName == last) name = entry.shortName;
        }
    }
    return name.empty() ? DosErrorFileNotFound : 0;
}
