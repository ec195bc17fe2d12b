// glyphmill/convert/options.h - glyphmill-font's command line: the command, its
// operands, its options and edit's operations, parsed from the words alone
// (no file or device is looked at), and the help that lists them.
#pragma once
#ifndef GLYPHMILL_LINKS_CONVERT
#error "glyphmill/convert: only code that links the convert module sees its headers"
#endif
#include <cstdint>
#include <string>
#include <vector>

#include "glyphmill/formats/charset.h"
#include "glyphmill/formats/glyph_ops.h"
#include "glyphmill/formats/hp48.h"

enum class Command { None, Info, Convert, Render, Edit, Send, Get, Ls };
// Every command, in the order the usage and the help name them.
constexpr Command Commands[] = {Command::Info, Command::Convert, Command::Render, Command::Edit,
                                Command::Send, Command::Get,     Command::Ls};
// How send and get talk to the calculator: to its Kermit server, or to its
// XRECV and XSEND.
enum class Protocol { Kermit, Xmodem };
enum class OutputFormat { None, Fnt, Hp48Text, Bdf, Psf, Png, Hex };

enum class OptionId {
    To,
    Layout,
    Charset,
    FromCharset,
    Size,
    Scale,
    Offset,
    Codes,
    Fill,
    Lcd,
    Verbose,
    Port,
    Speed,
    Protocol,
    As,
    Finish,
    Help,
    Version
};
constexpr int OptionCount = static_cast<int>(OptionId::Version) + 1;

struct CommandLine {
    Command command = Command::None;
    std::vector<std::string> operands;  // after the command word
    bool given[OptionCount] = {};
    OutputFormat to = OutputFormat::None;
    Hp48Layout layout = Hp48Layout::Wide8;
    Charset charset = Charset::Hp48;
    std::string fromCharset;  // --from-charset's set, "raw", or empty when not given
    int sizePixels = 8;
    int scale = 1;
    int64_t offsetX = 0;
    int64_t offsetY = 0;
    bool leftOut[256] = {};  // codes that --codes does not list
    std::string fill;
    GlyphEdit edit;    // edit's operations, in the order given, and --wrap
    std::string port;  // --port's device, or empty to look under /dev/serial/by-id
    int speed = 9600;  // bits a second: 1200, 2400, 4800 or 9600, as the calculator takes
    Protocol protocol = Protocol::Kermit;
    std::string as;  // --as: the calculator's name for the one FILE sent
};

struct OptionError {
    std::string message;  // "unknown option '--frob'", "--to needs a value", ...
    std::string hint;     // a second line, or empty
};

// The words after the program's name. -h or --help anywhere before "--"
// wins over any other mistake (given[Help], true); so does --version. False
// for a usage error: an unknown command or option, a missing or bad value,
// the wrong number of operands, an operation (or --wrap) given to a command
// other than edit.
bool ParseCommandLine(const std::vector<std::string>& words, CommandLine& line, OptionError& error);

// "--to", "-v": the option's name as it is written.
const char* OptionName(OptionId option);
// Whether the option does anything for the command.
bool OptionApplies(OptionId option, Command command);
const char* CommandName(Command command);
const char* FormatName(OutputFormat format);  // "fnt", "hp48-text", ...
const char* CharsetName(Charset charset);     // "hp48", "raw", ...
const char* ProtocolName(Protocol protocol);  // "kermit", "xmodem"

// Text from the command line or a file name made fit for one line of a
// message: control characters become '?', and past 300 bytes it is cut
// (at a character's start) and ends "...".
std::string PrintableLine(const std::string& text);

// The usage lines printed after a usage error.
std::string UsageText();
// The help: of the command, or the whole program's for Command::None.
std::string HelpText(Command command);
