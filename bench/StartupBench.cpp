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
//   Startup/ResumeAgainstTextWindow  the same with a shuffled 30 x 30 game of the 24 MP JPEG
//                                  to resume: a copy of the game in a folder of its own, the
//                                  resume file put back before every start; the window paints
//                                  first and decodes the resumed game's picture after

// The program fails before measuring when the references do not link those modules.
#include "platform/FileReplacement.h"
#include "support/BenchEnvironment.h"
#include "support/BenchPictures.h"
#include "support/ChildProcess.h"
#include "support/GameWindow.h"
#include "support/QtModules.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>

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

void GameAgainst(benchmark::State& state, const std::string& gameProgram, const std::string& referenceProgram,
                 const std::function<void()>& beforeGame)
{
    const std::string game = gameProgram;
    const std::string reference = BenchProgramFolder() + referenceProgram;
    double oursSeconds = 0, referenceSeconds = 0;
    bool gameFirst = true;
    for (auto _ : state) {
        try {
            const auto start = [](const std::string& path) {
                return RunUntilLine(path, {}, FirstPaintEnvironment()).SecondsToLine;
            };
            beforeGame();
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
// A copy of the game in a folder of its own (its files go beside it), with the resume file
// of a shuffled 30 x 30 game of the 24 MP JPEG, made by the game window itself; the file is
// kept aside, since a start may rewrite or remove it. Returns the copy's path.
std::string PrepareResumeStart(int argc, char** argv, std::string& resumeFile, std::string& keptResume)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(BenchInputFolder()) / "resume-start";
    fs::create_directories(folder);
    const fs::path program = folder / "Mosavel";
    fs::copy_file(BenchProgramFolder() + "Mosavel", program, fs::copy_options::overwrite_existing);
    UseFullScreenPlatform();
    QApplication application(argc, argv);
    TBenchGameWindow window;
    if (!window.LoadAsNewGame(nullptr, BenchPicturePath(TBenchPicture::Jpeg24)))
        throw std::runtime_error("the photograph could not be loaded");
    window.Randomize();
    window.Settle();
    window.WriteResume();
    const fs::path written = window.ResumeFilePath();
    resumeFile = (folder / written.filename()).string();
    keptResume = resumeFile + ".kept";
    fs::copy_file(written, keptResume, fs::copy_options::overwrite_existing);
    return program.string();
}
}  // namespace

int main(int argc, char** argv)
{
    InstallPlatformFileReplacement();
    benchmark::Initialize(&argc, argv);
    if (!ReferencesLinkTheGamesModules())
        return 1;
    std::string resumeFile, keptResume, resumingGame;
    try {
        resumingGame = PrepareResumeStart(argc, argv, resumeFile, keptResume);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "the game to resume could not be made: %s\n", failure.what());
        return 1;
    }
    const std::string game = BenchProgramFolder() + "Mosavel";
    const auto nothing = [] {};
    benchmark::RegisterBenchmark("Startup/GameAgainstTextWindow", GameAgainst, game, std::string("TextWindow"),
                                 nothing)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/GameAgainstNetworkTextWindow", GameAgainst, game,
                                 std::string("NetworkTextWindow"), nothing)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/ResumeAgainstTextWindow", GameAgainst, resumingGame,
                                 std::string("TextWindow"), std::function<void()>([=] {
                                     std::filesystem::copy_file(keptResume, resumeFile,
                                                                std::filesystem::copy_options::overwrite_existing);
                                 }))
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
