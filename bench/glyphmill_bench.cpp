// bench/glyphmill_bench.cpp - what the user waits for: drawing the overview,
// one pointer step, loading and saving a font. Run by scripts/bench.sh.
#include <benchmark/benchmark.h>

#include <string>

#include "font/font.h"
#include "host/graphics.h"
#include "host/headless/headless.h"
#include "overview/overview.h"
#include "tests/harness/harness.h"
#include "tools/fontfile.h"
#include "ui/pointer.h"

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

}  // namespace

BENCHMARK_MAIN();
