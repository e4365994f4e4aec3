// The undo history's share of a move, on a 30 x 30 board of the game window (full-HD screen,
// offscreen):
//   History/Move10000   one drop through the board's drop handler with the event loop's paint,
//                       the undo history holding 10,000 moves or more, against the same drop in
//                       a second game window of the same picture and board whose history holds
//                       only the moves of the run, in turn in one loop (counters OursSeconds and
//                       ReferenceSeconds): what a long game adds to every move
//   History/ResumeAtBound  the resume file with the history at its bound (about 18,000 moves):
//                       what the window's thread spends to have it written (the game copied
//                       and handed to the writer's thread), against the whole write made and
//                       waited for (context, no budget)
#include "support/BoardRows.h"
#include "support/GameWindow.h"
#include "support/ReferenceBoard.h"

#include "platform/FileReplacement.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <tuple>
#include <utility>

namespace {
std::optional<TBenchGameWindow> Window;
std::optional<TBenchGameWindow> FreshWindow;  // the reference: a game without a history to speak of
constexpr int HistoryMoves = 10000;

// The shuffled board and two cells whose exchange is a wrong move either way; false, with the
// row marked failed, when there is none.
bool ShuffledBoardWithTwoCells(benchmark::State& state, TBenchGameWindow& window, QPoint& from, QPoint& to)
{
    if (!PrepareShuffledBoard(state, window))
        return false;
    std::tie(from, to) = window.CellsToSwap();
    if (from.x() >= 0)
        return true;
    state.SkipWithError("no two cells to swap");
    return false;
}

void MoveWithHistory(benchmark::State& state)
{
    QPoint from, to, freshFrom, freshTo;
    if (!ShuffledBoardWithTwoCells(state, *Window, from, to) ||
        !ShuffledBoardWithTwoCells(state, *FreshWindow, freshFrom, freshTo))
        return;
    TBenchGameWindow& game = *Window;
    TBenchGameWindow& fresh = *FreshWindow;
    for (int move = 0; move < HistoryMoves; ++move) {
        game.Drop(from, to);
        std::swap(from, to);
    }
    game.Settle();
    fresh.Settle();
    const size_t longHistory = game.HistoryLength();
    const auto move = [&] {
        game.Drop(from, to);
        std::swap(from, to);
    };
    const auto moveWithoutHistory = [&] {
        fresh.Drop(freshFrom, freshTo);
        std::swap(freshFrom, freshTo);
    };
    TPaintCounter painted(game.BoardControl());
    TPaintCounter freshPainted(fresh.BoardControl());
    Paired(state, move, painted, moveWithoutHistory, freshPainted);
    state.counters["HistoryBefore"] = double(longHistory);
    state.counters["HistoryAfter"] = double(game.HistoryLength());
    state.counters["ReferenceHistory"] = double(fresh.HistoryLength());
}

void ResumeAtBound(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    QPoint from, to;
    if (!ShuffledBoardWithTwoCells(state, *Window, from, to))
        return;
    TBenchGameWindow& game = *Window;
    // Past the bound the history is cut to seven eighths of it: fill it until it is cut.
    size_t longest = 0;
    while (game.HistoryLength() >= longest) {
        longest = std::max(longest, game.HistoryLength());
        game.Drop(from, to);
        std::swap(from, to);
    }
    game.Settle();
    game.WaitForResumeWrites();
    double handOver = 0, whole = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        game.WriteResumeInBackground();
        handOver += std::chrono::duration<double>(Clock::now() - start).count();
        game.WaitForResumeWrites();
        start = Clock::now();
        game.WriteResume();
        whole += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["History"] = double(game.HistoryLength());
    state.counters["OursSeconds"] = benchmark::Counter(handOver, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
}
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    UseFullScreenPlatform();
    QApplication application(argc, argv);
    InstallPlatformFileReplacement();
    Window.emplace();
    FreshWindow.emplace();
    benchmark::RegisterBenchmark("History/Move10000", MoveWithHistory)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("History/ResumeAtBound", ResumeAtBound)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreshWindow.reset();
    Window.reset();
    return BoardRowsExitStatus();
}
