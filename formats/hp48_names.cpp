// formats/hp48_names.cpp - the names the calculator's command line reads as
// a global name, and the variable's name a file gives.
#include "glyphmill/formats/hp48_names.h"

#include <cstdio>
#include <cstring>

#include "glyphmill/formats/charset.h"
#include "glyphmill/text/utf8.h"

namespace {

// Codes of the calculator's set that end a name or cannot be in one, and
// why.
struct Refused {
    // Each byte is one code of the calculator's set, not UTF-8.
    const char* codes;
    NameRefusal refusal;
    const char* what;
};
constexpr Refused RefusedCodes[] = {
    {"#[]{}()'\":\xAB\xBB", NameRefusal::Delimiter, "a delimiter"},  // and « »
    {";,.", NameRefusal::Separator, "a separator"},
    {"_", NameRefusal::Units, "the delimiter of units"},
    {"@", NameRefusal::Comment, "the start of a comment"},
    {"+-*/^=<>!|\xD7\xF7\x83\x84\x88\x89\x8A\x8B", NameRefusal::Operator,
     "an operator"},                                                     // and × ÷ √ ∫ ∂ ≤ ≥ ≠
    {"\x80", NameRefusal::Polar, "the delimiter of polar coordinates"},  // ∠
};

// The calculator's constants: names it reads as its own functions.
const char* const Constants[] = {"e", "i", "\x87", "MAXR", "MINR"};  // \x87: π

// The code's character in UTF-8.
std::string CharacterOf(int code)
{
    // One code can stand for several code points, such as x with its combining bar, so all of them
    // are appended.
    CodeSequence sequence = CharsetSequence(Charset::Hp48, code);
    std::string text;
    for (int i = 0; i < sequence.count; ++i) Utf8Append(text, sequence.points[i]);
    return text;
}

CalculatorName Refuse(NameRefusal refusal, const std::string& character, const std::string& problem)
{
    CalculatorName none;
    none.refusal = refusal;
    none.character = character;
    none.problem = problem;
    return none;
}

}  // namespace

// The whole text is turned into calculator codes first, and the rules are then tested on the
// codes. The first rule broken decides the refusal, so an overlong name is reported as such even
// if it also holds a delimiter.
CalculatorName CalculatorNameOf(const std::string& utf8)
{
    CalculatorName name;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(utf8.data());
    size_t at = 0;
    while (at < utf8.size()) {
        uint32_t codePoint = 0;
        if (!Utf8Next(data, utf8.size(), at, codePoint))
            return Refuse(NameRefusal::NotUtf8, "", "it is not UTF-8");
        // x and a combining macron: the calculator's x with a bar.
        size_t next = at;
        // Looks ahead with its own position, so the following character is consumed only when the
        // two make one code. If the lookahead fails on bad bytes, the next turn of the loop
        // reports them.
        uint32_t following = 0;
        int code = -1;
        if (Utf8Next(data, utf8.size(), next, following)) {
            code = CharsetSequenceCode(Charset::Hp48, codePoint, following);
            if (code >= 0) at = next;
        }
        if (code < 0) code = CharsetCode(Charset::Hp48, codePoint);
        if (code < 0) {
            char shown[16];
            std::snprintf(shown, sizeof shown, "U+%04X", codePoint);
            return Refuse(NameRefusal::NotInSet, shown,
                          std::string("it holds ") + shown + ", which the calculator's characters lack");
        }
        name.codes += static_cast<char>(code);
    }
    if (name.codes.empty()) return Refuse(NameRefusal::Empty, "", "it is empty");
    // The limit counts calculator characters, so x with its bar counts once however many bytes it
    // took in UTF-8.
    if (name.codes.size() > static_cast<size_t>(CalculatorNameLimit))
        return Refuse(
            NameRefusal::TooLong, "",
            "it is longer than the calculator's " + std::to_string(CalculatorNameLimit) + " characters");
    for (char c : name.codes) {
        // Without the cast, codes from 80h up would be negative where char is signed and would be
        // refused as control characters.
        int code = static_cast<uint8_t>(c);
        if (code < 0x20 || code == 0x7F)
            return Refuse(NameRefusal::Control, "", "it holds a control character");
        if (code == ' ' || code == 0xA0)
            return Refuse(NameRefusal::Space, CharacterOf(code), "it holds a space, which ends a name there");
        // strchr also matches the zero that ends the string, but code 0 has already been refused
        // as a control character.
        for (const Refused& row : RefusedCodes)
            if (std::strchr(row.codes, c) != nullptr)
                return Refuse(row.refusal, CharacterOf(code),
                              "it holds \"" + CharacterOf(code) + "\", " + row.what + " there");
    }
    if (name.codes[0] >= '0' && name.codes[0] <= '9')
        return Refuse(NameRefusal::Digit, CharacterOf(static_cast<uint8_t>(name.codes[0])),
                      "it starts with a digit, as a number does there");
    // Only a whole name equal to a constant is refused, with case counting: "e" fails, while "E"
    // and "e1" pass.
    for (const char* constant : Constants)
        if (name.codes == constant)
            return Refuse(NameRefusal::Constant, utf8, "it is the calculator's constant " + utf8);
    name.ok = true;
    return name;
}

// Drops the directories and one extension, or two when the last is gz: "fonts/a.fnt.gz" gives "a".
// The result is not checked here against the rules of CalculatorNameOf.
std::string VariableNameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dropExtension = [&base]() {
        size_t dot = base.rfind('.');
        // A dot in first place starts no extension, so ".font" stays whole. A dot at the very end
        // gives an empty one, and "name." keeps its dot.
        std::string extension = dot == std::string::npos || dot == 0 ? "" : base.substr(dot + 1);
        if (!extension.empty()) base.erase(dot);
        return extension;
    };
    std::string extension = dropExtension();
    if (extension == "gz" || extension == "GZ") dropExtension();
    return base;
}
