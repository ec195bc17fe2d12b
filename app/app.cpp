// app/app.cpp - start-up, the main loop and shut-down.
#include "glyphmill/app/app.h"

#include <string>

#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/editor/editor.h"
#include "glyphmill/font/font.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/host/keyboard.h"
#include "glyphmill/host/mouse_driver.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/platform/platform.h"
#include "glyphmill/ui/mouse.h"
#include "glyphmill/ui/pointer.h"
#include "window.h"

bool DoneFlag = false;

namespace {

// Credit lines written to the console at exit: the mouse module first, then the rest.
const std::string CreditMouse = "Module souris : les d\x82veloppeurs de Glyphmill";
const std::string CreditProgram = "HP48 Glyphmill : les d\x82veloppeurs de Glyphmill";

// Leaves graphics mode, writes the two credit lines and ends with exit code 0.
[[noreturn]] void Shutdown()
{
    GraphClose();
    PlatformWriteLine(CreditMouse);
    PlatformWriteLine(CreditProgram);
    PlatformExit(0);
}

// The window closed from outside: a closed window asks first when work would
// be lost, and stays when the user goes back; a request to terminate ends at
// once. Either way the end is "Quitter"'s: nothing is saved.
void CloseFromOutside(HostCloseKind kind)
{
    if (kind == HostCloseKind::Window && GlyphmillWorkWouldBeLost() && !AskToLeaveWithWorkLost()) return;
    Shutdown();
}

// Performs the overview's chosen action: "Nouveau" empties the font,
// "Charger" and "Sauver" run their dialogs, "Quitter" requests the quit, a
// glyph opens the editor on FontTable[CurrentChar].
void PerformOverviewAction(OverviewAction action)
{
    switch (action) {
    case OverviewAction::New: NewFont(); break;
    case OverviewAction::Open: OpenFontDialog(); break;
    case OverviewAction::Save: SaveFontDialog(); break;
    case OverviewAction::Quit: RequestQuit(); break;
    case OverviewAction::Glyph:
        DrawEditor(FontTable[CurrentChar]);
        RunEditor(CurrentChar);
        break;
    }
}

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

void RunOverviewOnce()
{
    PerformOverviewAction(RunOverview());
}

void GlyphmillReset()
{
    GraphReset();
    MouseDriverReset();
    KeyboardReset();
    DosReset();
    HostSetCloseHandler(nullptr);
    MouseModuleReset();
    PointerReset();
    FontReset();
    OverviewReset();
    EditorReset();
    DialogsReset();
    WindowReset();
    DoneFlag = false;
}

void GlyphmillStartUp()
{
    InitGraphics();
    if (MouseReset() != 0xFFFF) PlatformExit(1);
    MouseSetup(0, 0, 799, 599, 8, 8);
    DoneFlag = false;
    NewFont();
    // Closing the window ends the program as "Quitter" does, once the user
    // has agreed to lose what is not saved.
    HostSetCloseHandler(CloseFromOutside);
}

void GlyphmillMain()
{
    GlyphmillStartUp();
    GlyphmillMainLoop();
}

void GlyphmillRunOverviewUntilQuit()
{
    do {
        ShowWindowTitle();
        DrawOverview();
        RunOverviewOnce();
    } while (!DoneFlag);
}

void GlyphmillMainLoop()
{
    GlyphmillRunOverviewUntilQuit();
    Shutdown();
}
