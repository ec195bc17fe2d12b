// tests/link/link_serial_test.cpp - the real serial port under the link, on
// a pseudo-terminal: raw 8N1 at the speed, one user at a time, the settings
// as they were afterwards, the causes of a failed open, Ctrl+C, and the
// ports named under /dev/serial/by-id.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "glyphmill/serial/serial.h"

namespace {

struct Pty {
    int master = -1;
    int other = -1;  // a second descriptor of the device, to look at its settings
    std::string path;
};

// A pseudo-terminal set as a terminal is when a user leaves it: cooked, echo
// on, 4800 bps, so that raw settings and their return both show.
// Where no pseudo-terminal can be had (a build root whose /dev/pts is not
// this user's to open), both descriptors are -1 and the test is skipped.
Pty MakePty()
{
    Pty pty;
    pty.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
        if (pty.master >= 0) close(pty.master);
        pty.master = -1;
        return pty;
    }
    pty.path = ptsname(pty.master);
    pty.other = open(pty.path.c_str(), O_RDWR | O_NOCTTY);
    if (pty.other < 0) {
        close(pty.master);
        pty.master = -1;
        return pty;
    }
    termios cooked{};
    tcgetattr(pty.other, &cooked);
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_iflag |= ICRNL | IXON;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_cflag |= PARENB;
    cfsetispeed(&cooked, B4800);
    cfsetospeed(&cooked, B4800);
    tcsetattr(pty.other, TCSANOW, &cooked);
    return pty;
}

void ClosePty(Pty& pty)
{
    close(pty.other);
    close(pty.master);
}

