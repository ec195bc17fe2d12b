// convert/command_parts.h - what glyphmill-font's commands share: their
// messages, a font read as a command uses it, and OUT written from it.
#pragma once
#ifndef GLYPHMILL_BUILDING_CONVERT
#error "command_parts.h is private to the convert module"
#endif
#include <cstdint>
#include <string>
#include <vector>

#include "glyphmill/convert/input.h"
#include "glyphmill/convert/options.h"

constexpr int Failure = 2;  // the exit status of every failure

// How a file is named in messages.
std::string Shown(const std::string& path, bool output);
// Each message is one line, whatever the names in it hold. Fail returns
// Failure; UsageError prints the usage lines after its own and returns it.
int Fail(const std::string& file, const std::string& what);
void Warn(const std::string& file, const std::string& what);
int UsageError(const std::string& what, const std::string& hint = "");
bool Given(const CommandLine& line, OptionId option);

// A font as a command uses it: its codes cut to --codes, the codes left
// empty filled from --fill; or the message written of why not.
struct Loaded {
    bool ok = false;             // the font, and its fill when one is named, are read
    int status = 0;              // the exit status when not
    bool bytesRead = false;      // the font's own file could be read (for info, whatever came after)
    std::vector<uint8_t> bytes;  // and are these
    InputFont font{};
    bool hasFill = false;
    InputFont fill{};
    bool fromFill[256] = {};
};

// The font of the file at path ("-": standard input).
Loaded LoadFont(const CommandLine& line, const std::string& path);
// The font of bytes that came from elsewhere, named shown in messages.
Loaded LoadFontBytes(const CommandLine& line, const std::string& shown, std::vector<uint8_t> bytes);

// One warning line for each option given that does nothing here. copied:
// the fonts of edit's --copy-from, read besides.
void WarnNoEffect(const CommandLine& line, const Loaded& loaded, OutputFormat to,
                  const std::vector<InputFont>& copied);

// OUT's format: --to's, else the one its ending names; None when neither
// names one, which NoOutputFormat tells as a usage error.
OutputFormat OutputFormatOf(const CommandLine& line, const std::string& out);
int NoOutputFormat(const std::string& out);
// What a command says of the font it has read: it is refused when none of
// its glyphs reached a code (0 otherwise), then come the warnings of options
// without effect, of a window that cut glyphs and of codes left without a
// glyph. copied: the fonts of edit's --copy-from.
int CheckRead(const CommandLine& line, const Loaded& loaded, const std::string& in, OutputFormat to,
              const std::vector<InputFont>& copied);
// The glyphs written to OUT in its format: each code's character by
// --charset, a BDF font named for OUT (or IN), and the file written as
// WriteOutput writes it: 0 or the status.
int WriteFont(const CommandLine& line, const FontGlyphs& glyphs, const std::string& in,
              const std::string& out, OutputFormat to);

// The HP48 binary object that send stores of a font, and a warning when it
// is not the file's own bytes for a reason the user should hear of.
struct CalculatorObject {
    std::string bytes;
    std::string warning;
};
CalculatorObject ObjectToSend(const CommandLine& line, const Loaded& loaded);
// Whether the bytes begin as an HP48 (or HP49) binary object file:
// "HPHP4", a letter, "-".
bool IsBinaryObject(const std::vector<uint8_t>& bytes);

// The commands on files (command.cpp).
int Info(const CommandLine& line);
int Convert(const CommandLine& line);
int Render(const CommandLine& line);
int Edit(const CommandLine& line);

// The commands that talk to the calculator (calculator.cpp).
int SendToCalculator(const CommandLine& line);
int GetFromCalculator(const CommandLine& line);
int ListCalculator(const CommandLine& line);
