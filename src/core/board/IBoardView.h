#pragma once
// What the piece map asks of the game window when it has changed what a cell shows.
// The window implements it; without a window (tests, tools) a recording view stands in.

#include "core/board/BoardChange.h"

#include <cstdint>

class IBoardView {
public:
    virtual ~IBoardView() = default;

    // Paints the piece (pieceColumn, pieceRow) into board cell (cellColumn, cellRow) with the
    // given mirroring. A piece drawn into its own cell is drawn unmirrored whatever the flags
    // say; the window asks TPieceMap::IsPieceInPlace for that.
    virtual void DrawPiece(int32_t pieceColumn, int32_t pieceRow, int32_t cellColumn,
                           int32_t cellRow, bool flipHoriz, bool flipVert) = 0;

    // Paints the frame of cell (column, row) on the board and on the original picture.
    virtual void DrawCellFrames(int32_t column, int32_t row, bool highlight) = 0;

    // Shows MovesCount with the remaining count, or the solved text when none remains.
    virtual void ShowMovesCount() = 0;

    // Shows WrongMoves.
    virtual void ShowWrongMoves() = 0;

    // Empties the texts of the moves count and the remaining count.
    virtual void ClearCounterTexts() = 0;

    // Sets the board's cursor for cell (column, row): in place or not.
    virtual void UpdatePuzzleCursor(int32_t column, int32_t row) = 0;

    // A move or a flip of the player has been made (after its repaints), for the undo history.
    virtual void BoardChanged(const TBoardChange& /*change*/) {}
};
