// tests/link/children.cpp - the programs a link test runs, and their end.
#include "children.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Deadlines are measured on the monotonic clock, so setting the wall clock during a test neither
// stretches nor cuts a wait. Only differences between two results mean anything.
int64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before the multiplication; 12 s and 345678901 ns give 12345, the rest of
    // a millisecond being dropped.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Takes in what the child has written, waiting at most waitMs; false when
// its output has ended.
bool Collect(Child& child, int waitMs)
{
    // An output that has ended is remembered as -1, so a later call answers at once.
    if (child.output < 0) return false;
    pollfd fd = {child.output, POLLIN, 0};
    // A timeout and a poll that fails, as when a signal interrupts it, both count as "nothing
    // yet"; the callers' own deadlines bound the waiting.
    if (poll(&fd, 1, waitMs) <= 0) return true;
    char bytes[4096];
    ssize_t count = read(child.output, bytes, sizeof bytes);
    // A pipe ends with a count of 0, a pseudo-terminal on Linux with an error once its last user
    // has closed it; both are taken as the end.
    if (count <= 0) {
        close(child.output);
        child.output = -1;
        return false;
    }
    child.seen.append(bytes, static_cast<size_t>(count));
    return true;
}

}  // namespace

void ChildrenTest::SetUp()
{
    previous = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "glyphmill-link-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so pattern must be a writable buffer and is the
    // directory's name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    std::filesystem::current_path(directory);
}

