// glyphmill/headless/headless.h - the test backend: no window, a script of input.
//
// The script is a queue of input states. One state is applied each time the
// mouse driver reads its motion counters (once per pass of every loop) and
// each time a keyboard read or key test finds the buffer empty, so input
// advances only when the system polls. When the system polls and the script
// is empty, HeadlessScriptEnded is thrown: a loop that never returns makes its
// test fail instead of hanging.
#pragma once
#ifndef GLYPHMILL_LINKS_HEADLESS
#error "glyphmill/headless: only code that links the headless module sees its headers"
#endif
#include <cstdint>
#include <string>
#include <vector>

#include "glyphmill/host/backend.h"

struct HeadlessScriptEnded {};
// Thrown by BackendExit so that tests can see the exit code.
struct HeadlessExit {
    int code;
};

// Fresh backend, installed as the one the services use: empty script,
// pointer at (0, 0), no button, display and window available, empty console
// capture.
void HeadlessReset();

// Appends one pass in which the pointer is at (x, y) with these buttons
// (bit 0 left, bit 1 right, bit 2 middle).
void HeadlessStep(int x, int y, int buttons);
// Appends one pass with the pointer and buttons as the last step left them.
void HeadlessIdle(int passes = 1);
// Appends one pass that delivers a key with this character (0 for none) and
// PC scan code, pointer and buttons unchanged.
void HeadlessKey(uint8_t character, uint8_t scan = 0);
// Each character of the text as a key (code page 437).
void HeadlessType(const std::string& text);
// Appends one pass in which the user closes the window.
void HeadlessCloseWindow();
// Appends one pass in which the process is asked to end (as by SIGTERM).
void HeadlessTerminate();
// Appends one pass in which Ctrl+Break is pressed.
void HeadlessBreak();
// Passes still queued.
int HeadlessStepsLeft();
// How many times the system has polled the backend with this kind since the
// last reset.
int HeadlessPolls(BackendPollKind kind);

// What the machine offers: no display at all (the mouse driver then does not
// answer), or a display on which no window can be opened.
void HeadlessSetDisplayAvailable(bool available);
void HeadlessSetWindowAvailable(bool available);

// Called at every poll that takes the next state of the script, before it is
// applied (and at the one that finds the script empty), so that a test can
// look at the system between two of its inputs; nullptr for none. Cleared by
// HeadlessReset.
void HeadlessSetStepObserver(void (*observer)());

// From now on (until the next reset) the pointer and the buttons are not
// the script's: the polls take them from the shared input rules
// (glyphmill/host/input.h), as the window's polls do, so that a test queues
// a window's events and the program sees them as it would in the window. The
// script still gives the passes, keys and closes. The rules start afresh.
void HeadlessUseInputRules();

// What the user answers when asked whether to leave with work that would be
// lost: true (the default) to leave, false to go back.
void HeadlessAnswerLeave(bool leave);
// The questions asked since the last reset, in order.
const std::vector<BackendQuestion>& HeadlessQuestions();
// The window's title as last set; empty when it never was.
const std::string& HeadlessTitle();

// Lines written to the console since the last reset.
const std::string& HeadlessConsole();

// Files that saves completed since the last reset, as the DOS layer reported
// them to the backend, in order.
struct HeadlessSavedFile {
    std::string hostPath;
    std::string dosName;
};
const std::vector<HeadlessSavedFile>& HeadlessSavedFiles();
