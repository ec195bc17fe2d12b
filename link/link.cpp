// link/link.cpp - the installed port and the engines' calls into it.
#include <cassert>

#include "glyphmill/link/link.h"

namespace {

struct {
    const LinkPort* port = nullptr;
} state;

const LinkPort& Port()
{
    // LinkInstallPort must have run first, because the reference returned here is used at once.
    assert(state.port != nullptr && "a transfer started before any port was installed");
    return *state.port;
}

}  // namespace

void LinkInstallPort(const LinkPort& port)
{
    // Only the address is kept, so the port must outlive its last use.
    state.port = &port;
}

int LinkRead(uint8_t* data, int size, int timeoutMs)
{
    // A negative wait becomes 0, because a port that hands it to poll would wait for ever.
    return Port().read(data, size, timeoutMs < 0 ? 0 : timeoutMs);
}

bool LinkWrite(const uint8_t* data, size_t size)
{
    return Port().write(data, static_cast<int>(size));
}

void LinkDrain()
{
    Port().drain();
}

void LinkDiscardInput()
{
    Port().discardInput();
}

int64_t LinkNowMs()
{
    return Port().nowMs();
}

bool LinkStopRequested()
{
    return Port().stopRequested();
}

void LinkTellProgress(const LinkProgress& progress)
{
    // A port may leave progress null; the report is then dropped.
    if (Port().progress != nullptr) Port().progress(progress);
}

std::string LinkPortError()
{
    // lastError is optional too, hence the fixed text.
    return Port().lastError != nullptr ? Port().lastError() : std::string("the port failed");
}
