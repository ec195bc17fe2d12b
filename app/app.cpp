// app/app.cpp - start-up, the main loop and shut-down.
#include "app/app.h"

#include <string>

#include "dialogs/dialogs.h"
#include "editor/editor.h"
#include "font/font.h"
#include "host/backend.h"
#include "host/dos.h"
#include "host/graphics.h"
#include "host/keyboard.h"
#include "host/mouse_driver.h"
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

void PerformOverviewAction(OverviewAction action)
{
    switch (action) {
    case OverviewAction::Nouveau: NewFont(); break;
    case OverviewAction::Charger: OpenFontDialog(); break;
    case OverviewAction::Sauver: SaveFontDialog(); break;
    case OverviewAction::Quitter: RequestQuit(); break;
    case OverviewAction::Glyph:
        DrawEditor(FontTable[CurrentChar]);
        RunEditor(CurrentChar);
        break;
    }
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
    DoneFlag = false;
}

void GlyphmillStartUp()
{
    InitGraphics();
    if (MouseReset() != 0xFFFF) PlatformExit(1);
    MouseSetup(0, 0, 799, 599, 8, 8);
    DoneFlag = false;
    NewFont();
    // Closing the window ends the program as "Quitter" does; nothing is saved.
    HostSetCloseHandler(Shutdown);
}

void GlyphmillMain()
{
    GlyphmillStartUp();
    GlyphmillMainLoop();
}

void GlyphmillMainLoop()
{
    do {
        DrawOverview();
        RunOverviewOnce();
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
