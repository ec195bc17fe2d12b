// tests/link/link_peers_test.cpp - the link against Kermit and XModem that
// others wrote: C-Kermit as the calculator's server and as a receiver, set as
// the calculator is (packets of 94, one at a time, no attributes, no repeat
// counts, every control prefixed, block check 1 for its own sends), G-Kermit
// as receiver and sender, lrzsz's rx and sx; over socat's pseudo-terminals,
// and over a relay that damages and loses what it carries.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "children.h"
#include "glyphmill/link/kermit.h"
#include "glyphmill/link/xmodem.h"
#include "glyphmill/serial/serial.h"

namespace {

// A font as the calculator holds it, ending in empty rows (zero bytes).
std::string FontObject(int seed)
{
    std::string file = "HPHP48-R";
    file += std::string("\x1E\x2B\xF0\x00\x01\x00\x08\x80\x00\x00", 10);
    for (int i = 0; i < 2048; ++i) file += static_cast<char>(i < 1960 ? (i * 37 + seed * (i / 8)) % 256 : 0);
    return file;
}

std::string TextForm()
{
    std::string text = "%%HP: T(1)A(D)F(.);\r\nGROB 8 2048 ";
    for (int i = 0; i < 4096; ++i) text += "0123456789ABCDEF"[(i * 5 + i / 16) % 16];
    return text;
}

// The link's settings for a line where nothing is slow: a lost packet is
// sent again after 2 s rather than the calculator's 10.
KermitSettings Quick(int checkType = 3)
{
    KermitSettings settings;
    settings.checkType = checkType;
    settings.timeoutMs = 2000;
    settings.announcedTimeoutS = 2;
    return settings;
}

class LinkPeers : public ChildrenTest {
protected:
    void TearDown() override
    {
        SerialClose();
        ChildrenTest::TearDown();
    }
    void Open(const std::string& line)
    {
        std::string error;
        ASSERT_TRUE(SerialOpen(line, 9600, nullptr, error)) << error;
    }
    // C-Kermit's server on the far end of a fresh pair, serving the folder.
    std::string Server(const std::string& folder, Child** server = nullptr)
    {
        auto [near, far] = SocatPair();
        std::filesystem::create_directory(folder);
        Child& child = Start(Program(CKermit(far, "server"), folder));
        EXPECT_TRUE(WaitForOutput(child, "Entering server mode", 10000)) << child.seen;
        if (server != nullptr) *server = &child;
        return near;
    }
    void NoisyCable(int seed);
};

TEST_F(LinkPeers, CKermitServerTakesAFontWithEitherCheck)
{
    if (!Installed("kermit") || !Installed("socat")) GTEST_SKIP() << "C-Kermit or socat is missing";
    std::string near = Server("served");
    Open(near);
    for (int check : {3, 1}) {
        SCOPED_TRACE(check);
        std::string font = FontObject(check);
        std::string name = "FONT" + std::to_string(check);
        LinkResult result = KermitSend(Quick(check), {{name, font}});
        ASSERT_TRUE(LinkSucceeded(result)) << result.message;
        EXPECT_EQ(ReadWhole("served/" + name), font);
    }
}

// Both replies the calculator gives (binary with flag -35 set, its text form
// with it clear) come back byte for byte, with check 1 as the calculator
// sends and with check 3, where C-Kermit's packets are one too long.
TEST_F(LinkPeers, CKermitServerGivesBackBinaryAndText)
{
    if (!Installed("kermit") || !Installed("socat")) GTEST_SKIP() << "C-Kermit or socat is missing";
    std::string near = Server("served");
    WriteWhole("served/FONT", FontObject(7));
    WriteWhole("served/TEXT", TextForm());
    Open(near);
    for (int check : {1, 3})
        for (const char* name : {"FONT", "TEXT"}) {
            SCOPED_TRACE(std::string(name) + " with check " + std::to_string(check));
            KermitFile file;
            LinkResult result = KermitGet(Quick(check), name, file);
            ASSERT_TRUE(LinkSucceeded(result)) << result.message;
            EXPECT_EQ(file.data, ReadWhole(std::string("served/") + name));
        }
    KermitFile file;
    LinkResult missing = KermitGet(Quick(), "NOPE", file);
    EXPECT_EQ(missing.failure, LinkFailure::Refused);
    EXPECT_EQ(missing.message.rfind("the calculator ended the transfer: ", 0), 0u) << missing.message;
}

TEST_F(LinkPeers, CKermitServerListsAndFinishes)
{
    if (!Installed("kermit") || !Installed("socat")) GTEST_SKIP() << "C-Kermit or socat is missing";
    Child* server = nullptr;
    std::string near = Server("served", &server);
    WriteWhole("served/FONT", FontObject(1));
    WriteWhole("served/OTHER", "x");
    Open(near);
    std::string listing;
    LinkResult result = KermitList(Quick(), listing);
    ASSERT_TRUE(LinkSucceeded(result)) << result.message;
    EXPECT_NE(listing.find("FONT"), std::string::npos) << listing;
    EXPECT_NE(listing.find("OTHER"), std::string::npos) << listing;
    result = KermitFinish(Quick());
    ASSERT_TRUE(LinkSucceeded(result)) << result.message;
    EXPECT_EQ(WaitForExit(*server, 20000), 0) << "C-Kermit left server mode";
}

TEST_F(LinkPeers, CKermitAndGKermitReceiveAFont)
{
    if (!Installed("kermit") || !Installed("gkermit") || !Installed("socat"))
        GTEST_SKIP() << "C-Kermit, G-Kermit or socat is missing";
    std::string font = FontObject(3);
    {
        auto [near, far] = SocatPair();
        std::filesystem::create_directory("ck");
        // It says nothing when ready: a first S that comes too early is sent
        // again.
        Child& receiver = Start(Program(CKermit(far, "receive"), "ck"));
        Open(near);
        LinkResult result = KermitSend(Quick(), {{"FONT", font}});
        ASSERT_TRUE(LinkSucceeded(result)) << result.message;
        EXPECT_EQ(WaitForExit(receiver, 20000), 0);
        EXPECT_EQ(ReadWhole("ck/FONT"), font);
        SerialClose();
    }
    auto [near, far] = SocatPair();
    std::filesystem::create_directory("gk");
    Child& receiver = Start(Program({"gkermit", "-r", "-i", "-P"}, "gk", far));
    ASSERT_TRUE(WaitForOutput(receiver, "READY TO RECEIVE", 10000)) << receiver.seen;
    Open(near);
    LinkResult result = KermitSend(Quick(), {{"FONT", font}});
    ASSERT_TRUE(LinkSucceeded(result)) << result.message;
    EXPECT_EQ(WaitForExit(receiver, 20000), 0);
    EXPECT_EQ(ReadWhole("gk/FONT"), font);
}

// G-Kermit has no server mode: it sends, as the calculator's SEND does.
TEST_F(LinkPeers, GKermitSendsAFont)
{
    if (!Installed("gkermit") || !Installed("socat")) GTEST_SKIP() << "G-Kermit or socat is missing";
    std::string font = FontObject(5);
    WriteWhole("FONT", font);
    auto [near, far] = SocatPair();
    Child& sender = Start(Program({"gkermit", "-s", "FONT", "-i", "-P"}, ".", far));
    ASSERT_TRUE(WaitForOutput(sender, "READY TO SEND", 10000)) << sender.seen;
    Open(near);
    std::vector<KermitFile> files;
    LinkResult result = KermitReceive(Quick(), files);
    ASSERT_TRUE(LinkSucceeded(result)) << result.message;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "FONT");
    EXPECT_EQ(files[0].data, font);
    EXPECT_EQ(WaitForExit(sender, 20000), 0);
}

