// Painting the board: pieces copied from the backup image, mirrored as their flags say, and
// the cell frames in the colours of the cells' states. Nothing here changes the board state.
#include "ui/game/TMosavelForm.h"

#include <QCheckBox>

#include <algorithm>
#include <vector>

namespace {
const QColor InPlaceFrameColor(255, 255, 0);      // yellow
const QColor HighlightFrameColor(255, 0, 0);      // red
const QColor LightGridFrameColor(192, 192, 192);  // silver
const QColor GridFrameColor(0, 0, 0);             // black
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
    // DrawPiece for every cell, rows outer, columns inner, handed to the image as one batch.
    const TPieceMap& board = Game.Board();
    std::vector<TBitmapImage::TBlockCopy> pieces;
    pieces.reserve(size_t(std::max(board.ResultedColumns, 0)) * size_t(std::max(board.ResultedRows, 0)));
    for (int32_t r = 0; r < board.ResultedRows; ++r)
        for (int32_t c = 0; c < board.ResultedColumns; ++c) {
            const TMapCell& cell = board.Map[c][r];
            // A piece in its own cell always shows upright, whatever its flags hold.
            const bool home = cell.PieceColumn == c && cell.PieceRow == r;
            pieces.push_back({cell.PieceColumn * PieceWidth, cell.PieceRow * PieceHeight, c * PieceWidth,
                              r * PieceHeight, cell.FlipHoriz && !home, cell.FlipVert && !home});
        }
    PuzzlePictureImage->CopyBlocks(*BackupPictureImage, PieceWidth, PieceHeight, pieces);
}

QRgb TMosavelForm::FrameColor(int32_t column, int32_t row, bool highlight) const
{
    if (Game.Board().IsPieceInPlace(column, row))
        return InPlaceFrameColor.rgb();
    if (highlight)
        return HighlightFrameColor.rgb();
    return LightGridCheckBox->isChecked() ? LightGridFrameColor.rgb() : GridFrameColor.rgb();
}

void TMosavelForm::DrawCellFrame(TBitmapImage* image, int32_t cellWidth, int32_t cellHeight, int32_t column,
                                 int32_t row, bool highlight)
{
    image->SetPenColor(QColor(FrameColor(column, row, highlight)));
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
    // DrawCellFrame without highlight for every cell, handed to the image as one grid.
    if (columns <= 0 || rows <= 0)
        return;
    std::vector<QRgb> colors(size_t(columns) * size_t(rows));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            colors[size_t(r) * size_t(columns) + size_t(c)] = FrameColor(c, r, false);
    image->DrawGridFrames(cellWidth, cellHeight, columns, rows, colors);
}

void TMosavelForm::DrawOriginalFrames(TBitmapImage* image, int32_t columns, int32_t rows)
{
    if (columns <= 0 || rows <= 0)
        return;  // no board yet
    DrawFrames(image, image->width() / columns, image->height() / rows, columns, rows);
}

void TMosavelForm::DrawCellFrames(int32_t column, int32_t row, bool highlight)
{
    const TPieceMap& board = Game.Board();
    if (board.ResultedColumns <= 0 || board.ResultedRows <= 0)
        return;  // no board yet
    DrawCellFrame(OriginalPictureImage, OriginalPictureImage->width() / board.ResultedColumns,
                  OriginalPictureImage->height() / board.ResultedRows, column, row, highlight);
    DrawCellFrame(PuzzlePictureImage, PieceWidth, PieceHeight, column, row, highlight);
}

void TMosavelForm::DrawGrids()
{
    const TPieceMap& board = Game.Board();
    DrawFrames(PuzzlePictureImage, PieceWidth, PieceHeight, board.ResultedColumns, board.ResultedRows);
    DrawOriginalFrames(OriginalPictureImage, board.ResultedColumns, board.ResultedRows);
}

void TMosavelForm::ShowWholePicture()
{
    // The whole picture, without its grid.
    const TRect whole{0, 0, PuzzlePictureImage->width(), PuzzlePictureImage->height()};
    PuzzlePictureImage->CopyRect(whole, *BackupPictureImage, whole);
}

bool TMosavelForm::ImagesVisible() const
{
    return PuzzlePictureImage && !PuzzlePictureImage->isHidden() && OriginalPictureImage &&
           !OriginalPictureImage->isHidden();
}
