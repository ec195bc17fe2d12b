// tests/compose_table_test.cpp - the build's reader of the desktop's compose
// table (generate/compose_table.cpp): which lines are dead-key sequences,
// their keys, keysym and character, and which start their keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphmill/generate/compose.h"

namespace {

// One line of a compose table and what the reader must make of it. When taken is false the loop
// skips the last three fields, so those rows leave them as empty strings and 0.
struct LineCase {
    const char* what;
    const char* line;
    bool taken;
    // The keys as the reader gives them back, with one space between each two whatever the line
    // had: tabs, runs of blanks and "<dead_tilde><n>" with no gap all come out in this form.
    const char* keys;
    const char* result;
    // The code point of the quoted string when it decodes to exactly one character: the bytes C3
    // A9 give 0xE9. It is 0 for two characters, malformed UTF-8 or no string at all, and such a
    // line is still taken for its keysym.
    uint32_t character;
};

// Each row is read by itself and has no newline at its end, so these also check that a last line
// without one is read.
constexpr LineCase Lines[] = {
    {"two-byte character, comment after",
     "<dead_acute> <e> : \"\xC3\xA9\" eacute # LATIN SMALL LETTER E WITH ACUTE", true, "<dead_acute> <e>",
     "eacute", 0xE9},
    {"tabs and runs of blanks", "<dead_grave>\t <a>\t:\t\"\xC3\xA0\"   agrave", true, "<dead_grave> <a>",
     "agrave", 0xE0},
    {"no blank between keys", "<dead_tilde><n> : \"\xC3\xB1\" ntilde", true, "<dead_tilde> <n>", "ntilde",
     0xF1},
    {"an escaped quote", "<dead_diaeresis> <quotedbl> : \"\\\"\" quotedbl", true,
     "<dead_diaeresis> <quotedbl>", "quotedbl", 0x22},
    {"an escaped backslash", "<dead_stroke> <backslash> : \"\\\\\" backslash", true,
     "<dead_stroke> <backslash>", "backslash", 0x5C},
    {"three-byte character", "<dead_belowdot> <B> : \"\xE1\xB8\x84\" U1E04", true, "<dead_belowdot> <B>",
     "U1E04", 0x1E04},
    {"four-byte character", "<dead_hook> <x> : \"\xF0\x9D\x94\xB8\" U1D538", true, "<dead_hook> <x>",
     "U1D538", 0x1D538},
    {"two characters", "<dead_hook> <y> : \"ab\" ab", true, "<dead_hook> <y>", "ab", 0},
    {"malformed UTF-8", "<dead_hook> <z> : \"\xC3\" broken", true, "<dead_hook> <z>", "broken", 0},
    {"keysym without a string", "<dead_greek> <a> : Greek_alpha", true, "<dead_greek> <a>", "Greek_alpha", 0},
    {"dead keys alone", "<dead_acute> <dead_acute> : \"\xC2\xB4\" acute", true, "<dead_acute> <dead_acute>",
     "acute", 0xB4},
    {"three dead keys and a digit", "<dead_a> <dead_b> <dead_c> <7> : \"7\" seven", true,
     "<dead_a> <dead_b> <dead_c> <7>", "seven", 0x37},
    {"a string but no keysym", "<dead_acute> <a> : \"\xC3\xA1\"", false, "", "", 0},
    {"an unclosed string", "<dead_acute> <a> : \"\xC3\xA1 aacute", false, "", "", 0},
    {"no colon", "<dead_acute> <a> \"\xC3\xA1\" aacute", false, "", "", 0},
    {"the Compose key", "<Multi_key> <a> <e> : \"\xC3\xA6\" ae", false, "", "", 0},
    {"a key beyond ASCII", "<dead_acute> <Aacute> : \"x\" x", false, "", "", 0},
    {"two keys after the dead ones", "<dead_acute> <a> <b> : \"x\" x", false, "", "", 0},
    {"an ASCII key first", "<a> <dead_acute> : \"x\" x", false, "", "", 0},
    {"upper case in a dead key's name", "<dead_Acute> <a> : \"x\" x", false, "", "", 0},
    {"a comment", "# <dead_acute> <a> : \"x\" x", false, "", "", 0},
    {"an include", "include \"%L\"", false, "", "", 0},
};

TEST(ComposeTable, TakesTheDeadKeySequencesAndPassesOverTheRest)
{
    for (const LineCase& c : Lines) {
        std::vector<DeadKeySequence> read = ReadDeadKeySequences(c.line);
        // The count is asserted because read[0] below needs an element; a wrong count ends the
        // test there, while a wrong field lets the later rows run.
        ASSERT_EQ(read.size(), c.taken ? 1u : 0u) << c.what;
        if (!c.taken) continue;
        EXPECT_EQ(read[0].keys, c.keys) << c.what;
        EXPECT_EQ(read[0].result, c.result) << c.what;
        EXPECT_EQ(read[0].character, c.character) << c.what;
    }
}

// A dead key's own sequence (with space, or twice) starts its keys, and so
// does the first sequence of each pair of dead keys, in the file's order.
TEST(ComposeTable, TheSequencesThatStartTheirKeys)
{
    // Eight lines but seven sequences: the Multi_key line gives none, so the last line is read[6].
    const char* table =
        "<dead_acute> <e> : \"\xC3\xA9\" eacute\n"
        "<dead_acute> <space> : \"'\" apostrophe\n"
        "<dead_grave> <dead_grave> : \"`\" grave\n"
        "<dead_acute> <dead_grave> <a> : \"x\" x\n"
        "<dead_acute> <dead_grave> <e> : \"y\" y\n"
        "<dead_grave> <dead_acute> <e> : \"z\" z\n"
        "<Multi_key> <a> <a> : \"\xC3\xA5\" aring\n"
        "<dead_acute> <dead_acute> : \"\xC2\xB4\" acute\n";
    std::vector<DeadKeySequence> read = ReadDeadKeySequences(table);
    ASSERT_EQ(read.size(), 7u);
    // In the order read: acute with e starts nothing, acute with space and grave twice do.
    // Acute-grave starts with its a line, not again with e; grave-acute is another pair, since
    // order counts. Acute twice ends the list.
    const bool starts[] = {false, true, true, true, false, true, true};
    // The count asserted above keeps i within the seven values of starts.
    for (size_t i = 0; i < read.size(); i++) EXPECT_EQ(read[i].startsItsKeys, starts[i]) << read[i].keys;

    std::string source = DeadKeyTableSource(read, "sdl_data.h");
    EXPECT_NE(source.find("#include \"sdl_data.h\""), std::string::npos);
    // The character is written in decimal, 0xE9 as 233, and the last field is startsItsKeys.
    EXPECT_NE(source.find("    {\"<dead_acute> <e>\", \"eacute\", 233, false},\n"), std::string::npos);
    EXPECT_NE(source.find("    {\"<dead_acute> <space>\", \"apostrophe\", 39, true},\n"), std::string::npos);
    EXPECT_NE(source.find("const size_t SdlDeadKeySequenceCount = 7;\n"), std::string::npos);
}

}  // namespace
