// Painting the board: pieces copied from the backup image, mirrored as their flags say, and
// the cell frames in the colours of the cells' states. Nothing here changes the board state.
#include "ui/game/TMosavelForm.h"

#include <QCheckBox>

namespace {
const QColor InPlaceFrameColor(255, 255, 0);      // yellow
const QColor HighlightFrameColor(255, 0, 0);      // red
const QColor LightGridFrameColor(192, 192, 192);  // silver
const QColor GridFrameColor(0, 0, 0);             // black

// A sweep over every cell of an image asks for one repaint of the image at its end instead of
// one per cell: the repaint requests, not the pixels, were most of a sweep's cost.
class TOneRepaintPerSweep {
public:
    explicit TOneRepaintPerSweep(QWidget* image)
        : Image(image && image->updatesEnabled() ? image : nullptr)
    {
        if (Image)
            Image->setUpdatesEnabled(false);
    }
    ~TOneRepaintPerSweep()
    {
        if (Image)
            Image->setUpdatesEnabled(true);  // which repaints the whole image
    }
    TOneRepaintPerSweep(const TOneRepaintPerSweep&) = delete;
    TOneRepaintPerSweep& operator=(const TOneRepaintPerSweep&) = delete;

private:
    QWidget* Image;
};
}  // namespace

void TMosavelForm::DrawPiece(int32_t pieceColumn, int32_t pieceRow, int32_t cellColumn, int32_t cellRow,
                             bool flipHoriz, bool flipVert)
{
    // A piece in its own cell always shows upright, whatever its flags hold.
    if (pieceColumn == cellColumn && pieceRow == cellRow)
        flipHoriz = flipVert = false;
    const int32_t sourceLeft = pieceColumn * PieceWidth;
    const int32_t sourceTop = pieceRow * PieceHeight;
    const TRect source{sourceLeft, sourceTop, sourceLeft + PieceWidth, sourceTop + PieceHeight};

    const int32_t L = cellColumn * PieceWidth;
    const int32_t T = cellRow * PieceHeight;
    const int32_t R = L + PieceWidth;
    const int32_t B = T + PieceHeight;
    // Reversed edges mirror the copy; shifted by one pixel they still cover the cell's own pixels.
    const TRect destination{flipHoriz ? R - 1 : L, flipVert ? B - 1 : T, flipHoriz ? L - 1 : R,
                            flipVert ? T - 1 : B};
    PuzzlePictureImage->CopyRect(destination, *BackupPictureImage, source);
}

void TMosavelForm::DrawAllPieces()
{
    const TOneRepaintPerSweep repaint(PuzzlePictureImage);
    for (int32_t r = 0; r < Board.ResultedRows; ++r)
        for (int32_t c = 0; c < Board.ResultedColumns; ++c) {
            const TMapCell& cell = Board.Map[c][r];
            DrawPiece(cell.PieceColumn, cell.PieceRow, c, r, cell.FlipHoriz, cell.FlipVert);
        }
}

void TMosavelForm::DrawCellFrame(TBitmapImage* image, int32_t cellWidth, int32_t cellHeight, int32_t column,
                                 int32_t row, bool highlight)
{
    if (Board.IsPieceInPlace(column, row))
        image->SetPenColor(InPlaceFrameColor);
    else if (highlight)
        image->SetPenColor(HighlightFrameColor);
    else if (LightGridCheckBox->isChecked())
        image->SetPenColor(LightGridFrameColor);
    else
        image->SetPenColor(GridFrameColor);
    // On the cell's own outermost pixels, so that neighbouring frames lie side by side.
    const int32_t x0 = column * cellWidth;
    const int32_t y0 = row * cellHeight;
    const int32_t x1 = x0 + cellWidth - 1;
    const int32_t y1 = y0 + cellHeight - 1;
    image->Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

void TMosavelForm::DrawFrames(TBitmapImage* image, int32_t cellWidth, int32_t cellHeight, int32_t columns,
                              int32_t rows)
{
    const TOneRepaintPerSweep repaint(image);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            DrawCellFrame(image, cellWidth, cellHeight, c, r, false);
}

void TMosavelForm::DrawOriginalFrames(TBitmapImage* image, int32_t columns, int32_t rows)
{
    if (columns <= 0 || rows <= 0)
        return;  // no board yet
    DrawFrames(image, image->Picture().width() / columns, image->Picture().height() / rows, columns, rows);
}

void TMosavelForm::DrawCellFrames(int32_t column, int32_t row, bool highlight)
{
    if (Board.ResultedColumns <= 0 || Board.ResultedRows <= 0)
        return;  // no board yet
    DrawCellFrame(OriginalPictureImage, OriginalPictureImage->Picture().width() / Board.ResultedColumns,
                  OriginalPictureImage->Picture().height() / Board.ResultedRows, column, row, highlight);
    DrawCellFrame(PuzzlePictureImage, PieceWidth, PieceHeight, column, row, highlight);
}

void TMosavelForm::DrawGrids()
{
    DrawFrames(PuzzlePictureImage, PieceWidth, PieceHeight, Board.ResultedColumns, Board.ResultedRows);
    DrawOriginalFrames(OriginalPictureImage, Board.ResultedColumns, Board.ResultedRows);
}
