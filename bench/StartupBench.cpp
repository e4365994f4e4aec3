// Start-up: from spawning the process to the first paint of its window, offscreen, for the game
// and for the least Qt Widgets program that shows one window; and, to tell the toolkit's share
// from the game's, for bare main windows of the game's size, one with a menu bar and a line of
// text and one with only the line of text. The first-paint probe, preloaded into each, ends
// the process right after that paint.
//   Startup/GameAgainstTextWindow  the game and the one-line text window started in turn in
//                                  one loop, each timed on its own (counters OursSeconds and
//                                  ReferenceSeconds): the budget is judged on it, each start
//                                  set against one made in the same state of the machine. The
//                                  text window links the game's Qt modules but Network: the
//                                  hand-off's module is part of the game's cost.
//   Startup/GameAgainstNetworkTextWindow  the same against the text window linking Qt Network
//                                  too (context): what the game costs beside its modules
// The program fails before measuring when the references do not link those modules.
#include "support/BenchEnvironment.h"
#include "support/ChildProcess.h"
#include "support/QtModules.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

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

void GameAgainst(benchmark::State& state, const std::string& referenceProgram)
{
    const std::string game = BenchProgramFolder() + "Mosavel";
    const std::string reference = BenchProgramFolder() + referenceProgram;
    double oursSeconds = 0, referenceSeconds = 0;
    bool gameFirst = true;
    for (auto _ : state) {
        try {
            const auto start = [](const std::string& path) {
                return RunUntilLine(path, {}, FirstPaintEnvironment()).SecondsToLine;
            };
            if (gameFirst) {
                oursSeconds += start(game);
                referenceSeconds += start(reference);
            } else {
                referenceSeconds += start(reference);
                oursSeconds += start(game);
            }
            gameFirst = !gameFirst;
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
    state.counters["OursSeconds"] = benchmark::Counter(oursSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(referenceSeconds, benchmark::Counter::kAvgIterations);
}

// The text window must link exactly the game's Qt modules but Network, the other one those
// and Network: else the rows would set the game against another toolkit's start.
bool ReferencesLinkTheGamesModules()
{
    try {
        std::set<std::string> game = QtModulesOf(BenchProgramFolder() + "Mosavel");
        game.erase("Network");
        const std::set<std::string> text = QtModulesOf(BenchProgramFolder() + "TextWindow");
        std::set<std::string> withNetwork = game;
        withNetwork.insert("Network");
        const std::set<std::string> network = QtModulesOf(BenchProgramFolder() + "NetworkTextWindow");
        if (text == game && network == withNetwork)
            return true;
        std::fprintf(stderr,
                     "the references link other Qt modules than the game (bench/CMakeLists.txt): game %s; "
                     "TextWindow %s; NetworkTextWindow %s\n",
                     ModuleList(game).c_str(), ModuleList(text).c_str(), ModuleList(network).c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
    }
    return false;
}
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!ReferencesLinkTheGamesModules())
        return 1;
    benchmark::RegisterBenchmark("Startup/GameAgainstTextWindow", GameAgainst, std::string("TextWindow"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/GameAgainstNetworkTextWindow", GameAgainst,
                                 std::string("NetworkTextWindow"))
        ->Unit(benchmark::kMillisecond);
    for (const char* program : {"Mosavel", "EmptyWindow", "MenuWindow", "TextWindow"}) {
        const std::string name = std::string("Startup/") + (program == std::string("Mosavel") ? "Game" : program);
        benchmark::RegisterBenchmark(name.c_str(), StartUntilFirstPaint, std::string(program))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
