// app/app.cpp - start-up, the main loop and shut-down.
#include "app/app.h"

#include <cstring>

#include "dialogs/dialogs.h"
#include "editor/editor.h"
#include "font/font.h"
#include "host/backend.h"
#include "host/graphics.h"
#include "overview/overview.h"
#include "platform/platform.h"
#include "ui/mouse.h"
#include "ui/pointer.h"

bool DoneFlag = false;

namespace {

// Credit lines written to the console at exit: the mouse module first, then the rest.
const std::string CreditMouse = "Module souris : les d\x82veloppeurs de Glyphmill";
const std::string CreditProgram = "HP48 Glyphmill : les d\x82veloppeurs de Glyphmill";

}  // namespace

void RequestQuit()
{
    DoneFlag = true;
}

void InitGraphics()
{
    // The outcome is not tested: a failure shows at the first drawing operation.
    int driver = GraphInstallUserDriver("Vesa16");
    GraphInit(driver, 0, "");
}

void GlyphmillMain()
{
    InitGraphics();
    if (MouseReset() != 0xFFFF) PlatformExit(1);
    MouseSetup(0, 0, 799, 599, 8, 8);
    DoneFlag = false;
    NewFont();
    do {
        DrawOverview();
        RunOverview();
    } while (!DoneFlag);
    Shutdown();
}

void Shutdown()
{
    GraphClose();
    PlatformWriteLine(CreditMouse);
    PlatformWriteLine(CreditProgram);
    PlatformExit(0);
}

// Closing the window ends the program as "Quitter" does; nothing is saved.
void HostCloseRequested()
{
    Shutdown();
}

void ResetGlobals()
{
    DoneFlag = false;
    CurrentChar = 0;
    PointerX = 0;
    PointerY = 0;
    std::memset(PointerBackground, 0, sizeof PointerBackground);
    std::memset(FontTable, 0, sizeof FontTable);
    std::memset(ModifiedFlags, 0, sizeof ModifiedFlags);
    FontFileName.clear();
    Clipboard = Glyph{};
    for (FileEntry& entry : FileList) entry = FileEntry{};
    FileCount = 0;
}
