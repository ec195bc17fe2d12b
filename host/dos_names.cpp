// host/dos_names.cpp - DOS short names of host names: which names already
// are 8.3 names, how a name given by a DOS program is read, and the ~N
// aliases of every other name.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/dos_internal.h"

char DosUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string DosUpper(std::string text)
{
    for (char& c : text) c = DosUpper(c);
    return text;
}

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

namespace {

bool AllShortNameChars(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return IsShortNameChar(static_cast<unsigned char>(c)); });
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
        clean += IsShortNameChar(c) ? DosUpper(ch) : '_';
    }
    return clean;
}

// What every alias of a host name is made of: up to 6 characters of its base
// and up to 3 of its extension (the part after the last dot), cleaned.
struct AliasParts {
    std::string base;
    std::string ext;  // with its dot, or empty
};

AliasParts PartsOfAlias(const std::string& hostName)
{
    size_t start = hostName.find_first_not_of('.');
    std::string name = start == std::string::npos ? std::string() : hostName.substr(start);
    size_t dot = name.rfind('.');
    AliasParts parts;
    parts.base = CleanForAlias(name.substr(0, dot)).substr(0, 6);
    std::string ext = dot == std::string::npos ? std::string() : CleanForAlias(name.substr(dot + 1));
    if (parts.base.empty()) parts.base = "_";
    if (!ext.empty()) parts.ext = "." + ext.substr(0, 3);
    return parts;
}

// The part of the alias before its number: the base, cut shorter when the
// number has more digits, so that base, "~" and number fit in 8 characters.
std::string AliasPrefix(const AliasParts& parts, int number)
{
    size_t tail = 1 + std::to_string(number).size();
    size_t keep = std::min<size_t>(parts.base.size(), 8 - std::min<size_t>(tail, 7));
    return parts.base.substr(0, keep) + "~";
}

std::string Alias(const AliasParts& parts, int number)
{
    return AliasPrefix(parts, number) + std::to_string(number) + parts.ext;
}

// For each alias prefix (with its extension), the numbers known to be taken,
// each linked to a higher number to try next; following the links (and
// shortening them on the way) skips every taken number in one step, so a
// directory of n names costs O(n log n) instead of trying 1, 2, 3... for each.
struct TakenNumbers {
    std::unordered_map<std::string, std::unordered_map<int, int>> next;
};

// The lowest number from `number` up that is not known to be taken under
// this prefix.
int FirstNotKnownTaken(std::unordered_map<int, int>& links, int number)
{
    int found = number;
    for (auto it = links.find(found); it != links.end(); it = links.find(found)) found = it->second;
    for (auto it = links.find(number); it != links.end() && it->second != found; it = links.find(number)) {
        number = it->second;
        it->second = found;
    }
    return found;
}

// The lowest free alias number of a host name, taken on return. The same
// number as trying 1, 2, 3... against every name taken so far: a number is
// skipped only once its alias is known to be taken, and the taken names
// only grow.
std::string TakeLowestFreeAlias(const AliasParts& parts, std::unordered_set<std::string>& taken,
                                TakenNumbers& numbers)
{
    int number = 1;
    for (;;) {
        std::string key = AliasPrefix(parts, number) + parts.ext;
        std::unordered_map<int, int>& links = numbers.next[key];
        number = FirstNotKnownTaken(links, number);
        // A skip can reach a number with more digits, whose prefix is shorter.
        if (AliasPrefix(parts, number) + parts.ext != key) continue;
        std::string alias = Alias(parts, number);
        links[number] = number + 1;
        if (taken.insert(alias).second) return alias;
        ++number;
    }
}

}  // namespace

bool IsValidShortName(const std::string& name)
{
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    if (base.empty() || base.size() > 8 || !AllShortNameChars(base)) return false;
    if (dot == std::string::npos) return true;
    std::string ext = name.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && AllShortNameChars(ext);
}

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

std::string FirstAlias(const std::string& hostName)
{
    return Alias(PartsOfAlias(hostName), 1);
}

void AssignShortNames(std::vector<HostEntry>& entries)
{
    std::unordered_set<std::string> taken;
    taken.reserve(entries.size() * 2);
    for (HostEntry& entry : entries) {
        if (!IsValidShortName(entry.hostName)) continue;
        std::string upper = DosUpper(entry.hostName);
        if (taken.insert(upper).second) entry.shortName = upper;
    }
    TakenNumbers numbers;
    for (HostEntry& entry : entries) {
        if (entry.shortName.empty())
            entry.shortName = TakeLowestFreeAlias(PartsOfAlias(entry.hostName), taken, numbers);
    }
}
