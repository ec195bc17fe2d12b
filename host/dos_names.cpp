// host/dos_names.cpp - DOS short names of host names: which names already
// are 8.3 names, how a name given by a DOS program is read, and the ~N
// aliases of every other name.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dos_internal.h"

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

bool AllShortNameChars(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return IsShortNameChar(static_cast<unsigned char>(c)); });
}

// At most `limit` characters of the text in upper case, DOS characters
// only: spaces and dots dropped, every other character DOS forbids (one for
// each UTF-8 sequence) becomes "_".
std::string CleanForAlias(std::string_view text, size_t limit)
{
    std::string clean;
    for (char ch : text) {
        if (clean.size() == limit) break;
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
    std::string_view name = hostName;
    size_t start = name.find_first_not_of('.');
    name = start == std::string_view::npos ? std::string_view() : name.substr(start);
    size_t dot = name.rfind('.');
    AliasParts parts;
    parts.base = CleanForAlias(name.substr(0, dot), 6);
    if (parts.base.empty()) parts.base.push_back('_');
    std::string ext = dot == std::string_view::npos ? std::string() : CleanForAlias(name.substr(dot + 1), 3);
    if (!ext.empty()) parts.ext = '.' + ext;
    return parts;
}

size_t DigitCount(int number)
{
    size_t digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

// The part of the alias before a number of so many digits: the base, cut
// shorter when the number is longer, so that base, "~" and number fit in 8
// characters.
std::string AliasPrefix(const AliasParts& parts, size_t digits)
{
    size_t keep = std::min<size_t>(parts.base.size(), 8 - std::min<size_t>(1 + digits, 7));
    return parts.base.substr(0, keep) + "~";
}

std::string Alias(const AliasParts& parts, int number)
{
    return AliasPrefix(parts, DigitCount(number)) + std::to_string(number) + parts.ext;
}

// For each alias prefix (with its extension), the numbers known to be taken,
// each linked to a higher number to try next; following the links (and
// shortening them on the way) skips every taken number in one step, so a
// directory of n names costs O(n log n) instead of trying 1, 2, 3... for each.
using NumberLinks = std::unordered_map<int, int>;
struct TakenNumbers {
    std::unordered_map<std::string, NumberLinks> byPrefix;
    std::string lastKey;  // the prefix looked up last, as names of one kind come together
    NumberLinks* lastLinks;
    // For each kind of name (its alias parts), the number after the last one
    // it took: every number below it was taken then, and still is.
    std::unordered_map<std::string, int> nextOfKind;
};

NumberLinks& LinksOf(TakenNumbers& numbers, const std::string& key)
{
    if (numbers.lastLinks == nullptr || key != numbers.lastKey) {
        numbers.lastKey = key;
        numbers.lastLinks = &numbers.byPrefix[key];  // elements of an unordered_map stay in place
    }
    return *numbers.lastLinks;
}

// The lowest number from `number` up that is not known to be taken under
// this prefix.
int FirstNotKnownTaken(NumberLinks& links, int number)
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
// only grow. Every alias given out is in the links of its prefix (an alias
// is its prefix and number, and nothing else spells it), so `kept`, the
// names taken otherwise, need only hold the short names that keep their
// own name and could look like an alias: those with a "~".
std::string TakeLowestFreeAlias(const AliasParts& parts, const std::unordered_set<std::string>& kept,
                                TakenNumbers& numbers)
{
    int& next = numbers.nextOfKind.try_emplace(parts.base + parts.ext, 1).first->second;
    int number = next;
    for (;;) {
        std::string prefix = AliasPrefix(parts, DigitCount(number));
        NumberLinks& links = LinksOf(numbers, prefix + parts.ext);
        int found = FirstNotKnownTaken(links, number);
        // A skip can reach a number with more digits, whose prefix is shorter.
        if (DigitCount(found) != DigitCount(number) && AliasPrefix(parts, DigitCount(found)) != prefix) {
            number = found;
            continue;
        }
        links[found] = found + 1;
        std::string alias = prefix + std::to_string(found) + parts.ext;
        if (kept.count(alias) == 0) {
            next = found + 1;
            return alias;
        }
        number = found + 1;
    }
}

}  // namespace

bool IsValidShortName(const std::string& name)
{
    std::string_view whole = name;
    size_t dot = whole.find('.');
    std::string_view base = whole.substr(0, dot);
    if (base.empty() || base.size() > 8 || !AllShortNameChars(base)) return false;
    if (dot == std::string_view::npos) return true;
    std::string_view ext = whole.substr(dot + 1);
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
    if (!ext.empty()) normalized += '.' + ext.substr(0, 3);
    return true;
}

std::string FirstAlias(const std::string& hostName)
{
    return Alias(PartsOfAlias(hostName), 1);
}

void AssignShortNames(std::vector<HostEntry>& entries)
{
    // Names that already are short names, by their upper case: the first in
    // byte order keeps it.
    std::unordered_map<std::string, size_t> keeper;
    keeper.reserve(entries.size());
    std::vector<size_t> needAlias;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!IsValidShortName(entries[i].hostName)) {
            needAlias.push_back(i);
            continue;
        }
        auto [it, added] = keeper.try_emplace(DosUpper(entries[i].hostName), i);
        if (added) continue;
        // Names equal but for case: the later in byte order needs an alias.
        if (entries[i].hostName < entries[it->second].hostName) {
            needAlias.push_back(it->second);
            it->second = i;
        } else {
            needAlias.push_back(i);
        }
    }
    std::unordered_set<std::string> kept;
    for (const auto& [upper, index] : keeper) {
        entries[index].shortName = upper;
        if (upper.find('~') != std::string::npos) kept.insert(upper);
    }
    // Every other name in byte order: only these need sorting.
    std::sort(needAlias.begin(), needAlias.end(),
              [&](size_t a, size_t b) { return entries[a].hostName < entries[b].hostName; });
    TakenNumbers numbers = {};
    for (size_t i : needAlias)
        entries[i].shortName = TakeLowestFreeAlias(PartsOfAlias(entries[i].hostName), kept, numbers);
}
