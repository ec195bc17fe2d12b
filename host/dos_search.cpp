// host/dos_search.cpp - directory search: DOS wildcard patterns over the
// short names of one listing, which the find-first makes and its
// find-nexts hand out.
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>

#include "dos_internal.h"
#include "glyphmill/files/files.h"
#include "glyphmill/host/dos.h"

namespace {

struct SearchState {
    std::vector<DosFindEntry> results;
    size_t next;
};
SearchState state = {};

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
            padded[at + filled++] = DosUpper(c);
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

void DosSearchReset()
{
    state = {};
}

int DosFindFirst(const std::string& pattern, uint8_t attributeMask, DosFindEntry& entry)
{
    DosStart();
    DosSearchReset();
    ResolvedPath resolved;
    OperationListings listings;
    int error = ResolveDirectory(pattern, listings, resolved);
    if (error != 0) return error;
    char padded[11];
    if (resolved.last.empty() || !PatternToPadded(resolved.last, padded)) return DosErrorPathNotFound;
    const DirectoryListing* listing = ListDirectory(listings, resolved.hostParts);
    if (listing == nullptr) return DosErrorPathNotFound;

    // Hidden, system and directory entries only when the mask asks for them.
    constexpr uint8_t Special = DosAttrHidden | DosAttrSystem | DosAttrDirectory;
    auto wanted = [&](const std::string& name, uint8_t attributes) {
        return (attributes & Special & ~attributeMask) == 0 && Matches(padded, name);
    };
    if (!resolved.hostParts.empty()) {
        for (const char* dots : {".", ".."}) {
            if (wanted(dots, DosAttrDirectory)) state.results.push_back({dots, DosAttrDirectory});
        }
    }
    // The matches in order of their short names, sorted by a copy of each
    // name in a fixed field (zero-padded: a shorter name still sorts first).
    struct Match {
        char key[12];
        const HostEntry* host;
    };
    std::vector<Match> matches;
    for (const HostEntry& host : listing->entries) {
        if (!wanted(host.shortName, host.attributes)) continue;
        Match match = {{}, &host};
        std::copy_n(host.shortName.begin(), std::min<size_t>(host.shortName.size(), 12), match.key);
        matches.push_back(match);
    }
    std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        int order = std::memcmp(a.key, b.key, sizeof a.key);
        return order != 0 ? order < 0 : a.host->shortName < b.host->shortName;
    });
    const FileCalls& files = Files();
    int dirFd = files.open(HostPath(resolved.hostParts).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    state.results.reserve(state.results.size() + matches.size());
    for (const Match& match : matches)
        state.results.push_back({match.host->shortName, DosAttributesOf(*listing, *match.host, dirFd)});
    if (dirFd >= 0) files.close(dirFd);
    return DosFindNext(entry);
}

int DosFindNext(DosFindEntry& entry)
{
    DosStart();
    if (state.next >= state.results.size()) {
        DosSearchReset();
        return DosErrorNoMoreFiles;
    }
    entry = state.results[state.next++];
    return 0;
}
