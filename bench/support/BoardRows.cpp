/*
 * Times a step of the game's board against the same step of the reference board and reports both
 * as counters. A row loads and shuffles the picture, builds the paint counter and the reference
 * from the resulting form, compares their device pixels, and only then enters the shared timing
 * loop. That order matters, because both helpers take the board control or its picture from the
 * form as it stands when they are built. Trouble found before the loop skips the row, while
 * trouble found after it sets a flag that the exit status reads.
 */
#include "BoardRows.h"

#include "BenchPictures.h"
#include "GameWindow.h"
#include "ReferenceBoard.h"

#include "ui/game/TMosavelForm.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {
// Set and never cleared, so one failed repetition makes the exit status 1 even when the later rows
// succeed.
bool FailedAfterLoop = false;

// The board picture loaded and shuffled; false, with the row marked failed, when it cannot be,
// or when the reference would not draw as many device pixels as the game.
bool PrepareBoard(benchmark::State& state, TBenchGameWindow& window)
{
    // The load marks the state itself when it fails, so the caller has only to return.
    if (!window.LoadAsNewGame(&state, BenchPicturePath(TBenchPicture::Board6x5)))
        return false;
    TMosavelForm& form = window.Form();
    form.RandomizeMenuClick();
    // Paints the shuffled board now, so that its pending work is not charged to the first timed
    // step.
    window.Settle();
    state.counters["Columns"] = form.Board.ResultedColumns;
    state.counters["Rows"] = form.Board.ResultedRows;
    state.counters["DeviceScale"] = form.PuzzlePictureImage->devicePixelRatioF();
    return true;
}

// The reference holds and paints the board at the game's device pixels: the same picture size
// and the same ratio in both, else the row would compare unlike work.
bool SameDevicePixels(benchmark::State& state, const TMosavelForm& form, const TReferenceBoard& reference)
{
    // Call this only after the reference has painted once, which its constructor sees to: until
    // then its painted scale is 0 and the comparison fails. The picture's own ratio is checked as
    // well as its size, since an image of equal size but ratio 1 on a screen of ratio 2 would be
    // drawn at twice the logical size.
    const QImage& ours = form.PuzzlePictureImage->Picture();
    const double scale = form.PuzzlePictureImage->devicePixelRatioF();
    if (ours.size() != reference.PictureSize() || ours.devicePixelRatio() != scale ||
        reference.PaintedScale() != scale) {
        const std::string text = "the reference draws " + std::to_string(reference.PictureSize().width()) + " x " +
                                 std::to_string(reference.PictureSize().height()) + " at " +
                                 std::to_string(reference.PaintedScale()) + ", the game " +
                                 std::to_string(ours.width()) + " x " + std::to_string(ours.height()) + " at " +
                                 std::to_string(scale);
        // Skipping is possible here because the timed loop has not started; later failures go
        // through FailAfterLoop.
        state.SkipWithError(text.c_str());
        return false;
    }
    state.counters["BoardDeviceWidth"] = ours.width();
    state.counters["BoardDeviceHeight"] = ours.height();
    return true;
}
}  // namespace

void Paired(benchmark::State& state, TPaintCounter& oursPainted, const std::function<void()>& ours,
            const TReferenceBoard& reference, const std::function<void()>& referenceStep,
            const std::function<void()>& afterBoth)
{
    using Clock = std::chrono::steady_clock;
    // The paint and pixel counts are running totals that already hold the paints made during
    // set-up, so the loop's share is the difference from these starting values.
    const int oursBefore = oursPainted.Paints;
    const int referenceBefore = reference.Paints();
    const double oursPixelsBefore = oursPainted.DevicePixels;
    const double referencePixelsBefore = reference.PaintedDevicePixels();
    double oursSeconds = 0, referenceSeconds = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        // The event loop's paint lies inside the measured time, because a step that merely asks
        // for a repaint would otherwise leave out the cost of drawing it.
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
        // Alternating the order keeps caches warmed by one side from always helping the other.
        // Over three iterations the game goes first in the first and third, the reference in the
        // second.
        oursFirst = !oursFirst;
        // Outside both clock readings, but still inside the library's loop: the library's own time
        // covers both steps and this call, so the two seconds counters are the figures to compare.
        afterBoth();
    }
    const auto iterations = static_cast<int>(state.iterations());
    // Tested before the paint counts, because a replaced control stops the counting and would
    // otherwise be reported as a missing paint. More paints than iterations are accepted: after
    // 100 iterations 100 or 130 pass and 99 fail.
    if (!oursPainted.Watched)
        FailAfterLoop(state, "the board control the row watched was replaced during it");
    else if (oursPainted.Paints - oursBefore < iterations || reference.Paints() - referenceBefore < iterations)
        FailAfterLoop(state, "a step was not painted by the event loop");
    // The library divides the sum by the iterations: 0.5 seconds over 100 iterations is reported
    // as 0.005.
    state.counters["OursSeconds"] = benchmark::Counter(oursSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(referenceSeconds, benchmark::Counter::kAvgIterations);
    // What each paints per step, in device pixels: the board's widget only, for the game.
    state.counters["OursPaintedPixels"] =
        benchmark::Counter(oursPainted.DevicePixels - oursPixelsBefore, benchmark::Counter::kAvgIterations);
    state.counters["ReferencePaintedPixels"] = benchmark::Counter(
        reference.PaintedDevicePixels() - referencePixelsBefore, benchmark::Counter::kAvgIterations);
}

