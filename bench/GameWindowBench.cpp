// The game window at work on a full-HD screen, offscreen, with a 30 x 30 grid chosen:
//   PictureLoad/Game/<picture>    LoadPicture from the file name to the board, its backup and
//                                 the original picture drawn and the window painted
//   PictureLoad/Decode/<picture>  the same file decoded by QImageReader at the board's size
//   PictureLoad/Freeze/<picture>  the Load picture command's way, in the background: the
//                                 longest the window's thread is kept from its events, from
//                                 the start of the load to the painted board (the load on the
//                                 window's thread, PictureLoad/Game, keeps it that long whole)
//   Board/Randomize               the Randomize command with flipping allowed (shuffle,
//                                 DrawAllPieces, DrawGrids, counters) and the event loop's
//                                 paint, against the reference board (support/ReferenceBoard.h)
//                                 copying the same pieces one by one and painted the same way
//   Board/Move                    one drop through the board's drop handler (two pieces and
//                                 two frames repainted, the counters updated) and the event
//                                 loop's paint, against the reference's bare copy of the same
//                                 two pieces, painted
// The board rows time the two in turn in one loop, each on its own (counters OursSeconds and
// ReferenceSeconds), so that each step is set against one made in the same state of the
// machine; the one that goes first changes every iteration.
#include "platform/FileReplacement.h"
#include "support/BenchPictures.h"
#include "support/GameWindow.h"
#include "support/ReferenceBoard.h"

#include "core/error/Err.h"
#include "ui/game/TMosavelForm.h"

#include <QApplication>
#include <QImageReader>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace {
std::optional<TBenchGameWindow> Window;
std::map<TBenchPicture, QSize> BoardSizes;

// False, with the benchmark marked failed, when the load raised.
bool LoadPictureAsNewGame(benchmark::State* state, const QString& file)
{
    TMosavelForm& form = Window->Form();
    form.Board.Modified = false;  // no save question between loads
    try {
        form.LoadPicture(file.toStdString(), true);
    } catch (const TRaisedErr&) {
        if (state)
            state->SkipWithError(Err.Description.c_str());
        return false;
    }
    Window->Settle();
    return true;
}

void LoadIntoBoard(benchmark::State& state, TBenchPicture picture)
{
    const QString file = BenchPicturePath(picture);
    for (auto _ : state)
        if (!LoadPictureAsNewGame(&state, file))
            break;
}

void LongestStepOfBackgroundLoad(benchmark::State& state, TBenchPicture picture)
{
    using Clock = std::chrono::steady_clock;
    const std::string file = BenchPicturePath(picture).toStdString();
    TMosavelForm& form = Window->Form();
    for (auto _ : state) {
        form.Board.Modified = false;
        Clock::time_point start = Clock::now();
        form.LoadGameFromPictureInBackground(file);
        double longest = std::chrono::duration<double>(Clock::now() - start).count();
        while (form.LoadingPicture()) {
            start = Clock::now();
            QCoreApplication::processEvents();
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        }
        start = Clock::now();
        Window->Settle();
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        state.SetIterationTime(longest);
    }
}

