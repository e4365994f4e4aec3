// A picture becomes the three images: the board cut to whole pieces, its backup in order, and
// the original picture with the same grid. The picture is decoded first and the game changed
// after, so a load that fails leaves the game on screen as it was.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "core/layout/WindowLayout.h"
#include "core/path/MatchesSpec.h"
#include "core/path/PathText.h"
#include "platform/Files.h"
#include "ui/game/GameTexts.h"
#include "ui/game/PointerPlay.h"
#include "ui/game/ResumeKeeper.h"
#include "ui/picture/PictureLoadWorker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

namespace {
// The picture's name with the game files' extension: "Lake.jpg" gives "Lake.mvg".
std::string GameNameFor(const std::string& pictureFileName)
{
    const std::string name = GetPathName(pictureFileName);
    return name.substr(0, name.size() - ExtractFileExt(name).size()) + GameFileExtension;
}
}  // namespace

TBitmapImage* TMosavelForm::NewImage(QWidget* parent, const char* name, QRect bounds)
{
    auto* image = new TBitmapImage(parent);
    image->setObjectName(name);
    image->hide();
    image->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return image;
}

TBoardPictureTarget TMosavelForm::PictureTarget(int32_t columnsCount, int32_t rowsCount, int32_t storedColumns,
                                                int32_t storedRows) const
{
    const TPieceSize piece = ::ComputePieceSize(PuzzlePictureGroupBox->width(), PuzzlePictureGroupBox->height(),
                                                PuzzlePictureImage->y(), columnsCount, rowsCount);
    TBoardPictureTarget target;
    target.MaxWidth = PuzzlePictureGroupBox->width() - 10;
    target.MaxHeight = PuzzlePictureGroupBox->height() - PuzzlePictureImage->y() - 5;
    target.PieceWidth = piece.Width;
    target.PieceHeight = piece.Height;
    target.MaxColumns = MaxMapColumns;
    target.MaxRows = MaxMapRows;
    target.StoredColumns = storedColumns;
    target.StoredRows = storedRows;
    target.OriginalMaxWidth = OriginalPictureGroupBox->width() - 10;
    target.OriginalMaxHeight = OriginalPictureGroupBox->height() - OriginalPictureImage->y() - 5;
    target.DeviceScale = PuzzlePictureImage->DeviceScale();
    return target;
}

void TMosavelForm::RaiseNoSuchPicture(const std::string& picture, const std::string& beside)
{
    Raise("TMosavelForm::LoadPicture", "There is no such file.", picture, beside);
}

std::shared_ptr<const TShownPictures> TMosavelForm::KeepPictures(const TBoardPictures& pictures) const
{
    auto shown = std::make_shared<TShownPictures>();
    shown->Pictures = pictures;
    shown->Areas[0] = PuzzlePictureGroupBox->size();
    shown->Areas[1] = OriginalPictureGroupBox->size();
    return shown;
}

bool TMosavelForm::PicturesFit(const TKeptGame& game) const
{
    // Pictures fitted to panes of another size (the window was resized since) are decoded anew.
    const auto* kept = dynamic_cast<const TShownPictures*>(game.Pictures.get());
    return kept && kept->Areas[0] == PuzzlePictureGroupBox->size() && kept->Areas[1] == OriginalPictureGroupBox->size();
}

void TMosavelForm::ShowKeptGame(const TKeptGame* coming, bool undo, std::string_view context,
                                const std::string& description)
{
    if (!coming || PicturesFit(*coming)) {
        if (undo)
            Game.Undo();
        else
            Game.Redo();
        return;
    }
    // The game's pictures are decoded first, so that a picture that is gone changes nothing.
    const TGameRecord& record = *coming->Record;
    if (!record.CarriedPicture && !PathExists(record.PictureTitle))
        RaiseNoSuchPicture(record.PictureTitle);
    TLoad load;
    load.Context = context;
    load.Description = description;
    load.FileName = record.PictureTitle;
    load.Carried = record.CarriedPicture;
    load.Counts = {record.ColumnsCount, record.RowsCount};
    load.StoredColumns = record.ResultedColumns;
    load.StoredRows = record.ResultedRows;
    load.Show = [this, coming, undo](const TBoardPictures& pictures) {
        // Only if the game is still where the undo or redo was asked for.
        if ((undo ? Game.GameComingWithUndo() : Game.GameComingWithRedo()) != coming)
            return;
        if (undo)
            Game.Undo(KeepPictures(pictures));
        else
            Game.Redo(KeepPictures(pictures));
    };
    StartLoad(std::move(load));
}

// --- Loads ---

