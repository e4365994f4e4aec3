// The options file and game files as the window uses them: the callbacks of the two stored
// text lists, and the loading and saving of a game. The records and their keys are core's
// (src/core/game/).
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "core/game/GameFileKeys.h"
#include "core/path/MatchesSpec.h"
#include "core/path/PathText.h"
#include "platform/FileQueries.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameTexts.h"
#include "ui/input/GetIntFromComboBox.h"
#include "ui/picture/PictureFile.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
// Without a full stop, as the game has always shown it.
constexpr const char* NoSuchGameFile = "There is no such file";

enum class TPathKind { Missing, File, Other };

// Links followed. Only a regular file is ever opened: a pipe or a device would block the
// read or never end it.
TPathKind KindOfPath(const std::string& path)
{
    const TFileKind kind = GetFileKind(path);
    if (kind == TFileKind::Missing)
        return TPathKind::Missing;
    return kind == TFileKind::File ? TPathKind::File : TPathKind::Other;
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

TGameRecord TMosavelForm::GameRecordDefaults() const
{
    // Every read starts from what the window shows: the counts in the boxes (0 for an empty
    // box) and the current picture.
    TGameRecord record;
    record.ColumnsCount = GetIntFromComboBox(ColumnsCountComboBox);
    record.RowsCount = GetIntFromComboBox(RowsCountComboBox);
    record.PictureTitle = PictureTitle;
    return record;
}

TGameRecord TMosavelForm::GameRecordOfWindow() const
{
    TGameRecord record;
    record.TakeFrom(Board);
    record.LightGrid = LightGridCheckBox->isChecked();
    record.PictureTitle = PictureTitle;
    record.PlayedMilliseconds = PlayedMillisecondsToSave();
    return record;
}

void TMosavelForm::ReadOptions(TStoredTextList& list)
{
    TOptionsRecord options;
    options.ColumnsCount = GetIntFromComboBox(ColumnsCountComboBox);
    options.RowsCount = GetIntFromComboBox(RowsCountComboBox);
    options.PictureTitle = PictureTitle;
    options.LastGameTitle = LastGameTitle;
    options.Read(list);

    Board.ColumnsCount = options.ColumnsCount;
    ColumnsCountComboBox->setCurrentText(QString::number(Board.ColumnsCount));
    Board.RowsCount = options.RowsCount;
    RowsCountComboBox->setCurrentText(QString::number(Board.RowsCount));
    SetCheckBoxAsClicked(LightGridCheckBox, options.LightGrid);
    PictureTitle = options.PictureTitle;
    SetCheckBoxAsClicked(AllowFlipCheckBox, options.AllowFlip);
    LastGameTitle = options.LastGameTitle;
    LoadGameDialog->FileName = LastGameTitle;
    SaveGameDialog->FileName = LastGameTitle;
    ResumeEnabled = options.ResumeGames;
}

void TMosavelForm::WriteOptions(TStoredTextList& list)
{
    // The counts now chosen, not those the board was built with.
    ReadGridCounts();
    TOptionsRecord options;
    options.ColumnsCount = Board.ColumnsCount;
    options.RowsCount = Board.RowsCount;
    options.LightGrid = LightGridCheckBox->isChecked();
    options.PictureTitle = PictureTitle;
    options.AllowFlip = AllowFlipCheckBox->isChecked();
    options.LastGameTitle = LastGameTitle;
    options.ResumeGames = ResumeEnabled;
    options.Write(list);
}

void TMosavelForm::ReadGame(TStoredTextList& list)
{
    LoadingGame.Read(list);
}

void TMosavelForm::WriteGame(TStoredTextList& list)
{
    TGameRecord record = GameRecordOfWindow();
    record.History = History.OwnPart();
    record.Write(list);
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
    if (!IsStorableText(fileName))
        Raise("TMosavelForm::LoadGameFrom", GameRecordText::CannotStoreName, fileName);

    // Asked before the file is read, so that OK saves the game on screen.
    QuerySaveGame();

    // Parse and check: the list reads the file into a record. The list's previous content
    // is kept aside and comes back when the load fails, as everything else stays untouched.
    std::unique_ptr<TIniStore> previousStore = std::move(GameList->IniFile);
    const std::string previousName = GameList->FileName;
    const bool previousModified = GameList->Modified;
    const auto restoreList = [&] {
        GameList->IniFile = std::move(previousStore);
        GameList->FileName = previousName;
        GameList->Modified = previousModified;
    };
    LoadingGame = GameRecordDefaults();
    std::optional<TBoardPictures> pictures;
    try {
        // A file the list cannot read has been reported by the list.
        if (!GameList->Load(fileName)) {
            restoreList();
            return;
        }
        // A game needs its picture: without one the board would show the file's map cut
        // from the previous picture.
        const std::string& picture = LoadingGame.PictureTitle;
        if (!MatchesSpec(picture, GetPictureExtensions()))
            Raise("TMosavelForm::LoadGameFrom", PictureFailure::UnknownFormat, picture);
        pictures = DecodeGamePictures(picture, LoadingGame.ColumnsCount, LoadingGame.RowsCount,
                                      LoadingGame.ResultedColumns, LoadingGame.ResultedRows);
    } catch (...) {
        restoreList();
        throw;
    }

    // Apply: nothing below fails. Modified keeps its value: only a save that was written
    // clears it.
    CancelPictureLoad();  // the game replaces a picture still loading in the background
    ApplyGameRecord(LoadingGame, *pictures, fileName, TGamePhase::Playing);
    LastGameTitle = fileName;
    SaveGameDialog->FileName = LastGameTitle;
}

void TMosavelForm::ApplyGameRecord(TGameRecord& record, const TBoardPictures& pictures, const std::string& caption,
                                   TGamePhase phase)
{
    std::shared_ptr<TKeptGame> replaced = HasGame() ? KeepShownGame() : nullptr;
    const TCounters replacedCounters = Board.Counters();
    ColumnsCountComboBox->setCurrentText(QString::number(record.ColumnsCount));
    RowsCountComboBox->setCurrentText(QString::number(record.RowsCount));
    LightGridCheckBox->setChecked(record.LightGrid);  // the frames are drawn below
    record.ResultedColumns = pictures.Columns;
    record.ResultedRows = pictures.Rows;
    record.ApplyTo(Board);
    PlayTimeToResume = record.PlayedMilliseconds;
    ShowPictures(record.PictureTitle, pictures);
    DrawAllPieces();
    DrawGrids();
    SetTitle(caption);

    // The file's own history follows the replacement, which starts the game where that
    // history starts: the loaded game with every change of the file undone.
    TGameHistory loaded = std::move(record.History);
    TPieceMap start = Board;
    start.SetView(nullptr);
    TGamePhase startPhase = phase;
    for (size_t k = loaded.Position; k-- > 0;) {
        const THistoryEntry& entry = loaded.Entries[k];
        if (entry.Change.Kind == TChangeKind::Shuffle) {
            start.SetBoardCells(entry.MapBefore);
            start.SetCounters(entry.Change.Before);
            startPhase = entry.PhaseBefore;
        } else {
            start.UndoChange(entry.Change);
            startPhase = TGamePhase::Playing;
        }
    }
    const TPieceMap loadedBoard = Board;
    Board.SetCounters(start.Counters());
    Board.Map = start.Map;
    Phase = startPhase;
    RecordNewGame(std::move(replaced), replacedCounters);
    Board.Map = loadedBoard.Map;
    Board.SetCounters(loadedBoard.Counters());
    Phase = phase;
    const bool replacing = History.CanUndo() && History.Entries[History.Position - 1].Change.Kind == TChangeKind::NewGame &&
                           History.Position == History.Entries.size();
    const size_t loadedPosition = loaded.Position;
    History.AppendPart(std::move(loaded));
    if (replacing) {
        const size_t newGame = History.Position - loadedPosition - 1;
        THistoryEntry& entry = History.Entries[newGame];
        entry.GameLoaded = KeepShownGame();
        entry.LoadedTo = History.Position;
        entry.LoadedCounters = Board.Counters();
        History.WholeLoad = newGame;
    }
    ShowPhaseTexts();
    HistoryChanged();
}

void TMosavelForm::SaveGameTo(const std::string& fileName)
{
    // A declined overwrite or a failed write (reported by the list) changes nothing.
    if (!GameList->Save(fileName, true))
        return;
    LastGameTitle = fileName;
    Board.Modified = false;
    History.MarkSaved();
    ScheduleResume();
}
