/*
 * Moves a game between a TStoredTextList and a fixed array of cells. ReadGame settles the counts
 * first, because the resulted size decides how many cell keys are read and the limits of their
 * piece numbers. WriteGame walks the cells in the same order, so both give a cell the same key
 * number. WithinLimits and SameGame look only at the cells inside the resulted size.
 */
#include "support/GameFileReads.h"

namespace {
constexpr int32_t MaxCount = 2147483647;
constexpr const char* Game = "MosavelGame";
constexpr const char* Map = "Map";
}  // namespace

TGameFileState::TGameFileState()
{
    for (int c = 0; c < MaxCells; ++c)
        for (int r = 0; r < MaxCells; ++r)
            Cells[c][r] = {c, r, false, false};
}

void TGameFileState::ReadGame(TStoredTextList& list)
{
    // The combo value is the default of this read and then takes its result, which makes it the
    // default of ResultedColumns below: if this read gives 9 and the later one stores nothing,
    // ResultedColumns is 9, not the earlier 7.
    ColumnsCount = ComboColumns;
    list.ReadInt(Game, "ColumnsCount", 5, 30, ColumnsCount);
    ComboColumns = ColumnsCount;
    RowsCount = ComboRows;
    list.ReadInt(Game, "RowsCount", 5, 30, RowsCount);
    ComboRows = RowsCount;
    LightGrid = false;
    list.ReadBool(Game, "LightGrid", LightGrid);
    list.ReadText(Game, "PictureTitle", 259, PictureTitle, true);

    ResultedColumns = ComboColumns;
    list.ReadInt(Game, "ResultedColumns", 1, 30, ResultedColumns);
    ResultedRows = ComboRows;
    list.ReadInt(Game, "ResultedRows", 1, 30, ResultedRows);
    MovesCount = 0;
    list.ReadInt(Game, "MovesCount", 0, MaxCount, MovesCount);
    WrongMoves = 0;
    list.ReadInt(Game, "WrongMoves", 0, MaxCount, WrongMoves);

    // Clears the cells of an earlier game; a cell's own position is also the default of its reads
    // below.
    for (int c = 0; c < MaxCells; ++c)
        for (int r = 0; r < MaxCells; ++r)
            Cells[c][r] = {c, r, false, false};
    // n equals r * ResultedColumns + c: with 7 columns, the cell at column 2, row 1 has n = 9 and
    // the keys C9, R9, FH9 and FV9.
    int n = 0;
    for (int r = 0; r < ResultedRows; ++r)
        for (int c = 0; c < ResultedColumns; ++c, ++n) {
            TGameCell& cell = Cells[c][r];
            const std::string number = std::to_string(n);
            list.ReadInt(Map, "C" + number, 0, ResultedColumns - 1, cell.PieceColumn);
            list.ReadInt(Map, "R" + number, 0, ResultedRows - 1, cell.PieceRow);
            list.ReadBool(Map, "FH" + number, cell.FlipHoriz);
            list.ReadBool(Map, "FV" + number, cell.FlipVert);
        }
}

void TGameFileState::WriteGame(TStoredTextList& list)
{
    list.WriteInt(Game, "ColumnsCount", ColumnsCount);
    list.WriteInt(Game, "RowsCount", RowsCount);
    list.WriteBool(Game, "LightGrid", LightGrid);
    list.WriteText(Game, "PictureTitle", PictureTitle);
    list.WriteInt(Game, "ResultedColumns", ResultedColumns);
    list.WriteInt(Game, "ResultedRows", ResultedRows);
    list.WriteInt(Game, "MovesCount", MovesCount);
    list.WriteInt(Game, "WrongMoves", WrongMoves);
    // A smaller game saved over a larger one would otherwise leave surplus cell keys: 7 by 4
    // writes only the numbers 0 to 27.
    list.EraseSection(Map);
    int n = 0;
    for (int r = 0; r < ResultedRows; ++r)
        for (int c = 0; c < ResultedColumns; ++c, ++n) {
            const TGameCell& cell = Cells[c][r];
            const std::string number = std::to_string(n);
            list.WriteInt(Map, "C" + number, cell.PieceColumn);
            list.WriteInt(Map, "R" + number, cell.PieceRow);
            list.WriteBool(Map, "FH" + number, cell.FlipHoriz);
            list.WriteBool(Map, "FV" + number, cell.FlipVert);
        }
}

bool TGameFileState::WithinLimits() const
{
    // The counts come first, since a resulted size above 30 would make the loops index past Cells.
    // Two cells naming the same piece still pass.
    if (ColumnsCount < 5 || ColumnsCount > 30 || RowsCount < 5 || RowsCount > 30 || ResultedColumns < 1 ||
        ResultedColumns > 30 || ResultedRows < 1 || ResultedRows > 30 || MovesCount < 0 || WrongMoves < 0 ||
        PictureTitle.size() > 259)
        return false;
    for (int r = 0; r < ResultedRows; ++r)
        for (int c = 0; c < ResultedColumns; ++c)
            if (Cells[c][r].PieceColumn < 0 || Cells[c][r].PieceColumn >= ResultedColumns ||
                Cells[c][r].PieceRow < 0 || Cells[c][r].PieceRow >= ResultedRows)
                return false;
    return true;
}

bool TGameFileState::SameGame(const TGameFileState& other) const
{
    if (ColumnsCount != other.ColumnsCount || RowsCount != other.RowsCount || LightGrid != other.LightGrid ||
        PictureTitle != other.PictureTitle || ResultedColumns != other.ResultedColumns ||
        ResultedRows != other.ResultedRows || MovesCount != other.MovesCount || WrongMoves != other.WrongMoves)
        return false;
    // The sizes are equal here, so one pair of bounds serves both games; the combo values are not
    // compared.
    for (int r = 0; r < ResultedRows; ++r)
        for (int c = 0; c < ResultedColumns; ++c)
            if (!(Cells[c][r] == other.Cells[c][r]))
                return false;
    return true;
}
