// Taking and restoring the snapshot of a game around a game load.
#include "ui/game/GameSnapshot.h"

#include "ui/game/TMosavelForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {
TImageSnapshot SnapshotOf(const TBitmapImage* image)
{
    if (!image)
        return {};
    // isHidden tells whether the control itself was hidden, so an image in a window not yet on
    // screen still counts as visible; isVisible would say no.
    return {!image->isHidden(), image->geometry(), image->Picture()};
}

// The picture load may have put a new control in the old one's place: the new one takes the
// old one's place and pixels.
void Restore(TBitmapImage* image, const TImageSnapshot& saved)
{
    // A control that does not exist now is not created again, and its saved pixels are passed
    // over.
    if (!image)
        return;
    const QRect& bounds = saved.Bounds;
    image->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    // Both rectangles are in the image's own coordinates, hence the zero origin: bounds at (200,
    // 40) sized 320 by 240 give {0, 0, 320, 240}. The control takes its size first, so the copy is
    // one to one.
    const TRect whole{0, 0, bounds.width(), bounds.height()};
    if (!saved.Picture.isNull())
        image->CopyRect(whole, saved.Picture, whole);
    image->setVisible(saved.Visible);
}

void Restore(QLabel* label, const QString& text)
{
    // The text is sized at once here, not queued as SetLabelText may do it.
    label->setText(text);
    label->adjustSize();
}
}  // namespace

void TMosavelForm::TakeGameSnapshot(TGameSnapshot& snapshot) const
{
    snapshot.Board = Board;
    snapshot.PieceWidth = PieceWidth;
    snapshot.PieceHeight = PieceHeight;
    snapshot.PictureTitle = PictureTitle;
    snapshot.LastGameTitle = LastGameTitle;
    snapshot.ColumnsCountIndex = ColumnsCountComboBox->currentIndex();
    snapshot.RowsCountIndex = RowsCountComboBox->currentIndex();
    snapshot.LightGrid = LightGridCheckBox->isChecked();
    snapshot.Caption = windowTitle();
    snapshot.Tips = TipsLabel->text();
    snapshot.Position = PositionLabel->text();
    snapshot.MovesCount = MovesCountLabel->text();
    snapshot.WrongMoves = WrongMovesLabel->text();
    snapshot.RemainingCount = RemainingCountLabel->text();
    snapshot.LoadGameFileName = LoadGameDialog->FileName;
    snapshot.SaveGameFileName = SaveGameDialog->FileName;
    snapshot.PuzzleImage = SnapshotOf(PuzzlePictureImage);
    snapshot.OriginalImage = SnapshotOf(OriginalPictureImage);
    snapshot.BackupImage = SnapshotOf(BackupPictureImage);
    snapshot.GameListFileName = GameList->FileName;
    snapshot.GameListModified = GameList->Modified;
    // The list owns its store through a unique pointer, so the content is copied into a second
    // store: later changes to the list's own leave the snapshot alone. A list without a store is
    // remembered as null.
    snapshot.GameListStore = GameList->IniFile ? std::make_unique<TIniStore>(*GameList->IniFile) : nullptr;
}

// Good for one call per snapshot, because the list's store is moved out of it at the end. Settings
// and texts come first, then the images, then the game list.
void TMosavelForm::RestoreGameSnapshot(TGameSnapshot& snapshot)
{
    Board = snapshot.Board;
    PieceWidth = snapshot.PieceWidth;
    PieceHeight = snapshot.PieceHeight;
    PictureTitle = snapshot.PictureTitle;
    LastGameTitle = snapshot.LastGameTitle;
    ColumnsCountComboBox->setCurrentIndex(snapshot.ColumnsCountIndex);
    RowsCountComboBox->setCurrentIndex(snapshot.RowsCountIndex);
    // The frames come back with the pixels below; no repaint here.
    LightGridCheckBox->setChecked(snapshot.LightGrid);
    setWindowTitle(snapshot.Caption);
    Restore(TipsLabel, snapshot.Tips);
    Restore(PositionLabel, snapshot.Position);
    Restore(MovesCountLabel, snapshot.MovesCount);
    Restore(WrongMovesLabel, snapshot.WrongMoves);
    Restore(RemainingCountLabel, snapshot.RemainingCount);
    LoadGameDialog->FileName = snapshot.LoadGameFileName;
    SaveGameDialog->FileName = snapshot.SaveGameFileName;

    Restore(PuzzlePictureImage, snapshot.PuzzleImage);
    Restore(OriginalPictureImage, snapshot.OriginalImage);
    Restore(BackupPictureImage, snapshot.BackupImage);
    if (PuzzlePictureImage) {
        // The image may be a control the load created, so its name and its event handlers are set
        // again after the pixels are back.
        PuzzlePictureImage->setObjectName("PuzzlePictureImage");
        BindPuzzleImageEvents();
    }
    if (OriginalPictureImage) {
        OriginalPictureImage->setObjectName("OriginalPictureImage");
        BindOriginalImageEvents();
    }
    // Hidden whatever visibility the snapshot held, overriding what Restore has just set.
    if (BackupPictureImage)
        BackupPictureImage->hide();

    GameList->FileName = snapshot.GameListFileName;
    GameList->Modified = snapshot.GameListModified;
    // Ownership passes to the list and the snapshot keeps null; restoring from it again would
    // leave the list without a store.
    GameList->IniFile = std::move(snapshot.GameListStore);
}
