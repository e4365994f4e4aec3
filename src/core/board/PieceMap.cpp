/*
 * Keeps the puzzle's state in Map and applies the player's actions to it. A drop runs from
 * DropDraggedPiece through MoveDraggedPieceTo to SwapPieces, and the view is then asked to repaint
 * from the cells already changed. Two ranges guard the indexes: the capacity of the array for work
 * on single cells, and the current board within it for counting, shuffling, moves and undo. Undo
 * and redo share one step on the cells and differ only in the counters they put back. A null view
 * is allowed; the state then changes in the same way.
 */
#include "core/board/PieceMap.h"

#include <algorithm>
#include <utility>

TPieceMap::TPieceMap(IBoardView* view) : View(view)
{
    // The whole capacity is filled because no board size is known yet. Without this every cell
    // would name piece (0, 0), the default of TMapCell.
    InitializeMap(MaxMapColumns, MaxMapRows);
}

bool TPieceMap::IsInCapacity(int32_t c, int32_t r)
{
    return c >= 0 && c < MaxMapColumns && r >= 0 && r < MaxMapRows;
}

// A game file may name board counts beyond the capacity; the rules never leave it.
int32_t TPieceMap::BoardColumns() const
{
    // A count of 40 becomes 30 and a count of -2 becomes 0, so loops up to this value stay inside
    // Map.
    return std::clamp(ResultedColumns, 0, MaxMapColumns);
}

int32_t TPieceMap::BoardRows() const
{
    return std::clamp(ResultedRows, 0, MaxMapRows);
}

bool TPieceMap::IsOnBoard(int32_t c, int32_t r) const
{
    return c >= 0 && c < BoardColumns() && r >= 0 && r < BoardRows();
}

void TPieceMap::InitializeMap(int32_t columns, int32_t rows)
{
    // Only the upper end needs a limit: with a zero or negative count the loops below do not run.
    columns = std::min(columns, MaxMapColumns);
    rows = std::min(rows, MaxMapRows);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            Map[c][r] = TMapCell{c, r, false, false};
}

void TPieceMap::SwapPieces(int32_t c1, int32_t r1, int32_t c2, int32_t r2)
{
    // The test is for the capacity, not the board, so cells beyond the current board can be
    // swapped too. A refused swap leaves Modified alone.
    if (!IsInCapacity(c1, r1) || !IsInCapacity(c2, r2))
        return;
    std::swap(Map[c1][r1], Map[c2][r2]);
    Modified = true;
}

void TPieceMap::SwapAndDrawPieces(int32_t c1, int32_t r1, int32_t c2, int32_t r2)
{
    SwapPieces(c1, r1, c2, r2);
    DrawCellPiece(c1, r1);
    DrawCellPiece(c2, r2);
}

bool TPieceMap::IsPieceInPlace(int32_t c, int32_t r) const
{
    if (!IsInCapacity(c, r))
        return false;
    const TMapCell& cell = Map[c][r];
    return cell.PieceColumn == c && cell.PieceRow == r;
}

int32_t TPieceMap::GetRemainingCount() const
{
    int32_t remaining = 0;
    // Before a board is set the loops do not run and the result is 0, the same number as for a
    // solved board.
    for (int32_t r = 0; r < BoardRows(); ++r)
        for (int32_t c = 0; c < BoardColumns(); ++c)
            remaining += !IsPieceInPlace(c, r);
    return remaining;
}

void TPieceMap::RandomizeMap(bool allowFlip, TRandomSource& random)
{
    const int32_t columns = BoardColumns();
    const int32_t rows = BoardRows();
    // Rows outer, columns inner, the column drawn before the row: a seeded source must give
    // the same shuffle.
    for (int pass = 0; pass < 5; ++pass)
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) {
                // Two separate statements fix the order of the draws. As two arguments of one call
                // their order would be up to the compiler.
                const int32_t column = random.Below(columns);
                const int32_t row = random.Below(rows);
                // A 4 x 3 board gets 5 * 12 = 60 swaps from 120 draws. Each swap sets Modified, so
                // a shuffled board counts as changed.
                SwapPieces(c, r, column, row);
            }
    // A piece in its own cell is never left mirrored.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            TMapCell& cell = Map[c][r];
            // This waits until all swaps are done, because a swap carries the flags along and only
            // the final position tells whether a piece is in place. Cells in place draw nothing,
            // so the number of draws depends on the shuffle.
            if (allowFlip && !IsPieceInPlace(c, r)) {
                cell.FlipHoriz = random.Bool();
                cell.FlipVert = random.Bool();
            } else {
                cell.FlipHoriz = false;
                cell.FlipVert = false;
            }
        }
}

void TPieceMap::FlipPieceHoriz(int32_t c, int32_t r)
{
    if (!IsInCapacity(c, r))
        return;
    // The flag changes before the repaint, since DrawCellPiece reads it from Map.
    Map[c][r].FlipHoriz = !Map[c][r].FlipHoriz;
    DrawCellPiece(c, r);
    DrawUnhighlightedFrames(c, r);
    TellFlip(TChangeKind::FlipHoriz, c, r);
}

void TPieceMap::FlipPieceVert(int32_t c, int32_t r)
{
    if (!IsInCapacity(c, r))
        return;
    // Toggling twice gives the old cell back, which is what lets ApplyChange use one step for undo
    // and redo.
    Map[c][r].FlipVert = !Map[c][r].FlipVert;
    DrawCellPiece(c, r);
    DrawUnhighlightedFrames(c, r);
    TellFlip(TChangeKind::FlipVert, c, r);
}

TCounters TPieceMap::Counters() const
{
    // The order must follow the fields of TCounters; the two counts have the same type, so
    // exchanging them would still compile.
    return {MovesCount, WrongMoves, Modified};
}

