// tests/convert_calculator_test.cpp - what glyphmill-font decides before it
// talks to the calculator: the names a variable may have there, the name a
// file gives, the port chosen among those found, and the checksum that info
// shows as the calculator's BYTES gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_run.h"
#include "glyphmill/convert/calculator.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/formats/hp48_names.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/readers/font_file.h"

namespace {

TEST(CalculatorNames, AsTheCalculatorsCommandLineReadsThem)
{
    struct Case {
        const char* name;
        const char* codes;    // the name in the calculator's codes, when it is one
        const char* problem;  // else why not
    };
    const Case cases[] = {
        {"FONT", "FONT", nullptr},
        {"font2", "font2", nullptr},
        {"A\xE2\x86\x92"
         "B",
         "A\x8D"
         "B",
         nullptr},  // A→B: the arrow is code 141
        {"\xCE\xA3"
         "DAT",
         "\x85"
         "DAT",
         nullptr},                                    // ΣDAT
        {"x\xCC\x84", "\x81", nullptr},               // x and a combining macron: x̄, code 129
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9", nullptr},  // été, Latin-1 codes
        {"E", "E", nullptr},
        {"MAX", "MAX", nullptr},
        {"", nullptr, "it is empty"},
        {"my font", nullptr, "it holds a space, which ends a name there"},
        {"A\xC2\xA0"
         "B",
         nullptr, "it holds a space, which ends a name there"},
        {"A\tB", nullptr, "it holds a control character"},
        {"2FONT", nullptr, "it starts with a digit, as a number does there"},
        {"a.b", nullptr, "it holds \".\", a separator there"},
        {"a,b", nullptr, "it holds \",\", a separator there"},
        {"A#1", nullptr, "it holds \"#\", a delimiter there"},
        {"f(x)", nullptr, "it holds \"(\", a delimiter there"},
        {"\xC2\xAB"
         "A",
         nullptr, "it holds \"\xC2\xAB\", a delimiter there"},  // «
        {"it's", nullptr, "it holds \"'\", a delimiter there"},
        {"km_h", nullptr, "it holds \"_\", the delimiter of units there"},
        {"a@b", nullptr, "it holds \"@\", the start of a comment there"},
        {"a-b", nullptr, "it holds \"-\", an operator there"},
        {"n!", nullptr, "it holds \"!\", an operator there"},
        {"A\xE2\x89\xA4"
         "B",
         nullptr, "it holds \"\xE2\x89\xA4\", an operator there"},  // ≤
        {"\xE2\x88\x9A"
         "X",
         nullptr, "it holds \"\xE2\x88\x9A\", an operator there"},  // √
        {"A\xC3\x97"
         "B",
         nullptr, "it holds \"\xC3\x97\", an operator there"},  // ×
        {"\xE2\x88\xA0"
         "A",
         nullptr, "it holds \"\xE2\x88\xA0\", the delimiter of polar coordinates there"},
        {"e", nullptr, "it is the calculator's constant e"},
        {"\xCF\x80", nullptr, "it is the calculator's constant \xCF\x80"},  // π
        {"MAXR", nullptr, "it is the calculator's constant MAXR"},
        {"\xE4\xB8\xAD", nullptr, "it holds U+4E2D, which the calculator's characters lack"},
        {"A\xFF", nullptr, "it is not UTF-8"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CalculatorName name = CalculatorNameOf(row.name);
        EXPECT_EQ(name.ok, row.codes != nullptr);
        EXPECT_EQ(name.codes, row.codes != nullptr ? row.codes : "");
        EXPECT_EQ(name.problem, row.problem != nullptr ? row.problem : "");
        EXPECT_EQ(name.refusal == NameRefusal::None, name.ok);
    }
    // What is refused, for a page that says it in its own words.
    CalculatorName plus = CalculatorNameOf("A+B");
    EXPECT_EQ(plus.refusal, NameRefusal::Operator);
    EXPECT_EQ(plus.character, "+");
    CalculatorName arrow = CalculatorNameOf(
        "\xE2\x88\xA0"
        "A");  // ∠A
    EXPECT_EQ(arrow.refusal, NameRefusal::Polar);
    EXPECT_EQ(arrow.character, "\xE2\x88\xA0");
    EXPECT_TRUE(CalculatorNameOf(std::string(127, 'A')).ok);
    EXPECT_EQ(CalculatorNameOf(std::string(128, 'A')).problem,
              "it is longer than the calculator's 127 characters");
}

TEST(CalculatorNames, AFilesNameLeavesItsDirectoryAndExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"FONT.fnt", "FONT"},    {"fonts/FONT.fnt", "FONT"},
        {"FONT.fnt.gz", "FONT"}, {"iso01.f08.psf", "iso01.f08"},
        {"a/b.c/NAME", "NAME"},  {".hidden", ".hidden"},
        {"PLAIN", "PLAIN"},      {"t16.PSF.GZ", "t16"},
    };
    for (auto [path, name] : cases) EXPECT_EQ(VariableNameOf(path), name) << path;
}

