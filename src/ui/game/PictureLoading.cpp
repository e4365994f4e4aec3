// A picture becomes the three images: the board cut to whole pieces, its backup in order, and
// the original picture with the same grid. The picture is decoded first and the window
// changed after, so a load that fails leaves the game on screen as it was.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "core/layout/WindowLayout.h"
#include "core/path/MatchesSpec.h"
#include "platform/Files.h"
#include "ui/game/GameTexts.h"
#include "ui/input/GetIntFromComboBox.h"
#include "ui/picture/PictureLoadSession.h"
#include "ui/picture/PictureLoadWorker.h"

#include <QGroupBox>
#include <QLabel>
#include <QTimer>

namespace {
// The window's background picture load, made at its first use, a child of the window.
class TBackgroundPictureLoad : public QObject {
public:
    static constexpr const char* Name = "BackgroundPictureLoad";

    explicit TBackgroundPictureLoad(TMosavelForm* form)
        : QObject(form)
        , Worker([form](TDecodedPicture picture) {
            // The window's own load, with the decode already made.
            const std::string fileName = picture.FileName.toStdString();
            TPictureLoadSession decoded;
            decoded.Provide(std::move(picture));
            form->LoadGameFromPicture(fileName);
        })
    {
        setObjectName(Name);
    }

    static TBackgroundPictureLoad* Of(const TMosavelForm* form)
    {
        return static_cast<TBackgroundPictureLoad*>(form->findChild<QObject*>(Name, Qt::FindDirectChildrenOnly));
    }

    TPictureLoadWorker Worker;
};
}  // namespace

TBitmapImage* TMosavelForm::NewImage(QWidget* parent, const char* name, QRect bounds)
{
    auto* image = new TBitmapImage(parent);
    image->setObjectName(name);
    image->hide();
    image->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return image;
}

void TMosavelForm::LoadGameFromPictureInBackground(const std::string& fileName)
{
    // Another kind of file is passed over, as LoadGameFromPicture would; a missing one is
    // reported by it, with the other failures, once the worker has looked.
    if (!MatchesSpec(fileName, GetPictureExtensions()))
        return;
    TBackgroundPictureLoad* load = TBackgroundPictureLoad::Of(this);
    if (!load)
        load = new TBackgroundPictureLoad(this);
    // The board's fit as LoadPicture will make it, read now; nothing of the game changes yet.
    const TPieceSize piece = ::ComputePieceSize(
        PuzzlePictureGroupBox->width(), PuzzlePictureGroupBox->height(), PuzzlePictureImage->y(),
        GetIntFromComboBox(ColumnsCountComboBox, 5, 30, DefaultGridCount),
        GetIntFromComboBox(RowsCountComboBox, 5, 30, DefaultGridCount));
    TPictureLoadRequest request;
    request.FileName = QString::fromStdString(fileName);
    request.MaxWidth = PuzzlePictureGroupBox->width() - 10;
    request.MaxHeight = PuzzlePictureGroupBox->height() - PuzzlePictureImage->y() - 5;
    request.PieceWidth = piece.Width;
    request.PieceHeight = piece.Height;
    request.MaxColumns = MaxMapColumns;
    request.MaxRows = MaxMapRows;
    request.DeviceScale = PuzzlePictureImage->DeviceScale();
    load->Worker.Start(std::move(request));
}

bool TMosavelForm::LoadingPicture() const
{
    const TBackgroundPictureLoad* load = TBackgroundPictureLoad::Of(this);
    return load && load->Worker.Busy();
}

void TMosavelForm::CancelPictureLoad()
{
    if (TBackgroundPictureLoad* load = TBackgroundPictureLoad::Of(this))
        load->Worker.Cancel();
}

TBoardPictures TMosavelForm::DecodeGamePictures(const std::string& fileName, int32_t columnsCount,
                                                int32_t rowsCount, int32_t storedColumns, int32_t storedRows) const
{
    if (!PathExists(fileName))
        Raise("TMosavelForm::LoadPicture", "There is no such file.");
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
    return DecodeBoardPictures(fileName, target);
}

void TMosavelForm::ShowPictures(const std::string& fileName, const TBoardPictures& pictures)
{
    PositionLabel->clear();
    PictureTitle = fileName;
    PieceWidth = pictures.PieceWidth;
    PieceHeight = pictures.PieceHeight;
    Board.ResultedColumns = pictures.Columns;
    Board.ResultedRows = pictures.Rows;
    auto shown = std::make_shared<TShownPictures>();
    shown->Pictures = pictures;
    shown->Areas[0] = PuzzlePictureGroupBox->size();
    shown->Areas[1] = OriginalPictureGroupBox->size();
    ShownPictures = std::move(shown);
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
    BindPuzzleImageEvents();
    RebuildBackupImage();
    replace(OriginalPictureImage, OriginalPictureGroupBox, "OriginalPictureImage", pictures.Original,
            pictures.OriginalSize);
    BindOriginalImageEvents();
}

void TMosavelForm::LoadPicture(const std::string& fileName, bool newGame)
{
    QuerySaveGame();
    if (!IsStorableText(fileName))
        Raise("TMosavelForm::LoadPicture", GameRecordText::CannotStoreName, fileName);
    const int32_t columnsCount = GetIntFromComboBox(ColumnsCountComboBox, 5, 30, DefaultGridCount);
    const int32_t rowsCount = GetIntFromComboBox(RowsCountComboBox, 5, 30, DefaultGridCount);
    const TBoardPictures pictures = DecodeGamePictures(fileName, columnsCount, rowsCount, 0, 0);
    CancelPictureLoad();  // this load replaces one that runs in the background

    if (newGame) {
        // Recorded by the caller once the new game is set up (LoadGameFromPicture).
        ReplacedGame = HasGame() ? KeepShownGame() : nullptr;
        ReplacedCounters = Board.Counters();
        Board.ResetCounters();
    }
    SetTitle({});
    Board.ColumnsCount = columnsCount;
    Board.RowsCount = rowsCount;
    ShowPictures(fileName, pictures);
    if (newGame)
        Board.InitializeMap(Board.ResultedColumns, Board.ResultedRows);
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
