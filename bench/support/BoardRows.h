#pragma once
// The board rows of the game window, shared by the programs that run them at scale 1 and at
// scale 2: each times a step of the game and the same step of a reference in turn, with the
// event loop's paint after each, and reports the two as the counters OursSeconds and
// ReferenceSeconds.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

class TBenchGameWindow;
class TPaintCounter;

// Times `ours` and `reference` in turn, each with the event loop's paint after it, and checks
// that each step painted its own control (the two counters may be one); `afterBoth`, untimed,
// follows each pair. The one that goes first changes every iteration.
void Paired(benchmark::State& state, const std::function<void()>& ours, TPaintCounter& oursPainted,
            const std::function<void()>& reference, TPaintCounter& referencePainted,
            const std::function<void()>& afterBoth = [] {});

// A failure of a row found once its timed loop has run, such as a step the event loop did not
// paint: written to standard error at once and kept for the program's exit status
// (BoardRowsExitStatus), not skipped, since the benchmark library (1.7.1) crashes in the
// statistics of repetitions one of which was skipped after its loop.
void FailAfterLoop(benchmark::State& state, const std::string& text);
// 1 once a row has failed after its loop, else 0: what the program returns.
int BoardRowsExitStatus();

// The board picture (BenchPictures.h) loaded as a new game cut 30 x 30 and shuffled; false,
// with the row marked failed, when it cannot be.
bool PrepareShuffledBoard(benchmark::State& state, TBenchGameWindow& window);

// The Randomize command with flipping allowed, against the reference copying the same pieces
// one by one (ReferenceBoard.h).
void RandomizeRow(benchmark::State& state, TBenchGameWindow& window);
// One drop through the board's drop handler (two pieces, four frames, the counters), against
// the reference copying the same two pieces and giving its two counter labels their new
// texts: the plain Qt way of what a move shows.
void MoveRow(benchmark::State& state, TBenchGameWindow& window);

// One drag of a piece with the pointer's own events, as the platform hands them to the
// window (QTest's pointer on the window): a press on a piece out of place, DragMoves moves
// round a circle of three pieces' radius back to the pressed cell, each painted by the event
// loop before the next, and the release there (the drag cell takes no drop: nothing
// changes). The reference makes the same drag on the reference board, whose piece's picture
// follows the pointer the plain Qt way. The counters are per drag; MovesPerDrag tells how
// many moves it had, PaintedPixelsPerMove what a move repainted of the board.
constexpr int DragMoves = 50;
void DragRow(benchmark::State& state, TBenchGameWindow& window);
