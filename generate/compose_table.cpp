// generate/compose_table.cpp - the dead-key sequences of libX11's compose
// table. A line is a sequence of keys in angle brackets, a colon, an optional
// string in double quotes (a backslash escapes the next character), the
// result's keysym, then anything (a comment):
//   <dead_acute> <e> : "é" eacute # LATIN SMALL LETTER E WITH ACUTE
#include <cctype>
#include <set>

#include "glyphmill/generate/build_files.h"
#include "glyphmill/generate/compose.h"
#include "glyphmill/text/utf8.h"

namespace {

// The keysym names of the printable ASCII characters but the letters and
// digits, which name themselves.
const std::set<std::string> AsciiKeysyms = {
    "space",      "exclam",      "quotedbl",   "numbersign",   "dollar",      "percent",    "ampersand",
    "apostrophe", "parenleft",   "parenright", "asterisk",     "plus",        "comma",      "minus",
    "period",     "slash",       "colon",      "less",         "equal",       "greater",    "question",
    "at",         "bracketleft", "backslash",  "bracketright", "asciicircum", "underscore", "grave",
    "braceleft",  "bar",         "braceright", "asciitilde",
};

bool IsAsciiKeysym(const std::string& name)
{
    if (name.size() == 1) {
        char c = name[0];
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    return AsciiKeysyms.count(name) != 0;
}

void SkipBlanks(const std::string& line, size_t& at)
{
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) at++;
}

// The key in angle brackets at `at` ("<dead_acute>"), its name without
// them; at moves past it. Empty, with at unchanged, when there is none.
std::string TakeKey(const std::string& line, size_t& at)
{
    if (at >= line.size() || line[at] != '<') return "";
    size_t end = line.find('>', at);
    if (end == std::string::npos || end == at + 1) return "";
    std::string name = line.substr(at + 1, end - at - 1);
    at = end + 1;
    return name;
}

bool IsDeadKey(const std::string& name)
{
    if (name.size() <= 5 || name.compare(0, 5, "dead_") != 0) return false;
    for (size_t i = 5; i < name.size(); i++) {
        if (!((name[i] >= 'a' && name[i] <= 'z') || name[i] == '_')) return false;
    }
    return true;
}

// One line as a sequence; false for a line of any other kind.
bool ReadLine(const std::string& line, DeadKeySequence& sequence, std::vector<std::string>& keys)
{
    keys.clear();
    size_t at = 0;
    for (;;) {
        std::string name = TakeKey(line, at);
        if (name.empty()) break;
        if (!IsDeadKey(name)) {
            // At most one key of the ASCII range, after the dead keys.
            if (keys.empty() || !IsAsciiKeysym(name)) return false;
            keys.push_back("<" + name + ">");
            break;
        }
        keys.push_back("<" + name + ">");
        SkipBlanks(line, at);
    }
    if (keys.empty()) return false;
    SkipBlanks(line, at);
    if (at >= line.size() || line[at] != ':') return false;
    at++;
    SkipBlanks(line, at);
    std::string text;
    if (at < line.size() && line[at] == '"') {
        size_t end = at + 1;
        while (end < line.size() && line[end] != '"') {
            if (line[end] == '\\' && end + 1 < line.size()) end++;
            text += line[end];
            end++;
        }
        if (end >= line.size()) return false;  // no closing quote
        at = end + 1;
        SkipBlanks(line, at);
    }
    size_t keysymStart = at;
    while (at < line.size() && (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '_')) at++;
    if (at == keysymStart) return false;  // no keysym: nothing the table can name
    sequence.result = line.substr(keysymStart, at - keysymStart);
    sequence.keys.clear();
    for (const std::string& key : keys) sequence.keys += (sequence.keys.empty() ? "" : " ") + key;
    // The character, when the string is one.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t read = 0;
    uint32_t character = 0;
    sequence.character =
        !text.empty() && Utf8Next(bytes, text.size(), read, character) && read == text.size() ? character : 0;
    return true;
}

}  // namespace

std::vector<DeadKeySequence> ReadDeadKeySequences(const std::string& composeTable)
{
    std::vector<DeadKeySequence> sequences;
    std::set<std::string> pairsSeen;
    std::vector<std::string> keys;
    for (const std::string& line : TextLines(composeTable)) {
        DeadKeySequence sequence{};
        if (!ReadLine(line, sequence, keys)) continue;
        // A dead key's own sequences (with space, or twice), and the first
        // sequence of each pair of dead keys, start their keys.
        if (keys.size() == 2 && (keys[1] == "<space>" || keys[1] == keys[0])) sequence.startsItsKeys = true;
        if (keys.size() >= 2 && keys[1].compare(0, 6, "<dead_") == 0 &&
            pairsSeen.insert(keys[0] + keys[1]).second)
            sequence.startsItsKeys = true;
        sequences.push_back(sequence);
    }
    return sequences;
}

std::string DeadKeyTableSource(const std::vector<DeadKeySequence>& sequences, const std::string& header)
{
    std::string count = std::to_string(sequences.size());
    std::string source =
        "// Generated by the build (generate/compose_table.cpp) from libX11's compose table: " + count +
        " dead-key sequences.\n#include \"" + header +
        "\"\n\nconst SdlDeadKeySequence SdlDeadKeySequences[] = {\n";
    for (const DeadKeySequence& sequence : sequences) {
        source += "    {\"" + sequence.keys + "\", \"" + sequence.result + "\", " +
                  std::to_string(sequence.character) + ", " + (sequence.startsItsKeys ? "true" : "false") +
                  "},\n";
    }
    source += "};\nconst size_t SdlDeadKeySequenceCount = " + count + ";\n";
    return source;
}
