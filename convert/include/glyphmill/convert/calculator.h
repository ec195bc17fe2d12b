// glyphmill/convert/calculator.h - what glyphmill-font's send, get and ls
// decide before the line is opened: the name a variable has on the calculator
// and the serial port the calculator's cable is on.
#pragma once
#ifndef GLYPHMILL_LINKS_CONVERT
#error "glyphmill/convert: only code that links the convert module sees its headers"
#endif
#include <string>
#include <vector>

// The longest name the calculator takes.
constexpr int CalculatorNameLimit = 127;

// A variable's name: given in UTF-8, held in the calculator's own codes.
struct CalculatorName {
    bool ok = false;
    std::string codes;    // the name's characters in the calculator's set, when ok
    std::string problem;  // why it cannot be a name there, when not ("it holds a space")
};

// The name as the calculator's command line reads a global name, so that the
// variable is one the user can type: 1 to 127 characters of the calculator's
// set; no control character, space or the no-break space (which separate
// words there); none of the delimiters # [ ] { } ( ) « » ' " : ; , . _ @;
// none of the operators + - * / ^ = < > ! | × ÷ √ ∫ ∂ ≤ ≥ ≠ ∠; no digit
// first (a number); and not e, i, π, MAXR or MINR, which are the
// calculator's constants.
CalculatorName CalculatorNameOf(const std::string& utf8);

// The variable's name for a file: its base name without its extension, and
// without ".gz" and the extension before it ("FONT" for "fonts/FONT.fnt" or
// "FONT.fnt.gz").
std::string VariableNameOf(const std::string& path);

// The port a command opens: the one given (--port), else the one serial
// device found under the by-id directory. The lines are what the command
// tells on stderr, one each: the port found, or why none is chosen (no
// device, or several, each then named on a line of its own).
struct PortChoice {
    std::string port;  // empty when none is chosen
    std::vector<std::string> lines;
};
PortChoice ChoosePort(const std::string& given, const std::vector<std::string>& found,
                      const std::string& directory);