bool SameSettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b) && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(SerialPort, RawAtTheSpeedAndTheSettingsBackAfterwards)
{
    Pty pty = MakePty();
    if (pty.other < 0) GTEST_SKIP() << "no pseudo-terminal this user may open here";
    termios before{};
    tcgetattr(pty.other, &before);
    std::string error;
    ASSERT_TRUE(SerialOpen(pty.path, 9600, nullptr, error)) << error;
    termios during{};
    tcgetattr(pty.other, &during);
    EXPECT_EQ(cfgetospeed(&during), B9600);
    EXPECT_EQ(cfgetispeed(&during), B9600);
    EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(during.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << "8N1 without hardware flow control";
    EXPECT_NE(during.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(during.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u) << "no XON/XOFF, bytes as they come";
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(during.c_oflag & OPOST, 0u);

    // Bytes both ways, all 256 values.
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    ASSERT_TRUE(LinkWrite(reinterpret_cast<const uint8_t*>(all.data()), all.size()));
    std::string got;
    while (got.size() < all.size()) {
        char bytes[512];
        ssize_t count = read(pty.master, bytes, sizeof bytes);
        ASSERT_GT(count, 0);
        got.append(bytes, static_cast<size_t>(count));
    }
    EXPECT_EQ(got, all);
    ASSERT_EQ(write(pty.master, all.data(), all.size()), 256);
    got.clear();
    while (got.size() < all.size()) {
        uint8_t bytes[512];
        int count = LinkRead(bytes, sizeof bytes, 5000);
        ASSERT_GT(count, 0);
        got.append(reinterpret_cast<char*>(bytes), static_cast<size_t>(count));
    }
    EXPECT_EQ(got, all);
    uint8_t none[4];
    EXPECT_EQ(LinkRead(none, sizeof none, 0), 0) << "nothing more";

    SerialClose();
    termios after{};
    tcgetattr(pty.other, &after);
    EXPECT_TRUE(SameSettings(before, after));
    ClosePty(pty);
}

// A second program opening the device while the link has it is turned away.
TEST(SerialPort, OneUserAtATime)
{
    Pty pty = MakePty();
    if (pty.other < 0) GTEST_SKIP() << "no pseudo-terminal this user may open here";
    // The other program starts before the port is opened here, so that it
    // holds none of this one's state, and tries once told.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    if (child == 0) {
        char byte;
        if (read(go[0], &byte, 1) != 1) _exit(2);
        std::string childError;
        bool opened = SerialOpen(pty.path, 9600, nullptr, childError);
        _exit(!opened && childError == pty.path + " is in use by another program" ? 0 : 1);
    }
    std::string error;
    bool opened = SerialOpen(pty.path, 9600, nullptr, error);
    EXPECT_EQ(write(go[1], "g", 1), 1);
    close(go[0]);
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second open was not refused as in use";
    ASSERT_TRUE(opened) << error;
    SerialClose();
    // Free again once let go.
    ASSERT_TRUE(SerialOpen(pty.path, 9600, nullptr, error)) << error;
    SerialClose();
    ClosePty(pty);
}

TEST(SerialPort, AFailedOpenNamesItsCause)
{
    Pty pty = MakePty();
    if (pty.other < 0) GTEST_SKIP() << "no pseudo-terminal this user may open here";
    std::string plain =
        std::filesystem::temp_directory_path() / ("glyphmill-serial-" + std::to_string(getpid()));
    close(open(plain.c_str(), O_CREAT | O_WRONLY, 0600));
    struct Case {
        const char* what;
        std::string path;
        int speed;
        std::string message;
    };
    const Case cases[] = {
        {"no such device", "/dev/glyphmill-no-such-port", 9600,
         "/dev/glyphmill-no-such-port: no such device"},
        {"a plain file", plain, 9600, plain + " is not a serial device"},
        {"a speed no port takes", pty.path, 12345, "no serial port takes 12345 bps here"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        std::string error;
        EXPECT_FALSE(SerialOpen(row.path, row.speed, nullptr, error));
        EXPECT_EQ(error, row.message);
    }
    unlink(plain.c_str());

    // Permission: as an ordinary user, on a device that is not theirs (root
    // passes every permission, so a child drops to nobody first).
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        } else if (chmod(pty.path.c_str(), 0) != 0) {
            _exit(2);
        }
        std::string error;
        bool opened = SerialOpen(pty.path, 9600, nullptr, error);
        _exit(!opened && error.find(": permission denied: the serial devices belong to the dialout group") !=
                             std::string::npos
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no word of the dialout group";
    chmod(pty.path.c_str(), 0620);
    ClosePty(pty);
}

// Ctrl+C (and SIGTERM, SIGHUP) wakes a waiting read and asks the transfer
// to stop; once the port is let go, the handlers the program had are back.
TEST(SerialPort, CtrlCStopsTheTransferNotTheProgram)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        Pty pty = MakePty();
        if (pty.other < 0) GTEST_SKIP() << "no pseudo-terminal this user may open here";
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction earlier {};
        sigaction(signal, &ignore, &earlier);
        std::string error;
        ASSERT_TRUE(SerialOpen(pty.path, 9600, nullptr, error)) << error;
        EXPECT_FALSE(LinkStopRequested());
        pid_t child = fork();
        if (child == 0) {
            kill(getppid(), signal);
            _exit(0);
        }
        uint8_t bytes[16];
        // Returns when the signal comes, long before its minute is up.
        EXPECT_EQ(LinkRead(bytes, sizeof bytes, 60000), 0);
        waitpid(child, nullptr, 0);
        EXPECT_TRUE(LinkStopRequested());
        EXPECT_EQ(SerialStopSignal(), signal);
        // The error packet that tells the other side still goes out.
        EXPECT_TRUE(LinkWrite(reinterpret_cast<const uint8_t*>("E"), 1));
        SerialClose();
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        sigaction(signal, &earlier, nullptr);
        ClosePty(pty);
    }
}

TEST(SerialPort, ThePortsUnderSerialById)
{
    std::string dir =
        std::filesystem::temp_directory_path() / ("glyphmill-by-id-" + std::to_string(getpid()));
    std::filesystem::create_directory(dir);
    for (const char* name : {"usb-Prolific_USB-Serial-if00-port0", "usb-FTDI_FT232R-if00-port0", ".hidden"})
        std::filesystem::create_symlink("../../ttyUSB0", dir + "/" + name);
    EXPECT_EQ(SerialListPorts(dir), (std::vector<std::string>{dir + "/usb-FTDI_FT232R-if00-port0",
                                                              dir + "/usb-Prolific_USB-Serial-if00-port0"}));
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(SerialListPorts(dir).empty());
    EXPECT_TRUE(SerialSpeedKnown(9600));
    EXPECT_TRUE(SerialSpeedKnown(115200));
    EXPECT_FALSE(SerialSpeedKnown(9601));
}

}  // namespace
