// generate/draw_icon.cpp - glyphmill_draw_icon, the build's tool that draws
// the program's icon from its glyph (data/icon_glyph.txt):
//
//   glyphmill_draw_icon png GLYPH.txt SIZE OUT.png      SIZE x SIZE pixels
//   glyphmill_draw_icon maskable GLYPH.txt SIZE OUT.png the same for a launcher
//                                                       that cuts its own shape
//   glyphmill_draw_icon svg GLYPH.txt OUT.svg           the scalable picture
//   glyphmill_draw_icon window GLYPH.txt SIZE HEADER OUT.cpp
//                                                       the window's icon, compiled in
//
// Exit code 0 when the file is written, 1 when the glyph or a file fails, 2
// on bad arguments. A file is written whole or not at all.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "glyphmill/generate/build_files.h"
#include "glyphmill/generate/icon.h"
#include "glyphmill/generate/png.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: glyphmill_draw_icon png GLYPH.txt SIZE OUT.png\n"
                 "       glyphmill_draw_icon maskable GLYPH.txt SIZE OUT.png\n"
                 "       glyphmill_draw_icon svg GLYPH.txt OUT.svg\n"
                 "       glyphmill_draw_icon window GLYPH.txt SIZE HEADER OUT.cpp\n");
    return 2;
}

bool ReadGlyph(const char* path, IconGlyph& glyph)
{
    std::string text, error = "cannot be read";
    if (ReadBuildInput(path, text) && ReadIconGlyph(text, glyph, error)) return true;
    std::fprintf(stderr, "glyphmill_draw_icon: %s: %s\n", path, error.c_str());
    return false;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    if (WriteBuildOutput(path, bytes)) return true;
    std::fprintf(stderr, "glyphmill_draw_icon: cannot write %s\n", path.c_str());
    return false;
}

int Size(const char* text)
{
    char* end = nullptr;
    long size = std::strtol(text, &end, 10);
    return *end == '\0' && size >= 16 && size <= 1024 ? static_cast<int>(size) : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return Usage();
    std::string command = argv[1];
    IconGlyph glyph;
    if ((command == "png" || command == "maskable") && argc == 5) {
        int size = Size(argv[3]);
        if (size == 0) return Usage();
        if (!ReadGlyph(argv[2], glyph)) return 1;
        std::vector<uint8_t> rgba = command == "png" ? DrawIcon(glyph, size) : DrawMaskableIcon(glyph, size);
        return WriteFile(argv[4], EncodePng(size, size, rgba)) ? 0 : 1;
    }
    if (command == "svg" && argc == 4) {
        if (!ReadGlyph(argv[2], glyph)) return 1;
        return WriteFile(argv[3], IconSvg(glyph)) ? 0 : 1;
    }
    if (command == "window" && argc == 6) {
        int size = Size(argv[3]);
        if (size == 0) return Usage();
        if (!ReadGlyph(argv[2], glyph)) return 1;
        return WriteFile(argv[5], WindowIconSource(glyph, size, argv[4])) ? 0 : 1;
    }
    return Usage();
}