void TMosavelForm::RunLoad(TLoad load)
{
    CancelPictureLoad();  // this load replaces one that runs in the background
    std::optional<TBoardPictures> pictures;
    try {
        pictures = DecodeBoardPictures(TPictureSource{load.FileName, load.Carried},
                                       PictureTarget(load.Counts.Columns, load.Counts.Rows, load.StoredColumns,
                                                     load.StoredRows));
        load.Show(*pictures);
    } catch (...) {
        if (load.Abandon)
            load.Abandon(true);
        throw;
    }
}

void TMosavelForm::StartLoad(TLoad load)
{
    CancelPictureLoad();
    if (!BackgroundLoad)
        BackgroundLoad = std::make_unique<TPictureLoadWorker>(
            [this](TPictureLoadResult result) { LoadDecoded(std::move(result)); });
    TPictureLoadRequest request{load.FileName,
                                PictureTarget(load.Counts.Columns, load.Counts.Rows, load.StoredColumns, load.StoredRows),
                                load.Carried};
    PendingLoad = std::move(load);
    BackgroundLoad->Start(std::move(request));
}

void TMosavelForm::LoadDecoded(TPictureLoadResult result)
{
    if (!PendingLoad)
        return;
    // Fitted to panes that have changed size since: decoded again for them.
    const TLoad& load = *PendingLoad;
    if (result.Pictures && result.Request.Target != PictureTarget(load.Counts.Columns, load.Counts.Rows,
                                                                  load.StoredColumns, load.StoredRows)) {
        TLoad again = std::move(*PendingLoad);
        PendingLoad.reset();
        StartLoad(std::move(again));
        return;
    }
    WaitingResult = std::move(result);
    FinishLoad();
}

void TMosavelForm::FinishLoad()
{
    if (!PendingLoad || !WaitingResult)
        return;
    // No board changes under a drag: the game comes once the button is let go.
    if (PointerPlay->Dragging()) {
        if (!WaitForDragEnd) {
            WaitForDragEnd = new QTimer(this);
            WaitForDragEnd->setInterval(20);
            connect(WaitForDragEnd, &QTimer::timeout, this, [this] { FinishLoad(); });
        }
        WaitForDragEnd->start();
        return;
    }
    if (WaitForDragEnd)
        WaitForDragEnd->stop();
    TLoad load = std::move(*PendingLoad);
    TPictureLoadResult result = std::move(*WaitingResult);
    PendingLoad.reset();
    WaitingResult.reset();
    const bool shown = ReportAtTop(load.Context, load.Description, [&] {
        if (!result.Pictures)
            RaiseAgain(result.Failure);
        load.Show(*result.Pictures);
    });
    if (!shown && load.Abandon)
        load.Abandon(true);
}

bool TMosavelForm::LoadingPicture() const
{
    return PendingLoad.has_value() || (Resume && Resume->WaitingForFirstPaint());
}

void TMosavelForm::CancelPictureLoad()
{
    if (BackgroundLoad)
        BackgroundLoad->Cancel();
    if (WaitForDragEnd)
        WaitForDragEnd->stop();
    WaitingResult.reset();
    if (!PendingLoad)
        return;
    TLoad abandoned = std::move(*PendingLoad);
    PendingLoad.reset();
    if (abandoned.Abandon)
        abandoned.Abandon(false);
}

// --- A picture as a new game ---

std::optional<TMosavelForm::TLoad> TMosavelForm::PictureLoad(const std::string& fileName, bool newGame,
                                                             std::shared_ptr<const TCarriedPicture> carried)
{
    QuerySaveGame();
    if (!IsStorableText(fileName))
        Raise("TMosavelForm::LoadPicture", GameRecordText::CannotStoreName, fileName);
    if (!carried && !PathExists(fileName))
        RaiseNoSuchPicture(fileName);
    TLoad load;
    load.Context = "TMosavelForm::LoadGameFromPicture";
    load.Description = "Failed to load game.";
    load.FileName = fileName;
    load.Carried = carried;
    load.Counts = ReadGridCounts();
    if (!newGame) {
        load.StoredColumns = Game.Board().ResultedColumns;
        load.StoredRows = Game.Board().ResultedRows;
    }
    load.Show = [this, fileName, newGame, carried](const TBoardPictures& pictures) {
        ShowPictureGame(fileName, newGame, pictures, carried);
    };
    return load;
}

void TMosavelForm::LoadPicture(const std::string& fileName, bool newGame)
{
    if (std::optional<TLoad> load = PictureLoad(fileName, newGame))
        RunLoad(std::move(*load));
}