void ChildrenTest::TearDown()
{
    for (Child* child : children) {
        // WaitForExit sets pid to -1 once it has reaped the child. Without this check, the
        // negation below would turn that into a signal for process 1.
        if (child->pid > 0) {
            // A negative number addresses the whole process group that Start made, so programs the
            // child started itself go too, unless they moved to another group.
            kill(-child->pid, SIGKILL);
            kill(-child->pid, SIGCONT);
            waitpid(child->pid, nullptr, 0);
        }
        if (child->output >= 0) close(child->output);
        if (child->input >= 0) close(child->input);
        delete child;
    }
    children.clear();
    // The way back comes before the removal, so the test process does not stand in a directory
    // that is gone.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

Child& ChildrenTest::Start(const ChildStart& start)
{
    Child* child = new Child;
    // Held by pointer from the start: TearDown frees it whatever happens next, and the reference
    // Start returns stays valid while the vector grows.
    children.push_back(child);
    int output[2], input[2] = {-1, -1};
    std::string terminal;
    if (start.terminal) {
        // The terminal's far side is read here as a pipe's would be.
        output[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (output[0] < 0 || grantpt(output[0]) != 0 || unlockpt(output[0]) != 0) ADD_FAILURE() << "no pty";
        terminal = ptsname(output[0]);
        // The child opens the terminal's near side itself. The parent holds no copy of it, which
        // would keep the output from ending.
        output[1] = -1;
    } else if (pipe2(output, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
    }
    // A line takes precedence over pipedInput. Close-on-exec keeps a later child from inheriting
    // this pipe's write end and so holding it open; dup2 clears the flag on the copies the child
    // needs.
    if (start.line.empty() && start.pipedInput && pipe2(input, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (!terminal.empty()) {
            output[1] = open(terminal.c_str(), O_RDWR | O_NOCTTY);
            termios raw{};
            if (output[1] < 0 || tcgetattr(output[1], &raw) != 0) _exit(126);
            // Raw, as the terminal would otherwise turn each line feed into CR LF, and tests
            // compare the output byte by byte.
            cfmakeraw(&raw);
            tcsetattr(output[1], TCSANOW, &raw);
        }
        int in = start.line.empty() ? (input[0] >= 0 ? input[0] : open("/dev/null", O_RDONLY))
                                    : open(start.line.c_str(), O_RDWR | O_NOCTTY);
        int out = !start.line.empty() ? open(start.line.c_str(), O_RDWR | O_NOCTTY)
                  : !start.outputFile.empty()
                      ? open(start.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                      : output[1];
        // The directory changes after the opens, so a relative line or outputFile is looked up
        // from the test's directory, not the child's. Status 126 tells a failed setup from 127, a
        // program that could not be run.
        if (in < 0 || out < 0 || chdir(start.directory.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        // Standard error comes here even when standard output goes to a line or a file.
        dup2(output[1], 2);
        std::vector<char*> argv;
        for (const std::string& arg : start.argv) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit, since exit would flush the copied stdio buffers and run the test process's exit
        // handlers in the child.
        _exit(127);
    }
    // Both sides set the group, so it exists before either goes on, whichever runs first.
    setpgid(pid, pid);
    // While the parent held this write end, reading would not reach the end of the output.
    if (output[1] >= 0) close(output[1]);
    if (input[0] >= 0) close(input[0]);
    child->pid = pid;
    child->output = output[0];
    child->input = input[1];
    return *child;
}

// Searches everything seen so far, so text that came earlier counts at once and text split over
// two reads is still found.
bool ChildrenTest::WaitForOutput(Child& child, const std::string& text, int timeoutMs)
{
    int64_t end = NowMs() + timeoutMs;
    while (child.seen.find(text) == std::string::npos) {
        int64_t left = end - NowMs();
        if (left <= 0 || !Collect(child, static_cast<int>(left)))
            return child.seen.find(text) != std::string::npos;
    }
    return true;
}

bool ChildrenTest::WaitForMore(Child& child, int timeoutMs)
{
    int64_t end = NowMs() + timeoutMs;
    size_t before = child.seen.size();
    while (child.seen.size() == before) {
        int64_t left = end - NowMs();
        if (left <= 0 || !Collect(child, static_cast<int>(left))) return child.seen.size() > before;
    }
    return true;
}

int ChildrenTest::WaitForExit(Child& child, int timeoutMs)
{
    int64_t end = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) {
            // The number may be given to another process from here on, so TearDown must not signal
            // it.
            child.pid = -1;
            // Takes what was still buffered when the child ended, so that seen holds its last
            // words.
            while (Collect(child, 0) && child.output >= 0) {}
            child.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        int64_t left = end - NowMs();
        if (left <= 0) return -1;
        // Its output ends when it does: waiting on that is waiting on it.
        if (!Collect(child, static_cast<int>(std::min<int64_t>(left, 100)))) {
            pollfd none{};
            poll(&none, 0, static_cast<int>(std::min<int64_t>(left, 20)));
        }
    }
}

std::pair<std::string, std::string> ChildrenTest::SocatPair()
{
    // The count rises here and is reused below, so the first pair is pty-a1 and pty-b1.
    std::string a = directory + "/pty-a" + std::to_string(++pairs);
    std::string b = directory + "/pty-b" + std::to_string(pairs);
    // The two -d options make socat print the notice waited for below, which comes once both
    // terminals are open.
    Child& socat =
        Start(Program({"socat", "-d", "-d", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b}));
    EXPECT_TRUE(WaitForOutput(socat, "starting data transfer loop", 10000)) << socat.seen;
    return {a, b};
}

std::pair<std::string, std::string> ChildrenTest::Relay(const std::string& program,
                                                        const std::vector<std::string>& options,
                                                        Child** relay)
{
    ChildStart start;
    start.argv = {program};
    start.argv.insert(start.argv.end(), options.begin(), options.end());
    start.pipedInput = true;
    Child& child = Start(start);
    if (relay != nullptr) *relay = &child;
    // The line break shows that the whole first line, with both names, has arrived. It is then
    // cleared from seen, so later waits find only newer output.
    EXPECT_TRUE(WaitForOutput(child, "\n", 10000)) << child.seen;
    std::istringstream names(child.seen);
    std::string a, b;
    names >> a >> b;
    child.seen.clear();
    return {a, b};
}

bool Installed(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// A file that cannot be opened reads as an empty string, so a test for "nothing kept" passes for a
// missing file and an empty one alike.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::vector<std::string> CKermit(const std::string& line, const std::string& commands)
{
    // All settings and the commands form one argument after -C, separated by commas; -Y skips the
    // user's own startup file, which could change them.
    return {"kermit", "-Y", "-B", "-C",
            "set line " + line +
                ", set carrier-watch off, set speed 9600, set flow none, set parity none,"
                " set receive packet-length 94, set window 1, set attributes off, set repeat counts off,"
                " set control-character prefixed all, set block-check 1, set transfer mode manual,"
                " set file type binary, set file names literal, set file incomplete discard,"
                " set streaming off, set reliable off, set clear-channel off, " +
                commands};
}
