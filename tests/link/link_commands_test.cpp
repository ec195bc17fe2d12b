// tests/link/link_commands_test.cpp - glyphmill-font's send, get and ls as a
// user runs them, against C-Kermit's server set as the calculator is,
// G-Kermit receiving, and lrzsz's rx and sx standing for XRECV and XSEND,
// over socat's pseudo-terminals: what is stored on the other side, what comes
// back, what the command tells, how it ends.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "children.h"
#include "glyphmill/readers/font_file.h"

namespace {

const std::string Program = GLYPHMILL_FONT_PROGRAM;

// The calculator's own text form of a font, as it answers a get with flag
// -35 clear.
std::string TextForm(const std::string& object)
{
    std::string text = "%%HP: T(1)A(D)F(.);\r\nGROB 8 2048 ";
    for (size_t i = 18; i < object.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(object[i]);
        text += "0123456789ABCDEF"[b & 0xF];
        text += "0123456789ABCDEF"[b >> 4];
    }
    return text;
}

// The bytes that the last progress line says are sent.
long SentSoFar(const std::string& said)
{
    size_t at = said.rfind("\rsending FONT: ");
    return at == std::string::npos ? 0 : std::atol(said.c_str() + at + 15);
}

struct Ran {
    int status = -1;
    int signal = 0;
    std::string said;  // standard error (and output, unless it went to a file)
};

class LinkCommands : public ChildrenTest {
protected:
    // glyphmill-font with these words, to its end.
    Ran Font(const std::vector<std::string>& words, const std::string& outputFile = "", bool terminal = false)
    {
        ChildStart start;
        start.argv = {Program};
        start.argv.insert(start.argv.end(), words.begin(), words.end());
        start.outputFile = outputFile;
        start.terminal = terminal;
        Child& child = Start(start);
        Ran ran;
        ran.status = WaitForExit(child, 120000);
        ran.signal = child.signal;
        ran.said = child.seen;
        return ran;
    }
    // C-Kermit's server serving the folder on the far end of a fresh pair;
    // the near end.
    std::string Server(const std::string& folder, const std::string& before = "", Child** server = nullptr)
    {
        auto [near, far] = SocatPair();
        std::filesystem::create_directory(folder);
        Child& child = Start(::Program(CKermit(far, before + "server"), folder));
        EXPECT_TRUE(WaitForOutput(child, "Entering server mode", 10000)) << child.seen;
        if (server != nullptr) *server = &child;
        return near;
    }
};

// A .fnt goes as it is, a BDF as the 8/2048 object convert makes of it; ls
// lists both; get gives back the binary reply and the text-form reply alike
// through the converter; a variable the server lacks ends get with the
// server's own words and nothing written; --finish ends the server, and
// bytes after an object stay behind.
TEST_F(LinkCommands, SendListAndGetWithCKermitsServer)
{
    if (!Installed("kermit") || !Installed("socat")) GTEST_SKIP() << "C-Kermit or socat is missing";
    std::string font = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 7));
    WriteWhole("FONT.fnt", font);
    std::string other = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 8));
    WriteWhole("other.fnt", other);
    ASSERT_EQ(Font({"convert", "other.fnt", "Other.bdf"}).status, 0);
    Child* server = nullptr;
    std::string near = Server("served", "", &server);

    Ran sent = Font({"send", "--port", near, "FONT.fnt", "Other.bdf"});
    ASSERT_EQ(sent.status, 0) << sent.said;
    EXPECT_EQ(sent.said, "");
    EXPECT_EQ(ReadWhole("served/FONT"), font);
    EXPECT_EQ(ReadWhole("served/Other"), other);

    Ran listed = Font({"ls", "--port", near}, "listing.txt");
    ASSERT_EQ(listed.status, 0) << listed.said;
    std::string listing = ReadWhole("listing.txt");
    EXPECT_NE(listing.find("FONT"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Other"), std::string::npos) << listing;
    EXPECT_EQ(listing.find('\r'), std::string::npos) << "CR LF is a line's end";

    WriteWhole("served/TEXT", TextForm(other));
    WriteWhole("TEXT.txt", TextForm(other));
    std::filesystem::create_directory("here");
    ASSERT_EQ(Font({"convert", "TEXT.txt", "here/text.bdf"}).status, 0);
    Ran binary = Font({"get", "--port", near, "FONT", "back.fnt"});
    ASSERT_EQ(binary.status, 0) << binary.said;
    EXPECT_EQ(ReadWhole("back.fnt"), font);
    Ran text = Font({"get", "--port", near, "TEXT", "text.bdf"});
    ASSERT_EQ(text.status, 0) << text.said;
    EXPECT_EQ(ReadWhole("text.bdf"), ReadWhole("here/text.bdf"));

    Ran missing = Font({"get", "--port", near, "NOPE", "nope.fnt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.said.rfind("glyphmill-font: " + near + ": the calculator ended the transfer: ", 0), 0u)
        << missing.said;
    EXPECT_EQ(std::count(missing.said.begin(), missing.said.end(), '\n'), 1) << missing.said;
    EXPECT_FALSE(std::filesystem::exists("nope.fnt"));

    // Bytes after the object stay here, named.
    WriteWhole("long.fnt", font + "tail");
    Ran finished = Font({"send", "--port", near, "--as", "LAST", "--finish", "long.fnt"});
    ASSERT_EQ(finished.status, 0) << finished.said;
    EXPECT_EQ(finished.said, "glyphmill-font: long.fnt: warning: 4 bytes after the object are not sent\n");
    EXPECT_EQ(ReadWhole("served/LAST"), font);
    EXPECT_EQ(WaitForExit(*server, 20000), 0) << "C-Kermit left server mode";
}

// A name the calculator cannot hold is refused before the port is opened:
// the server hears nothing at all.
TEST_F(LinkCommands, ANameTheCalculatorCannotHoldIsRefusedFirst)
{
    if (!Installed("kermit") || !Installed("socat")) GTEST_SKIP() << "C-Kermit or socat is missing";
    std::string font = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 1));
    WriteWhole("my font.fnt", font);
    WriteWhole("2x.fnt", font);
    WriteWhole("GOOD.fnt", font);
    std::string near = Server("served", "log packets ../packets.log, ");
    struct Case {
        std::vector<std::string> words;
        const char* said;
    };
    const Case cases[] = {
        {{"send", "my font.fnt"},
         "glyphmill-font: my font.fnt: \"my font\" cannot be a variable's name on the calculator: it holds a "
         "space, which ends a name there (--as NAME gives another)\n"},
        {{"send", "GOOD.fnt", "2x.fnt"},
         "glyphmill-font: 2x.fnt: \"2x\" cannot be a variable's name on the calculator: it starts with a "
         "digit, as a number does there (--as NAME gives another)\n"},
        {{"send", "GOOD.fnt", "--as", "A+B"},
         "glyphmill-font: GOOD.fnt: \"A+B\" cannot be a variable's name on the calculator: it holds \"+\", "
         "an "
         "operator there\n"},
        {{"send", "GOOD.fnt", "./GOOD.fnt"},
         "glyphmill-font: ./GOOD.fnt: a second file for the variable \"GOOD\": each FILE needs a name of its "
         "own\n"},
        {{"get", "x.y", "out.fnt"},
         "glyphmill-font: x.y: \"x.y\" cannot be a variable's name on the calculator: it holds \".\", a "
         "separator there\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.words.back());
        std::vector<std::string> words = row.words;
        words.insert(words.begin() + 1, {"--port", near});
        Ran ran = Font(words);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.said, row.said);
    }
    EXPECT_TRUE(std::filesystem::is_empty("served"));
    // C-Kermit logs each packet as it comes: none came, until a good name.
    EXPECT_EQ(ReadWhole("packets.log"), "");
    Ran good = Font({"send", "--port", near, "GOOD.fnt"});
    EXPECT_EQ(good.status, 0) << good.said;
    EXPECT_EQ(ReadWhole("served/GOOD"), font);
    EXPECT_NE(ReadWhole("packets.log"), "");
}

// G-Kermit receives as the calculator's RECV does; lrzsz's rx takes what
// XRECV would, padding and all, and sx sends what XSEND would, which get cuts
// to the object and writes through the converter.
TEST_F(LinkCommands, GKermitAndXModem)
{
    if (!Installed("gkermit") || !Installed("rx") || !Installed("sx") || !Installed("socat"))
        GTEST_SKIP() << "G-Kermit, lrzsz or socat is missing";
    // A font whose last rows are empty: zero bytes at its end.
    FontPixels pixels = PatternFont(FontLayout::Wide8, 5);
    for (int code = 240; code < 256; ++code)
        for (int row = 0; row < 8; ++row) pixels.rows[code][row] = 0;
    std::string font = EncodeFontFile(FontLayout::Wide8, pixels);
    WriteWhole("FONT.fnt", font);
    {
        auto [near, far] = SocatPair();
        std::filesystem::create_directory("gk");
        Child& receiver = Start(::Program({"gkermit", "-r", "-i", "-P"}, "gk", far));
        ASSERT_TRUE(WaitForOutput(receiver, "READY TO RECEIVE", 10000)) << receiver.seen;
        Ran sent = Font({"send", "--port", near, "FONT.fnt"});
        ASSERT_EQ(sent.status, 0) << sent.said;
        EXPECT_EQ(WaitForExit(receiver, 20000), 0);
        EXPECT_EQ(ReadWhole("gk/FONT"), font);
    }
    {
        auto [near, far] = SocatPair();
        Child& receiver = Start(::Program({"rx", "-X", "-b", "-c", "rx.fnt"}, ".", far));
        ASSERT_TRUE(WaitForOutput(receiver, "ready to receive", 10000)) << receiver.seen;
        Ran sent = Font({"send", "--protocol", "xmodem", "--port", near, "FONT.fnt"});
        ASSERT_EQ(sent.status, 0) << sent.said;
        EXPECT_EQ(sent.said, "glyphmill-font: on the calculator: 'FONT' XRECV\n");
        EXPECT_EQ(WaitForExit(receiver, 20000), 0) << receiver.seen;
        EXPECT_EQ(ReadWhole("rx.fnt").substr(0, font.size()), font);
    }
    auto [near, far] = SocatPair();
    Child& sender = Start(::Program({"sx", "-X", "-b", "FONT.fnt"}, ".", far));
    ASSERT_TRUE(WaitForOutput(sender, "receive command now", 10000)) << sender.seen;
    Ran got = Font({"get", "--protocol=xmodem", "--port", near, "FONT", "back.fnt"});
    ASSERT_EQ(got.status, 0) << got.said;
    EXPECT_EQ(ReadWhole("back.fnt"), font);
    EXPECT_EQ(WaitForExit(sender, 20000), 0) << sender.seen;
}

// The progress line goes to a terminal only, over itself, ended by a line
// break; a pipe gets nothing but failures.
TEST_F(LinkCommands, AProgressLineOnATerminal)
{
    if (!Installed("kermit") || !Installed("socat")) GTEST_SKIP() << "C-Kermit or socat is missing";
    std::string font = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 2));
    WriteWhole("FONT.fnt", font);
    std::string near = Server("served");
    Ran shown = Font({"send", "--port", near, "FONT.fnt"}, "", true);
    ASSERT_EQ(shown.status, 0) << shown.said;
    EXPECT_EQ(shown.said.rfind("\rsending FONT: 0 of 2066 bytes, 0 packets, 0 retries", 0), 0u) << shown.said;
    size_t last = shown.said.rfind('\r');
    ASSERT_NE(last, std::string::npos);
    std::string end = shown.said.substr(last);
    EXPECT_EQ(end.rfind("\rsending FONT: 2066 of 2066 bytes, ", 0), 0u) << end;
    EXPECT_NE(end.find(" packets, 0 retries"), std::string::npos) << end;
    EXPECT_EQ(end.back(), '\n');
    Ran quiet = Font({"send", "--port", near, "--as", "AGAIN", "FONT.fnt"});
    ASSERT_EQ(quiet.status, 0) << quiet.said;
    EXPECT_EQ(quiet.said, "");
    EXPECT_EQ(ReadWhole("served/AGAIN"), font);
}

