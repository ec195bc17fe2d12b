// glyphmill/formats/hp48_names.h - the names of the calculator's variables:
// which names its command line reads as a global name, in its own character
// codes, and the name a file gives its variable.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <string>

// The longest name the calculator takes.
constexpr int CalculatorNameLimit = 127;

// Why a name cannot be one on the calculator.
enum class NameRefusal {
    None,
    NotUtf8,
    NotInSet,  // a character the calculator's set lacks
    Empty,
    TooLong,    // over CalculatorNameLimit characters
    Control,    // a control character
    Space,      // a space or a no-break space, which end a name
    Delimiter,  // # [ ] { } ( ) « » ' " :
    Separator,  // ; , .
    Units,      // _, which writes a unit
    Comment,    // @
    Operator,   // + - * / ^ = < > ! | × ÷ √ ∫ ∂ ≤ ≥ ≠
    Polar,      // ∠
    Digit,      // a digit first: a number
    Constant,   // e, i, π, MAXR, MINR
};

// A variable's name: given in UTF-8, held in the calculator's own codes.
struct CalculatorName {
    bool ok = false;
    std::string codes;  // the name's characters in the calculator's set, when ok
    NameRefusal refusal = NameRefusal::None;
    std::string character;  // the character refused, in UTF-8 ("U+4E2D" for one the set lacks; the
                            // name for a constant), when there is one
    std::string problem;    // why it cannot be a name there, in words ("it holds a space, ...")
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
