// convert/main.cpp - glyphmill-font: HP48 fonts to and from other formats.
#include "glyphmill/convert/command.h"

int main(int argc, char** argv)
{
    return GlyphmillFontMain(argc, argv);
}
