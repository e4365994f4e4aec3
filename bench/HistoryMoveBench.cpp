// The undo history's share of a move, on a 30 x 30 board of the game window (full-HD screen,
// offscreen):
//   History/Move10000   one drop through the board's drop handler with the event loop's paint,
//                       the undo history holding 10,000 moves or more, against the same drop
//                       with an empty history (emptied after each), in turn in one loop
//                       (counters OursSeconds and ReferenceSeconds): what a long game adds to
//                       every move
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
constexpr int HistoryMoves = 10000;

// The shuffled board and two cells whose exchange is a wrong move either way; false, with the
// row marked failed, when there is none.
bool ShuffledBoardWithTwoCells(benchmark::State& state, QPoint& from, QPoint& to)
{
    if (!PrepareShuffledBoard(state, *Window))
        return false;
    std::tie(from, to) = Window->CellsToSwap();
    if (from.x() >= 0)
        return true;
    state.SkipWithError("no two cells to swap");
    return false;
}

void MoveWithHistory(benchmark::State& state)
{
    QPoint from, to;
    if (!ShuffledBoardWithTwoCells(state, from, to))
        return;
    TBenchGameWindow& game = *Window;
    for (int move = 0; move < HistoryMoves; ++move) {
        game.Drop(from, to);
        std::swap(from, to);
    }
    game.Settle();
    const size_t longHistory = game.HistoryLength();
    // The game's history is exchanged with an empty one for the reference's move, and back.
    const auto move = [&] {
        game.Drop(from, to);
        std::swap(from, to);
    };
    const auto moveWithoutHistory = [&] {
        game.ExchangeHistory();
        move();
        game.ExchangeHistory();
    };
    TPaintCounter painted(game.BoardControl());
    Paired(state, move, painted, moveWithoutHistory, painted, [&] {
        game.ExchangeHistory();
        game.ClearHistory();
        game.ExchangeHistory();
    });
    state.counters["HistoryBefore"] = double(longHistory);
    state.counters["HistoryAfter"] = double(game.HistoryLength());
}

void ResumeAtBound(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    QPoint from, to;
    if (!ShuffledBoardWithTwoCells(state, from, to))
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
    benchmark::RegisterBenchmark("History/Move10000", MoveWithHistory)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("History/ResumeAtBound", ResumeAtBound)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window.reset();
    return BoardRowsExitStatus();
}
