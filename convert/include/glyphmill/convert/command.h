// glyphmill/convert/command.h - the glyphmill-font command line.
#pragma once
#ifndef GLYPHMILL_LINKS_CONVERT
#error "glyphmill/convert: only code that links the convert module sees its headers"
#endif

// The whole command: 0 when done, 2 on any failure (a usage error included),
// after one line on stderr "glyphmill-font: FILE: what is wrong".
int GlyphmillFontMain(int argc, char** argv);