// lrzsz's rx stands for XRECV: it keeps the padding, which the calculator
// cuts off by the object's size; sx stands for XSEND, whose padding the
// link cuts off, keeping the font's own zero bytes.
TEST_F(LinkPeers, LrzszReceivesAndSends)
{
    if (!Installed("rx") || !Installed("sx") || !Installed("socat"))
        GTEST_SKIP() << "lrzsz or socat is missing";
    std::string font = FontObject(9);
    for (bool crc : {true, false}) {
        SCOPED_TRACE(crc ? "CRC" : "sum");
        auto [near, far] = SocatPair();
        std::vector<std::string> argv = {"rx", "-X", "-b"};
        if (crc) argv.push_back("-c");
        argv.push_back(crc ? "crc.fnt" : "sum.fnt");
        Child& receiver = Start(Program(argv, ".", far));
        ASSERT_TRUE(WaitForOutput(receiver, "ready to receive", 10000)) << receiver.seen;
        Open(near);
        XmodemSettings settings;
        LinkResult result = XmodemSend(settings, font);
        ASSERT_TRUE(LinkSucceeded(result)) << result.message;
        EXPECT_EQ(WaitForExit(receiver, 20000), 0) << receiver.seen;
        std::string got = ReadWhole(crc ? "crc.fnt" : "sum.fnt");
        ASSERT_EQ(got.size(), 17u * 128);
        EXPECT_EQ(got.substr(0, font.size()), font);
        EXPECT_EQ(got.substr(font.size()), std::string(got.size() - font.size(), '\x1A'));
        SerialClose();
    }
    WriteWhole("send.fnt", font);
    auto [near, far] = SocatPair();
    Child& sender = Start(Program({"sx", "-X", "-b", "send.fnt"}, ".", far));
    ASSERT_TRUE(WaitForOutput(sender, "receive command now", 10000)) << sender.seen;
    Open(near);
    std::string data;
    LinkResult result = XmodemReceive(XmodemSettings{}, data);
    ASSERT_TRUE(LinkSucceeded(result)) << result.message;
    EXPECT_EQ(data, font);
    EXPECT_EQ(WaitForExit(sender, 20000), 0) << sender.seen;
}

