// tests/harness/child_process.cpp - checks in a forked child, as nobody when
// the tests run as root.
#include "glyphmill/harness/child_process.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "glyphmill/host/dos.h"

namespace {

constexpr uid_t NobodyUid = 65534;
constexpr gid_t NogroupGid = 65534;

}  // namespace

int RunInChildProcess(const std::function<int()>& body)
{
    bool failedBefore = ::testing::Test::HasFailure();
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (child == 0) {
        // Ends with the test program, should that end first.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(1);
        int code = body();
        if (code == 0 && ::testing::Test::HasFailure() && !failedBefore) code = 1;
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);  // nothing of the test program runs on in the child
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunAsOrdinaryUser(const std::function<void()>& check)
{
    if (geteuid() != 0) {
        check();
        return;
    }
    ASSERT_EQ(chown(".", NobodyUid, NogroupGid), 0) << "the test directory cannot be given to nobody";
    int code = RunInChildProcess([&] {
        // A change of user drops the signal that the end of the test
        // program sends: it is asked for again.
        if (setgroups(0, nullptr) != 0 || setgid(NogroupGid) != 0 || setuid(NobodyUid) != 0 ||
            prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
            std::perror("dropping to nobody");
            return 2;
        }
        DosReset();  // the DOS current directory, seen by nobody
        check();
        return 0;
    });
    EXPECT_EQ(code, 0) << "the check failed as nobody (2: could not become nobody)";
}
