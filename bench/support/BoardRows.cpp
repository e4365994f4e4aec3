/*
 * Runs three steps of the game window, a shuffle, a drop and a drag, against the same steps on a
 * reference board. Each row loads and shuffles a board, builds the reference from the window,
 * checks that both have the same device pixels, and gives Paired two steps with a paint counter
 * for each. Trouble found before the timed loop skips the row; trouble found after it goes through
 * FailAfterLoop, whose flag sets the exit status. The paint counters are made only after the load,
 * because a load replaces the board control they watch.
 */
#include "BoardRows.h"

#include "BenchPictures.h"
#include "GameWindow.h"
#include "ReferenceBoard.h"

#include <QTest>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <utility>

namespace {
// Shared by all rows of the process and never cleared, so one failed row is enough to make the
// exit status 1.
bool FailedAfterLoop = false;

// The reference holds and paints the board at the game's device pixels: the same picture size
// and the same ratio in both, else the row would compare unlike work.
bool SameDevicePixels(benchmark::State& state, const TBenchGameWindow& game, const TReferenceBoard& reference)
{
    const QImage& ours = game.BoardPicture();
    const double scale = game.DeviceScale();
    if (ours.size() != reference.PictureSize() || ours.devicePixelRatio() != scale ||
        reference.PaintedScale() != scale) {
        const std::string text = "the reference draws " + std::to_string(reference.PictureSize().width()) + " x " +
                                 std::to_string(reference.PictureSize().height()) + " at " +
                                 std::to_string(reference.PaintedScale()) + ", the game " +
                                 std::to_string(ours.width()) + " x " + std::to_string(ours.height()) + " at " +
                                 std::to_string(scale);
        state.SkipWithError(text.c_str());
        return false;
    }
    state.counters["BoardDeviceWidth"] = ours.width();
    state.counters["BoardDeviceHeight"] = ours.height();
    return true;
}
}  // namespace

