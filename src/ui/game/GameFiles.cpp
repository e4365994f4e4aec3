// The options file and game files as the window uses them: the callbacks of the two stored
// text lists, and the loading and saving of a game. The records and their keys are core's
// (src/core/game/).
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/game/GameFileKeys.h"
#include "core/path/MatchesSpec.h"
#include "core/path/PathText.h"
#include "platform/FileQueries.h"
#include "platform/Files.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameTexts.h"
#include "ui/input/GetIntFromComboBox.h"
#include "ui/game/ResumeKeeper.h"
#include "ui/picture/GamePicture.h"
#include "ui/picture/PictureFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>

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

void TMosavelForm::ReadOptions(TStoredTextList& list)
{
    TOptionsRecord options;
    options.ColumnsCount = GetIntFromComboBox(ColumnsCountComboBox);
    options.RowsCount = GetIntFromComboBox(RowsCountComboBox);
    options.PictureTitle = PictureTitle;
    options.LastGameTitle = LastGameTitle;
    options.Read(list);

    Game.SetChosenCounts(options.ColumnsCount, options.RowsCount);
    ColumnsCountComboBox->setCurrentText(QString::number(options.ColumnsCount));
    RowsCountComboBox->setCurrentText(QString::number(options.RowsCount));
    SetCheckBoxAsClicked(LightGridCheckBox, options.LightGrid);
    PictureTitle = options.PictureTitle;
    SetCheckBoxAsClicked(AllowFlipCheckBox, options.AllowFlip);
    LastGameTitle = options.LastGameTitle;
    LoadGameDialog->FileName = LastGameTitle;
    SaveGameDialog->FileName = LastGameTitle;
    Resume->Enabled = options.ResumeGames;
}

void TMosavelForm::WriteOptions(TStoredTextList& list)
{
    // The counts now chosen, not those the board was built with.
    const TGridCounts counts = ReadGridCounts();
    Game.SetChosenCounts(counts.Columns, counts.Rows);
    TOptionsRecord options;
    options.ColumnsCount = counts.Columns;
    options.RowsCount = counts.Rows;
    options.LightGrid = LightGridCheckBox->isChecked();
    options.PictureTitle = PictureTitle;
    options.AllowFlip = AllowFlipCheckBox->isChecked();
    options.LastGameTitle = LastGameTitle;
    options.ResumeGames = Resume->Enabled;
    options.Write(list);
}

void TMosavelForm::ReadGame(TStoredTextList& list)
{
    LoadingGame.Read(list);
}

