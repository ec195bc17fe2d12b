// tools/screenshots.cpp - pictures of every screen (docs/overview.png,
// editor.png, open-dialog.png, save-dialog.png), made by driving the real
// screens headless on a sample directory, and the pictures the end-to-end
// test expects of the real window:
//
//   glyphmill_screenshots OUTDIR          writes overview.png, editor.png,
//                                         open-dialog.png and save-dialog.png
//   glyphmill_screenshots --check DOCDIR  makes them afresh and compares them
//                                         with those in DOCDIR
//   glyphmill_screenshots --frame OUT.png STEP...
//                                         the screen of a freshly started program
//                                         after the pointer went through the steps,
//                                         each "X Y" (moved there) or
//                                         "click X Y" (moved there, left button
//                                         pressed and released): the picture
//                                         the real window must show after the
//                                         same input (scripts/e2e.sh)
//
// The sample font is the screen's own 8x8 body face, read back from the
// framebuffer, so the pictures show a real font without shipping one.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "glyphmill/app/app.h"
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/editor/editor.h"
#include "glyphmill/files/files.h"
#include "glyphmill/font/font.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/posix_files/posix_files.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/tools/image.h"

namespace {

struct Screen {
    const char* name;
    // A part of the picture that names the temporary directory the sample
    // lives in, and so differs from run to run: left out of the comparison.
    int maskX1, maskY1, maskX2, maskY2;
};
constexpr Screen Screens[] = {
    {"overview", 0, 0, -1, -1},
    {"editor", 0, 0, -1, -1},
    {"open-dialog", 50, 100, 799, 107},   // "Répertoire courant : C:\..."
    {"save-dialog", 249, 299, 799, 306},  // the proposed path
};

// The 256 glyphs of the body face, as the graphics layer draws them.
FontPixels BodyFace()
{
    GraphClearViewport();
    GraphSetTextStyle(GraphDefaultFont, GraphHorizDir, 1);
    GraphSetColor(15);
    for (int code = 0; code < 256; ++code)
        GraphOutTextXY(8 * (code % 32), 8 * (code / 32), std::string(1, static_cast<char>(code)));
    FontPixels pixels{};
    for (int code = 0; code < 256; ++code)
        for (int row = 1; row <= 8; ++row)
            for (int column = 1; column <= 8; ++column)
                SetCell(pixels, code, column, row,
                        GraphGetPixel(8 * (code % 32) + column - 1, 8 * (code / 32) + row - 1) != 0);
    GraphClearViewport();
    return pixels;
}

void CellCentre(int column, int row, int& x, int& y)
{
    x = 195 + 41 * column + 20;
    y = 60 + 41 * row + 20;
}

void ClickAt(int x, int y)
{
    HeadlessStep(x, y, 0);
    HeadlessStep(x, y, 1);
    HeadlessStep(x, y, 0);
}

// Three cells added to the glyph G: a spur on its bar and a foot.
void ScriptGlyphEdit()
{
    const int cells[][2] = {{8, 4}, {8, 5}, {1, 8}};
    for (const auto& cell : cells) {
        int x, y;
        CellCentre(cell[0], cell[1], x, y);
        ClickAt(x, y);
    }
}

bool Save(const std::string& dir, const char* name)
{
    std::string path = dir + "/" + name + ".png";
    if (!WriteScreenPng(path)) {
        std::fprintf(stderr, "glyphmill_screenshots: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool MakeScreens(const std::string& outDir)
{
    FreshSystem();
    FontPixels sample = BodyFace();

    // A sample directory: two sub-directories, fonts of all three layouts and
    // one long host name that the dialog shows by its DOS alias.
    std::filesystem::path base = MakeTempDirectory();
    std::filesystem::create_directories(base / "FONTES" / "ANCIENNES");
    std::filesystem::create_directories(base / "FONTES" / "ESSAIS");
    std::filesystem::path fonts = base / "FONTES";
    FontPixels narrow = sample;
    for (auto& glyph : narrow.rows)
        for (uint8_t& row : glyph) row &= 0x3F;
    WriteWholeFile(fonts / "EXEMPLE.FNT", EncodeFontFile(FontLayout::Wide8, sample));
    WriteWholeFile(fonts / "ETROITE.FNT", EncodeFontFile(FontLayout::Narrow6, narrow));
    WriteWholeFile(fonts / "GRILLE.FNT", EncodeFontFile(FontLayout::Sheet192, narrow));
    WriteWholeFile(fonts /
                       "Ma fonte pr\xC3\xA9"
                       "f\xC3\xA9r\xC3\xA9"
                       "e.fnt",
                   EncodeFontFile(FontLayout::Wide8, sample));
    if (DosChangeDirectory("FONTES") != 0 || LoadFontFile("EXEMPLE.FNT") != LoadResult::Loaded) {
        std::fprintf(stderr, "glyphmill_screenshots: the sample font does not load\n");
        return false;
    }
    std::string directory;
    DosGetCurrentDirectory(0, directory);
    FontFileName = directory + "\\EXEMPLE.FNT";

    // The editor in the middle of an edit of G.
    CurrentChar = 'G';
    DrawEditor(FontTable['G']);
    ScriptGlyphEdit();
    HeadlessStep(560, 470, 0);
    RunUntilScriptEnds([] { RunEditor(CurrentChar); });
    if (!Save(outDir, "editor")) return false;

    // The same edit confirmed: G shows as modified.
    DrawEditor(FontTable['G']);
    ScriptGlyphEdit();
    ClickAt(750, 565);
    if (!RunUntilScriptEnds([] { RunEditor(CurrentChar); }) || ModifiedFlags['G'] != 1) {
        std::fprintf(stderr, "glyphmill_screenshots: the scripted edit did not end with O.K.\n");
        return false;
    }

    // The overview with the pointer on A, whose code the box shows.
    DrawOverview();
    HeadlessStep(30, 165, 0);
    HeadlessStep(31, 166, 0);
    RunUntilScriptEnds(RunOverview);
    if (!Save(outDir, "overview")) return false;

    DrawOpenDialog();
    HeadlessStep(70, 196, 0);
    HeadlessStep(71, 197, 0);
    RunUntilScriptEnds(RunOpenDialog);
    if (!Save(outDir, "open-dialog")) return false;

    // The save dialog after the proposed name has been changed to MAFONTE.
    HeadlessIdle();
    for (int i = 0; i < 7; ++i) HeadlessKey(8);
    HeadlessType("mafonte");
    RunUntilScriptEnds(SaveFontDialog);
    return Save(outDir, "save-dialog");
}

bool InMask(const Screen& screen, int x, int y)
{
    return x >= screen.maskX1 && x <= screen.maskX2 && y >= screen.maskY1 && y <= screen.maskY2;
}

bool Compare(const std::string& madeDir, const std::string& docDir)
{
    bool same = true;
    for (const Screen& screen : Screens) {
        Picture made, doc;
        std::string docPath = docDir + "/" + screen.name + ".png";
        if (!ReadPng(madeDir + "/" + screen.name + ".png", made) || !ReadPng(docPath, doc)) {
            std::fprintf(stderr, "cannot read %s or its fresh copy\n", docPath.c_str());
            same = false;
            continue;
        }
        int differ = 0;
        if (made.width != doc.width || made.height != doc.height) {
            differ = made.width * made.height;
        } else {
            for (int y = 0; y < made.height; ++y)
                for (int x = 0; x < made.width; ++x)
                    differ += !InMask(screen, x, y) && PictureRgb(made, x, y) != PictureRgb(doc, x, y);
        }
        if (differ > 0) {
            std::fprintf(stderr, "%s is out of date: %d pixels differ from the screen as it is now\n",
                         docPath.c_str(), differ);
            same = false;
        }
    }
    if (!same) std::fprintf(stderr, "run scripts/screenshots.sh to draw the pictures again\n");
    return same;
}

// The program's main loop from start-up, in the current directory, until the
// script runs out: an action such as "Nouveau" redraws the main screen as the
// real program does, and the pointer stands where the last step left it.
// Steps that stay on the main screen give it with an empty font.
int MakeFrame(const std::string& outPath, int count, char** steps)
{
    FreshSystem();
    if (!ScriptStepWords(count, steps)) {
        std::fprintf(stderr, "glyphmill_screenshots: a step is \"X Y\" or \"click X Y\" within 800x600\n");
        return 2;
    }
    bool quit = RunUntilScriptEnds(GlyphmillRunOverviewUntilQuit);
    if (quit) {
        std::fprintf(stderr, "glyphmill_screenshots: the steps end the program\n");
        return 1;
    }
    if (!WriteScreenPng(outPath)) {
        std::fprintf(stderr, "glyphmill_screenshots: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    FilesInstall(PosixFiles);
    if (argc >= 5 && std::string(argv[1]) == "--frame") return MakeFrame(argv[2], argc - 3, argv + 3);
    bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr,
                     "usage: glyphmill_screenshots OUTDIR | --check DOCDIR | --frame OUT.png STEP...\n"
                     "       STEP is X Y (the pointer moved there) or click X Y\n");
        return 2;
    }
    std::filesystem::path target = std::filesystem::absolute(argv[argc - 1]);
    std::filesystem::path outDir = target;
    if (check) {
        outDir = std::filesystem::temp_directory_path() / ("glyphmill-screens-" + std::to_string(getpid()));
        std::filesystem::create_directories(outDir);
    }
    bool ok = MakeScreens(outDir.string());
    if (ok && check) ok = Compare(outDir.string(), target.string());
    if (check) {
        std::error_code ignored;
        std::filesystem::remove_all(outDir, ignored);
    }
    return ok ? 0 : 1;
}
