// app/web_main.cpp - the web page's program entry: the web backend under the
// services, drive C: the page's own directory, which the page fills from the
// browser's storage before this runs (host/web/drive.js), and the overview's
// footer naming the web page. No arguments are read. The page asks the
// program, through the calls below, what the font holds.
#include <emscripten.h>
#include <unistd.h>

#include <string>

#include "glyphmill/app/app.h"
#include "glyphmill/font/font.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/text/cp437.h"
#include "glyphmill/web/web.h"

namespace {

constexpr char DriveDirectory[] = "/glyphmill";

}  // namespace

// 1 while a glyph has been changed in the editor since the font was made,
// loaded or saved: closing the page would lose it.
extern "C" EMSCRIPTEN_KEEPALIVE int WebUnsavedEdits()
{
    for (uint8_t flag : ModifiedFlags) {
        if (flag != 0) return 1;
    }
    return 0;
}

// The current font's file name as the program shows it ("C:\CONSOLE.FNT"),
// in UTF-8.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebFontFileName()
{
    static std::string name;
    name = Cp437ToUtf8(FontFileName);
    return name.c_str();
}

int main()
{
    HostInstallBackend(WebBackend);
    OverviewSetBuildNote(OverviewWebBuildNote);
    // C:\ shows the drive and nothing of the file system around it.
    chdir(DriveDirectory);
    DosSetRoot(DriveDirectory);
    GlyphmillMain();
}
