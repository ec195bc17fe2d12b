// tests/link/children.h - the other programs a link test runs (socat, the
// Kermits, lrzsz, the relay, the link tool): each in a process group of its
// own, its output collected, and every one of them ended by the fixture
// whatever way the test ends.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct Child {
    pid_t pid = -1;
    int output = -1;   // its standard output and error, read here
    int input = -1;    // its standard input, when a pipe held open here
    std::string seen;  // what it has written so far
    int signal = 0;    // the signal that ended it, once WaitForExit has seen it end so
};

struct ChildStart {
    std::vector<std::string> argv;
    std::string directory = ".";
    std::string line;         // a device for its standard input and output, or none
    bool pipedInput = false;  // without a line: a pipe held open (the relay runs until it closes)
    bool terminal = false;    // without a line: its standard output and error a pseudo-terminal (raw)
    std::string outputFile;   // its standard output into this file rather than read here
};

inline ChildStart Program(const std::vector<std::string>& argv, const std::string& directory = ".",
                          const std::string& line = "")
{
    ChildStart start;
    start.argv = argv;
    start.directory = directory;
    start.line = line;
    return start;
}

// A test that starts programs: TearDown kills each group left and waits for
// it. Each test runs in a fresh temporary directory of its own.
class ChildrenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts a program; its standard input is the line, a pipe or /dev/null.
    Child& Start(const ChildStart& start);
    // Reads the child's output until text is in it; false when the child
    // ended or timeoutMs passed first.
    bool WaitForOutput(Child& child, const std::string& text, int timeoutMs);
    // Reads until the child has written more; false when it ended or
    // timeoutMs passed first.
    bool WaitForMore(Child& child, int timeoutMs);
    // Waits for the child to end; its exit status, or -1 when it did not end
    // in time or died of a signal (then named in child.signal).
    int WaitForExit(Child& child, int timeoutMs);
    // Makes a pair of pseudo-terminals joined by socat and returns their
    // names, new ones each time: a socat that ends removes its names, which
    // must not be the next pair's.
    std::pair<std::string, std::string> SocatPair();
    // The relay with these options; its two ends.
    std::pair<std::string, std::string> Relay(const std::string& program,
                                              const std::vector<std::string>& options,
                                              Child** relay = nullptr);
    std::string directory;  // this test's temporary directory
private:
    std::vector<Child*> children;
    std::string previous;
    int pairs = 0;
};

// True when the program is on the PATH.
bool Installed(const std::string& program);
std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& data);

// The argument vector of C-Kermit set as the calculator is (packets of 94,
// window 1, no attributes, no repeat counts, every control character
// prefixed, block check 1 for its own sends, binary files kept as they are)
// on the line, then running the commands.
std::vector<std::string> CKermit(const std::string& line, const std::string& commands);
