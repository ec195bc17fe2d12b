// app/main.cpp - the desktop program's entry: the SDL backend under the
// services, and the command line to the program.
#include "glyphmill/app/app.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/sdl/sdl.h"

int main(int argc, char** argv)
{
    HostInstallBackend(SdlBackend);
    GlyphmillCommandLine(argc, argv);
}
