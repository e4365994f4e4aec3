/*
 * Loads a picture into a fresh control in two stages. ReplaceAndFit swaps the caller's control,
 * raises any failure that opening the file left in the TPictureFile, and works out the fitted
 * size. Each public load then rounds that size to whole pieces in its own way, and DrawPicture
 * decodes straight to the result.
 */
#include "ui/picture/LoadPictureByPiece.h"

#include "core/error/Err.h"
#include "core/error/SystemError.h"
#include "core/picture/FitPictureSize.h"
#include "ui/controls/BitmapImage.h"
#include "ui/picture/PictureFile.h"

#include <QColor>

#include <memory>

namespace {
void ReplaceImage(QWidget* parent, TBitmapImage*& image)
{
    // Null is accepted for a first load; otherwise the pointer must name a live control.
    if (image) {
        image->hide();
        image->deleteLater();
    }
    image = new TBitmapImage(parent);
    image->hide();
}

void DrawPicture(TBitmapImage& image, TPictureFile& picture, int32_t left, int32_t top, int32_t width,
                 int32_t height)
{
    image.SetBounds(left, top, width, height);
    image.SetBrushColor(Qt::black);
    image.FillRect({0, 0, width, height});
    // Decode takes the device size, not the width and height set above, and is skipped when a side
    // is zero.
    if (width > 0 && height > 0)
        image.StretchDraw({0, 0, width, height}, picture.Decode(image.DeviceSize()));  // sharp at the screen's ratio
    image.show();
}

// The steps both loads share up to the fitted size.
void ReplaceAndFit(TPictureFile& picture, QWidget* parent, TBitmapImage*& image, bool enlarge, int32_t maxWidth,
                   int32_t maxHeight, int32_t& fittedWidth, int32_t& fittedHeight)
{
    ReplaceImage(parent, image);
    // An unreadable picture reports 0 x 0, so the load has to stop before the fit; RaiseFailure
    // does not return.
    if (!picture.IsReadable())
        picture.RaiseFailure();
    FitPictureSize(picture.Size().width(), picture.Size().height(), maxWidth, maxHeight, enlarge, fittedWidth,
                   fittedHeight);
}
}  // namespace

void LoadPictureByPieceSize(QWidget* parent, int32_t left, int32_t top, TBitmapImage*& image,
                            const std::string& fileName, bool enlarge, int32_t maxWidth, int32_t maxHeight,
                            int32_t pieceWidth, int32_t pieceHeight, int32_t maxColumns, int32_t maxRows,
                            int32_t& columns, int32_t& rows)
{
    Err.Flag = false;
    SetLastError(0);
    TPictureFile picture(QString::fromStdString(fileName));
    int32_t fittedWidth = 0, fittedHeight = 0;
    ReplaceAndFit(picture, parent, image, enlarge, maxWidth, maxHeight, fittedWidth, fittedHeight);
    // A fitted width of 650 with pieceWidth 100 and maxColumns 10 gives 6 columns and a control
    // 600 wide; maxColumns 4 gives 400.
    columns = PieceCountForSide(fittedWidth, pieceWidth, maxColumns);
    rows = PieceCountForSide(fittedHeight, pieceHeight, maxRows);
    DrawPicture(*image, picture, left, top, columns * pieceWidth, rows * pieceHeight);
}

void LoadPictureByPieceCount(QWidget* parent, int32_t left, int32_t top, TBitmapImage*& image,
                             const std::string& fileName, bool enlarge, int32_t maxWidth, int32_t maxHeight,
                             int32_t columns, int32_t rows)
{
    Err.Flag = false;
    SetLastError(0);
    TPictureFile picture(QString::fromStdString(fileName));
    int32_t fittedWidth = 0, fittedHeight = 0;
    ReplaceAndFit(picture, parent, image, enlarge, maxWidth, maxHeight, fittedWidth, fittedHeight);
    // Here the piece size follows from the count: a fitted width of 650 with 8 columns becomes
    // 648, or 81 per piece.
    DrawPicture(*image, picture, left, top, SideAsMultipleOf(fittedWidth, columns),
                SideAsMultipleOf(fittedHeight, rows));
}
