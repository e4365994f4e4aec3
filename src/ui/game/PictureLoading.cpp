// A picture becomes the three images: the board cut to whole pieces, its backup in order, and
// the original picture with the same grid. The picture is decoded first and the game changed
// after, so a load that fails leaves the game on screen as it was.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "core/layout/WindowLayout.h"
#include "core/path/MatchesSpec.h"
#include "platform/Files.h"
#include "ui/game/GameTexts.h"
#include "ui/picture/PictureLoadWorker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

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

TBoardPictures TMosavelForm::DecodeGamePictures(const std::string& fileName, int32_t columnsCount,
                                                int32_t rowsCount, int32_t storedColumns, int32_t storedRows) const
{
    if (!PathExists(fileName))
        Raise("TMosavelForm::LoadPicture", "There is no such file.");
    return DecodeBoardPictures(fileName, PictureTarget(columnsCount, rowsCount, storedColumns, storedRows));
}

std::shared_ptr<const TShownPictures> TMosavelForm::KeepPictures(const TBoardPictures& pictures) const
{
    auto shown = std::make_shared<TShownPictures>();
    shown->Pictures = pictures;
    shown->Areas[0] = PuzzlePictureGroupBox->size();
    shown->Areas[1] = OriginalPictureGroupBox->size();
    return shown;
}

std::shared_ptr<const TKeptPictures> TMosavelForm::PicturesFor(const TKeptGame* game) const
{
    if (!game)
        return nullptr;
    // Pictures fitted to panes of another size (the window was resized since) are decoded anew.
    const auto* kept = dynamic_cast<const TShownPictures*>(game->Pictures.get());
    if (kept && kept->Areas[0] == PuzzlePictureGroupBox->size() && kept->Areas[1] == OriginalPictureGroupBox->size())
        return game->Pictures;
    const TGameRecord& record = *game->Record;
    return KeepPictures(DecodeGamePictures(record.PictureTitle, record.ColumnsCount, record.RowsCount,
                                           record.ResultedColumns, record.ResultedRows));
}

void TMosavelForm::LoadGameFromPictureInBackground(const std::string& fileName)
{
    // Another kind of file is passed over, as LoadGameFromPicture would; a missing one is
    // reported by it, with the other failures, once the worker has looked.
    if (!MatchesSpec(fileName, GetPictureExtensions()))
        return;
    if (!BackgroundLoad)
        BackgroundLoad = std::make_unique<TPictureLoadWorker>(
            [this](TPictureLoadResult result) { LoadGameFromDecodedPicture(std::move(result)); });
    const TGridCounts counts = ReadGridCounts();
    BackgroundLoad->Start({fileName, PictureTarget(counts.Columns, counts.Rows, 0, 0)});
}

void TMosavelForm::LoadGameFromDecodedPicture(TPictureLoadResult result)
{
    const std::string fileName = result.Request.FileName;
    LoadGameFromPicture(fileName, &result);
}

bool TMosavelForm::LoadingPicture() const
{
    return BackgroundLoad && BackgroundLoad->Busy();
}

void TMosavelForm::CancelPictureLoad()
{
    if (BackgroundLoad)
        BackgroundLoad->Cancel();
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

void TMosavelForm::LoadPicture(const std::string& fileName, bool newGame)
{
    LoadPicture(fileName, newGame, nullptr);
}

void TMosavelForm::LoadPicture(const std::string& fileName, bool newGame, TPictureLoadResult* decoded)
{
    QuerySaveGame();
    if (!IsStorableText(fileName))
        Raise("TMosavelForm::LoadPicture", GameRecordText::CannotStoreName, fileName);
    const TGridCounts counts = ReadGridCounts();
    const TPieceMap& board = Game.Board();
    const int32_t storedColumns = newGame ? 0 : board.ResultedColumns;
    const int32_t storedRows = newGame ? 0 : board.ResultedRows;
    std::optional<TBoardPictures> pictures;
    // A decode for panes that have changed size since it was asked for is made again.
    if (decoded && decoded->Request.Target == PictureTarget(counts.Columns, counts.Rows, storedColumns, storedRows)) {
        if (!PathExists(fileName))
            Raise("TMosavelForm::LoadPicture", "There is no such file.");
        if (!decoded->Pictures)
            RaiseAgain(decoded->Failure);
        pictures = std::move(decoded->Pictures);
    } else {
        pictures = DecodeGamePictures(fileName, counts.Columns, counts.Rows, storedColumns, storedRows);
    }
    CancelPictureLoad();  // this load replaces one that runs in the background
    if (newGame) {
        TPictureStart start;
        start.PictureTitle = fileName;
        start.LightGrid = LightGridCheckBox->isChecked();
        start.ColumnsCount = counts.Columns;
        start.RowsCount = counts.Rows;
        start.ResultedColumns = pictures->Columns;
        start.ResultedRows = pictures->Rows;
        start.PictureHash = pictures->PictureHash;
        start.Pictures = KeepPictures(*pictures);
        Game.NewPicture(start);
        return;
    }
    // The same map on another picture.
    TGameStart start;
    start.Record = Game.Record();
    start.Record.PictureTitle = fileName;
    start.Record.LightGrid = LightGridCheckBox->isChecked();
    start.Record.ColumnsCount = counts.Columns;
    start.Record.RowsCount = counts.Rows;
    start.Record.ResultedColumns = pictures->Columns;
    start.Record.ResultedRows = pictures->Rows;
    start.Phase = Game.Phase() == TGamePhase::InOrder ? TGamePhase::InOrder : TGamePhase::Shuffled;
    start.PictureHash = pictures->PictureHash;
    start.Pictures = KeepPictures(*pictures);
    Game.LoadGame(std::move(start));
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
