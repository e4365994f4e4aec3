// A game file of arbitrary bytes read the way the game reads one: every key of the game file
// in its order, with its limits and defaults, into a board state; then the state written
// back as the game writes it, saved, and read again. Every value must land within its
// limits (the board indexes with them), and a saved game must read back to the same state.
#include "core/path/MatchesSpec.h"
#include "core/store/StoredTextList.h"
#include "support/FuzzFolder.h"
#include "support/FuzzUser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr int MaxCells = 30;
constexpr int32_t MaxCount = 2147483647;
constexpr const char* Game = "MosavelGame";
constexpr const char* Map = "Map";
// The decoders' patterns as the picture dialog lists them.
constexpr const char* PicturePatterns = "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.svg;*.tif;*.tiff;*.webp;";

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s\n", what);
        std::abort();
    }
}

struct TCell {
    int32_t PieceColumn = 0;
    int32_t PieceRow = 0;
    bool FlipHoriz = false;
    bool FlipVert = false;
    bool operator==(const TCell&) const = default;
};

// The part of the game window that a game file fills.
struct TGameState {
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
    TCell Cells[MaxCells][MaxCells];  // by column, then row

    void ReadGame(TStoredTextList& list)
    {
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

        for (int c = 0; c < MaxCells; ++c)
            for (int r = 0; r < MaxCells; ++r)
                Cells[c][r] = {c, r, false, false};
        int n = 0;
        for (int r = 0; r < ResultedRows; ++r)
            for (int c = 0; c < ResultedColumns; ++c, ++n) {
                TCell& cell = Cells[c][r];
                const std::string number = std::to_string(n);
                list.ReadInt(Map, "C" + number, 0, ResultedColumns - 1, cell.PieceColumn);
                list.ReadInt(Map, "R" + number, 0, ResultedRows - 1, cell.PieceRow);
                list.ReadBool(Map, "FH" + number, cell.FlipHoriz);
                list.ReadBool(Map, "FV" + number, cell.FlipVert);
            }
    }

    void WriteGame(TStoredTextList& list)
    {
        list.WriteInt(Game, "ColumnsCount", ColumnsCount);
        list.WriteInt(Game, "RowsCount", RowsCount);
        list.WriteBool(Game, "LightGrid", LightGrid);
        list.WriteText(Game, "PictureTitle", PictureTitle);
        list.WriteInt(Game, "ResultedColumns", ResultedColumns);
        list.WriteInt(Game, "ResultedRows", ResultedRows);
        list.WriteInt(Game, "MovesCount", MovesCount);
        list.WriteInt(Game, "WrongMoves", WrongMoves);
        list.EraseSection(Map);
        int n = 0;
        for (int r = 0; r < ResultedRows; ++r)
            for (int c = 0; c < ResultedColumns; ++c, ++n) {
                const TCell& cell = Cells[c][r];
                const std::string number = std::to_string(n);
                list.WriteInt(Map, "C" + number, cell.PieceColumn);
                list.WriteInt(Map, "R" + number, cell.PieceRow);
                list.WriteBool(Map, "FH" + number, cell.FlipHoriz);
                list.WriteBool(Map, "FV" + number, cell.FlipVert);
            }
    }

    void CheckLimits() const
    {
        Check(ColumnsCount >= 5 && ColumnsCount <= 30 && RowsCount >= 5 && RowsCount <= 30, "a count out of limits");
        Check(ResultedColumns >= 1 && ResultedColumns <= 30 && ResultedRows >= 1 && ResultedRows <= 30,
              "a board size out of limits");
        Check(MovesCount >= 0 && WrongMoves >= 0, "a negative counter");
        Check(PictureTitle.size() <= 259, "a picture title too long");
        for (int r = 0; r < ResultedRows; ++r)
            for (int c = 0; c < ResultedColumns; ++c)
                Check(Cells[c][r].PieceColumn >= 0 && Cells[c][r].PieceColumn < ResultedColumns &&
                          Cells[c][r].PieceRow >= 0 && Cells[c][r].PieceRow < ResultedRows,
                      "a piece outside the board");
    }

    bool SameGame(const TGameState& other) const
    {
        if (ColumnsCount != other.ColumnsCount || RowsCount != other.RowsCount || LightGrid != other.LightGrid ||
            PictureTitle != other.PictureTitle || ResultedColumns != other.ResultedColumns ||
            ResultedRows != other.ResultedRows || MovesCount != other.MovesCount || WrongMoves != other.WrongMoves)
            return false;
        for (int r = 0; r < ResultedRows; ++r)
            for (int c = 0; c < ResultedColumns; ++c)
                if (!(Cells[c][r] == other.Cells[c][r]))
                    return false;
        return true;
    }
};

FuzzUser* User = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    User = new FuzzUser({"Invalid limits.", "Invalid length."});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzFile("game.mvg", data, size);
    User->Clear();

    static TGameState loaded;
    loaded = TGameState{};
    TStoredTextList list(path);
    list.OnLoad = TStoredTextListEvent(&loaded, &TGameState::ReadGame);
    list.OnSave = TStoredTextListEvent(&loaded, &TGameState::WriteGame);
    Check(list.Load(), "a readable game file failed to load");
    loaded.CheckLimits();
    // The picture test of the load only looks at the text.
    (void)MatchesSpec(loaded.PictureTitle, PicturePatterns);

    // Saved as the game saves, into the same list, and read again: the same game.
    const std::string saved = FuzzFolder() + "/saved.mvg";
    Check(list.Save(saved, false), "a game failed to save into a writable folder");
    static TGameState reread;
    reread = TGameState{};
    TStoredTextList again(saved);
    again.OnLoad = TStoredTextListEvent(&reread, &TGameState::ReadGame);
    const size_t reports = User->descriptions.size();
    Check(again.Load(), "a saved game failed to load");
    Check(User->descriptions.size() == reports, "a saved game reports a bad value");
    Check(reread.SameGame(loaded), "a saved game reads back different");
    return 0;
}