// Ctrl+C in the middle of a send: the receiver gets an error packet and
// keeps nothing, the port's settings are as they were, and the command ends
// by the signal, as a shell expects.
TEST_F(LinkCommands, CtrlCEndsTheCommandByItsSignal)
{
    if (!Installed("kermit")) GTEST_SKIP() << "C-Kermit is missing";
    auto [near, far] = Relay(GLYPHMILL_NOISY_RELAY, {"--bps", "1200"});
    int fd = open(near.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios before{};
    tcgetattr(fd, &before);
    std::filesystem::create_directory("ck");
    Child& receiver = Start(::Program(CKermit(far, "log packets ../packets.log, receive"), "ck"));
    WriteWhole("FONT.fnt", EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 4)));
    ChildStart start;
    start.argv = {Program, "send", "--port", near, "FONT.fnt"};
    start.terminal = true;
    Child& font = Start(start);
    // Once some of the font has gone.
    while (SentSoFar(font.seen) == 0) ASSERT_TRUE(WaitForMore(font, 20000)) << font.seen;
    kill(font.pid, SIGINT);
    EXPECT_EQ(WaitForExit(font, 10000), -1);
    EXPECT_EQ(font.signal, SIGINT);
    EXPECT_NE(
        font.seen.find("\nglyphmill-font: " + near + ": stopped by the user; the calculator was told\n"),
        std::string::npos)
        << font.seen;
    termios after{};
    tcgetattr(fd, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_NE(WaitForExit(receiver, 20000), 0);
    EXPECT_NE(ReadWhole("packets.log").find("ECancelled by the user"), std::string::npos);
    EXPECT_TRUE(ReadWhole("ck/FONT").empty());
    close(fd);
}

