// convert/options.cpp - the command line, word by word: options and edit's
// operations written --name value or --name=value, -h and -v, "--" before
// operands that start with a dash, and one table that the parser, the help
// and the warnings of options without effect all read.
#include "glyphmill/convert/options.h"

#include <algorithm>
#include <cstdlib>

#include "glyphmill/convert/charsets.h"
#include "glyphmill/formats/glyph_ops.h"
#include "glyphmill/formats/sheet.h"
#include "option_table.h"
#include "output_formats.h"

// Each option's help is one paragraph, which the help wraps to fit 80
// columns.
constexpr OptionSpec OptionTable[OptionCount] = {
    {OptionId::To, "--to", 0, "FORMAT", InConvert | InEdit | InGet,
     "OUT's format: fnt, hp48-text, bdf, psf, png or hex (by default from OUT's extension: .fnt, .txt, .bdf, "
     ".psf, .png or .hex; needed when OUT is -)"},
    {OptionId::Layout, "--layout", 0, "8|6|192", InConvert | InEdit | InGet,
     "the GROB of fnt and hp48-text output: 8/2048 (the default), 6/2048 or 192/64 (6 and 192 keep 6 columns "
     "a glyph)"},
    {OptionId::Charset, "--charset", 0, "SET", ReadingFonts | InGet,
     "the codes' characters: hp48 (the default), latin1, cp437, cp850, or raw (code c is the input's glyph "
     "number c)"},
    {OptionId::FromCharset, "--from-charset", 0, "SET", ReadingFonts,
     "what the glyph numbers of an input without Unicode information stand for: cp437, cp850, latin1, hp48, "
     "any 8-bit set of iconv's (koi8-r, iso8859-2, cp1251...), or raw: codes take them by number (by default "
     "a BDF or PCF font's own CHARSET_REGISTRY, else raw)"},
    {OptionId::Size, "--size", 0, "PX", ReadingFonts,
     "outlines are rendered at PX pixels an em, and the bitmap strike nearest PX is read (8 by default)"},
    {OptionId::Scale, "--scale", 0, "N", InConvert | InRender | InEdit | InGet,
     "each pixel of a PNG is N x N pixels (1 to 64)"},
    {OptionId::Offset, "--offset", 0, "X,Y", ReadingFonts,
     "cut larger glyphs to the 8 x 8 window at X,Y: X pixels right of the pen's origin, Y down from the "
     "font's top line (by default the window that keeps the most set pixels)"},
    {OptionId::Codes, "--codes", 0, "LIST", ReadingFonts | InGet,
     "keep only these codes, as 32-126,135,141-143; the others are left empty (edit: the codes that its "
     "operations on cells change, the others kept as read)"},
    {OptionId::Fill, "--fill", 0, "FONT", ReadingFonts | InGet,
     "codes left without a set pixel take their glyph from FONT (a font of any format)"},
    {OptionId::Lcd, "--lcd", 0, nullptr, InRender,
     "draw on the calculator's 131 x 64 screen from its top-left cell, wrapping at its edge"},
    {OptionId::Verbose, "--verbose", 'v', nullptr, InInfo,
     "list each code: its character, where its glyph came from, its set pixels"},
    {OptionId::Port, "--port", 0, "DEV", Calculator,
     "the serial device of the calculator's cable (by default the one device under /dev/serial/by-id)"},
    {OptionId::Speed, "--speed", 0, "BPS", Calculator,
     "the line's speed, as the calculator's I/O setup has it: 9600 (the default), 4800, 2400 or 1200"},
    {OptionId::Protocol, "--protocol", 0, "kermit|xmodem", InSend | InGet,
     "kermit (the default) talks to the calculator's server; xmodem to its XRECV and XSEND"},
    {OptionId::As, "--as", 0, "NAME", InSend,
     "the calculator's name for the one FILE (by default FILE's name without its extension)"},
    {OptionId::Finish, "--finish", 0, nullptr, InSend,
     "end the calculator's server mode once the files are sent"},
    {OptionId::Help, "--help", 'h', nullptr, Everywhere, "print this help (after a command, that command's)"},
    {OptionId::Version, "--version", 0, nullptr, Everywhere, "print the version"},
};

