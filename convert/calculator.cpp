// convert/calculator.cpp - glyphmill-font's send, get and ls: the fonts the
// converter reads turned into the calculator's objects and back, through the
// calculator link over the serial port; the variables' names, the port, the
// progress line and the one line that names a failure.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>

#include "command_parts.h"
#include "glyphmill/convert/calculator.h"
#include "glyphmill/formats/charset.h"
#include "glyphmill/formats/hp48_names.h"
#include "glyphmill/link/kermit.h"
#include "glyphmill/link/kermit_packet.h"
#include "glyphmill/link/xmodem.h"
#include "glyphmill/serial/serial.h"
#include "glyphmill/text/utf8.h"

namespace {

// The DATA of one Kermit packet of 94 with block check 3: a name goes whole
// in one F or R packet.
constexpr size_t KermitNameRoom = KermitMaxLength - 2 - 3;

std::string Plural(long count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// --- The progress line --------------------------------------------------------

struct {
    bool terminal = false;  // standard error is a terminal: the line is shown
    std::string label;      // "sending FONT"
    size_t shown = 0;       // characters of the line on the terminal now
} progressLine;

void ShowProgress(const LinkProgress& progress)
{
    if (!progressLine.terminal) return;
    std::string text = progressLine.label + ": " + std::to_string(progress.bytes) +
                       (progress.total > 0 ? " of " + std::to_string(progress.total) : "") + " bytes, " +
                       Plural(progress.packets, "packet", "packets") + ", " +
                       Plural(progress.retries, "retry", "retries");
    size_t length = text.size();
    if (length < progressLine.shown) text += std::string(progressLine.shown - length, ' ');
    std::fprintf(stderr, "\r%s", text.c_str());
    std::fflush(stderr);
    progressLine.shown = length;
}

void StartProgress(const std::string& label)
{
    progressLine.terminal = isatty(STDERR_FILENO) == 1;
    progressLine.label = label;
    progressLine.shown = 0;
}

void EndProgress()
{
    if (progressLine.shown > 0) std::fputc('\n', stderr);
    progressLine.shown = 0;
}

// --- The port -------------------------------------------------------------------

// Opens the port that --port names or the one found; false once the reason
// is told.
bool OpenPort(const CommandLine& line, std::string& port)
{
    std::vector<std::string> found;
    if (line.port.empty()) found = SerialListPorts(SerialByIdDirectory);
    PortChoice choice = ChoosePort(line.port, found, SerialByIdDirectory);
    for (size_t i = 0; i < choice.lines.size(); ++i)
        std::fprintf(stderr, "%s%s\n", i == 0 ? "glyphmill-font: " : "",
                     PrintableLine(choice.lines[i]).c_str());
    if (choice.port.empty()) return false;
    port = choice.port;
    std::string error;
    if (SerialOpen(port, line.speed, ShowProgress, error)) return true;
    std::fprintf(stderr, "glyphmill-font: %s\n", PrintableLine(error).c_str());
    return false;
}

// Lets the port go and tells how the transfer ended: 0, or the failure's
// status once its line is written. A transfer stopped by a signal ends the
// process by that signal, once the port is back as it was, so that a shell
// sees how the command ended.
int Ended(const LinkResult& result, const std::string& port)
{
    EndProgress();
    SerialClose();
    int stop = SerialStopSignal();
    if (stop != 0) {
        std::string how = stop == SIGINT ? "stopped by the user" : std::string("stopped: ") + strsignal(stop);
        Fail(port, how + (LinkSucceeded(result) ? "" : "; the calculator was told"));
        std::signal(stop, SIG_DFL);
        std::raise(stop);
        return Failure;
    }
    if (!LinkSucceeded(result)) return Fail(port, result.message);
    return 0;
}

// One warning for each option given that does nothing for the command.
void WarnOptionsElsewhere(const CommandLine& line)
{
    for (int i = 0; i < OptionCount; ++i) {
        OptionId option = static_cast<OptionId>(i);
        if (line.given[i] && !OptionApplies(option, line.command))
            Warn("", std::string(OptionName(option)) + " has no effect on " + CommandName(line.command));
    }
}

// The name checked for the calculator, and for one Kermit packet: its codes,
// or false once the reason is told.
bool NameFor(const CommandLine& line, const std::string& file, const std::string& name, bool byOption,
             std::string& codes)
{
    CalculatorName checked = CalculatorNameOf(name);
    std::string problem = checked.problem;
    if (checked.ok && line.protocol == Protocol::Kermit &&
        KermitEncodeData(checked.codes, checked.codes.size() * 2).size() > KermitNameRoom)
        problem = "it does not fit in one Kermit packet (" + std::to_string(KermitNameRoom) +
                  " characters, those of codes 128 to 159 and 255 counting twice)";
    if (problem.empty()) {
        codes = checked.codes;
        return true;
    }
    Fail(file, "\"" + name + "\" cannot be a variable's name on the calculator: " + problem +
                   (byOption ? "" : " (--as NAME gives another)"));
    return false;
}

// The listing as the calculator sent it, as lines of UTF-8 text: CR LF is a
// line's end, each code its character in the calculator's set, a control
// character '?'.
std::string ListingText(const std::string& listing)
{
    std::string text;
    for (size_t i = 0; i < listing.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(listing[i]);
        if (c == '\r') {
            if (i + 1 < listing.size() && listing[i + 1] == '\n') ++i;
            text += '\n';
        } else if (c == '\n' || c == '\t') {
            text += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            text += '?';
        } else {
            CodeSequence sequence = CharsetSequence(Charset::Hp48, c);
            for (int k = 0; k < sequence.count; ++k) Utf8Append(text, sequence.points[k]);
        }
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

// The 5-nibble prolog of a binary object file.
uint32_t PrologOf(const std::vector<uint8_t>& bytes)
{
    uint32_t prolog = 0;
    for (int i = 4; i >= 0; --i) {
        uint8_t b = bytes[8 + i / 2];
        prolog = prolog * 16 + ((i % 2 == 0) ? (b & 0xF) : (b >> 4));
    }
    return prolog;
}

}  // namespace

PortChoice ChoosePort(const std::string& given, const std::vector<std::string>& found,
                      const std::string& directory)
{
    PortChoice choice;
    if (!given.empty()) {
        choice.port = given;
    } else if (found.size() == 1) {
        choice.port = found[0];
        choice.lines.push_back("the port is " + found[0]);
    } else if (found.empty()) {
        choice.lines.push_back("no serial device under " + directory +
                               ": is the calculator's cable plugged in? --port DEV names a port "
                               "(/dev/ttyUSB0, /dev/ttyS0...)");
    } else {
        choice.lines.push_back(std::to_string(found.size()) + " serial devices under " + directory +
                               ": --port DEV names the calculator's:");
        for (const std::string& port : found) choice.lines.push_back("  " + port);
    }
    return choice;
}

int SendToCalculator(const CommandLine& line)
{
    const std::vector<std::string>& paths = line.operands;
    bool named = Given(line, OptionId::As);
    if (named && paths.size() != 1) return UsageError("--as names the variable of one FILE");
    if (line.protocol == Protocol::Xmodem && paths.size() != 1)
        return UsageError("--protocol xmodem sends one FILE (XRECV takes one)");
    if (line.protocol == Protocol::Xmodem && Given(line, OptionId::Finish))
        Warn("", "--finish has no effect on --protocol xmodem");
    std::vector<KermitFile> files;
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const std::string& path : paths) {
        std::string name = named ? line.as : path == "-" ? "" : VariableNameOf(path);
        if (path == "-" && !named)
            return Fail("standard input", "no name for the calculator's variable: --as NAME gives one");
        std::string codes;
        if (!NameFor(line, Shown(path, false), name, named, codes)) return Failure;
        if (!taken.insert(codes).second)
            return Fail(Shown(path, false),
                        "a second file for the variable \"" + name + "\": each FILE needs a name of its own");
        Loaded loaded = LoadFont(line, path);
        if (!loaded.ok) return loaded.status;
        int status = CheckRead(line, loaded, path, OutputFormat::Fnt, {});
        if (status != 0) return status;
        CalculatorObject object = ObjectToSend(line, loaded);
        if (!object.warning.empty()) Warn(Shown(path, false), object.warning);
        files.push_back({codes, object.bytes});
        names.push_back(name);
    }
    std::string port;
    if (!OpenPort(line, port)) return Failure;
    StartProgress("sending " + (files.size() == 1
                                    ? PrintableLine(names[0])
                                    : Plural(static_cast<long>(files.size()), "file", "files")));
    LinkResult result;
    if (line.protocol == Protocol::Kermit) {
        KermitSettings settings;
        result = KermitSend(settings, files);
        if (LinkSucceeded(result) && Given(line, OptionId::Finish)) {
            result = KermitFinish(settings);
            if (!LinkSucceeded(result))
                result.message = "sent, but the server mode did not end: " + result.message;
        }
    } else {
        std::fprintf(stderr, "glyphmill-font: on the calculator: '%s' XRECV\n",
                     PrintableLine(names[0]).c_str());
        result = XmodemSend(XmodemSettings{}, files[0].data);
    }
    return Ended(result, port);
}

int GetFromCalculator(const CommandLine& line)
{
    const std::string& name = line.operands[0];
    const std::string& out = line.operands[1];
    OutputFormat to = OutputFormatOf(line, out);
    if (to == OutputFormat::None) return NoOutputFormat(out);
    std::string codes;
    if (!NameFor(line, name, name, true, codes)) return Failure;
    std::string port;
    if (!OpenPort(line, port)) return Failure;
    StartProgress("getting " + PrintableLine(name));
    LinkResult result;
    std::string data;
    if (line.protocol == Protocol::Kermit) {
        KermitFile file;
        result = KermitGet(KermitSettings{}, codes, file);
        data = std::move(file.data);
    } else {
        std::fprintf(stderr, "glyphmill-font: on the calculator: '%s' XSEND\n", PrintableLine(name).c_str());
        result = XmodemReceive(XmodemSettings{}, data);
    }
    int status = Ended(result, port);
    if (status != 0) return status;
    std::vector<uint8_t> bytes(data.begin(), data.end());
    std::string shown = name + " from the calculator";
    if (IsBinaryObject(bytes) && bytes.size() >= 11 && PrologOf(bytes) != 0x02B1E)
        return Fail(shown, "not a graphics object (GROB), so no font");
    Loaded loaded = LoadFontBytes(line, shown, std::move(bytes));
    if (!loaded.ok) return loaded.status;
    status = CheckRead(line, loaded, name, to, {});
    if (status != 0) return status;
    return WriteFont(line, loaded.font.glyphs, name, out, to);
}

int ListCalculator(const CommandLine& line)
{
    WarnOptionsElsewhere(line);
    std::string port;
    if (!OpenPort(line, port)) return Failure;
    StartProgress("listing");
    std::string listing;
    LinkResult result = KermitList(KermitSettings{}, listing);
    int status = Ended(result, port);
    if (status != 0) return status;
    std::string text = ListingText(listing);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return Fail("standard output", std::string("cannot write: ") + std::strerror(errno));
    return 0;
}
