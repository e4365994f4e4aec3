// Start-up: from spawning the process to the first paint of its window, offscreen, for the game
// and for the least Qt Widgets program that shows one window; and, to tell the toolkit's share
// from the game's, for bare main windows of the game's size, one with a menu bar and a line of
// text and one with only the line of text. The first-paint probe, preloaded into each, ends
// the process right after that paint.
//   Startup/GameAgainstTextWindow  the game and the one-line text window started in turn in
//                                  one loop, each timed on its own (counters OursSeconds and
//                                  ReferenceSeconds): the budget is judged on it, each start
//                                  set against one made in the same state of the machine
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

void GameAgainstTextWindow(benchmark::State& state)
{
    const std::string game = BenchProgramFolder() + "Mosavel";
    const std::string textWindow = BenchProgramFolder() + "TextWindow";
    double ours = 0, reference = 0;
    bool gameFirst = true;
    for (auto _ : state) {
        try {
            const auto start = [](const std::string& path) {
                return RunUntilLine(path, {}, FirstPaintEnvironment()).SecondsToLine;
            };
            if (gameFirst) {
                ours += start(game);
                reference += start(textWindow);
            } else {
                reference += start(textWindow);
                ours += start(game);
            }
            gameFirst = !gameFirst;
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
    state.counters["OursSeconds"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(reference, benchmark::Counter::kAvgIterations);
}
}  // namespace

BENCHMARK(GameAgainstTextWindow)->Name("Startup/GameAgainstTextWindow")->Unit(benchmark::kMillisecond);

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
