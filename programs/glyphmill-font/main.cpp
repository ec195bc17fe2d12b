// programs/glyphmill-font/main.cpp - glyphmill-font: HP48 fonts to and from
// other formats.
#include <csignal>

#include "glyphmill/convert/command.h"

int main(int argc, char** argv)
{
    // A reader that goes away (a pipe closed early) is a write error with a
    // message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    return GlyphmillFontMain(argc, argv);
}