// The port: --port's; else the one found, named; else none, with why and
// each one found.
TEST(CalculatorPort, TheOneFoundOrWhyNone)
{
    const std::string dir = "/dev/serial/by-id";
    PortChoice given = ChoosePort("/dev/ttyUSB3", {dir + "/usb-a", dir + "/usb-b"}, dir);
    EXPECT_EQ(given.port, "/dev/ttyUSB3");
    EXPECT_TRUE(given.lines.empty());

    PortChoice one = ChoosePort("", {dir + "/usb-Prolific-if00-port0"}, dir);
    EXPECT_EQ(one.port, dir + "/usb-Prolific-if00-port0");
    EXPECT_EQ(one.lines, std::vector<std::string>{"the port is " + dir + "/usb-Prolific-if00-port0"});

    PortChoice none = ChoosePort("", {}, dir);
    EXPECT_EQ(none.port, "");
    EXPECT_EQ(none.lines, std::vector<std::string>{"no serial device under /dev/serial/by-id: is the "
                                                   "calculator's cable plugged in? --port DEV names a "
                                                   "port (/dev/ttyUSB0, /dev/ttyS0...)"});

    PortChoice several = ChoosePort("", {dir + "/usb-a", dir + "/usb-b"}, dir);
    EXPECT_EQ(several.port, "");
    EXPECT_EQ(several.lines,
              (std::vector<std::string>{"2 serial devices under /dev/serial/by-id: --port DEV names the "
                                        "calculator's:",
                                        "  " + dir + "/usb-a", "  " + dir + "/usb-b"}));
}

// The calculator's checksum is the CRC-CCITT of the object's nibbles, low
// bit first: whole bytes fed low nibble first give CRC-16/KERMIT, whose
// check value over "123456789" is 2189h.
TEST(CalculatorBytes, TheChecksumOfTheCalculatorsCrc)
{
    std::string digits = "123456789";
    EXPECT_EQ(Hp48Checksum(reinterpret_cast<const uint8_t*>(digits.data()), 18), 0x2189);
    EXPECT_EQ(CalculatorBytes("HPHP48-R" + digits), "# 2189h, 9");
    EXPECT_EQ(Hp48Checksum(reinterpret_cast<const uint8_t*>(digits.data()), 0), 0);
}

class CalculatorInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTempDirectory();
    }
};

std::string BytesLine(const std::string& out)
{
    size_t at = out.find("BYTES on the calculator: ");
    if (at == std::string::npos) return "";
    return out.substr(at + 25, out.find('\n', at) - at - 25);
}

// info's BYTES line is that of the object send stores: a .fnt's own bytes,
// its text form's GROB as a binary object, any other font's 8/2048 object.
TEST_F(CalculatorInfo, BytesOfTheObjectSendStores)
{
    FontPixels pixels = PatternFont(FontLayout::Wide8, 3);
    std::string wide = EncodeFontFile(FontLayout::Wide8, pixels);
    std::string sheet = EncodeFontFile(FontLayout::Sheet192, PatternFont(FontLayout::Sheet192, 4));
    WriteFileBytes("wide.fnt", wide);
    WriteFileBytes("sheet.fnt", sheet);
    WriteFileBytes("longer.fnt", wide + "tail");
    ASSERT_EQ(Font({"convert", "wide.fnt", "wide.txt"}).status, 0);
    ASSERT_EQ(Font({"convert", "wide.fnt", "wide.bdf"}).status, 0);
    ASSERT_EQ(Font({"convert", "sheet.fnt", "sheet.txt", "--layout", "192"}).status, 0);
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"wide.fnt", CalculatorBytes(wide)},   {"wide.txt", CalculatorBytes(wide)},
        {"wide.bdf", CalculatorBytes(wide)},   {"longer.fnt", CalculatorBytes(wide)},
        {"sheet.fnt", CalculatorBytes(sheet)}, {"sheet.txt", CalculatorBytes(sheet)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.file);
        RunResult run = Font({"info", row.file});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(BytesLine(run.out), row.bytes);
    }
    EXPECT_EQ(CalculatorBytes(wide).substr(CalculatorBytes(wide).find(", ")), ", 2058");
    EXPECT_EQ(CalculatorBytes(sheet).substr(CalculatorBytes(sheet).find(", ")), ", 1546");
    // --codes changes the object: its BYTES is that of the font convert
    // writes with it.
    ASSERT_EQ(Font({"convert", "wide.fnt", "cut.fnt", "--codes", "65-90"}).status, 0);
    EXPECT_EQ(BytesLine(Font({"info", "wide.fnt", "--codes", "65-90"}).out),
              CalculatorBytes(ReadFileBytes("cut.fnt")));
}

}  // namespace
