// tests/convert_pipe_test.cpp - glyphmill-font's standard output when it
// cannot be written: a reader that has gone (`... | head`) ends the program
// quietly by SIGPIPE, as it ends any Unix filter, whatever the caller did with
// the signal; a full disk is an error with its message and exit status 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "convert_run.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/readers/font_file.h"

namespace {

enum class Caller { Default, Ignores, Blocks };

struct Ended {
    bool bySigpipe = false;
    int status = -1;  // the exit status when it exited
    std::string err;
};

// Runs glyphmill-font with args, its standard output on outFd and its errors
// in the file "err", SIGPIPE as the caller leaves it.
Ended RunOnto(int outFd, const std::vector<std::string>& args, Caller caller)
{
    std::vector<std::string> words = {GLYPHMILL_FONT_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || dup2(outFd, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(127);
        if (caller == Caller::Ignores) signal(SIGPIPE, SIG_IGN);
        if (caller == Caller::Blocks) {
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            sigprocmask(SIG_BLOCK, &pipeSignal, nullptr);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    Ended ended;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return ended;
    ended.bySigpipe = WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    ReadWholeFile("err", ended.err);
    return ended;
}

const std::vector<std::vector<std::string>> Outputs = {
    {"info", "-v", "in.fnt"},  // many lines through stdio
    {"convert", "in.fnt", "-", "--to", "hp48-text"},
    {"convert", "in.fnt", "-", "--to", "fnt"},
    {"--help"},
};

TEST(ConvertPipe, AReaderThatHasGoneEndsTheProgramQuietly)
{
    MakeTempDirectory();
    ASSERT_TRUE(
        WriteWholeFile("in.fnt", EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 3))));
    for (Caller caller : {Caller::Default, Caller::Ignores, Caller::Blocks}) {
        for (const std::vector<std::string>& args : Outputs) {
            SCOPED_TRACE(args[0] + " " + (args.size() > 3 ? args[4] : "") + ", caller " +
                         std::to_string(static_cast<int>(caller)));
            // The reading end is closed before the program starts, so its
            // first write finds no reader.
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            close(ends[0]);
            Ended ended = RunOnto(ends[1], args, caller);
            close(ends[1]);
            EXPECT_TRUE(ended.bySigpipe) << "exit status " << ended.status;
            EXPECT_EQ(ended.err, "");
        }
    }
}

TEST(ConvertPipe, AFullDiskIsAnErrorWithItsMessage)
{
    MakeTempDirectory();
    ASSERT_TRUE(
        WriteWholeFile("in.fnt", EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 3))));
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0) << "no /dev/full";
    for (const std::vector<std::string>& args : Outputs) {
        SCOPED_TRACE(args[0]);
        Ended ended = RunOnto(full, args, Caller::Default);
        EXPECT_FALSE(ended.bySigpipe);
        EXPECT_EQ(ended.status, 2);
        EXPECT_EQ(ended.err, "glyphmill-font: standard output: cannot write: No space left on device\n");
    }
    close(full);
}

}  // namespace
