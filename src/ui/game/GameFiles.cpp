// The options file and game files: the callbacks of the two stored text lists, and the
// loading and saving of a game. The keys, their order and their limits are in GameFileKeys.h.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "core/path/MatchesSpec.h"
#include "core/path/PathText.h"
#include "ui/game/GameFileKeys.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameSnapshot.h"
#include "ui/game/GameTexts.h"
#include "ui/input/GetIntFromComboBox.h"
#include "ui/picture/LoadPictureByPiece.h"
#include "ui/picture/PictureFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Key = GameFileKey;
namespace Limit = GameFileLimit;

namespace {
// Without a full stop, as the game has always shown it.
constexpr const char* NoSuchGameFile = "There is no such file";
constexpr const char* NoGameInFile = "The file holds no game.";
constexpr const char* PictureTooSmall = "The picture is too small for the pieces of the game.";

// The key of a cell, "C" + n and the like, built in place: a game reads and writes 3600.
class CellKey {
public:
    CellKey(const char* prefix, int32_t cellNumber)
    {
        const size_t length = std::strlen(prefix);
        if (length <= 2 && cellNumber >= 0 && cellNumber < 1000000) {
            // Built in a register and stored at once: the store then reads the key in words,
            // which a key stored byte by byte would make wait.
            uint64_t digits = 0;  // the first digit in the lowest byte
            size_t count = 0;
            do {
                digits = (digits << 8) | uint64_t('0' + cellNumber % 10);
                cellNumber /= 10;
                ++count;
            } while (cellNumber != 0);
            uint64_t word = 0;
            for (size_t i = 0; i < length; ++i)
                word |= uint64_t(static_cast<unsigned char>(prefix[i])) << (8 * i);
            word |= digits << (8 * length);  // the last digit gathered, the first, is lowest
            std::memcpy(Text, &word, sizeof word);
            Length = length + count;
            return;
        }
        std::memcpy(Text, prefix, length);
        Length = size_t(std::to_chars(Text + length, Text + sizeof Text, cellNumber).ptr - Text);
    }
    operator std::string_view() const { return {Text, Length}; }

private:
    char Text[16];  // a prefix of two letters and at most eleven characters of a number
    size_t Length = 0;
};

// A file that names none of the settings of a game (binary garbage, a file of another
// program) is no game: loading it would only put the current picture in order.
bool HoldsGame(const TStoredTextList& list)
{
    static const char* const keys[] = {Key::ColumnsCount, Key::RowsCount,       Key::LightGrid,
                                       Key::PictureTitle, Key::ResultedColumns, Key::ResultedRows,
                                       Key::MovesCount,   Key::WrongMoves};
    // A zero byte ends the text of a file, so no stored value can equal this one.
    const std::string missing(1, '\0');
    for (const char* key : keys)
        if (list.IniFile->ReadString(Key::GameSection, key, missing) != missing)
            return true;
    return false;
}

enum class TPathKind { Missing, File, Other };

// Links followed. Only a regular file is ever opened: a pipe or a device would block the
// read or never end it.
TPathKind KindOfPath(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (path.empty() || error || !std::filesystem::exists(status))
        return TPathKind::Missing;
    return std::filesystem::is_regular_file(status) ? TPathKind::File : TPathKind::Other;
}
}  // namespace

// --- The callbacks of the two lists ---

void TMosavelForm::SetCheckBoxAsClicked(QCheckBox* box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    box->setChecked(checked);
    LightGridCheckBoxClick();  // the click handler of both boxes
}

void TMosavelForm::ReadCommonOptions(TStoredTextList& list)
{
    Board.ColumnsCount = GetIntFromComboBox(ColumnsCountComboBox);
    list.ReadInt(Key::GameSection, Key::ColumnsCount, Limit::MinGridCount, Limit::MaxGridCount, Board.ColumnsCount);
    ColumnsCountComboBox->setCurrentText(QString::number(Board.ColumnsCount));

    Board.RowsCount = GetIntFromComboBox(RowsCountComboBox);
    list.ReadInt(Key::GameSection, Key::RowsCount, Limit::MinGridCount, Limit::MaxGridCount, Board.RowsCount);
    RowsCountComboBox->setCurrentText(QString::number(Board.RowsCount));

    bool lightGrid = false;
    list.ReadBool(Key::GameSection, Key::LightGrid, lightGrid);
    SetCheckBoxAsClicked(LightGridCheckBox, lightGrid);

    list.ReadText(Key::GameSection, Key::PictureTitle, Limit::MaxPathLength, PictureTitle, true);
}

