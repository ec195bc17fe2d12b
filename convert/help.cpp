// convert/help.cpp - glyphmill-font's usage lines and its help: the whole
// program's, and each command's with the options that act on it (and edit's
// with its operations).
#include <string>
#include <vector>

#include "glyphmill/convert/options.h"
#include "option_table.h"

namespace {

// Builds the program's usage and help as strings and prints nothing itself. HelpText starts from a
// command's hand-broken opening text, adds edit's operations where they belong, then adds the rows
// of OptionTable whose command bits include that command. Operations and options both pass through
// Entry, which sets the name beside its description and has Wrapped break the description into
// lines. UsageText stands on its own and is also placed inside the whole program's help.
constexpr size_t DescriptionColumn = 23;  // where each option's description starts
// Counts the indent too, so a description line holds at most 80 - 23 = 57 characters.
constexpr size_t HelpWidth = 80;

// The words of the paragraph in lines that end by the help's width, each
// after the description's column; "8 x 8" stays on one line.
std::string Wrapped(const std::string& paragraph)
{
    // Splitting at spaces and newlines alike means that a newline inside a table's help string is
    // only layout in the source: it becomes an ordinary word gap and the text is broken afresh.
    std::vector<std::string> words;
    for (size_t at = 0; at < paragraph.size();) {
        size_t start = paragraph.find_first_not_of(" \n", at);
        // Only blanks are left, so the loop ends here without adding an empty word.
        if (start == std::string::npos) break;
        size_t end = paragraph.find_first_of(" \n", start);
        if (end == std::string::npos) end = paragraph.size();
        words.push_back(paragraph.substr(start, end - start));
        // Runs after each word is added, so the second 8 of "8 x 8" finds "8", "x" before it and
        // the three become a single word that the line breaking below cannot split. The size test
        // comes first because the indexes are unsigned and would wrap round with fewer than three
        // words.
        if (words.size() >= 3 && words[words.size() - 2] == "x") {
            std::string joined = words[words.size() - 3] + " x " + words.back();
            words.resize(words.size() - 3);
            words.push_back(joined);
        }
        at = end;
    }
    std::string text, line;
    for (const std::string& word : words) {
        // The 1 is the space before the word. With 50 characters on the line, a word of 6 still
        // fits (23 + 50 + 1 + 6 = 80) and one of 7 starts a new line. The test for an empty line
        // lets a word wider than the column stand alone and run over, instead of leaving a blank
        // line before it.
        if (!line.empty() && DescriptionColumn + line.size() + 1 + word.size() > HelpWidth) {
            // The indent goes in with each break, so only continuation lines get it; the first
            // line relies on the caller having already reached the column.
            text += line + "\n" + std::string(DescriptionColumn, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line carries no newline; Entry adds it.
    return text + line;
}

// Edit's operations, in the help's order; the names are the parser's.
struct OperationHelp {
    // Printed as it stands and never wrapped; its length decides whether the description fits
    // beside it.
    const char* words;  // "--flip h|v"
    const char* help;   // one paragraph, wrapped by the help
};

constexpr OperationHelp Operations[] = {
    {"--flip h|v", "mirror left to right (h) or upside down (v)"},
    {"--rotate 90|180|270", "turn clockwise"},
    {"--invert", "every pixel of the cell changes"},
    {"--shift DX,DY",
     "move DX pixels right and DY down (-8 to 8; negative\n"
     "is left or up); what is pushed past the edge is lost"},
    {"--wrap", "every --shift wraps what it pushes out round\nto the other side"},
    {"--bold", "each set pixel also sets its right neighbour"},
    {"--italic",
     "slant: the top two rows move 3 pixels right, the next\n"
     "two 2, the next two 1, the bottom two stay"},
    {"--outline",
     "the clear pixels next to a set one (of the 8 around\n"
     "it) become set, the set ones clear"},
    {"--underline ROW", "row ROW (1 top to 8 bottom) set whole"},
    {"--clear", "every pixel clear"},
    {"--copy FROM:TO",
     "the glyphs of FROM (a code or a range, as 65-90) onto\n"
     "the codes from TO on: 65-90:97 puts A-Z over a-z"},
    {"--copy-from FONT FROM:TO",
     "the same from FONT, a font of any format, read and\n"
     "placed as convert reads it"},
    {"--swap FROM:TO",
     "the glyphs of FROM and of as many codes from TO on\n"
     "trade places (the two ranges may not overlap)"},
};

// One entry of the help: the words from column 3, the description from its
// column, each of its lines indented alike.
std::string Entry(const std::string& head, const std::string& help)
{
    // The comparison is strict so that at least one space parts the two. "  --rotate 90|180|270"
    // has 21 characters and gets 2 spaces; "  --copy-from FONT FROM:TO" has 26, so its description
    // starts on the next line at the same column.
    return head +
           (head.size() < DescriptionColumn ? std::string(DescriptionColumn - head.size(), ' ')
                                            : "\n" + std::string(DescriptionColumn, ' ')) +
           Wrapped(help) + "\n";
}

}  // namespace

// Laid out by hand: nothing ties these lines to OptionTable or Operations, so an option added or
// moved to another command there has to be changed here as well.
std::string UsageText()
{
    return "usage: glyphmill-font info FILE\n"
           "         [-v] [--charset SET] [--from-charset SET] [--size PX] [--offset X,Y]\n"
           "         [--codes LIST] [--fill FONT]\n"
           "       glyphmill-font convert IN OUT\n"
           "         [--to FORMAT] [--layout 8|6|192] [--scale N] and info's options but -v\n"
           "       glyphmill-font render FONT TEXT OUT.png\n"
           "         [--lcd] [--scale N] and info's options but -v\n"
           "       glyphmill-font edit IN OUT [OPERATION...]\n"
           "         [--codes LIST] [--wrap] and convert's options\n"
           "       glyphmill-font send FILE...\n"
           "         [--port DEV] [--speed BPS] [--protocol kermit|xmodem] [--as NAME]\n"
           "         [--finish] and info's options but -v\n"
           "       glyphmill-font get NAME OUT\n"
           "         [--port DEV] [--speed BPS] [--protocol kermit|xmodem] [--to FORMAT]\n"
           "         [--layout 8|6|192] [--scale N] [--charset SET] [--codes LIST]\n"
           "         [--fill FONT]\n"
           "       glyphmill-font ls [--port DEV] [--speed BPS]\n"
           "       glyphmill-font [CMD] --help | --version\n";
}

// Command::None stands for the whole program: it gets the usage of every command, the operations
// and all options. The text ends in a newline, as each entry does, so the caller prints it without
// adding one.
std::string HelpText(Command command)
{
    std::string text;
    // There is no default case: a command without a case here would get help that starts straight
    // at its options.
    switch (command) {
    case Command::None:
        text = "glyphmill-font: HP48 calculator fonts to and from other font formats.\n" + UsageText() +
               "\n"
               "info tells a font file's format and size and how its codes found glyphs;\n"
               "convert reads IN in any format it knows and writes OUT; render writes TEXT\n"
               "(UTF-8) in the font as a PNG picture; edit writes IN to OUT changed by\n"
               "operations on many glyphs at once; send, get and ls talk to the calculator\n"
               "over its serial cable. FILE, IN and FONT may be - for standard input, OUT\n"
               "for standard output. Each command's --help tells more.\n";
        break;
    case Command::Info:
        text =
            "usage: glyphmill-font info FILE [OPTION...]\n"
            "The format of FILE (recognised by its content), its size, how the 256 codes\n"
            "found glyphs in it and the 8 x 8 window they were cut to; for a BDF or PCF\n"
            "font also the character set it declares and how its glyph numbers were read;\n"
            "for a .fnt its header and what the editor does with it; and the checksum and\n"
            "size that the calculator's BYTES shows of the object send stores.\n";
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
    case Command::Edit:
        text =
            "usage: glyphmill-font edit IN OUT [OPERATION...] [OPTION...]\n"
            "Reads IN as convert reads it, applies the operations in the order given and\n"
            "writes OUT as convert writes it; without operations OUT is a copy. The\n"
            "operations on cells work on the codes of --codes (all 256 by default); one\n"
            "warning line tells how many set pixels each code lost past its cell's edges.\n";
        break;
    case Command::Send:
        text =
            "usage: glyphmill-font send FILE... [OPTION...]\n"
            "Sends each FILE to the calculator into a variable named as FILE without its\n"
            "extension, or --as NAME. An HP48 binary object goes as it is; any other font\n"
            "goes as the 8/2048 object convert makes of it. The calculator waits in its\n"
            "Kermit server (right-shift I/O, then SERVER), or, with --protocol xmodem, in\n"
            "'NAME' XRECV.\n";
        break;
    case Command::Get:
        text =
            "usage: glyphmill-font get NAME OUT [OPTION...]\n"
            "Fetches the variable NAME from the calculator's Kermit server (or takes what\n"
            "its XSEND sends, with --protocol xmodem) and writes it to OUT as convert\n"
            "does, in the format that OUT's extension or --to names.\n";
        break;
    case Command::Ls:
        text =
            "usage: glyphmill-font ls [OPTION...]\n"
            "Lists the calculator's current directory as its Kermit server reports it.\n";
        break;
    }
    // The whole program's help lists the operations too, with a heading that tells whose they are.
    if (command == Command::Edit || command == Command::None) {
        text += command == Command::Edit ? "\noperations:\n" : "\noperations (edit):\n";
        for (const OperationHelp& operation : Operations)
            text += Entry(std::string("  ") + operation.words, operation.help);
    }
    text += "\noptions:\n";
    for (const OptionSpec& spec : OptionTable) {
        // Each row holds one bit for each command it acts on. Command::None is tested first, so
        // the whole program's help skips no row.
        if (command != Command::None && (spec.commands & CommandBit(command)) == 0) continue;
        std::string head = "  ";
        // A zero shortName marks an option with only a long name, which then starts at column 3
        // where the short one would stand.
        if (spec.shortName != 0) head += std::string("-") + spec.shortName + ", ";
        head += spec.name;
        // A null value marks an option that takes no argument; it must be tested, since appending
        // a null pointer to a string is undefined.
        if (spec.value != nullptr) head += std::string(" ") + spec.value;
        std::string help = spec.help;
        // Only the whole program's help needs to tell which commands an option belongs to, and an
        // option of all commands needs no such note. A row with the bits of send and get has both
        // names put in brackets, parted by a comma, in the order of Commands.
        if (command == Command::None && spec.commands != Everywhere) {
            std::string only;
            for (Command known : Commands)
                if (spec.commands & CommandBit(known))
                    only += std::string(only.empty() ? "" : ", ") + CommandName(known);
            // Put in front before Entry wraps the text, so the names count towards the line's
            // width.
            help = "(" + only + ") " + help;
        }
        text += Entry(head, help);
    }
    return text;
}
