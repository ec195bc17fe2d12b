// host/backend_close.cpp - what a backend does when the user closes the window.
#include "host/backend.h"

namespace {

void (*closeHandler)() = nullptr;

}  // namespace

void HostSetCloseHandler(void (*handler)())
{
    closeHandler = handler;
}

void HostClose()
{
    if (closeHandler != nullptr) closeHandler();
    BackendExit(0);
}
