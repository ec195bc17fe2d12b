// host/headless/headless.cpp - the test backend: no window, a script of input
// states applied one at a time as the system polls.
#include "glyphmill/headless/headless.h"

#include <deque>
#include <vector>

#include "glyphmill/host/backend.h"
#include "glyphmill/host/input.h"
#include "glyphmill/host/keyboard.h"
#include "glyphmill/host/mouse_driver.h"

namespace {

// A test queues input states ahead of time, and the system under test consumes them through its
// polls: each poll other than a mouse call takes one state from the front and passes it to the
// mouse driver, the keyboard or the close handling. Console lines, saved files, the title and
// questions collect in the same global state for the test to read. An exhausted script and an exit
// request are thrown as exceptions, which hands control back up the stack. HeadlessReset comes
// before the rest, since it installs the backend and discards the script and everything recorded.
struct HeadlessState {
    int x, y, buttons;
    bool hasKey;
    uint8_t character, scan;
    bool close;
    bool terminate;
    bool breakKey;
};

struct HeadlessBackendState {
    std::deque<HeadlessState> script;
    HeadlessState last;      // the last state appended: the base of the next one
    int appliedX, appliedY;  // host pointer as the last applied state left it
    bool displayAvailable;
    bool windowAvailable;
    std::string console;
    // Indexed by the value of BackendPollKind, so each kind must stay below 3.
    int polls[3];
    std::vector<HeadlessSavedFile> saved;
    void (*observer)();
    bool inputRules;  // the pointer and buttons come from the shared input rules' queue
    std::string title;
    bool leaveWhenAsked;
    std::vector<BackendQuestion> questions;
};

HeadlessBackendState backend;

HeadlessState NextState()
{
    // Position and buttons carry over while one-time events are cleared: a key appended after a
    // step to (10, 20) with buttons 1 still has the pointer there and the button held.
    HeadlessState state = backend.last;
    state.hasKey = false;
    state.close = false;
    state.terminate = false;
    state.breakKey = false;
    return state;
}

void Append(const HeadlessState& state)
{
    backend.script.push_back(state);
    backend.last = state;
}

void ApplyNextState()
{
    // Runs before the script is checked, so the observer sees the effects of the previous state,
    // even on the poll that ends the script.
    if (backend.observer != nullptr) backend.observer();
    if (backend.script.empty()) throw HeadlessScriptEnded{};
    HeadlessState state = backend.script.front();
    // Removed before it is applied, because a close may leave this function early and the state
    // must not be applied twice.
    backend.script.pop_front();

    if (!backend.inputRules) {
        // Motion is relative to the last applied state: from x 10 to x 25 passes 15, and an idle
        // state passes 0.
        MouseDriverHostMotion(state.x, state.y, state.x - backend.appliedX, state.y - backend.appliedY);
        backend.appliedX = state.x;
        backend.appliedY = state.y;
        MouseDriverHostButtons(state.buttons);
    }
    if (state.hasKey) KeyboardHostKey(state.character, state.scan);
    if (state.breakKey) KeyboardHostBreak();
    if (state.terminate) HostClose(HostCloseKind::Terminate);  // does not return
    if (state.close) HostClose(HostCloseKind::Window);
}

bool DisplayAvailable()
{
    return backend.displayAvailable;
}

bool OpenWindow()
{
    return backend.windowAvailable;
}

void CloseWindow() {}

void Poll(BackendPollKind kind)
{
    // Counted ahead of the early return, so mouse calls that consume no state are included.
    backend.polls[static_cast<int>(kind)]++;
    if (backend.inputRules) {
        // As the window's polls do: the rules take in what is queued.
        InputPassPoll(kind);
        InputTakeQueued();
        InputPollDone(kind);
    }
    // Other driver calls within the same pass see the state the pass began with.
    if (kind == BackendPollKind::MouseCall) return;
    ApplyNextState();
}

void FileSaved(const std::string& hostPath, const std::string& dosName)
{
    backend.saved.push_back({hostPath, dosName});
}

void ConsoleLine(const std::string& text)
{
    backend.console += text;
    backend.console += "\n";
}

void Exit(int code)
{
    // Throwing keeps the test process alive and, like a real exit, does not return to the caller.
    throw HeadlessExit{code};
}

void SetTitle(const std::string& title)
{
    backend.title = title;
}

bool AskToLeave(const BackendQuestion& question)
{
    backend.questions.push_back(question);
    return backend.leaveWhenAsked;
}

constexpr Backend HeadlessBackend = {
    .displayAvailable = DisplayAvailable,
    .openWindow = OpenWindow,
    .closeWindow = CloseWindow,
    .poll = Poll,
    .fileSaved = FileSaved,
    .consoleLine = ConsoleLine,
    .exit = Exit,
    .setTitle = SetTitle,
    .askToLeave = AskToLeave,
};

}  // namespace

void HeadlessReset()
{
    // Value initialisation zeroes the counters, the observer and the pointer position, so the
    // first motion is measured from (0, 0).
    backend = HeadlessBackendState{};
    backend.displayAvailable = true;
    backend.windowAvailable = true;
    backend.leaveWhenAsked = true;
    HostInstallBackend(HeadlessBackend);
}

void HeadlessStep(int x, int y, int buttons)
{
    HeadlessState state = NextState();
    state.x = x;
    state.y = y;
    state.buttons = buttons;
    Append(state);
}

void HeadlessIdle(int passes)
{
    for (int i = 0; i < passes; i++) Append(NextState());
}

void HeadlessKey(uint8_t character, uint8_t scan)
{
    HeadlessState state = NextState();
    state.hasKey = true;
    state.character = character;
    state.scan = scan;
    Append(state);
}

void HeadlessType(const std::string& text)
{
    // One state per character, so "AB" takes two passes; the cast keeps codes above 127 from
    // turning negative.
    for (char c : text) HeadlessKey(static_cast<uint8_t>(c));
}

void HeadlessCloseWindow()
{
    HeadlessState state = NextState();
    state.close = true;
    Append(state);
}

void HeadlessTerminate()
{
    HeadlessState state = NextState();
    state.terminate = true;
    Append(state);
}

void HeadlessBreak()
{
    HeadlessState state = NextState();
    state.breakKey = true;
    Append(state);
}

int HeadlessStepsLeft()
{
    return static_cast<int>(backend.script.size());
}

void HeadlessSetDisplayAvailable(bool available)
{
    backend.displayAvailable = available;
}

void HeadlessSetWindowAvailable(bool available)
{
    backend.windowAvailable = available;
}

void HeadlessSetStepObserver(void (*observer)())
{
    backend.observer = observer;
}

const std::string& HeadlessConsole()
{
    return backend.console;
}

const std::vector<HeadlessSavedFile>& HeadlessSavedFiles()
{
    return backend.saved;
}

int HeadlessPolls(BackendPollKind kind)
{
    return backend.polls[static_cast<int>(kind)];
}

void HeadlessUseInputRules()
{
    // Lasts until the next reset; positions and buttons in the script, even those already queued,
    // are then ignored, while keys and closes still apply.
    backend.inputRules = true;
    InputReset();
}

void HeadlessAnswerLeave(bool leave)
{
    backend.leaveWhenAsked = leave;
}

const std::vector<BackendQuestion>& HeadlessQuestions()
{
    return backend.questions;
}

const std::string& HeadlessTitle()
{
    return backend.title;
}
