#pragma once
// The board rows of the game window, shared by the programs that run them at scale 1 and at
// scale 2: each times a step of the game and the same step of the reference board
// (ReferenceBoard.h) in turn, with the event loop's paint after each, and reports the two as
// the counters OursSeconds and ReferenceSeconds.

#include <benchmark/benchmark.h>

#include <QPoint>

#include <functional>
#include <string>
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

// A failure of a row found once its timed loop has run, such as a step the event loop did not
// paint: written to standard error at once and kept for the program's exit status
// (BoardRowsExitStatus), not skipped, since the benchmark library (1.7.1) crashes in the
// statistics of repetitions one of which was skipped after its loop.
void FailAfterLoop(benchmark::State& state, const std::string& text);
// 1 once a row has failed after its loop, else 0: what the program returns.
int BoardRowsExitStatus();

// Two cells whose pieces belong to neither of them, so that swapping them and back keeps both
// out of place and both moves allowed; (-1, -1) twice when there are none.
std::pair<QPoint, QPoint> CellsToSwap(const TMosavelForm& form);

// The Randomize command with flipping allowed, against the reference copying the same pieces
// one by one, on the board picture (BenchPictures.h) cut 30 x 30.
void RandomizeRow(benchmark::State& state, TBenchGameWindow& window);
// One drop through the board's drop handler, against the reference's copy of the same two
// pieces; with `counted`, the reference also gives its two counter labels a new count each.
void MoveRow(benchmark::State& state, TBenchGameWindow& window, bool counted = false);
