// glyphmill/harness/child_process.h - checks run in a child process: as an
// ordinary user when the tests run as root, or with privileges of their own
// (a mount namespace) that must not outlive the check.
#pragma once
#include <functional>

// Runs the body in a forked child and waits for it; the child is killed if
// the test program ends first. The child's failed
// expectations print as usual; its exit code comes back: what the body
// returned when not 0, otherwise 1 if an expectation failed in the child and
// 0 if none did. -1 when the child died of a signal.
int RunInChildProcess(const std::function<int()>& body);

// Runs the check as an ordinary user, where root would pass checks of
// permission that the check is about. Not as root: directly. As root: in a
// child that has dropped to nobody/nogroup, after the process's working
// directory (a test's temporary directory) has been given to nobody, so the
// check works there as in a directory of its own. Fails the test when the
// child cannot drop its privileges or fails.
void RunAsOrdinaryUser(const std::function<void()>& check);
