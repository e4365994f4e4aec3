// Game files and options files of arbitrary bytes read into their records, without a window:
// the list reads the file and the record takes every key within its limits, or the load is
// reported with a designed description. Every text the game stores reads back as it was
// written: a record that was read is saved as the game saves it and read again, and the two
// records are the same game.
#include "core/error/Err.h"
#include "core/game/GameRecord.h"
#include "core/store/StoredTextList.h"
#include "support/FuzzFolder.h"
#include "support/FuzzUser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
FuzzUser* User = nullptr;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s (%s / %s)\n", what, Err.Description.c_str(), Err.Parameter1.c_str());
        std::abort();
    }
}

bool WithinLimits(const TGameRecord& game)
{
    if (game.ColumnsCount < 5 || game.ColumnsCount > 30 || game.RowsCount < 5 || game.RowsCount > 30 ||
        game.ResultedColumns < 1 || game.ResultedColumns > 30 || game.ResultedRows < 1 || game.ResultedRows > 30 ||
        game.MovesCount < 0 || game.WrongMoves < 0 || !IsStorableText(game.PictureTitle))
        return false;
    for (int32_t c = 0; c < game.ResultedColumns; ++c)
        for (int32_t r = 0; r < game.ResultedRows; ++r) {
            const TMapCell& cell = game.Map[c][r];
            if (cell.PieceColumn < 0 || cell.PieceColumn >= game.ResultedColumns || cell.PieceRow < 0 ||
                cell.PieceRow >= game.ResultedRows)
                return false;
        }
    return true;
}

template <class Record>
bool ReadRecord(const std::string& path, Record& record)
{
    TStoredTextList list(path);
    list.OnLoad = TStoredTextListEvent(&record, &Record::Read);
    return list.Load();
}

// Written through a list that holds the input's own content, as the game saves over a file
// it read: foreign keys stay, the record's keys are replaced.
template <class Record>
void SaveAndReadBack(const std::string& path, Record& record, Record& readBack)
{
    TStoredTextList list(path);
    Check(list.Load(), "a file that loaded cannot be read into a list");
    list.OnSave = TStoredTextListEvent(&record, &Record::Write);
    User->Clear();
    Check(list.Save(FuzzFolder() + "/saved", false), "a record that was read cannot be saved");
    Check(User->descriptions.empty(), "a save reported something");
    Check(ReadRecord(FuzzFolder() + "/saved", readBack), "a saved record does not load");
    Check(User->descriptions.empty(), "a saved record reads back with a report");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    User = new FuzzUser({"Invalid limits.", "Invalid length.", "Failed to load file.", GameHistoryText::CannotReadHistory});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzFile("game.mvg", data, size);

    TGameRecord game;
    game.PictureTitle = "/pictures/*";
    User->Clear();
    Err.Reset();
    if (ReadRecord(path, game)) {
        Check(WithinLimits(game), "a value read outside its limits");
        TGameRecord readBack;
        SaveAndReadBack(path, game, readBack);
        Check(readBack.SameGame(game), "a saved game reads back different");
    } else {
        Check(Err.Description == GameRecordText::NoGameInFile || User->descriptions.back() == "Failed to load file.",
              "an undesigned failure of a game load");
    }

    TOptionsRecord options;
    options.PictureTitle = "/pictures/*";
    options.LastGameTitle = "/games/*.mvg";
    User->Clear();
    if (ReadRecord(path, options)) {
        Check(IsStorableText(options.PictureTitle) && IsStorableText(options.LastGameTitle) &&
                  !options.LastGameTitle.empty(),
              "a text read that cannot be stored");
        TOptionsRecord readBack;
        SaveAndReadBack(path, options, readBack);
        Check(readBack.ColumnsCount == options.ColumnsCount && readBack.RowsCount == options.RowsCount &&
                  readBack.LightGrid == options.LightGrid && readBack.PictureTitle == options.PictureTitle &&
                  readBack.AllowFlip == options.AllowFlip && readBack.LastGameTitle == options.LastGameTitle,
              "saved options read back different");
    }
    return 0;
}
