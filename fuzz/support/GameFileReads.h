#pragma once
// The reads and writes a game file gets from the game, key by key in the game's order with
// its limits and defaults, into the part of the window's state that a game file fills. The
// fuzz target and the hostile-file tests read files through it; it stands for the game
// window's ReadGame and WriteGame, which are not headless.

#include "core/store/StoredTextList.h"

#include <cstdint>
#include <string>

struct TGameCell {
    int32_t PieceColumn = 0;
    int32_t PieceRow = 0;
    bool FlipHoriz = false;
    bool FlipVert = false;
    bool operator==(const TGameCell&) const = default;
};

struct TGameFileState {
    static constexpr int MaxCells = 30;

    int32_t ComboColumns = 7;  // what the combo boxes show before the load
    int32_t ComboRows = 7;
    int32_t ColumnsCount = 7;
    int32_t RowsCount = 7;
    bool LightGrid = false;
    std::string PictureTitle = "/home/player/Pictures/*";
    int32_t ResultedColumns = 7;
    int32_t ResultedRows = 7;
    int32_t MovesCount = 0;
    int32_t WrongMoves = 0;
    TGameCell Cells[MaxCells][MaxCells];  // by column, then row; each its own piece at first

    TGameFileState();
    void ReadGame(TStoredTextList& list);
    void WriteGame(TStoredTextList& list);
    // Whether every value lies within the limits the board relies on.
    bool WithinLimits() const;
    bool SameGame(const TGameFileState& other) const;
};
