// A move on a 30 x 30 board of the game window whose undo history already holds 10,000
// moves, against Randomize in the same process (full-HD screen, offscreen):
//   History/Move10000   one drop through the board's drop handler: two pieces and two frames
//                       repainted, the counters updated, the move recorded after 10,000 others
//   History/Randomize   the Randomize command with flipping allowed
//   History/ResumeAtBound  the resume file with the history at its bound (about 18,000 moves):
//                       what the window's thread spends to have it written (the game copied
//                       and handed to the writer's thread), against the whole write made and
//                       waited for (context, no budget)
#include "support/BenchPictures.h"
#include "support/BoardRows.h"
#include "support/GameWindow.h"

#include "core/error/Err.h"
#include "platform/FileReplacement.h"
#include "ui/game/TMosavelForm.h"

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

bool LoadShuffledBoard(benchmark::State& state)
{
    TMosavelForm& form = Window->Form();
    form.Board.Modified = false;  // no save question between loads
    try {
        form.LoadPicture(BenchPicturePath(TBenchPicture::Board6x5).toStdString(), true);
    } catch (const TRaisedErr&) {
        state.SkipWithError(Err.Description.c_str());
        return false;
    }
    Window->Settle();
    form.RandomizeMenuClick();
    state.counters["Columns"] = form.Board.ResultedColumns;
    state.counters["Rows"] = form.Board.ResultedRows;
    return true;
}

void Drop(TMosavelForm& form, QPoint from, QPoint to)
{
    form.Board.DragColumn = from.x();
    form.Board.DragRow = from.y();
    form.PuzzlePictureImageDragDrop(form.PuzzlePictureImage, to.x() * form.PieceWidth + 1,
                                    to.y() * form.PieceHeight + 1);
}

// The shuffled board and two cells whose exchange is a wrong move either way; false, with the
// row marked failed, when there is none.
bool ShuffledBoardWithTwoCells(benchmark::State& state, QPoint& from, QPoint& to)
{
    if (!LoadShuffledBoard(state))
        return false;
    std::tie(from, to) = CellsToSwap(Window->Form());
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
    TMosavelForm& form = Window->Form();
    for (int move = 0; move < HistoryMoves; ++move) {
        Drop(form, from, to);
        std::swap(from, to);
    }
    Window->Settle();
    state.counters["History"] = double(form.History.Entries.size());
    for (auto _ : state) {
        Drop(form, from, to);
        std::swap(from, to);
    }
}

void ResumeAtBound(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    QPoint from, to;
    if (!ShuffledBoardWithTwoCells(state, from, to))
        return;
    TMosavelForm& form = Window->Form();
    // Past the bound the history is cut to seven eighths of it: fill it until it is cut.
    size_t longest = 0;
    while (form.History.Entries.size() >= longest) {
        longest = std::max(longest, form.History.Entries.size());
        Drop(form, from, to);
        std::swap(from, to);
    }
    Window->Settle();
    form.WaitForResumeWrites();
    double handOver = 0, whole = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        form.WriteResumeInBackground();
        handOver += std::chrono::duration<double>(Clock::now() - start).count();
        form.WaitForResumeWrites();
        start = Clock::now();
        form.WriteResume();
        whole += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["History"] = double(form.History.Entries.size());
    state.counters["OursSeconds"] = benchmark::Counter(handOver, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
}

void Randomize(benchmark::State& state)
{
    if (!LoadShuffledBoard(state))
        return;
    TMosavelForm& form = Window->Form();
    for (auto _ : state)
        form.RandomizeMenuClick();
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
    benchmark::RegisterBenchmark("History/Randomize", Randomize)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("History/ResumeAtBound", ResumeAtBound)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window.reset();
    return 0;
}