// A progress line of the link tool's with some bytes sent.
bool SomeSent(const std::string& output)
{
    for (size_t at = output.find("progress: "); at != std::string::npos;
         at = output.find("progress: ", at + 1))
        if (at + 10 < output.size() && output[at + 10] >= '1' && output[at + 10] <= '9') return true;
    return false;
}

void StopPeerOnce(const LinkProgress& progress);
pid_t peerToStop = -1;

void StopPeerOnce(const LinkProgress& progress)
{
    if (peerToStop > 0 && progress.bytes > 500) {
        kill(-peerToStop, SIGSTOP);
        peerToStop = -1;
    }
}

// The calculator goes quiet in the middle: the link ends within its
// silence limit and says so; nothing is kept on the other side.
TEST_F(LinkPeers, APeerThatStopsAnswering)
{
    if (!Installed("kermit") || !Installed("socat")) GTEST_SKIP() << "C-Kermit or socat is missing";
    auto [near, far] = SocatPair();
    std::filesystem::create_directory("ck");
    Child& receiver = Start(Program(CKermit(far, "receive"), "ck"));
    std::string error;
    peerToStop = receiver.pid;
    ASSERT_TRUE(SerialOpen(near, 9600, StopPeerOnce, error)) << error;
    KermitSettings settings = Quick();
    settings.timeoutMs = 500;
    settings.silenceMs = 3000;
    LinkResult result = KermitSend(settings, {{"FONT", FontObject(2)}});
    EXPECT_EQ(result.failure, LinkFailure::NoAnswer);
    EXPECT_EQ(result.message, "the calculator stopped answering: nothing for 3 s");
    EXPECT_GT(KermitLastProgress().bytes, 500);
    EXPECT_LT(KermitLastProgress().bytes, 2066);
}

