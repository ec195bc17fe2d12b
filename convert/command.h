// convert/command.h - the glyphmill-font command line.
#pragma once

// The whole command: 0 when done, 2 on any failure (a usage error included),
// after one line on stderr "glyphmill-font: FILE: what is wrong".
int GlyphmillFontMain(int argc, char** argv);
