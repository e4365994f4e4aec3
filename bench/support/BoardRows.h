#pragma once
// The board rows of the game window, shared by the programs that run them at scale 1 and at
// scale 2: each times a step of the game and the same step of the reference board
// (ReferenceBoard.h) in turn, with the event loop's paint after each, and reports the two as
// the counters OursSeconds and ReferenceSeconds.

#include <benchmark/benchmark.h>

#include <QPoint>

#include <functional>
#include <utility>

class TBenchGameWindow;
class TMosavelForm;
class TPaintCounter;
class TReferenceBoard;

// Times `ours` and `reference` in turn, each with the event loop's paint after it, and checks
// that both painted every time; `afterBoth`, untimed, follows each pair. The one that goes
// first changes every iteration.
void Paired(benchmark::State& state, TPaintCounter& oursPainted, const std::function<void()>& ours,
            const TReferenceBoard& reference, const std::function<void()>& referenceStep,
            const std::function<void()>& afterBoth = [] {});

// Two cells whose pieces belong to neither of them, so that swapping them and back keeps both
// out of place and both moves allowed; (-1, -1) twice when there are none.
std::pair<QPoint, QPoint> CellsToSwap(const TMosavelForm& form);

// The Randomize command with flipping allowed, against the reference copying the same pieces
// one by one, on the board picture (BenchPictures.h) cut 30 x 30.
void RandomizeRow(benchmark::State& state, TBenchGameWindow& window);
// One drop through the board's drop handler, against the reference's copy of the same two
// pieces.
void MoveRow(benchmark::State& state, TBenchGameWindow& window);
