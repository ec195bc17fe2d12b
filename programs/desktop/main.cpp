// programs/desktop/main.cpp - the desktop program's entry: the SDL backend
// and the host's own files under the services, the overview's footer naming
// SDL2, and the command line to the program.
#include "glyphmill/app/app.h"
#include "glyphmill/files/files.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/posix_files/posix_files.h"
#include "glyphmill/sdl/sdl.h"

int main(int argc, char** argv)
{
    HostInstallBackend(SdlBackend);
    FilesInstall(PosixFiles);
    OverviewSetBuildNote("Glyphmill pour SDL2");
    GlyphmillCommandLine(argc, argv);
}
