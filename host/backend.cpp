// host/backend.cpp - the installed backend, and what closing the window does.
#include "glyphmill/host/backend.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Before a program entry installs its backend: no display, nothing to show,
// the console on standard output.
bool NoDisplay()
{
    return false;
}

bool NoWindow()
{
    return false;
}

void Nothing() {}

void NoPoll(BackendPollKind) {}

void NoFileSaved(const std::string&, const std::string&) {}

void StandardOutputLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void EndProcess(int code)
{
    std::exit(code);
}

void NoTitle(const std::string&) {}

// No one to ask: the program goes on as it always did.
bool Leave(const BackendQuestion&)
{
    return true;
}

constexpr Backend NoBackend = {
    .displayAvailable = NoDisplay,
    .openWindow = NoWindow,
    .closeWindow = Nothing,
    .poll = NoPoll,
    .fileSaved = NoFileSaved,
    .consoleLine = StandardOutputLine,
    .exit = EndProcess,
    .setTitle = NoTitle,
    .askToLeave = Leave,
};

const Backend* installed = &NoBackend;
void (*closeHandler)(HostCloseKind) = nullptr;

}  // namespace

void HostInstallBackend(const Backend& backend)
{
    installed = &backend;
}

bool BackendDisplayAvailable()
{
    return installed->displayAvailable();
}

bool BackendOpenWindow()
{
    return installed->openWindow();
}

void BackendCloseWindow()
{
    installed->closeWindow();
}

void BackendPoll(BackendPollKind kind)
{
    installed->poll(kind);
}

void BackendFileSaved(const std::string& hostPath, const std::string& dosName)
{
    installed->fileSaved(hostPath, dosName);
}

void BackendConsoleLine(const std::string& text)
{
    installed->consoleLine(text);
}

void BackendExit(int code)
{
    installed->exit(code);
    // A backend's exit that returns is a bug of ours; the process still ends.
    std::abort();
}

void BackendSetTitle(const std::string& title)
{
    installed->setTitle(title);
}

bool BackendAskToLeave(const BackendQuestion& question)
{
    return installed->askToLeave(question);
}

void HostSetCloseHandler(void (*handler)(HostCloseKind))
{
    closeHandler = handler;
}

void HostClose(HostCloseKind kind)
{
    if (closeHandler == nullptr) BackendExit(0);
    closeHandler(kind);
    if (kind == HostCloseKind::Terminate) BackendExit(0);
}