void TMosavelForm::LoadGameFromPictureInBackground(const std::string& fileName,
                                                   std::shared_ptr<const TCarriedPicture> carried)
{
    ReportAtTop("TMosavelForm::LoadGameFromPicture", "Failed to load game.", [&] {
        // Another kind of file, a game picked in the picture dialog say, is passed over.
        if (!MatchesSpec(fileName, GetPictureExtensions()))
            return;
        if (std::optional<TLoad> load = PictureLoad(fileName, true, std::move(carried)))
            StartLoad(std::move(*load));
    });
}

void TMosavelForm::ShowPictureGame(const std::string& fileName, bool newGame, const TBoardPictures& pictures,
                                   const std::shared_ptr<const TCarriedPicture>& carried)
{
    const TGridCounts counts = ReadGridCounts();
    if (newGame) {
        TPictureStart start;
        start.PictureTitle = fileName;
        start.LightGrid = LightGridCheckBox->isChecked();
        start.ColumnsCount = counts.Columns;
        start.RowsCount = counts.Rows;
        start.ResultedColumns = pictures.Columns;
        start.ResultedRows = pictures.Rows;
        start.PictureHash = pictures.PictureHash;
        start.Pictures = KeepPictures(pictures);
        start.CarriedPicture = carried;
        Game.NewPicture(start);
        // The game dialogs stay in their folders and offer a game named after the picture.
        const std::string gameName = GameNameFor(fileName);
        LoadGameDialog->FileName = IncludeBackslash(GetParentPath(LoadGameDialog->FileName)) + gameName;
        SaveGameDialog->FileName = IncludeBackslash(GetParentPath(SaveGameDialog->FileName)) + gameName;
        return;
    }
    // The same map on another picture.
    TGameStart start;
    start.Record = Game.Record();
    start.Record.PictureTitle = fileName;
    start.Record.CarriedPicture = carried;
    start.Record.LightGrid = LightGridCheckBox->isChecked();
    start.Record.ColumnsCount = counts.Columns;
    start.Record.RowsCount = counts.Rows;
    start.Record.ResultedColumns = pictures.Columns;
    start.Record.ResultedRows = pictures.Rows;
    start.Phase = Game.Phase() == TGamePhase::InOrder ? TGamePhase::InOrder : TGamePhase::Shuffled;
    start.PictureHash = pictures.PictureHash;
    start.Pictures = KeepPictures(pictures);
    Game.LoadGame(std::move(start));
}

void TMosavelForm::ShowPictures(const std::shared_ptr<const TShownPictures>& shown)
{
    if (shown == ShownPictures)
        return;  // on show already
    const TBoardPictures& pictures = shown->Pictures;
    ShownPictures = shown;
    PositionLabel->clear();
    PieceWidth = pictures.PieceWidth;
    PieceHeight = pictures.PieceHeight;
    // These pictures are fitted to the panes as they are now: a re-fit still waiting for an
    // earlier size change would decode the same picture again and replace these controls.
    if (RefitTimer)
        RefitTimer->stop();
    // The old controls are freed by the event loop, so a load may start from one of their
    // own event handlers.
    const auto replace = [](TBitmapImage*& image, QWidget* parent, const char* name, const QImage& picture,
                            QSize size) {
        const QPoint place = image ? image->pos() : QPoint(5, 20);
        if (image) {
            image->hide();
            image->deleteLater();
        }
        image = new TBitmapImage(parent);
        image->setObjectName(name);
        image->hide();
        image->SetBounds(5, place.y(), size.width(), size.height());
        image->StretchDraw({0, 0, size.width(), size.height()}, picture);
        image->show();
    };
    replace(PuzzlePictureImage, PuzzlePictureGroupBox, "PuzzlePictureImage", pictures.Board, pictures.BoardSize);
    RebuildBackupImage();
    replace(OriginalPictureImage, OriginalPictureGroupBox, "OriginalPictureImage", pictures.Original,
            pictures.OriginalSize);
    emit PicturesReplaced();
}

void TMosavelForm::RebuildBackupImage()
{
    // Every piece painted on the board is copied from here: the picture in order, at the
    // board's size, decoded once per load.
    delete BackupPictureImage;
    BackupPictureImage = NewImage(PuzzlePictureGroupBox, "BackupPictureImage",
                                  {0, 0, PuzzlePictureImage->width(), PuzzlePictureImage->height()});
    const TRect whole{0, 0, PuzzlePictureImage->width(), PuzzlePictureImage->height()};
    BackupPictureImage->CopyRect(whole, *PuzzlePictureImage, whole);
}
