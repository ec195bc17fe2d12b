// programs/web/web_main.cpp - the web page's program entry: the web backend
// under the services, drive C: the page's own directory, which the page fills
// from the browser's storage before this runs (host/web/mirror.js), and the
// overview's footer naming the web page. No arguments are read. The page asks
// the program, through the calls below, what the font holds (unsaved edits,
// its file's name, its glyphs on the calculator's screen) and where the user
// is on drive C:.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "glyphmill/app/app.h"
#include "glyphmill/files/files.h"
#include "glyphmill/font/font.h"
#include "glyphmill/formats/charset.h"
#include "glyphmill/formats/text_layout.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/text/cp437.h"
#include "glyphmill/web/web.h"

namespace {

constexpr char DriveDirectory[] = "/glyphmill";
constexpr size_t PreviewTextSize = 1024;

struct PreviewState {
    char text[PreviewTextSize];              // UTF-8, from the page
    FontGlyphs font;                         // the current font, for the layout's painter
    uint8_t rgba[LcdWidth * LcdHeight * 4];  // the picture, for the page
};
PreviewState preview;

}  // namespace

// Where the page puts the preview's text (UTF-8, ending in a zero byte), and
// its size in bytes, that zero byte included.
extern "C" EMSCRIPTEN_KEEPALIVE char* WebPreviewText()
{
    return preview.text;
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebPreviewTextSize()
{
    return static_cast<int>(PreviewTextSize);
}

// The size of WebPreview's picture, in pixels.
extern "C" EMSCRIPTEN_KEEPALIVE int WebPreviewWidth()
{
    return LcdWidth;
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebPreviewHeight()
{
    return LcdHeight;
}

// The calculator's 131 x 64 screen with the preview's text in the current
// font, as glyphmill-font render --lcd draws it (the calculator's own
// character set, from the top-left cell, wrapping at the edge): RGBA pixels,
// row after row, black on white. Text that is not UTF-8 leaves the screen
// empty.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* WebPreview()
{
    preview.text[PreviewTextSize - 1] = '\0';
    TextLayout layout;
    if (!LayOutText(preview.text, Charset::Hp48, LcdColumns, LcdRows, layout)) layout = {};
    for (int code = 0; code < 256; ++code) preview.font.glyphs[code] = FontTable[code];
    GreyPicture picture = PaintText(preview.font, layout, LcdWidth, LcdHeight, 1);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        uint8_t* out = &preview.rgba[4 * i];
        out[0] = out[1] = out[2] = picture.pixels[i];
        out[3] = 255;
    }
    return preview.rgba;
}

// 1 while closing the page would lose work: a glyph stored by "O.K." since
// the font was made, loaded or saved, or cells changed in the editor and not
// yet stored.
extern "C" EMSCRIPTEN_KEEPALIVE int WebUnsavedEdits()
{
    return GlyphmillWorkWouldBeLost() ? 1 : 0;
}

// The current font's file name as the program shows it ("C:\CONSOLE.FNT"),
// in UTF-8.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebFontFileName()
{
    static std::string name;
    name = Cp437ToUtf8(FontFileName);
    return name.c_str();
}

// The host directory of the DOS current directory, where the page puts the
// files the user imports.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebCurrentHostDirectory()
{
    static std::string directory;
    directory = DosCurrentHostDirectory();
    return directory.c_str();
}

// The DOS current directory ("C:\FONTES"), for the page's messages.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebCurrentDosDirectory()
{
    static std::string directory;
    if (DosGetCurrentDirectory(0, directory) != 0) directory = "C:\\";
    return directory.c_str();
}

int main()
{
    HostInstallBackend(WebBackend);
    FilesInstall(WebFiles);
    OverviewSetBuildNote("Glyphmill pour navigateur Web");
    // C:\ shows the drive and nothing of the file system around it. The page
    // has made the directory before this runs; should it be missing, the
    // drive starts empty, and without it there is no drive C: at all.
    if (chdir(DriveDirectory) != 0 && (mkdir(DriveDirectory, 0777) != 0 || chdir(DriveDirectory) != 0)) {
        std::fprintf(stderr, "glyphmill: no drive C: (%s: %s)\n", DriveDirectory, std::strerror(errno));
        return 1;
    }
    DosSetRoot(DriveDirectory);
    GlyphmillMain();
}
