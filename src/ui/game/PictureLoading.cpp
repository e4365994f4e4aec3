// A picture becomes the three images: the board cut to whole pieces, its backup in order, and
// the original picture with the same grid.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "platform/Files.h"
#include "ui/game/GameTexts.h"
#include "ui/picture/LoadPictureByPiece.h"
#include "ui/picture/PictureLoadSession.h"

#include <QGroupBox>
#include <QLabel>

#include <optional>

TBitmapImage* TMosavelForm::NewImage(QWidget* parent, const char* name, QRect bounds)
{
    auto* image = new TBitmapImage(parent);
    image->setObjectName(name);
    image->hide();
    image->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return image;
}

void TMosavelForm::LoadPicture(const std::string& fileName, bool newGame)
{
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
