#pragma once
// One change a player made to the game, as the undo history keeps it: what changed and the
// counters before and after it, so that undoing it gives back exactly the game before.

#include <cstdint>

enum class TChangeKind : uint8_t {
    Move,       // two cells exchanged their pieces by a drop
    FlipHoriz,  // one cell's piece mirrored left to right
    FlipVert,   // top to bottom
    Shuffle,    // Randomize: the whole board and the counters
    NewGame,    // a picture load or a game load replaced the game
};

// The counters of a game that a change may change. UndoCount is the game's own count of undos.
struct TCounters {
    int32_t MovesCount = 0;
    int32_t WrongMoves = 0;
    bool Modified = false;
    friend bool operator==(const TCounters&, const TCounters&) = default;
};

struct TBoardChange {
    TChangeKind Kind = TChangeKind::Move;
    int32_t Column1 = 0;  // Move: the drop cell; a flip: its cell
    int32_t Row1 = 0;
    int32_t Column2 = 0;  // Move: the drag cell
    int32_t Row2 = 0;
    TCounters Before;
    TCounters After;
    friend bool operator==(const TBoardChange&, const TBoardChange&) = default;
};
