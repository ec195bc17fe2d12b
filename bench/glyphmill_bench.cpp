// bench/glyphmill_bench.cpp - what the user waits for: drawing the overview,
// one pointer step, loading and saving a font, and the DOS services and the
// open dialog in large directories. Run by scripts/bench.sh.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/files/files.h"
#include "glyphmill/font/font.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/posix_files/posix_files.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/ui/pointer.h"

namespace {

void FillFont(bool everyCell)
{
    FontPixels pixels = PatternFont(FontLayout::Wide8, 7);
    for (int code = 0; code < 256; ++code)
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 8; ++row)
                FontTable[code].cells[column - 1][row - 1] = everyCell || CellSet(pixels, code, column, row);
}

// Every cell of every glyph set: 16,384 filled bars, the most the overview draws.
void BM_DrawOverviewFullFont(benchmark::State& state)
{
    FreshSystem();
    FillFont(true);
    for (auto _ : state) DrawOverview();
}
BENCHMARK(BM_DrawOverviewFullFont);

// A font of ordinary density (about half the cells set).
void BM_DrawOverviewSampleFont(benchmark::State& state)
{
    FreshSystem();
    FillFont(false);
    for (auto _ : state) DrawOverview();
}
BENCHMARK(BM_DrawOverviewSampleFont);

// The floor of every screen's draw: the whole framebuffer cleared.
void BM_GraphClearViewport(benchmark::State& state)
{
    FreshSystem();
    for (auto _ : state) {
        GraphClearViewport();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GraphClearViewport);

// One pointer motion step that finds the mouse moved: restore the old
// background, read the position, save the new background, draw the arrow.
// The script step that moves the headless mouse is counted in.
void BM_PointerMotionStep(benchmark::State& state)
{
    FreshSystem();
    FillFont(false);
    DrawOverview();
    PointerEntryStep();
    int x = 400;
    for (auto _ : state) {
        x = x == 400 ? 401 : 400;
        HeadlessStep(x, 200, 0);
        PointerMotionStep();
    }
}
BENCHMARK(BM_PointerMotionStep);

void BM_LoadFontFile(benchmark::State& state)
{
    FreshSystem();
    MakeTempDirectory();
    FontLayout layout = static_cast<FontLayout>(state.range(0));
    WriteFileBytes("F.FNT", EncodeFontFile(layout, PatternFont(layout, 3)));
    for (auto _ : state)
        if (LoadFontFile("F.FNT") != LoadResult::Loaded) state.SkipWithError("the font does not load");
}
BENCHMARK(BM_LoadFontFile)
    ->Arg(static_cast<int>(FontLayout::Wide8))
    ->Arg(static_cast<int>(FontLayout::Sheet192))
    ->ArgName("layout");

void BM_SaveFontFile(benchmark::State& state)
{
    FreshSystem();
    MakeTempDirectory();
    FillFont(false);
    for (auto _ : state)
        if (SaveFontFile("OUT") != SaveResult::Saved) state.SkipWithError("the font does not save");
}
BENCHMARK(BM_SaveFontFile);

// --- Large directories ---

// A directory of this many empty files, made once per process: half of them
// long names of one prefix ("long name number 123.fnt", shown as aliases),
// half short names ("S000123.FNT"). The first long name holds a real font.
// Made the working and DOS current directory.
void EnterLargeDirectory(int entries)
{
    static std::map<int, std::string> made;
    std::string& path = made[entries];
    if (path.empty()) {
        path = MakeTempDirectory();
        char name[64];
        for (int i = 0; i < entries; ++i) {
            if (i % 2 == 0)
                std::snprintf(name, sizeof name, "long name number %d.fnt", i / 2);
            else
                std::snprintf(name, sizeof name, "s%06d.fnt", i / 2);
            int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || close(fd) != 0) std::perror(name);
        }
        WriteFileBytes("long name number 0.fnt",
                       EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 3)));
    }
    if (chdir(path.c_str()) != 0) std::perror(path.c_str());
    DosReset();
}

// A whole directory search: the find-first and every find-next.
void BM_DosFindWholeDirectory(benchmark::State& state)
{
    FreshSystem();
    int entries = static_cast<int>(state.range(0));
    EnterLargeDirectory(entries);
    for (auto _ : state) {
        int found = 0;
        DosFindEntry entry;
        for (int error = DosFindFirst("*.*", 0x3F, entry); error == 0; error = DosFindNext(entry)) ++found;
        if (found != entries + 2) state.SkipWithError("the search does not list every entry");
    }
}
BENCHMARK(BM_DosFindWholeDirectory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("entries")
    ->Unit(benchmark::kMillisecond);

// Opening one file of the directory by its alias, and closing it.
void BM_DosOpenInDirectory(benchmark::State& state)
{
    FreshSystem();
    EnterLargeDirectory(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int handle = 0;
        if (DosOpen("LONGNA~7.FNT", DosAccess::Read, handle) != 0 || DosClose(handle) != 0)
            state.SkipWithError("the file does not open");
    }
}
BENCHMARK(BM_DosOpenInDirectory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("entries")
    ->Unit(benchmark::kMillisecond);

// The program itself, headless, in a directory of 30,000 entries: the open
// dialog drawn with its listing, and a font of that directory loaded.
void BM_OpenDialogInLargeDirectory(benchmark::State& state)
{
    FreshSystem();
    EnterLargeDirectory(static_cast<int>(state.range(0)));
    for (auto _ : state) DrawOpenDialog();
    if (FileCount != FileListCapacity) state.SkipWithError("the dialog does not fill its list");
}
BENCHMARK(BM_OpenDialogInLargeDirectory)->Arg(30000)->ArgName("entries")->Unit(benchmark::kMillisecond);

void BM_LoadFontFileInLargeDirectory(benchmark::State& state)
{
    FreshSystem();
    EnterLargeDirectory(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (LoadFontFile("LONGNA~1.FNT") != LoadResult::Loaded) state.SkipWithError("the font does not load");
}
BENCHMARK(BM_LoadFontFileInLargeDirectory)->Arg(30000)->ArgName("entries")->Unit(benchmark::kMillisecond);

}  // namespace

// The host's own files under the system, then every benchmark.
int main(int argc, char** argv)
{
    FilesInstall(PosixFiles);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