void TMosavelForm::WriteCommonOptions(TStoredTextList& list)
{
    list.WriteInt(Key::GameSection, Key::ColumnsCount, Board.ColumnsCount);
    list.WriteInt(Key::GameSection, Key::RowsCount, Board.RowsCount);
    list.WriteBool(Key::GameSection, Key::LightGrid, LightGridCheckBox->isChecked());
    list.WriteText(Key::GameSection, Key::PictureTitle, PictureTitle);
}

void TMosavelForm::ReadOptions(TStoredTextList& list)
{
    ReadCommonOptions(list);
    bool allowFlip = false;
    list.ReadBool(Key::GameSection, Key::AllowFlip, allowFlip);
    SetCheckBoxAsClicked(AllowFlipCheckBox, allowFlip);
    list.ReadText(Key::GameSection, Key::LastGameTitle, Limit::MaxPathLength, LastGameTitle, false);
    LoadGameDialog->FileName = LastGameTitle;
    SaveGameDialog->FileName = LastGameTitle;
}

void TMosavelForm::WriteOptions(TStoredTextList& list)
{
    // The counts now chosen, not those the board was built with.
    ReadGridCounts();
    WriteCommonOptions(list);
    list.WriteBool(Key::GameSection, Key::AllowFlip, AllowFlipCheckBox->isChecked());
    list.WriteText(Key::GameSection, Key::LastGameTitle, LastGameTitle);
}

void TMosavelForm::ReadGame(TStoredTextList& list)
{
    if (!HoldsGame(list))
        Raise("TMosavelForm::ReadGame", NoGameInFile, list.FileName);
    ReadCommonOptions(list);

    Board.ResultedColumns = GetIntFromComboBox(ColumnsCountComboBox);
    list.ReadInt(Key::GameSection, Key::ResultedColumns, Limit::MinBoardCount, Limit::MaxBoardCount,
                 Board.ResultedColumns);
    Board.ResultedRows = GetIntFromComboBox(RowsCountComboBox);
    list.ReadInt(Key::GameSection, Key::ResultedRows, Limit::MinBoardCount, Limit::MaxBoardCount, Board.ResultedRows);

    Board.MovesCount = 0;
    list.ReadInt(Key::GameSection, Key::MovesCount, 0, Limit::MaxCounter, Board.MovesCount);
    Board.WrongMoves = 0;
    list.ReadInt(Key::GameSection, Key::WrongMoves, 0, Limit::MaxCounter, Board.WrongMoves);

    const int32_t columns = Board.ResultedColumns;
    const int32_t rows = Board.ResultedRows;
    // A cell the file leaves out shows its own piece, unmirrored.
    Board.InitializeMap(columns, rows);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t n = r * columns + c;
            TMapCell& cell = Board.Map[c][r];
            list.ReadInt(Key::MapSection, CellKey(Key::PieceColumnPrefix, n), 0, columns - 1, cell.PieceColumn);
            list.ReadInt(Key::MapSection, CellKey(Key::PieceRowPrefix, n), 0, rows - 1, cell.PieceRow);
            list.ReadBool(Key::MapSection, CellKey(Key::FlipHorizPrefix, n), cell.FlipHoriz);
            list.ReadBool(Key::MapSection, CellKey(Key::FlipVertPrefix, n), cell.FlipVert);
        }
}

void TMosavelForm::WriteGame(TStoredTextList& list)
{
    WriteCommonOptions(list);
    list.WriteInt(Key::GameSection, Key::ResultedColumns, Board.ResultedColumns);
    list.WriteInt(Key::GameSection, Key::ResultedRows, Board.ResultedRows);
    list.WriteInt(Key::GameSection, Key::MovesCount, Board.MovesCount);
    list.WriteInt(Key::GameSection, Key::WrongMoves, Board.WrongMoves);

    // No cell of an earlier, larger board may stay behind.
    list.EraseSection(Key::MapSection);
    TStoredTextList::TSectionWriter map = list.SectionWriter(Key::MapSection);
    const int32_t columns = Board.ResultedColumns;
    for (int32_t r = 0; r < Board.ResultedRows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t n = r * columns + c;
            const TMapCell& cell = Board.Map[c][r];
            map.WriteInt(CellKey(Key::PieceColumnPrefix, n), cell.PieceColumn);
            map.WriteInt(CellKey(Key::PieceRowPrefix, n), cell.PieceRow);
            map.WriteBool(CellKey(Key::FlipHorizPrefix, n), cell.FlipHoriz);
            map.WriteBool(CellKey(Key::FlipVertPrefix, n), cell.FlipVert);
        }
}

std::unique_ptr<TStoredTextList> TMosavelForm::NewGameList()
{
    // Every use names its file; the list starts on the directory alone.
    auto list = std::make_unique<TStoredTextList>(GetGameFilesDirectory());
    list->OnLoad = TStoredTextListEvent(this, &TMosavelForm::ReadGame);
    list->OnSave = TStoredTextListEvent(this, &TMosavelForm::WriteGame);
    return list;
}