// The library's own time for an iteration covers both steps and afterBoth, so the comparison rests
// on the two sums kept here and reported as counters.
void Paired(benchmark::State& state, const std::function<void()>& ours, TPaintCounter& oursPainted,
            const std::function<void()>& reference, TPaintCounter& referencePainted,
            const std::function<void()>& afterBoth)
{
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, referenceSeconds = 0;
    double oursPixels = 0, referencePixels = 0;
    bool oursFirst = true;
    bool unpainted = false;
    // Times one step together with its paint. Paints and pixels are taken as differences from the
    // values before the step, which is why both sides may share one counter. The unpainted flag
    // stays set once any step of either side has caused no paint.
    const auto timed = [&](const std::function<void()>& step, TPaintCounter& painted, double& pixels) {
        const int paintsBefore = painted.Paints;
        const double pixelsBefore = painted.DevicePixels;
        const Clock::time_point start = Clock::now();
        step();
        PaintAsEventLoop();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        unpainted = unpainted || painted.Paints == paintsBefore;
        pixels += painted.DevicePixels - pixelsBefore;
        return seconds;
    };
    for (auto _ : state) {
        if (oursFirst) {
            oursSeconds += timed(ours, oursPainted, oursPixels);
            referenceSeconds += timed(reference, referencePainted, referencePixels);
        } else {
            referenceSeconds += timed(reference, referencePainted, referencePixels);
            oursSeconds += timed(ours, oursPainted, oursPixels);
        }
        // Taking turns at going first spreads what one step leaves behind for the next, such as
        // warm caches, over both sides.
        oursFirst = !oursFirst;
        afterBoth();
    }
    // Only one of the two messages is given, and the replaced control comes first, since the paint
    // counts mean little without the control they belong to.
    if (!oursPainted.Watched || !referencePainted.Watched)
        FailAfterLoop(state, "the board control the row watched was replaced during it");
    else if (unpainted)
        FailAfterLoop(state, "a step was not painted by the event loop");
    // The library divides such a counter by the iterations: a sum of 0.5 seconds over 100
    // iterations is reported as 0.005.
    state.counters["OursSeconds"] = benchmark::Counter(oursSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(referenceSeconds, benchmark::Counter::kAvgIterations);
    // What each paints of its watched control per step, in device pixels.
    state.counters["OursPaintedPixels"] = benchmark::Counter(oursPixels, benchmark::Counter::kAvgIterations);
    state.counters["ReferencePaintedPixels"] = benchmark::Counter(referencePixels, benchmark::Counter::kAvgIterations);
}

void FailAfterLoop(benchmark::State& state, const std::string& text)
{
    std::fprintf(stderr, "a board row failed after %lld iterations: %s\n", static_cast<long long>(state.iterations()),
                 text.c_str());
    state.counters["Failed"] = 1;
    FailedAfterLoop = true;
}

int BoardRowsExitStatus()
{
    return FailedAfterLoop ? 1 : 0;
}

bool PrepareShuffledBoard(benchmark::State& state, TBenchGameWindow& window)
{
    // On failure the load has already marked the row through the state, so the callers just
    // return.
    if (!window.LoadAsNewGame(&state, BenchPicturePath(TBenchPicture::Board6x5)))
        return false;
    window.Randomize();
    window.Settle();
    state.counters["Columns"] = window.Columns();
    state.counters["Rows"] = window.Rows();
    state.counters["DeviceScale"] = window.DeviceScale();
    return true;
}

void RandomizeRow(benchmark::State& state, TBenchGameWindow& window)
{
    if (!PrepareShuffledBoard(state, window))
        return;
    TPaintCounter painted(window.BoardControl());
    TReferenceBoard reference(window);
    if (!SameDevicePixels(state, window, reference))
        return;
    TPaintCounter referencePainted(reference.BoardControl());
    // Nothing needs undoing between pairs: each iteration shuffles the board again from wherever
    // the last one left it.
    Paired(
        state, [&] { window.Randomize(); }, painted, [&] { reference.CopyAllPieces(window); }, referencePainted);
}

void MoveRow(benchmark::State& state, TBenchGameWindow& window)
{
    if (!PrepareShuffledBoard(state, window))
        return;
    // Both steps and the swap after them capture these two by reference, so exchanging their
    // values redirects the next iteration's drop and copy together.
    auto [from, to] = window.CellsToSwap();
    if (from.x() < 0) {
        state.SkipWithError("no two cells to swap");
        return;
    }
    TPaintCounter painted(window.BoardControl());
    TReferenceBoard reference(window);
    if (!SameDevicePixels(state, window, reference))
        return;
    // Brings the reference to the shuffled arrangement and paints it here, so that the first timed
    // step does not pay for the full board.
    reference.CopyAllPieces(window);
    PaintAsEventLoop();
    TPaintCounter referencePainted(reference.BoardControl());
    // Every move of the row is a wrong one: the reference's two counts grow together.
    int referenceMoves = 0;
    // With from and to exchanged after each pair, the next drop goes the opposite way and returns
    // the two pieces to the cells they had before. CellsToSwap chose cells where neither
    // arrangement puts a piece at home, so the number of misplaced pieces stays the same through
    // the row.
    Paired(
        state, [&] { window.Drop(from, to); }, painted,
        [&] {
            // The reference copies the two pieces the drop exchanges, so both boards stay alike.
            reference.CopyTwoPieces(window, from, to);
            ++referenceMoves;
            reference.ShowCounts(referenceMoves, referenceMoves);
        },
        referencePainted, [&] { std::swap(from, to); });
}

namespace {
// A piece out of place well inside the board, so that the circle of the drag stays on it.
QPoint InnerCellOutOfPlace(const TBenchGameWindow& window)
{
    // The middle half of the grid: with 30 rows and columns, 30 / 4 = 7 up to but not including 90
    // / 4 = 22. The circle reaches six piece widths to the left of the pressed point and three up
    // and down, so from column 7 it still ends in column 1.
    for (int row = window.Rows() / 4; row < window.Rows() * 3 / 4; ++row)
        for (int column = window.Columns() / 4; column < window.Columns() * 3 / 4; ++column) {
            const TMapCell content = window.Cell(column, row);
            if (content.PieceColumn != column || content.PieceRow != row)
                return {column, row};
        }
    return {-1, -1};
}

}  // namespace

void DragRow(benchmark::State& state, TBenchGameWindow& window)
{
    if (!PrepareShuffledBoard(state, window))
        return;
    const QPoint cell = InnerCellOutOfPlace(window);
    if (cell.x() < 0) {
        state.SkipWithError("no piece out of place to drag");
        return;
    }
    const QSize piece = window.PieceSize();
    // The centre of the cell in window coordinates. The same points are sent to the reference's
    // window, so its board has to lie at the same place.
    const QPoint pressed = window.BoardPosition() + QPoint(cell.x() * piece.width() + piece.width() / 2,
                                                           cell.y() * piece.height() + piece.height() / 2);
    // Round a circle whose rightmost point is the pressed one, about 14 pixels a move.
    const double radius = 3.0 * piece.width();
    std::vector<QPoint> points;
    // Gives DragMoves + 1 points. The first is the pressed point, where the cosine is 1 and the
    // sine 0; i = 25 is the far side, two radii to the left; i = 50 rounds back to the pressed
    // point, so that the release falls on the cell the drag began in.
    for (int i = 0; i <= DragMoves; ++i) {
        const double angle = 2 * M_PI * i / DragMoves;
        points.push_back(pressed + QPoint(int(std::lround(radius * (std::cos(angle) - 1))),
                                          int(std::lround(radius * std::sin(angle)))));
    }
    TReferenceBoard reference(window);
    if (!SameDevicePixels(state, window, reference))
        return;
    TPaintCounter painted(window.BoardControl());
    TPaintCounter referencePainted(reference.BoardControl());
    bool dragged = true;
    // Plays one whole drag on either window and paints after every event, so that moves are not
    // merged into a single repaint. The dragged flag goes false for good if any press starts no
    // drag or any release leaves one running.
    const auto watchedDrag = [&](QWindow* target, const std::function<bool()>& dragging) {
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, points.front());
        PaintAsEventLoop();
        dragged = dragged && dragging();
        // Starts at 1 because the press has used the first point, which leaves exactly DragMoves
        // moves.
        for (size_t i = 1; i < points.size(); ++i) {
            QTest::mouseMove(target, points[i]);
            PaintAsEventLoop();
        }
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, points.back());
        PaintAsEventLoop();
        dragged = dragged && !dragging();
    };
    // Read after the shuffle, so that only entries added by the drags themselves can change it.
    const size_t historyBefore = window.HistoryLength();
    Paired(
        state, [&] { watchedDrag(window.WindowHandle(), [&] { return window.Dragging(); }); }, painted,
        [&] { watchedDrag(reference.WindowHandle(), [&] { return reference.Dragging(); }); }, referencePainted);
    if (!dragged)
        FailAfterLoop(state, "a press began no drag, or a release did not end it");
    else if (window.HistoryLength() != historyBefore)
        FailAfterLoop(state, "a drag released on its own cell changed the game");
    state.counters["MovesPerDrag"] = DragMoves;
    // The counter's whole total is divided by the moves here and by the iterations in the library:
    // 1,000,000 pixels over 10 drags give 2,000 a move. The paints after the press and the release
    // are part of that total.
    state.counters["PaintedPixelsPerMove"] =
        benchmark::Counter(painted.DevicePixels / DragMoves, benchmark::Counter::kAvgIterations);
    state.counters["ReferencePaintedPixelsPerMove"] =
        benchmark::Counter(referencePainted.DevicePixels / DragMoves, benchmark::Counter::kAvgIterations);
}