namespace {

// Runs while compiling. Spec finds a row by using the id as an index, so a row out of place would
// give one option another's name, value and commands.
constexpr bool RowsInOrder()
{
    for (int i = 0; i < OptionCount; ++i)
        if (static_cast<int>(OptionTable[i].id) != i) return false;
    return true;
}
// A forgotten row fails too: the table's last element would then be zeroed, and its id would be To
// (0) instead of Version (17).
static_assert(RowsInOrder(), "one row an option, in OptionId's order");

}  // namespace

// The 0 for None shares no bit with any row, so OptionApplies is false for every option when there
// is no command.
unsigned CommandBit(Command command)
{
    switch (command) {
    case Command::Info: return InInfo;
    case Command::Convert: return InConvert;
    case Command::Render: return InRender;
    case Command::Edit: return InEdit;
    case Command::Send: return InSend;
    case Command::Get: return InGet;
    case Command::Ls: return InLs;
    case Command::None: break;
    }
    return 0;
}

namespace {

const OptionSpec& Spec(OptionId id)
{
    return OptionTable[static_cast<int>(id)];
}

// Digits only, so a sign or a space is refused. A number outside low to high is still stored in
// value before the false return, as 2000 is for --size 2000; value counts only after true.
bool ParseNumber(const std::string& text, int low, int high, int& value)
{
    // Six digits at most keep atoi within int. Leading zeros count towards the six, so 0000008 is
    // refused.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

// A whole number, perhaps negative, within +-limit.
bool ParseSigned(const std::string& text, long long limit, int64_t& value)
{
    // The minus is taken off first because ParseNumber accepts digits alone. A lone "-" leaves an
    // empty string, which it refuses, and so is "--5".
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    int magnitude = 0;
    // The limit must have no more than six digits, or ParseNumber would refuse numbers that lie
    // within it; --offset's 100000 just fits.
    if (!ParseNumber(digits, 0, static_cast<int>(limit), magnitude)) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

bool ParseCharset(const std::string& value, Charset& charset)
{
    // Names are compared exactly with CharsetName's, so a new Charset needs an entry in this list
    // as well as a case there.
    for (Charset known : {Charset::Hp48, Charset::Raw, Charset::Latin1, Charset::Cp437, Charset::Cp850})
        if (value == CharsetName(known)) {
            charset = known;
            return true;
        }
    return false;
}

// Reads the option's value into line; an empty string or what is wrong.
std::string TakeValue(OptionId id, const std::string& value, CommandLine& line)
{
    const std::string name = Spec(id).name;
    switch (id) {
    case OptionId::To:
        // Names and formats come from the same rows that FormatName reads, so what is printed is
        // also what is accepted.
        for (const OutputFormatRow& row : OutputFormats)
            if (value == row.name) {
                line.to = row.format;
                return "";
            }
        return "unknown format " + value + " for --to";
    case OptionId::Layout:
        if (value == "8")
            line.layout = Hp48Layout::Wide8;
        else if (value == "6")
            line.layout = Hp48Layout::Narrow6;
        else if (value == "192")
            line.layout = Hp48Layout::Sheet192;
        else
            return "unknown layout " + value + " (8, 6 or 192)";
        return "";
    case OptionId::Charset:
        if (!ParseCharset(value, line.charset))
            return "unknown character set " + value + " (hp48, raw, latin1, cp437 or cp850)";
        return "";
    case OptionId::FromCharset: {
        EightBitSet set;
        // The set is looked up only to refuse a bad name early; the name itself is stored, and the
        // reading code resolves it again. "raw" is no set, so it skips the lookup.
        if (value != "raw" && !FindEightBitSet(value, set))
            return "unknown character set " + value +
                   " for --from-charset (cp437, cp850, latin1, hp48, raw, or an 8-bit set that iconv knows)";
        line.fromCharset = value;
        return "";
    }
    case OptionId::Size:
        if (!ParseNumber(value, 1, 1000, line.sizePixels)) return "bad --size " + value + " (1 to 1000)";
        return "";
    case OptionId::Scale:
        if (!ParseNumber(value, 1, SheetMaxScale, line.scale))
            return "bad --scale " + value + " (1 to " + std::to_string(SheetMaxScale) + ")";
        return "";
    case OptionId::Offset: {
        // Split at the first comma: 3,-2 gives offsetX 3 and offsetY -2. In 1,2,3 the second part
        // is "2,3", which ParseSigned refuses, as it does an empty part.
        size_t comma = value.find(',');
        if (comma == std::string::npos || !ParseSigned(value.substr(0, comma), 100000, line.offsetX) ||
            !ParseSigned(value.substr(comma + 1), 100000, line.offsetY))
            return "bad --offset " + value + " (X,Y: two whole numbers, -100000 to 100000)";
        return "";
    }
    case OptionId::Codes: {
        bool listed[256];
        if (!ParseCodeList(value, listed))
            return "bad --codes " + value +
                   " (codes 0 to 255 and ranges such as 32-126, with commas between)";
        // The list names the codes to keep, and leftOut holds the opposite: 32-126 sets it for 0
        // to 31 and 127 to 255. All 256 entries are written, so a second --codes replaces the
        // first.
        for (int code = 0; code < 256; ++code) line.leftOut[code] = !listed[code];
        return "";
    }
    // Stored unchecked, like the port and the name below; ParseCommandLine has already refused an
    // empty value.
    case OptionId::Fill: line.fill = value; return "";
    case OptionId::Port: line.port = value; return "";
    case OptionId::Speed:
        // Compared as text, so a spelling such as 09600 is refused and atoi sees only these four
        // numbers.
        if (value != "9600" && value != "4800" && value != "2400" && value != "1200")
            return "bad --speed " + value + " (the calculator's speeds: 9600, 4800, 2400 or 1200)";
        line.speed = std::atoi(value.c_str());
        return "";
    case OptionId::Protocol:
        if (value == ProtocolName(Protocol::Kermit))
            line.protocol = Protocol::Kermit;
        else if (value == ProtocolName(Protocol::Xmodem))
            line.protocol = Protocol::Xmodem;
        else
            return "unknown protocol " + value + " (kermit or xmodem)";
        return "";
    case OptionId::As: line.as = value; return "";
    // The parser handles switches before it would call this, so only an option with a value in the
    // table but no case above gets here.
    default: return name + " takes no value";
    }
}

// The number of letters to insert, delete or replace to turn a into b, worked out with one row
// instead of a whole table. After round i, row[j] is the cost from the first i letters of a to the
// first j of b. "frob" to "from" costs 1.
size_t Distance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's row[j - 1], which the loop overwrites before it is needed.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            // In order: delete a letter of a, insert one of b, or replace one, free when the
            // letters agree. On the right, row[j] is still the previous round's cost, while row[j
            // - 1] is already this round's.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The option that the mistyped one most likely meant, as a hint line.
std::string Hint(const std::string& word)
{
    std::string best;
    // One more than the largest distance accepted, so two mistakes still give a suggestion. Among
    // equals the first one considered stays, which puts options before edit's operations.
    size_t bestDistance = 3;
    // No option's name is longer than 12 letters: a longer word is no near miss.
    if (word.size() > 2 && word.size() <= 16 && word.compare(0, 2, "--") == 0) {
        std::string name = word.substr(2);
        auto consider = [&](const char* option) {
            // Skips the two dashes, so every name passed here, GlyphOpName's included, must start
            // with "--".
            std::string known = option + 2;
            // A near miss of the whole name or of its start ("--frob" for "--from-").
            size_t distance =
                std::min(Distance(name, known), Distance(name, known.substr(0, name.size())) + 1);
            // A single letter is within two changes of any two-letter name: --x would otherwise
            // suggest --to.
            if (name.size() >= 2 && distance < bestDistance) {
                bestDistance = distance;
                best = option;
            }
        };
        for (const OptionSpec& spec : OptionTable) consider(spec.name);
        for (size_t i = 0; GlyphOpName(i) != nullptr; ++i) consider(GlyphOpName(i));
    }
    if (!best.empty()) return "did you mean '" + best + "'? 'glyphmill-font --help' lists the options";
    return "'glyphmill-font --help' lists the options";
}

// The operands each command takes, for the message when they are not there.
bool CheckOperands(const CommandLine& line, OptionError& error)
{
    size_t count = line.operands.size();
    switch (line.command) {
    case Command::Info:
        if (count != 1) error.message = "info takes one FILE";
        break;
    case Command::Convert:
        if (count != 2) error.message = "convert takes IN and OUT";
        break;
    case Command::Render:
        if (count != 3) error.message = "render takes FONT, TEXT and OUT.png";
        break;
    case Command::Edit:
        if (count != 2) error.message = "edit takes IN and OUT";
        break;
    case Command::Send:
        if (count == 0) error.message = "send takes one FILE or more";
        break;
    case Command::Get:
        if (count != 2) error.message = "get takes NAME and OUT";
        break;
    case Command::Ls:
        if (count != 0) error.message = "ls takes no operand";
        break;
    case Command::None: break;
    }
    return error.message.empty();
}

}  // namespace

const char* OptionName(OptionId option)
{
    return Spec(option).name;
}

// The parser does not refuse an option that has no effect on the command; it only marks it in
// given. This lets a caller tell: --lcd has render's bit alone, so it is false for convert.
bool OptionApplies(OptionId option, Command command)
{
    return (Spec(option).commands & CommandBit(command)) != 0;
}

// ParseCommandLine matches the command word against these names, so changing one changes what the
// user must type.
const char* CommandName(Command command)
{
    switch (command) {
    case Command::Info: return "info";
    case Command::Convert: return "convert";
    case Command::Render: return "render";
    case Command::Edit: return "edit";
    case Command::Send: return "send";
    case Command::Get: return "get";
    case Command::Ls: return "ls";
    case Command::None: break;
    }
    return "";
}

// TakeValue compares --protocol's value with these names, so they are input as well as output.
const char* ProtocolName(Protocol protocol)
{
    return protocol == Protocol::Xmodem ? "xmodem" : "kermit";
}

const char* FormatName(OutputFormat format)
{
    // A format without a row, for which the lookup gives null, gets an empty name.
    const OutputFormatRow* row = OutputFormatRowOf(format);
    return row != nullptr ? row->name : "";
}

const char* CharsetName(Charset charset)
{
    switch (charset) {
    case Charset::Hp48: return "hp48";
    case Charset::Raw: return "raw";
    case Charset::Latin1: return "latin1";
    case Charset::Cp437: return "cp437";
    case Charset::Cp850: return "cp850";
    }
    // Reached only by a value outside the enum, since each set returns above.
    return "?";
}

// One pass over the words fills line and gathers the plain words; the command is looked up only
// afterwards, so options may stand before it. A mistake does not stop the pass, because a later
// --help must still be found. After true for help or version, the command may be None and the
// operands are unchecked, so callers must test given first.
bool ParseCommandLine(const std::vector<std::string>& words, CommandLine& line, OptionError& error)
{
    line = {};
    error = {};
    std::vector<std::string> plain;  // the command word and the operands
    std::string firstOperation;      // the name of the first operation or --wrap given
    bool optionsEnded = false;
    bool failed = false;
    // Only the first mistake is told (its hint is worked out then).
    auto fail = [&](const std::string& message, const std::string& hintOf) {
        if (!failed) error = {PrintableLine(message), PrintableLine(hintOf.empty() ? "" : Hint(hintOf))};
        failed = true;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" and an empty word are too short to be options and count as plain words; that
        // is how OUT can be "-".
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            plain.push_back(word);
            continue;
        }
        // Only the first "--" is dropped: after it the test above takes every word, a second "--"
        // included.
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word[1] != '-') {
            // Switches of one letter, alone or together: -v, -h, -vh.
            for (size_t k = 1; k < word.size(); ++k) {
                const OptionSpec* found = nullptr;
                for (const OptionSpec& spec : OptionTable)
                    if (spec.shortName != 0 && spec.shortName == word[k]) found = &spec;
                if (found == nullptr) {
                    fail("unknown option '-" + word.substr(k, 1) + "'", word);
                    break;
                }
                line.given[static_cast<int>(found->id)] = true;
            }
            continue;
        }
        size_t equals = word.find('=');
        // Without an equals sign, find gives npos and substr returns the whole word. Only the
        // first sign splits, so --as=a=b has the value "a=b".
        std::string name = word.substr(0, equals);
        const OptionSpec* found = nullptr;
        for (const OptionSpec& spec : OptionTable)
            if (name == spec.name) found = &spec;
        if (found == nullptr) {
            std::string wrong;
            // Zero means the word is no operation, a negative result is a mistake described in
            // wrong, and a positive one is the number of words used, this one included.
            int taken = ParseGlyphOp(words, i, line.edit, wrong);
            if (taken == 0) {
                fail("unknown option '" + name + "'", name);
                continue;
            }
            if (firstOperation.empty()) firstOperation = name;
            if (taken < 0) {
                fail(wrong, "");
                continue;
            }
            // The loop's own ++i counts for one word: an operation of 2 words at i = 3 moves i to
            // 4, and the loop goes on at 5.
            i += static_cast<size_t>(taken) - 1;
            continue;
        }
        // Marked before the value is looked at, so --help=x still gives the help although it also
        // records a mistake.
        line.given[static_cast<int>(found->id)] = true;
        if (found->value == nullptr) {
            if (equals != std::string::npos) fail(name + " takes no value", "");
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken even if it starts with a dash, which lets --offset -3,2 work.
            value = words[++i];
        }
        // Covers both --to= and an option that is the last word. It also keeps an empty string in
        // fill, port and as free to mean not given.
        if (value.empty()) {
            fail(name + " needs a value", "");
            continue;
        }
        // Values go straight into line, so when an option is repeated the last one counts.
        std::string wrong = TakeValue(found->id, value, line);
        if (!wrong.empty()) fail(wrong, "");
    }
    if (!plain.empty()) {
        const std::string& command = plain[0];
        // CommandName gives None an empty name, but Commands leaves None out, so an empty command
        // word matches nothing and is reported as unknown.
        for (Command known : Commands)
            if (command == CommandName(known)) line.command = known;
        line.operands.assign(plain.begin() + 1, plain.end());
        if (line.command == Command::None) fail("unknown command " + command, "");
        if (line.command != Command::None && line.command != Command::Edit && !firstOperation.empty())
            fail(firstOperation + " is an operation of edit, not of " + command, "");
    }
    // Stands before the test of failed, so that help and version win over a recorded mistake, a
    // missing command and a wrong number of operands.
    if (line.given[static_cast<int>(OptionId::Help)] || line.given[static_cast<int>(OptionId::Version)]) {
        error = {};
        return true;
    }
    if (failed) return false;
    if (plain.empty()) {
        error = {"no command", ""};
        return false;
    }
    return CheckOperands(line, error);
}

// Gives one byte for each byte of text until the cut, so line breaks and tabs become '?' while
// UTF-8 characters pass unchanged.
std::string PrintableLine(const std::string& text)
{
    constexpr size_t MaxBytes = 300;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        // Tested before adding, so text of exactly 300 bytes stays whole. Bytes of the form
        // 10xxxxxx continue a UTF-8 character and are still added: if a two-byte character starts
        // at the 300th byte, 301 bytes come before the dots.
        if (out.size() >= MaxBytes && (c & 0xC0) != 0x80) return out + "...";
        // Works on the unsigned byte: where char is signed, bytes from 0x80 up would be negative,
        // fall below 0x20 and turn into '?'.
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    return out;
}
