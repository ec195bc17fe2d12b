// convert/glyphmill_font.cpp - the glyphmill-font command: its command line
// read, --help and --version answered, and the command it names run (the
// commands on files, command.cpp; those that talk to the calculator,
// calculator.cpp).
#include <cstdio>
#include <string>
#include <vector>

#include "command_parts.h"
#include "glyphmill/convert/command.h"
#include "glyphmill/convert/options.h"

namespace {

constexpr const char* Version = GLYPHMILL_VERSION;  // the project's, from the build
constexpr const char* LicenceText =
    "Free software under the GNU GPL, version 2 or any later version (GPL-2.0-or-later).\n"
    "There is NO WARRANTY. The licence's text: COPYING in the source, or\n"
    "/usr/share/common-licenses/GPL-2 on Debian.\n";

}  // namespace

int GlyphmillFontMain(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    CommandLine line;
    OptionError error;
    if (!ParseCommandLine(words, line, error)) return UsageError(error.message, error.hint);
    if (Given(line, OptionId::Help)) {
        std::printf("%s", HelpText(line.command).c_str());
        return 0;
    }
    if (Given(line, OptionId::Version)) {
        std::printf("glyphmill-font %s\n%s", Version, LicenceText);
        return 0;
    }
    switch (line.command) {
    case Command::Info: return Info(line);
    case Command::Convert: return Convert(line);
    case Command::Render: return Render(line);
    case Command::Edit: return Edit(line);
    case Command::Send: return SendToCalculator(line);
    case Command::Get: return GetFromCalculator(line);
    case Command::Ls: return ListCalculator(line);
    case Command::None: break;
    }
    return UsageError("no command");
}