std::string TMosavelForm::OptionsFilePath()
{
    return GetGameConfigDirectory() + OptionsFileName;
}

void TMosavelForm::LoadOptions()
{
    OptionsList = std::make_unique<TStoredTextList>(OptionsFilePath());
    OptionsList->OnLoad = TStoredTextListEvent(this, &TMosavelForm::ReadOptions);
    OptionsList->OnSave = TStoredTextListEvent(this, &TMosavelForm::WriteOptions);
    // A missing file leaves the settings of the constructor; a failure is reported by the list.
    OptionsList->Load();
}

void TMosavelForm::SaveOptions()
{
    if (OptionsList)
        OptionsList->Save(false);
}

// --- Loading and saving a game ---

void TMosavelForm::LoadGameFrom(const std::string& fileNameGiven)
{
    // A copy: the name may be LastGameTitle itself, which saving the game on screen changes.
    const std::string fileName = fileNameGiven;
    if (!IsGameFile(ExtractFileExt(fileName)))
        return;
    if (KindOfPath(fileName) != TPathKind::File)
        Raise("TMosavelForm::LoadGameFrom", NoSuchGameFile, fileName);

    // Asked before the file's values replace the board, so that a modified game is never
    // lost; the picture load below must not ask again.
    QuerySaveGame();
    TGameSnapshot before;
    TakeGameSnapshot(before);
    const bool modified = Board.Modified;
    Board.Modified = false;
    try {
        // A file the list cannot read has been reported by the list.
        if (!GameList->Load(fileName)) {
            RestoreGameSnapshot(before);
            Board.Modified = modified;
            return;
        }
        const int32_t storedColumns = Board.ResultedColumns;
        const int32_t storedRows = Board.ResultedRows;
        // The board state now holds the file's game, so it needs its picture: without one
        // the board would show the file's map cut from the previous picture.
        if (!MatchesSpec(PictureTitle, GetPictureExtensions()))
            Raise("TMosavelForm::LoadGameFrom", PictureFailure::UnknownFormat, PictureTitle);
        if (KindOfPath(PictureTitle) == TPathKind::Other)
            Raise("TMosavelForm::LoadGameFrom", PictureFailure::CannotOpen, PictureTitle);
        LoadPicture(PictureTitle, false);
        if (Board.ResultedColumns != storedColumns || Board.ResultedRows != storedRows)
            ShowStoredBoard(storedColumns, storedRows);
        DrawAllPieces();
        DrawGrids();
        SetTips(PlayTip);
        ShowMovesCount();
        ShowWrongMoves();
    } catch (...) {
        RestoreGameSnapshot(before);
        Board.Modified = modified;
        throw;
    }
    // Only a save that was written clears Modified.
    Board.Modified = modified;
    LastGameTitle = fileName;
    SetTitle(fileName);
    SaveGameDialog->FileName = LastGameTitle;
}

void TMosavelForm::ShowStoredBoard(int32_t columns, int32_t rows)
{
    // The game was saved on a screen of another size: this picture, fitted here, gives other
    // counts. The board keeps the stored counts, with the piece size that fits them.
    const int32_t maxWidth = PuzzlePictureGroupBox->width() - 10;
    const int32_t maxHeight = PuzzlePictureGroupBox->height() - PuzzlePictureImage->y() - 5;
    LoadPictureByPieceCount(PuzzlePictureGroupBox, 5, PuzzlePictureImage->y(), PuzzlePictureImage, PictureTitle, true,
                            maxWidth, maxHeight, columns, rows);
    PieceWidth = PuzzlePictureImage->width() / columns;
    PieceHeight = PuzzlePictureImage->height() / rows;
    if (PieceWidth < 1 || PieceHeight < 1)
        Raise("TMosavelForm::ShowStoredBoard", PictureTooSmall, PictureTitle);
    PuzzlePictureImage->setObjectName("PuzzlePictureImage");
    BindPuzzleImageEvents();
    RebuildBackupImage();

    LoadPictureByPieceCount(OriginalPictureGroupBox, 5, OriginalPictureImage->y(), OriginalPictureImage, PictureTitle,
                            true, OriginalPictureGroupBox->width() - 10,
                            OriginalPictureGroupBox->height() - OriginalPictureImage->y() - 5, columns, rows);
    OriginalPictureImage->setObjectName("OriginalPictureImage");
    BindOriginalImageEvents();
    Board.ResultedColumns = columns;
    Board.ResultedRows = rows;
}

void TMosavelForm::SaveGameTo(const std::string& fileName)
{
    // A declined overwrite or a failed write (reported by the list) changes nothing.
    if (!GameList->Save(fileName, true))
        return;
    LastGameTitle = fileName;
    Board.Modified = false;
}
