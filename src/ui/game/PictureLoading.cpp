// A picture becomes the three images: the board cut to whole pieces, its backup in order, and
// the original picture with the same grid.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "core/layout/WindowLayout.h"
#include "core/path/MatchesSpec.h"
#include "platform/Files.h"
#include "ui/game/GameTexts.h"
#include "ui/input/GetIntFromComboBox.h"
#include "ui/picture/LoadPictureByPiece.h"
#include "ui/picture/PictureLoadSession.h"
#include "ui/picture/PictureLoadWorker.h"

#include <QGroupBox>
#include <QLabel>

#include <optional>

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
    load->Worker.Start(std::move(request));
}

bool TMosavelForm::LoadingPicture() const
{
    const TBackgroundPictureLoad* load = TBackgroundPictureLoad::Of(this);
    return load && load->Worker.Busy();
}

void TMosavelForm::LoadPicture(const std::string& fileName, bool newGame)
{
    // This load replaces one that runs in the background.
    if (TBackgroundPictureLoad* load = TBackgroundPictureLoad::Of(this))
        load->Worker.Cancel();
    QuerySaveGame();
    PositionLabel->clear();
    if (newGame)
        Board.ResetCounters();
    if (!PathExists(fileName))
        Raise("TMosavelForm::LoadPicture", "There is no such file.");
    PictureTitle = fileName;
    SetTitle({});

    ReadGridCounts();
    ComputePieceSize();
    // The board and the original picture from one read and one decode of the file.
    std::optional<TPictureLoadSession> oneDecode(std::in_place);
    LoadPictureByPieceSize(PuzzlePictureGroupBox, 5, PuzzlePictureImage->y(), PuzzlePictureImage, PictureTitle,
                           true, PuzzlePictureGroupBox->width() - 10,
                           PuzzlePictureGroupBox->height() - PuzzlePictureImage->y() - 5, PieceWidth, PieceHeight,
                           MaxMapColumns, MaxMapRows, Board.ResultedColumns, Board.ResultedRows);
    if (PuzzlePictureImage) {
        PuzzlePictureImage->setObjectName("PuzzlePictureImage");
        BindPuzzleImageEvents();
        RebuildBackupImage();
    }
    LoadPictureByPieceCount(OriginalPictureGroupBox, 5, OriginalPictureImage->y(), OriginalPictureImage, PictureTitle,
                            true, OriginalPictureGroupBox->width() - 10,
                            OriginalPictureGroupBox->height() - OriginalPictureImage->y() - 5, Board.ResultedColumns,
                            Board.ResultedRows);
    if (OriginalPictureImage) {
        OriginalPictureImage->setObjectName("OriginalPictureImage");
        BindOriginalImageEvents();
    }
    oneDecode.reset();  // the decode is the board's own picture from here on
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