// Modified comes back with the counts, so undoing the first move after a reset makes the game
// unmodified again.
void TPieceMap::SetCounters(const TCounters& counters)
{
    MovesCount = counters.MovesCount;
    WrongMoves = counters.WrongMoves;
    Modified = counters.Modified;
}

std::vector<TMapCell> TPieceMap::BoardCells() const
{
    std::vector<TMapCell> cells;
    cells.reserve(size_t(BoardColumns()) * size_t(BoardRows()));
    for (int32_t r = 0; r < BoardRows(); ++r)
        for (int32_t c = 0; c < BoardColumns(); ++c)
            cells.push_back(Map[c][r]);
    return cells;
}

void TPieceMap::SetBoardCells(const std::vector<TMapCell>& cells)
{
    // Cell (c, r) stands at index r * columns + c, so on a 4 x 3 board a list has 12 entries and
    // cell (1, 2) is entry 9.
    if (cells.size() != size_t(BoardColumns()) * size_t(BoardRows()))
        return;
    size_t i = 0;
    for (int32_t r = 0; r < BoardRows(); ++r)
        for (int32_t c = 0; c < BoardColumns(); ++c)
            Map[c][r] = cells[i++];
}

// A flip has one cell, given here as both cells of the change, and equal counters before and
// after, since flipping counts nothing.
void TPieceMap::TellFlip(TChangeKind kind, int32_t c, int32_t r)
{
    // Only the board's cells are the game's; the history holds nothing else.
    if (View && IsOnBoard(c, r))
        View->BoardChanged({kind, c, r, c, r, Counters(), Counters()});
}

// For Shuffle and NewGame only the counters are put back here; the cells stay as they are.
void TPieceMap::UndoChange(const TBoardChange& change)
{
    ApplyChange(change);
    SetCounters(change.Before);
}

void TPieceMap::RedoChange(const TBoardChange& change)
{
    ApplyChange(change);
    SetCounters(change.After);
}

void TPieceMap::ApplyChange(const TBoardChange& change)
{
    // Each of these changes is its own inverse.
    const int32_t c = change.Column1;
    const int32_t r = change.Row1;
    switch (change.Kind) {
    case TChangeKind::Move:
        // Both cells are tested against the board as it is now, so a change recorded on a larger
        // board cannot swap cells outside a smaller one.
        if (IsOnBoard(c, r) && IsOnBoard(change.Column2, change.Row2))
            std::swap(Map[c][r], Map[change.Column2][change.Row2]);
        break;
    case TChangeKind::FlipHoriz:
        if (IsOnBoard(c, r))
            Map[c][r].FlipHoriz = !Map[c][r].FlipHoriz;
        break;
    case TChangeKind::FlipVert:
        if (IsOnBoard(c, r))
            Map[c][r].FlipVert = !Map[c][r].FlipVert;
        break;
    case TChangeKind::Shuffle:
    case TChangeKind::NewGame:
        break;  // the whole board: the history keeps those
    }
}

// Unlike DropDraggedPiece, this neither counts a wrong move nor sends BoardChanged.
void TPieceMap::DropPieceOn(int32_t c, int32_t r)
{
    MoveDraggedPieceTo(c, r);
}

bool TPieceMap::MoveDraggedPieceTo(int32_t c, int32_t r)
{
    if (c == DragColumn && r == DragRow)
        return false;
    // A drop without a drag cell on the board (after a flip click, or a drag that came from
    // elsewhere) would swap with a cell that does not exist.
    if (!IsOnBoard(c, r) || !IsOnBoard(DragColumn, DragRow))
        return false;
    SwapAndDrawPieces(c, r, DragColumn, DragRow);
    DrawUnhighlightedFrames(c, r);
    DrawUnhighlightedFrames(DragColumn, DragRow);
    // Counted before the view is called, so that a view reading MovesCount shows the new number.
    ++MovesCount;
    if (View) {
        View->ShowMovesCount();
        View->UpdatePuzzleCursor(c, r);
    }
    return true;
}

void TPieceMap::DropDraggedPiece(int32_t c, int32_t r)
{
    // Taken before the move, which raises MovesCount and sets Modified. With 4 moves and 1 wrong
    // move before, a wrong drop is recorded as 4 and 1 before, 5 and 2 after.
    const TCounters before = Counters();
    if (!MoveDraggedPieceTo(c, r))
        return;
    // Only the dropped piece is judged, not the one that went back to the drag cell.
    if (!IsPieceInPlace(c, r)) {
        ++WrongMoves;
        if (View)
            View->ShowWrongMoves();
    }
    // Sent last, so that the counters after the change include the wrong move. The drag cell can
    // still be named because the move leaves it set.
    if (View)
        View->BoardChanged({TChangeKind::Move, c, r, DragColumn, DragRow, before, Counters()});
}

// Stricter than the move itself, which does not refuse a target cell that is already in place.
bool TPieceMap::AcceptsDropOn(int32_t c, int32_t r) const
{
    return IsOnBoard(c, r) && !(c == DragColumn && r == DragRow) && !IsPieceInPlace(c, r);
}

void TPieceMap::ResetCounters()
{
    Modified = false;
    MovesCount = 0;
    if (View)
        View->ClearCounterTexts();
}

void TPieceMap::DrawCellPiece(int32_t c, int32_t r)
{
    if (!View || !IsInCapacity(c, r))
        return;
    const TMapCell& cell = Map[c][r];
    View->DrawPiece(cell.PieceColumn, cell.PieceRow, c, r, cell.FlipHoriz, cell.FlipVert);
}

void TPieceMap::DrawUnhighlightedFrames(int32_t c, int32_t r)
{
    if (View)
        View->DrawCellFrames(c, r, false);
}