void TMosavelForm::WriteGame(TStoredTextList& list)
{
    TGameRecord record = Game.Record();
    record.LightGrid = LightGridCheckBox->isChecked();
    if (SavingPicture)
        record.CarriedPicture = SavingPicture;
    record.Write(list);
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

namespace {
// What a list holds of the file it read last.
struct TListContent {
    std::unique_ptr<TIniStore> Store;
    std::string FileName;
    bool Modified = false;
};

std::shared_ptr<TListContent> TakeListContent(TStoredTextList& list)
{
    return std::make_shared<TListContent>(TListContent{std::move(list.IniFile), list.FileName, list.Modified});
}

void PutListContent(TStoredTextList& list, TListContent& content)
{
    list.IniFile = std::move(content.Store);
    list.FileName = content.FileName;
    list.Modified = content.Modified;
}
}  // namespace

std::optional<TMosavelForm::TLoad> TMosavelForm::GameLoad(const std::string& fileNameGiven)
{
    // A copy: the name may be LastGameTitle itself, which saving the game on screen changes.
    const std::string fileName = fileNameGiven;
    if (!IsGameFile(ExtractFileExt(fileName)))
        return std::nullopt;
    if (KindOfPath(fileName) != TPathKind::File)
        Raise("TMosavelForm::LoadGameFrom", NoSuchGameFile, fileName);
    if (!IsStorableText(fileName))
        Raise("TMosavelForm::LoadGameFrom", GameRecordText::CannotStoreName, fileName);

    // Asked before the file is read, so that OK saves the game on screen.
    QuerySaveGame();

    // Parse and check: the list reads the file into a record. Until the game read is shown, the
    // list holds the file of the game on show again: a save meanwhile writes that one's, and a
    // load that fails or gives way to another leaves the list as it was.
    const std::shared_ptr<TListContent> shown = TakeListContent(*GameList);
    LoadingGame = GameRecordDefaults();
    bool read = false;
    try {
        read = GameList->Load(fileName);  // a file the list cannot read is reported by the list
    } catch (...) {
        PutListContent(*GameList, *shown);
        throw;
    }
    const std::shared_ptr<TListContent> loaded = TakeListContent(*GameList);
    PutListContent(*GameList, *shown);
    if (!read)
        return std::nullopt;
    // A game needs its picture: without one the board would show the file's map cut from
    // the previous picture.
    const std::string picture = LoadingGame.PictureTitle;
    if (!MatchesSpec(picture, GetPictureExtensions()))
        Raise("TMosavelForm::LoadGameFrom", PictureFailure::UnknownFormat, picture);
    const TGamePicture found = FindGamePicture(LoadingGame, fileName);
    if (!found.Found)
        RaiseNoSuchPicture(picture, found.Beside);
    // The game names the picture it is shown with; carried bytes that are another
    // picture's (an older version saved the file again) are none of its own.
    LoadingGame.PictureTitle = found.PictureTitle;
    LoadingGame.CarriedPicture = found.Source.Carried;
    TLoad load;
    load.Context = "TMosavelForm::LoadGameFrom";
    load.Description = "Failed to load game.";
    load.FileName = LoadingGame.PictureTitle;
    load.Carried = LoadingGame.CarriedPicture;
    load.Counts = {LoadingGame.ColumnsCount, LoadingGame.RowsCount};
    load.StoredColumns = LoadingGame.ResultedColumns;
    load.StoredRows = LoadingGame.ResultedRows;
    load.Show = [this, fileName, loaded, record = std::make_shared<TGameRecord>(std::move(LoadingGame))](
                    const TBoardPictures& pictures) {
        // Modified keeps its value: only a save that was written clears it.
        ShowGameRecord(std::move(*record), pictures, TGamePhase::Shuffled, std::nullopt, fileName, true);
        PutListContent(*GameList, *loaded);
        LastGameTitle = fileName;
        SaveGameDialog->FileName = LastGameTitle;
    };
    return load;
}

void TMosavelForm::LoadGameFrom(const std::string& fileName)
{
    if (std::optional<TLoad> load = GameLoad(fileName))
        RunLoad(std::move(*load));
}

void TMosavelForm::LoadGameFromInBackground(const std::string& fileName, std::string_view context,
                                            const std::string& description)
{
    ReportAtTop(context, description, [&] {
        if (std::optional<TLoad> load = GameLoad(fileName)) {
            load->Context = context;
            load->Description = description;
            StartLoad(std::move(*load));
        }
    });
}

void TMosavelForm::ShowGameRecord(TGameRecord record, const TBoardPictures& pictures, TGamePhase phase,
                                  std::optional<bool> modified, const std::string& title, bool wholeLoad)
{
    record.ResultedColumns = pictures.Columns;
    record.ResultedRows = pictures.Rows;
    TGameStart start;
    start.Record = std::move(record);
    start.Phase = phase;
    start.Modified = modified;
    start.Title = title;
    start.PictureHash = pictures.PictureHash;
    start.Pictures = KeepPictures(pictures);
    start.WholeLoad = wholeLoad;
    // A file of an earlier version does not say what its shuffle allowed: the check box does.
    start.AllowedFlipsIfUnknown = AllowFlipCheckBox->isChecked();
    Game.LoadGame(std::move(start));
}

namespace {
// A picture's text, written, is not kept in the list: the game holds the bytes.
void ForgetCarriedPictureText(TStoredTextList& list)
{
    if (list.IniFile && list.IniFile->HasSection(GameFileKey::PictureSection))
        list.EraseSection(GameFileKey::PictureSection);
}
}  // namespace

void TMosavelForm::SaveGameTo(const std::string& fileName)
{
    // A declined overwrite or a failed write (reported by the list) changes nothing.
    const bool saved = GameList->Save(fileName, true);
    ForgetCarriedPictureText(*GameList);
    if (!saved)
        return;
    LastGameTitle = fileName;
    Game.MarkSaved();
}

void TMosavelForm::SaveGameWithPictureTo(const std::string& fileName, std::shared_ptr<const TCarriedPicture> picture)
{
    SavingPicture = picture;
    const bool saved = GameList->Save(fileName, true);
    SavingPicture.reset();
    ForgetCarriedPictureText(*GameList);
    if (!saved)
        return;
    LastGameTitle = fileName;
    Game.CarryPicture(std::move(picture));
    Game.MarkSaved();
    // The game in progress carries its picture now, which its resume file notes.
    Resume->Schedule();
}

std::shared_ptr<const TCarriedPicture> TMosavelForm::PictureToCarry() const
{
    if (Game.CarriedPicture())
        return Game.CarriedPicture();
    const std::string& path = Game.PictureTitle();
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile())
        RaiseNoSuchPicture(path);
    // Refused before it is read: a file beyond the limit would only take the memory.
    if (info.size() > GameFileLimit::MaxCarriedPictureBytes)
        Raise("TMosavelForm::PictureToCarry", CarriedPictureText::TooLargeToCarry, path,
              std::to_string(info.size()) + " bytes");
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        Raise("TMosavelForm::PictureToCarry", PictureFailure::CannotOpen, path, file.errorString().toStdString(),
              SystemCode::AccessDenied);
    std::string bytes(size_t(info.size()), '\0');
    if (file.read(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        Raise("TMosavelForm::PictureToCarry", PictureFailure::CannotOpen, path, file.errorString().toStdString());
    std::shared_ptr<const TCarriedPicture> picture = CarryPicture(PictureFileNameOf(path), std::move(bytes));
    // A file changed since the game was loaded would carry another picture than the board's.
    if (!Game.PictureHash().empty() && picture->Sha256 != Game.PictureHash())
        Raise("TMosavelForm::PictureToCarry", CarriedPictureText::PictureChanged, path);
    return picture;
}
