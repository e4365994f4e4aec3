// Start-up: from spawning the process to the first paint of its window, offscreen, for the game
// and for the least Qt Widgets program that shows one window; and, to tell the toolkit's share
// from the game's, for bare main windows of the game's size, one with a menu bar and a line of
// text and one with only the line of text. The first-paint probe, preloaded into each, ends
// the process right after that paint.
#include "support/BenchEnvironment.h"
#include "support/ChildProcess.h"

#include <benchmark/benchmark.h>

namespace {
void StartUntilFirstPaint(benchmark::State& state, const std::string& program)
{
    const std::string path = BenchProgramFolder() + program;
    for (auto _ : state) {
        try {
            state.SetIterationTime(RunUntilLine(path, {}, FirstPaintEnvironment()).SecondsToLine);
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            break;
        }
    }
}
}  // namespace

BENCHMARK_CAPTURE(StartUntilFirstPaint, Game, std::string("Mosavel"))
    ->Name("Startup/Game")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUntilFirstPaint, EmptyWindow, std::string("EmptyWindow"))
    ->Name("Startup/EmptyWindow")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(StartUntilFirstPaint, MenuWindow, std::string("MenuWindow"))
    ->Name("Startup/MenuWindow")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(StartUntilFirstPaint, TextWindow, std::string("TextWindow"))
    ->Name("Startup/TextWindow")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
