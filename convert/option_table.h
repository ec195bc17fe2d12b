// convert/option_table.h - glyphmill-font's options, one row each: the table
// that the parser, the help and the warnings of options without effect all
// read.
#pragma once
#ifndef GLYPHMILL_BUILDING_CONVERT
#error "option_table.h is private to the convert module"
#endif
#include "glyphmill/convert/options.h"

// The commands an option does something for, one bit each.
constexpr unsigned InInfo = 1, InConvert = 2, InRender = 4, InEdit = 8, InSend = 16, InGet = 32, InLs = 64;
constexpr unsigned Everywhere = InInfo | InConvert | InRender | InEdit | InSend | InGet | InLs;
// The commands that read a font file of any format, and those that talk to
// the calculator.
constexpr unsigned ReadingFonts = InInfo | InConvert | InRender | InEdit | InSend;
constexpr unsigned Calculator = InSend | InGet | InLs;

struct OptionSpec {
    OptionId id;
    const char* name;   // the long name, "--to"
    char shortName;     // 0 for none
    const char* value;  // the value's name in the help; nullptr for a switch
    unsigned commands;
    const char* help;
};

// Indexed by OptionId.
extern const OptionSpec OptionTable[OptionCount];

// The command's bit in OptionSpec::commands; 0 for Command::None.
unsigned CommandBit(Command command);
