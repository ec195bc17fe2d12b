// glyphmill/convert/calculator.h - what glyphmill-font's send, get and ls
// decide before the line is opened, beside the variable's name
// (glyphmill/formats/hp48_names.h): the serial port the calculator's cable is
// on.
#pragma once
#ifndef GLYPHMILL_LINKS_CONVERT
#error "glyphmill/convert: only code that links the convert module sees its headers"
#endif
#include <string>
#include <vector>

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
