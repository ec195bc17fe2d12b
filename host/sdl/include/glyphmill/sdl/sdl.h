// glyphmill/sdl/sdl.h - the desktop program's backend: one SDL window that
// shows the framebuffer, and the host's mouse and keyboard fed to the
// services. No SDL type leaves host/sdl.
#pragma once
#ifndef GLYPHMILL_LINKS_SDL
#error "glyphmill/sdl: only code that links the sdl module sees its headers"
#endif
#include "glyphmill/host/backend.h"

extern const Backend SdlBackend;

// Takes the events waiting in SDL's queue into the input rules (the mouse
// driver and the keyboard buffer), as each poll of the window does first.
// For tests, which queue SDL events of their own with only SDL's event
// subsystem started.
void SdlTakeQueuedEvents();
// Turns them into the input rules' events, in order, without taking them in:
// the polls take them in, as in the window, where a test drives the system
// through the rules (HeadlessUseInputRules).
void SdlQueueEvents();