void FailAfterLoop(benchmark::State& state, const std::string& text)
{
    std::fprintf(stderr, "a board row failed after %lld iterations: %s\n", static_cast<long long>(state.iterations()),
                 text.c_str());
    // Nothing is thrown or stopped, so Paired goes on to fill in its other counters for the failed
    // row too.
    state.counters["Failed"] = 1;
    FailedAfterLoop = true;
}

int BoardRowsExitStatus()
{
    return FailedAfterLoop ? 1 : 0;
}

std::pair<QPoint, QPoint> CellsToSwap(const TMosavelForm& form)
{
    const TPieceMap& board = form.Board;
    auto homeOf = [&](QPoint cell) {
        const TMapCell& content = board.Map[cell.x()][cell.y()];
        return QPoint(content.PieceColumn, content.PieceRow);
    };
    // Cells are numbered row by row, so with 30 columns number 31 is column 1, row 1. Starting b
    // above a tries each pair once and never pairs a cell with itself. The first fitting pair is
    // returned, so the same board gives the same cells.
    for (int a = 0; a < board.ResultedColumns * board.ResultedRows; ++a)
        for (int b = a + 1; b < board.ResultedColumns * board.ResultedRows; ++b) {
            const QPoint first(a % board.ResultedColumns, a / board.ResultedColumns);
            const QPoint second(b % board.ResultedColumns, b / board.ResultedColumns);
            // The first two tests ask that neither piece is at home now, the last two that neither
            // would come home by the exchange. If the first cell held the second cell's piece, one
            // swap would put it in place.
            if (homeOf(first) != first && homeOf(second) != second && homeOf(first) != second &&
                homeOf(second) != first)
                return {first, second};
        }
    return {QPoint(-1, -1), QPoint(-1, -1)};
}

void RandomizeRow(benchmark::State& state, TBenchGameWindow& window)
{
    if (!PrepareBoard(state, window))
        return;
    TMosavelForm& form = window.Form();
    // Made after the load and the shuffle, so that it watches the control the board has when the
    // loop starts.
    TPaintCounter painted(form.PuzzlePictureImage);
    TReferenceBoard reference(form);
    if (!SameDevicePixels(state, form, reference))
        return;
    Paired(
        state, painted, [&] { form.RandomizeMenuClick(); }, reference, [&] { reference.CopyAllPieces(form); });
}

void MoveRow(benchmark::State& state, TBenchGameWindow& window, bool counted)
{
    if (!PrepareBoard(state, window))
        return;
    TMosavelForm& form = window.Form();
    auto [from, to] = CellsToSwap(form);
    // Both cells are (-1, -1) together, so one coordinate is enough to tell.
    if (from.x() < 0) {
        state.SkipWithError("no two cells to swap");
        return;
    }
    TPaintCounter painted(form.PuzzlePictureImage);
    TReferenceBoard reference(form);
    if (!SameDevicePixels(state, form, reference))
        return;
    // The reference starts with the picture in order, so it is brought to the shuffled board
    // first. Painting it here keeps this full copy out of the loop's time and pixel counts.
    reference.CopyAllPieces(form);
    PaintAsEventLoop();
    // Calls the drop handler without any mouse events. The drag's start is set for each drop
    // because the two cells change places between iterations. The extra 1 puts the drop point just
    // inside the target cell: with pieces 30 wide, column 2 gives x = 61.
    const auto drop = [&] {
        form.Board.DragColumn = from.x();
        form.Board.DragRow = from.y();
        form.PuzzlePictureImageDragDrop(form.PuzzlePictureImage, to.x() * form.PieceWidth + 1,
                                        to.y() * form.PieceHeight + 1);
    };
    // The reference copies the two pieces the drop exchanges, so both boards stay alike.
    int referenceMoves = 0;
    Paired(
        state, painted, drop, reference,
        [&] {
            reference.CopyTwoPieces(form, from, to);
            if (counted) {
                // A new number each time makes the label texts change, so that their repaint is
                // part of the step.
                ++referenceMoves;
                reference.ShowCounts(referenceMoves, referenceMoves);
            }
        },
        [&] { std::swap(from, to); });
}
