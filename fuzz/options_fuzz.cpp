// fuzz/options_fuzz.cpp - glyphmill-font's command-line parser on words of
// any bytes (the input split at NUL bytes). A refusal is one line with at
// most a one-line hint; an accepted command line has the operands its
// command takes, operations only for edit, and written out again in one
// canonical form (--name=value, edit's operations in their own words,
// operands after "--") it parses to the very same.
#include <cstring>
#include <string>
#include <vector>

#include "format_fuzz_checks.h"
#include "glyphmill/convert/options.h"

namespace {

constexpr const char* Target = "options_fuzz";

// Writes the codes that are not left out as single numbers and ranges: with only 65, 66, 67 and 70
// kept, the list is "65-67,70". With every code left out it is empty.
std::string Codes(const bool leftOut[256])
{
    std::string list;
    for (int code = 0; code < 256; ++code) {
        if (leftOut[code]) continue;
        int last = code;
        while (last + 1 < 256 && !leftOut[last + 1]) ++last;
        list += (list.empty() ? "" : ",") + std::to_string(code) +
                (last > code ? "-" + std::to_string(last) : "");
        // Jumps to the run's end; the loop's own step then goes on to the code after it.
        code = last;
    }
    return list;
}

// Writes the command first, then options in one fixed order, whatever order the input had. Only
// options marked in given are written, as a default spelled out would set its mark in the second
// parse and make Same fail.
std::vector<std::string> Canonical(const CommandLine& line)
{
    std::vector<std::string> words = {CommandName(line.command)};
    // Name and value go into one word, so a value that starts with a dash cannot be taken for
    // another option. The text is built by the caller even when the option was not given, so the
    // fields must hold usable values then too.
    auto value = [&](OptionId option, const std::string& text) {
        if (line.given[static_cast<int>(option)])
            words.push_back(std::string(OptionName(option)) + "=" + text);
    };
    auto flag = [&](OptionId option) {
        if (line.given[static_cast<int>(option)]) words.push_back(OptionName(option));
    };
    // Indexed by the layout's enumerator number, so the order here must follow the enum, and a new
    // layout needs its entry.
    const char* layouts[] = {"8", "6", "192"};
    value(OptionId::To, FormatName(line.to));
    value(OptionId::Layout, layouts[static_cast<int>(line.layout)]);
    value(OptionId::Charset, CharsetName(line.charset));
    value(OptionId::FromCharset, line.fromCharset);
    value(OptionId::Size, std::to_string(line.sizePixels));
    value(OptionId::Scale, std::to_string(line.scale));
    value(OptionId::Offset, std::to_string(line.offsetX) + "," + std::to_string(line.offsetY));
    value(OptionId::Codes, Codes(line.leftOut));
    value(OptionId::Fill, line.fill);
    flag(OptionId::Lcd);
    flag(OptionId::Verbose);
    value(OptionId::Port, line.port);
    value(OptionId::Speed, std::to_string(line.speed));
    value(OptionId::Protocol, ProtocolName(line.protocol));
    value(OptionId::As, line.as);
    flag(OptionId::Finish);
    // The operations keep their order, since each works on what the one before it left.
    for (const GlyphOp& op : line.edit.ops) {
        std::vector<std::string> opWords = GlyphOpWords(op);
        words.insert(words.end(), opWords.begin(), opWords.end());
    }
    // Wrap is a single setting of the whole edit, not of one operation, so it is written once.
    if (line.edit.wrap) words.push_back("--wrap");
    // After this word an operand that begins with a dash is still read as an operand.
    words.push_back("--");
    words.insert(words.end(), line.operands.begin(), line.operands.end());
    return words;
}

// Operations are compared through their canonical words, with source, an index into the fonts to
// copy from, compared beside them. The sizes are compared first, which keeps b.ops[i] in range.
bool SameEdit(const GlyphEdit& a, const GlyphEdit& b)
{
    if (a.wrap != b.wrap || a.sources != b.sources || a.ops.size() != b.ops.size()) return false;
    for (size_t i = 0; i < a.ops.size(); ++i)
        if (GlyphOpWords(a.ops[i]) != GlyphOpWords(b.ops[i]) || a.ops[i].source != b.ops[i].source)
            return false;
    return true;
}

// A field added to CommandLine has to be added here and in Canonical, or its loss between the two
// parses goes unnoticed.
bool Same(const CommandLine& a, const CommandLine& b)
{
    return a.command == b.command && SameEdit(a.edit, b.edit) && a.operands == b.operands &&
           std::memcmp(a.given, b.given, sizeof a.given) == 0 && a.to == b.to && a.layout == b.layout &&
           a.charset == b.charset && a.fromCharset == b.fromCharset && a.sizePixels == b.sizePixels &&
           a.scale == b.scale && a.offsetX == b.offsetX && a.offsetY == b.offsetY &&
           std::memcmp(a.leftOut, b.leftOut, sizeof a.leftOut) == 0 && a.fill == b.fill && a.port == b.port &&
           a.speed == b.speed && a.protocol == b.protocol && a.as == b.as;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            word += static_cast<char>(data[i]);
            continue;
        }
        // Empty words are kept: two NULs in a row give an empty word between them, as an empty
        // argument would.
        words.push_back(word);
        word.clear();
    }
    // The last word has no NUL after it. "a" gives one word, "a" with a NUL gives "a" and an empty
    // word, and no input at all gives no words.
    if (size > 0) words.push_back(word);
    CommandLine line;
    OptionError error;
    if (!ParseCommandLine(words, line, error)) {
        // The message must be there, while the hint may be empty; neither may hold a line break.
        if (error.message.empty() || error.message.find('\n') != std::string::npos ||
            error.hint.find('\n') != std::string::npos)
            FormatFuzzBroken(Target, "a refusal of more than one line and a hint");
        return 0;
    }
    // Help and version leave before the operand checks, as such a line may be accepted without the
    // operands its command takes.
    if (line.given[static_cast<int>(OptionId::Help)] || line.given[static_cast<int>(OptionId::Version)]) {
        if (HelpText(line.command).empty()) FormatFuzzBroken(Target, "no help");
        return 0;
    }
    size_t count = line.operands.size();
    // Starts false, so an accepted line whose command is None is reported as well.
    bool operandsRight = false;
    switch (line.command) {
    case Command::Info: operandsRight = count == 1; break;
    case Command::Convert: operandsRight = count == 2; break;
    case Command::Render: operandsRight = count == 3; break;
    case Command::Edit: operandsRight = count == 2; break;
    case Command::Send: operandsRight = count >= 1; break;
    case Command::Get: operandsRight = count == 2; break;
    case Command::Ls: operandsRight = count == 0; break;
    case Command::None: break;
    }
    if (!operandsRight) FormatFuzzBroken(Target, "accepted without its operands");
    if (line.command != Command::Edit && (!line.edit.ops.empty() || line.edit.wrap))
        FormatFuzzBroken(Target, "operations accepted for a command other than edit");
    CommandLine again;
    // Same runs only after a parse that succeeded, and again starts fresh, so nothing of the first
    // parse can hide a lost option.
    if (!ParseCommandLine(Canonical(line), again, error) || !Same(line, again))
        FormatFuzzBroken(Target, "its canonical form parses differently");
    return 0;
}
