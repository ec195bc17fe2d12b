// tests/web/web_frames.cpp - what the web page's canvas must show: the program
// started headless with drive C: at a directory, as the page has it, driven
// through a list of steps; its framebuffer once the steps are used up.
//
//   glyphmill_web_frames ROOT OUT STEP...
//
// writes OUT.raw (800x600 palette indices, one byte a pixel, row by row) and
// OUT.png (the same for a person). ROOT becomes C:\ and the current
// directory; the overview's footer carries the web page's build note. A step
// is one of
//   X Y          the pointer moved there
//   click X Y    moved there, the left button pressed, released
//   rclick X Y   the same with the right button
//   hold X Y     moved there with the left button held (a drag)
//   key C        a key with the character code C (decimal)
// each one pass of the program's loops (a click three).
//
//   glyphmill_web_frames --sample-font OUT.fnt
//
// writes a font of real letters, the screen's own 8x8 body face as the
// graphics layer draws it, for the picture of the page
// (tests/web/web_picture.js).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "glyphmill/app/app.h"
#include "glyphmill/files/files.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/posix_files/posix_files.h"
#include "glyphmill/readers/font_file.h"

namespace {

int WriteSampleFont(const std::string& path)
{
    FreshSystem();
    GraphClearViewport();
    GraphSetTextStyle(GraphDefaultFont, GraphHorizDir, 1);
    GraphSetColor(15);
    FontPixels pixels{};
    for (int code = 0; code < 256; ++code) {
        GraphOutTextXY(0, 0, std::string(1, static_cast<char>(code)));
        for (int row = 1; row <= 8; ++row)
            for (int column = 1; column <= 8; ++column)
                SetCell(pixels, code, column, row, GraphGetPixel(column - 1, row - 1) != 0);
        GraphClearViewport();
    }
    if (!WriteWholeFile(path, EncodeFontFile(FontLayout::Wide8, pixels))) {
        std::fprintf(stderr, "glyphmill_web_frames: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    FilesInstall(PosixFiles);
    if (argc == 3 && std::string(argv[1]) == "--sample-font") return WriteSampleFont(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: glyphmill_web_frames ROOT OUT STEP...\n"
                     "       STEP is X Y, click X Y, rclick X Y, hold X Y or key CODE\n");
        return 2;
    }
    std::string root = std::filesystem::absolute(argv[1]).string();
    std::string out = std::filesystem::absolute(argv[2]).string();
    if (chdir(root.c_str()) != 0) {
        std::fprintf(stderr, "glyphmill_web_frames: no directory %s\n", argv[1]);
        return 2;
    }
    DosSetRoot(root);
    FreshSystem();
    // The page's overview names the web page in its footer.
    OverviewSetBuildNote("Glyphmill pour navigateur Web");
    if (!ScriptStepWords(argc - 3, argv + 3)) {
        std::fprintf(stderr,
                     "glyphmill_web_frames: a step is X Y, click X Y, rclick X Y, hold X Y (within 800x600) "
                     "or key CODE\n");
        return 2;
    }
    bool ended = RunUntilScriptEnds(GlyphmillRunOverviewUntilQuit);
    if (ended) {
        std::fprintf(stderr, "glyphmill_web_frames: the steps end the program\n");
        return 1;
    }
    std::ofstream raw(out + ".raw", std::ios::binary);
    raw.write(reinterpret_cast<const char*>(GraphFramebuffer()), GraphWidth * GraphHeight);
    raw.close();
    if (!raw || !WriteScreenPng(out + ".png")) {
        std::fprintf(stderr, "glyphmill_web_frames: cannot write %s.raw and .png\n", out.c_str());
        return 1;
    }
    return 0;
}