// The port: one that cannot be opened is named with its cause; without
// --port, the devices under /dev/serial/by-id (none on a machine without a
// serial adapter).
TEST_F(LinkCommands, ThePortAndItsMessages)
{
    WriteWhole("FONT.fnt", EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 3)));
    Ran missing = Font({"send", "--port", directory + "/none", "FONT.fnt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.said, "glyphmill-font: " + directory + "/none: no such device\n");
    Ran plain = Font({"ls", "--port", directory + "/FONT.fnt"});
    EXPECT_EQ(plain.status, 2);
    EXPECT_EQ(plain.said, "glyphmill-font: " + directory + "/FONT.fnt is not a serial device\n");
    Ran usage = Font({"send", "--protocol", "xmodem", "FONT.fnt", "FONT.fnt"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(
        usage.said.rfind("glyphmill-font: --protocol xmodem sends one FILE (XRECV takes one)\nusage: ", 0),
        0u)
        << usage.said;
    if (std::filesystem::exists("/dev/serial/by-id")) GTEST_SKIP() << "this machine has serial devices";
    Ran none = Font({"ls"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.said,
              "glyphmill-font: no serial device under /dev/serial/by-id: is the calculator's cable plugged "
              "in? --port DEV names a port (/dev/ttyUSB0, /dev/ttyS0...)\n");
}

}  // namespace