void DecodeAtBoardSize(benchmark::State& state, TBenchPicture picture)
{
    const QString file = BenchPicturePath(picture);
    for (auto _ : state) {
        QImageReader reader(file);
        reader.setScaledSize(BoardSizes.at(picture));
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

void LoadBoardPicture(benchmark::State& state)
{
    if (!LoadPictureAsNewGame(&state, BenchPicturePath(TBenchPicture::Board6x5)))
        return;
    TMosavelForm& form = Window->Form();
    form.RandomizeMenuClick();
    state.counters["Columns"] = form.Board.ResultedColumns;
    state.counters["Rows"] = form.Board.ResultedRows;
}

// Times `ours` and `reference` in turn, each with the event loop's paint after it, and checks
// that both painted every time; `afterBoth`, untimed, follows each pair.
void Paired(benchmark::State& state, TPaintCounter& oursPainted, const std::function<void()>& ours,
            const TReferenceBoard& reference, const std::function<void()>& referenceStep,
            const std::function<void()>& afterBoth = [] {})
{
    using Clock = std::chrono::steady_clock;
    const int oursBefore = oursPainted.Paints;
    const int referenceBefore = reference.Paints();
    double oursSeconds = 0, referenceSeconds = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        const auto timed = [](const std::function<void()>& step) {
            const Clock::time_point start = Clock::now();
            step();
            PaintAsEventLoop();
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        if (oursFirst) {
            oursSeconds += timed(ours);
            referenceSeconds += timed(referenceStep);
        } else {
            referenceSeconds += timed(referenceStep);
            oursSeconds += timed(ours);
        }
        oursFirst = !oursFirst;
        afterBoth();
    }
    const auto iterations = static_cast<int>(state.iterations());
    if (oursPainted.Paints - oursBefore < iterations || reference.Paints() - referenceBefore < iterations)
        state.SkipWithError("a step was not painted by the event loop");
    state.counters["OursSeconds"] = benchmark::Counter(oursSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(referenceSeconds, benchmark::Counter::kAvgIterations);
}

void Randomize(benchmark::State& state)
{
    LoadBoardPicture(state);
    TMosavelForm& form = Window->Form();
    TPaintCounter painted(form.PuzzlePictureImage);
    TReferenceBoard reference(form);
    Paired(
        state, painted, [&] { form.RandomizeMenuClick(); }, reference,
        [&] { reference.CopyAllPieces(form); });
}

// Two cells whose pieces belong to neither of them, so that swapping them and back keeps both
// out of place and both moves allowed.
std::pair<QPoint, QPoint> CellsToSwap(const TMosavelForm& form)
{
    const TPieceMap& board = form.Board;
    auto homeOf = [&](QPoint cell) {
        const TMapCell& content = board.Map[cell.x()][cell.y()];
        return QPoint(content.PieceColumn, content.PieceRow);
    };
    for (int a = 0; a < board.ResultedColumns * board.ResultedRows; ++a)
        for (int b = a + 1; b < board.ResultedColumns * board.ResultedRows; ++b) {
            const QPoint first(a % board.ResultedColumns, a / board.ResultedColumns);
            const QPoint second(b % board.ResultedColumns, b / board.ResultedColumns);
            if (homeOf(first) != first && homeOf(second) != second && homeOf(first) != second &&
                homeOf(second) != first)
                return {first, second};
        }
    return {QPoint(-1, -1), QPoint(-1, -1)};
}

void Move(benchmark::State& state)
{
    LoadBoardPicture(state);
    TMosavelForm& form = Window->Form();
    auto [from, to] = CellsToSwap(form);
    if (from.x() < 0) {
        state.SkipWithError("no two cells to swap");
        return;
    }
    TPaintCounter painted(form.PuzzlePictureImage);
    TReferenceBoard reference(form);
    reference.CopyAllPieces(form);
    PaintAsEventLoop();
    const auto drop = [&] {
        form.Board.DragColumn = from.x();
        form.Board.DragRow = from.y();
        form.PuzzlePictureImageDragDrop(form.PuzzlePictureImage, to.x() * form.PieceWidth + 1,
                                        to.y() * form.PieceHeight + 1);
    };
    // The reference copies the two pieces the drop exchanges, so both boards stay alike.
    Paired(
        state, painted, drop, reference, [&] { reference.CopyTwoPieces(form, from, to); },
        [&] { std::swap(from, to); });
}

constexpr TBenchPicture Photos[] = {TBenchPicture::Jpeg24, TBenchPicture::Jpeg96, TBenchPicture::Png24,
                                    TBenchPicture::Webp24};
}  // namespace

int main(int argc, char** argv)
{
    InstallPlatformFileReplacement();
    benchmark::Initialize(&argc, argv);
    UseFullScreenPlatform();
    QApplication application(argc, argv);
    Window.emplace();

    for (TBenchPicture photo : Photos) {
        // One load first: the board's size is the decode's target, and the file is cached.
        if (!LoadPictureAsNewGame(nullptr, BenchPicturePath(photo)))
            return 1;
        BoardSizes[photo] = Window->Form().PuzzlePictureImage->size();
        const std::string name = BenchPictureName(photo);
        benchmark::RegisterBenchmark(("PictureLoad/Game/" + name).c_str(), LoadIntoBoard, photo)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PictureLoad/Decode/" + name).c_str(), DecodeAtBoardSize, photo)
            ->Unit(benchmark::kMillisecond);
        // The manual time is the longest step, far less than a load takes: a fixed count.
        benchmark::RegisterBenchmark(("PictureLoad/Freeze/" + name).c_str(), LongestStepOfBackgroundLoad, photo)
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Board/Randomize", Randomize)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Board/Move", Move)->Unit(benchmark::kMicrosecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window.reset();
    return 0;
}
