// programs/glyphmill-font/main.cpp - glyphmill-font: HP48 fonts to and from
// other formats, on the host's own files.
#include <csignal>

#include "glyphmill/convert/command.h"
#include "glyphmill/files/files.h"
#include "glyphmill/posix_files/posix_files.h"

int main(int argc, char** argv)
{
    FilesInstall(PosixFiles);
    // A reader that goes away (a pipe closed early) is a write error with a
    // message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    return GlyphmillFontMain(argc, argv);
}
