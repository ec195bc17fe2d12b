// glyphmill/ui/mouse.h - the Mouse module: a thin layer over the int 33h mouse driver.
#pragma once
#ifndef GLYPHMILL_LINKS_UI
#error "glyphmill/ui: only code that links the ui module sees its headers"
#endif
#include <cstdint>

uint16_t MouseReset();  // driver status word: 0FFFFh when a driver is installed
void MouseSetup(int left, int top, int right, int bottom, int mickeysX, int mickeysY);
int MouseButtons();  // bit 0 left, bit 1 right, bit 2 middle
int MouseX();
int MouseY();
int MouseMoved();  // 1 when the mouse moved since the previous call, else 0

// Called when a screen's run operation starts: if a button is down now,
// MouseButtons reports every button up until all of them have been seen
// released once. A click that opened a screen thus never acts again on what
// the new screen has under the pointer; the position keeps following the mouse.
void MouseIgnoreHeldButtons();
// Forgets any held button being ignored, as when the process starts.
void MouseModuleReset();
