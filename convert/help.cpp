// convert/help.cpp - glyphmill-font's usage lines and its help: the whole
// program's, and each command's with the options that act on it.
#include <string>

#include "glyphmill/convert/options.h"
#include "option_table.h"

std::string UsageText()
{
    return "usage: glyphmill-font info FILE\n"
           "         [-v] [--charset SET] [--from-charset SET] [--size PX] [--offset X,Y]\n"
           "         [--codes LIST] [--fill FONT]\n"
           "       glyphmill-font convert IN OUT\n"
           "         [--to FORMAT] [--layout 8|6|192] [--scale N] and info's options but -v\n"
           "       glyphmill-font render FONT TEXT OUT.png\n"
           "         [--lcd] [--scale N] and info's options but -v\n"
           "       glyphmill-font [CMD] --help | --version\n";
}

std::string HelpText(Command command)
{
    std::string text;
    switch (command) {
    case Command::None:
        text = "glyphmill-font: HP48 calculator fonts to and from other font formats.\n" + UsageText() +
               "\n"
               "info tells a font file's format and size and how its codes found glyphs;\n"
               "convert reads IN in any format it knows and writes OUT; render writes TEXT\n"
               "(UTF-8) in the font as a PNG picture. FILE, IN and FONT may be - for\n"
               "standard input, OUT for standard output. Each command's --help tells more.\n";
        break;
    case Command::Info:
        text =
            "usage: glyphmill-font info FILE [OPTION...]\n"
            "The format of FILE (recognised by its content), its size, how the 256 codes\n"
            "found glyphs in it and the 8 x 8 window they were cut to; for a BDF or PCF\n"
            "font also the character set it declares and how its glyph numbers were read;\n"
            "for a .fnt its header and what the editor does with it.\n";
        break;
    case Command::Convert:
        text =
            "usage: glyphmill-font convert IN OUT [OPTION...]\n"
            "Reads IN, whatever its format, and writes the 256 codes to OUT. A regular OUT\n"
            "is replaced whole or not at all; a link, a file of several names, a device,\n"
            "a FIFO or a socket is written into and stays what it is.\n";
        break;
    case Command::Render:
        text =
            "usage: glyphmill-font render FONT TEXT OUT.png [OPTION...]\n"
            "Writes TEXT (UTF-8) in the font as a PNG picture, black on white, a character\n"
            "an 8 x 8 cell; a line break starts a new line.\n";
        break;
    }
    text += "\noptions:\n";
    for (const OptionSpec& spec : OptionTable) {
        if (command != Command::None && (spec.commands & CommandBit(command)) == 0) continue;
        std::string head = "  ";
        if (spec.shortName != 0) head += std::string("-") + spec.shortName + ", ";
        head += spec.name;
        if (spec.value != nullptr) head += std::string(" ") + spec.value;
        std::string help = spec.help;
        if (command == Command::None && spec.commands != Everywhere) {
            std::string only;
            for (Command known : {Command::Info, Command::Convert, Command::Render})
                if (spec.commands & CommandBit(known))
                    only += std::string(only.empty() ? "" : ", ") + CommandName(known);
            help = "(" + only + ") " + help;
        }
        // The description starts in column 24, each of its lines indented alike.
        text += head + (head.size() < 23 ? std::string(23 - head.size(), ' ') : "\n" + std::string(23, ' '));
        for (size_t at = 0; at < help.size();) {
            size_t end = help.find('\n', at);
            text += help.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
            if (end == std::string::npos) break;
            text += std::string(23, ' ');
            at = end + 1;
        }
        text += "\n";
    }
    return text;
}
