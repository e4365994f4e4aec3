// A move on a 30 x 30 board of the game window whose undo history already holds 10,000
// moves, against Randomize in the same process (full-HD screen, offscreen):
//   History/Move10000   one drop through the board's drop handler: two pieces and two frames
//                       repainted, the counters updated, the move recorded after 10,000 others
//   History/Randomize   the Randomize command with flipping allowed
#include "support/BenchPictures.h"
#include "support/BoardRows.h"
#include "support/GameWindow.h"

#include "core/error/Err.h"
#include "platform/FileReplacement.h"
#include "ui/game/TMosavelForm.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <optional>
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

void MoveWithHistory(benchmark::State& state)
{
    if (!LoadShuffledBoard(state))
        return;
    TMosavelForm& form = Window->Form();
    auto [from, to] = CellsToSwap(form);
    if (from.x() < 0) {
        state.SkipWithError("no two cells to swap");
        return;
    }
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window.reset();
    return 0;
}