// Ctrl+C in the middle of a send: the other side gets an error packet, the
// command ends at once, and the line's settings are as they were.
TEST_F(LinkPeers, CtrlCEndsTheTransferAndPutsTheLineBack)
{
    if (!Installed("kermit")) GTEST_SKIP() << "C-Kermit is missing";
    // A slow line, so that there is a middle to press Ctrl+C in.
    auto [near, far] = Relay(GLYPHMILL_NOISY_RELAY, {"--bps", "1200"});
    int fd = open(near.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios before{};
    tcgetattr(fd, &before);
    before.c_lflag |= ICANON | ECHO;
    cfsetospeed(&before, B4800);
    cfsetispeed(&before, B4800);
    tcsetattr(fd, TCSANOW, &before);
    tcgetattr(fd, &before);
    std::filesystem::create_directory("ck");
    Child& receiver = Start(Program(CKermit(far, "log packets ../packets.log, receive"), "ck"));
    WriteWhole("font.fnt", FontObject(4));
    Child& tool =
        Start(Program({GLYPHMILL_LINK_TOOL, "--port", near, "--progress", "send", "FONT", "font.fnt"}));
    // Once some of the font has gone.
    while (!SomeSent(tool.seen)) ASSERT_TRUE(WaitForMore(tool, 20000)) << tool.seen;
    kill(tool.pid, SIGINT);
    EXPECT_EQ(WaitForExit(tool, 10000), 3) << tool.seen;
    EXPECT_NE(tool.seen.find("link_tool: stopped by the user"), std::string::npos) << tool.seen;
    termios after{};
    tcgetattr(fd, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetospeed(&after), B4800);
    // C-Kermit ends its receive on the error packet, keeping nothing.
    EXPECT_NE(WaitForExit(receiver, 20000), 0);
    EXPECT_NE(ReadWhole("packets.log").find("ECancelled by the user"), std::string::npos)
        << ReadWhole("packets.log");
    EXPECT_TRUE(ReadWhole("ck/FONT").empty());
    close(fd);
}

void LinkPeers::NoisyCable(int seed)
{
    auto [near, far] =
        Relay(GLYPHMILL_NOISY_RELAY, {"--seed", std::to_string(seed), "--damage", "0.01", "--lose", "0.05"});
    std::filesystem::create_directory("served");
    Child& server = Start(Program(CKermit(far, "server"), "served"));
    ASSERT_TRUE(WaitForOutput(server, "Entering server mode", 10000)) << server.seen;
    Open(near);
    KermitSettings settings = Quick();
    settings.timeoutMs = 1000;
    settings.announcedTimeoutS = 1;
    std::string font = FontObject(seed);
    LinkResult sent = KermitSend(settings, {{"FONT", font}});
    std::string stored = ReadWhole("served/FONT");
    if (!LinkSucceeded(sent)) {
        EXPECT_TRUE(sent.failure == LinkFailure::TooManyRetries || sent.failure == LinkFailure::NoAnswer ||
                    sent.message == "the calculator ended the transfer: Too many retries")
            << sent.message;
    } else {
        EXPECT_EQ(stored, font);
    }
    if (!stored.empty()) {
        EXPECT_EQ(stored, font) << "a wrong object stored";
    }
    WriteWhole("served/BACK", font);
    KermitFile file;
    LinkResult got = KermitGet(settings, "BACK", file);
    if (LinkSucceeded(got)) {
        EXPECT_EQ(file.data, font) << "a wrong object received";
    } else {
        // Given up by one side or the other, for too many retries.
        EXPECT_TRUE(got.failure == LinkFailure::TooManyRetries || got.failure == LinkFailure::NoAnswer ||
                    got.message == "the calculator ended the transfer: Too many retries")
            << got.message;
    }
}

// A cable that damages 1 byte in 100 and loses 1 packet in 20, each way:
// every transfer ends with the right object, or fails naming its cause;
// never a wrong object stored on either side. Three cables, three seeds.
TEST_F(LinkPeers, ANoisyCable1)
{
    if (!Installed("kermit")) GTEST_SKIP() << "C-Kermit is missing";
    NoisyCable(1);
}

TEST_F(LinkPeers, ANoisyCable2)
{
    if (!Installed("kermit")) GTEST_SKIP() << "C-Kermit is missing";
    NoisyCable(2);
}

TEST_F(LinkPeers, ANoisyCable3)
{
    if (!Installed("kermit")) GTEST_SKIP() << "C-Kermit is missing";
    NoisyCable(3);
}

}  // namespace
