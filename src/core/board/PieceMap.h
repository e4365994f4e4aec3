#pragma once
// The state of one game: which piece each board cell shows, its mirroring, the move counters
// and whether the game changed since it was last started or saved.
//
// The game window owns one TPieceMap and implements IBoardView for it. The fields are open
// because the game file stores and restores them as they are; the operations below are the
// game's rules on them. Cells are named (column, row) from 0, column 0 at the left and row 0
// at the top; the board is the top-left ResultedColumns x ResultedRows region of Map.

#include "core/board/IBoardView.h"
#include "core/board/MapCell.h"
#include "core/math/Random.h"

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int32_t MaxMapColumns = 30;
inline constexpr int32_t MaxMapRows = 30;
inline constexpr int32_t DefaultGridCount = 7;

// Map[column][row] over the whole capacity.
using TMapCells = std::array<std::array<TMapCell, MaxMapRows>, MaxMapColumns>;

class TPieceMap {
public:
    // The state of a new game window: every cell of the capacity in place and unmirrored,
    // grid counts 7 x 7, counters 0, no board, no drag cell. The view may be attached later.
    explicit TPieceMap(IBoardView* view = nullptr);

    // The window that is told about repaints; null tells nobody.
    void SetView(IBoardView* view) { View = view; }

    // Map[column][row].
    TMapCells Map{};
    int32_t ColumnsCount = DefaultGridCount;  // chosen grid counts, 5 to 30
    int32_t RowsCount = DefaultGridCount;
    int32_t ResultedColumns = 0;  // the current board, 1 to 30; 0 before the first load
    int32_t ResultedRows = 0;
    int32_t MovesCount = 0;
    int32_t WrongMoves = 0;
    bool Modified = false;  // a swap changed the map since the last reset or save
    int32_t DragColumn = -1;  // where the current drag started; -1, -1 for none
    int32_t DragRow = -1;
    int32_t HighlightColumn = 0;  // the cell last marked with the right button
    int32_t HighlightRow = 0;

    // Cells (c, r) for c below columns and r below rows become their own piece, unmirrored;
    // every other cell keeps what it holds. No repaint.
    void InitializeMap(int32_t columns, int32_t rows);

    // Exchanges the whole contents of the two cells and sets Modified, also for one cell with
    // itself. No repaint.
    void SwapPieces(int32_t c1, int32_t r1, int32_t c2, int32_t r2);

    // SwapPieces, then repaints cell (c1, r1) and then cell (c2, r2).
    void SwapAndDrawPieces(int32_t c1, int32_t r1, int32_t c2, int32_t r2);

    // True when cell (c, r) shows its own piece; the mirroring plays no part. A cell outside
    // the map's capacity is never in place.
    bool IsPieceInPlace(int32_t c, int32_t r) const;

    // The number of board cells that are not in place; 0 means solved.
    int32_t GetRemainingCount() const;

    // The shuffle: five passes of swaps with random cells, then, when flipping is allowed,
    // random mirroring of every cell left out of place; every other cell's flags are cleared.
    // The draws are made in a fixed order, so that a seeded source gives the same shuffle.
    // No repaint.
    void RandomizeMap(bool allowFlip, TRandomSource& random = ProgramRandom());

    // Toggles the mirroring of cell (c, r) and repaints its piece and its frames. Neither
    // Modified nor the counters change.
    void FlipPieceHoriz(int32_t c, int32_t r);
    void FlipPieceVert(int32_t c, int32_t r);

    // The move of the dragged piece onto cell (c, r): swaps it with the drag cell, repaints
    // both pieces and frames, counts the move and updates the cursor. Nothing happens when
    // (c, r) is the drag cell, or when either cell is not on the board (no drag going on).
    // The drag cell keeps its value.
    void DropPieceOn(int32_t c, int32_t r);

    // The whole drop of a dragged piece, as the window's drop handlers make it: DropPieceOn,
    // then a wrong move is counted and shown when the dropped piece is not in its own cell.
    // A drop that moved nothing counts nothing.
    void DropDraggedPiece(int32_t c, int32_t r);

    // Whether a dragged piece may be dropped on cell (c, r): a board cell that is neither the
    // drag cell nor in place.
    bool AcceptsDropOn(int32_t c, int32_t r) const;

    // True for a cell of the current board.
    bool IsOnBoard(int32_t c, int32_t r) const;

    // Modified false, MovesCount 0, the moves and remaining texts emptied. WrongMoves and its
    // text stay.
    void ResetCounters();

    TCounters Counters() const;
    void SetCounters(const TCounters& counters);
    // The board's cells, rows outer, and back (a list of another size changes nothing).
    std::vector<TMapCell> BoardCells() const;
    void SetBoardCells(const std::vector<TMapCell>& cells);

    // A move or a flip taken back or made again, with the counters it had before or after.
    // The view is told nothing; the caller repaints. A change naming a cell off the board
    // changes no cell.
    void UndoChange(const TBoardChange& change);
    void RedoChange(const TBoardChange& change);

private:
    static bool IsInCapacity(int32_t c, int32_t r);
    int32_t BoardColumns() const;
    int32_t BoardRows() const;
    bool MoveDraggedPieceTo(int32_t c, int32_t r);  // false when nothing moved
    void DrawCellPiece(int32_t c, int32_t r);
    void DrawUnhighlightedFrames(int32_t c, int32_t r);
    void TellFlip(TChangeKind kind, int32_t c, int32_t r);
    void ApplyChange(const TBoardChange& change);

    IBoardView* View = nullptr;
};
