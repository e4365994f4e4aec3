/*
 * Turns one picture source into the two images of a game, the board and the original, together
 * with the grid they share. The picture is opened once and fitted to the board area, which settles
 * the piece counts; a stored grid may then replace them. The original is fitted afterwards,
 * because its sides are made to match that final grid. Sizes are logical until OverBlack converts
 * them to device pixels for decoding.
 */
#include "ui/picture/BoardPictures.h"

#include "core/error/Err.h"
#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/picture/FitPictureSize.h"
#include "ui/picture/PictureFile.h"

#include <QPainter>

#include <cmath>
#include <optional>

namespace {
// The picture stretched over a black bitmap of exactly that size, as an image control draws it
// (transparent parts show black); a decode of that size that is opaque is the bitmap itself.
// Logical width x height at the device scale, rounded as the image control rounds.
QImage OverBlack(TPictureFile& picture, int32_t logicalWidth, int32_t logicalHeight, double scale)
{
    if (logicalWidth <= 0 || logicalHeight <= 0)
        return {};
    const QSize device = DeviceSizeOf(QSize(logicalWidth, logicalHeight), scale);
    QImage decoded = picture.Decode(device);
    // RGB32 has no alpha, so a decode of the exact size needs no black behind it and the second
    // bitmap is saved.
    if (decoded.size() == device && decoded.format() == QImage::Format_RGB32) {
        decoded.setDevicePixelRatio(scale);
        return decoded;
    }
    QImage bitmap(device, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), device), decoded);
    }
    // Set after painting: with the ratio already on the bitmap, the painter would take the device
    // rectangle as logical and scale it again.
    bitmap.setDevicePixelRatio(scale);
    return bitmap;
}
}  // namespace

QSize DeviceSizeOf(QSize logical, double scale)
{
    // Halves round up: 333 at a scale of 1.5 is 499.5 and becomes 500.
    const auto device = [scale](int32_t side) { return scale == 1.0 ? side : int32_t(std::floor(side * scale + 0.5)); };
    return {device(logical.width()), device(logical.height())};
}

TBoardPictures DecodeBoardPictures(const std::string& fileName, const TBoardPictureTarget& target)
{
    return DecodeBoardPictures(TPictureSource{fileName, nullptr}, target);
}

TBoardPictures DecodeBoardPictures(const TPictureSource& source, const TBoardPictureTarget& target)
{
    Err.Flag = false;
    SetLastError(0);
    const std::string& fileName = source.FileName;
    // The optional lets either branch construct the reader in place, while the one object lives on
    // for both decodes and the hash.
    std::optional<TPictureFile> opened;
    if (source.Carried)
        opened.emplace(source.Carried);
    else
        opened.emplace(QString::fromStdString(fileName));
    TPictureFile& picture = *opened;
    if (!picture.IsReadable())
        picture.RaiseFailure();
    const int32_t width = picture.Size().width();
    const int32_t height = picture.Size().height();

    TBoardPictures result;
    int32_t fittedWidth = 0, fittedHeight = 0;
    FitPictureSize(width, height, target.MaxWidth, target.MaxHeight, true, fittedWidth, fittedHeight);
    result.Columns = PieceCountForSide(fittedWidth, target.PieceWidth, target.MaxColumns);
    result.Rows = PieceCountForSide(fittedHeight, target.PieceHeight, target.MaxRows);
    result.PieceWidth = target.PieceWidth;
    result.PieceHeight = target.PieceHeight;
    const bool stored = target.StoredColumns > 0 && target.StoredRows > 0;
    // Stored counts matter when both are given and the fit disagrees with them; otherwise the
    // target's piece size stands.
    if (stored && (result.Columns != target.StoredColumns || result.Rows != target.StoredRows)) {
        result.Columns = target.StoredColumns;
        result.Rows = target.StoredRows;
        // The side is first brought to a multiple of the count, so the division leaves no
        // remainder: 600 over 20 columns gives pieces 30 wide.
        result.PieceWidth = SideAsMultipleOf(fittedWidth, result.Columns) / result.Columns;
        result.PieceHeight = SideAsMultipleOf(fittedHeight, result.Rows) / result.Rows;
        // A side of zero would make the board empty, so the load fails here before anything is
        // decoded.
        if (result.PieceWidth < 1 || result.PieceHeight < 1)
            Raise("DecodeBoardPictures", PictureTooSmall, fileName);
    }
    const double scale = target.DeviceScale > 0 ? target.DeviceScale : 1.0;
    result.BoardSize = QSize(result.Columns * result.PieceWidth, result.Rows * result.PieceHeight);
    result.Board = OverBlack(picture, result.BoardSize.width(), result.BoardSize.height(), scale);

    // The fitted sizes are reused for the original's area; the board no longer needs them.
    FitPictureSize(width, height, target.OriginalMaxWidth, target.OriginalMaxHeight, true, fittedWidth, fittedHeight);
    result.OriginalSize =
        QSize(SideAsMultipleOf(fittedWidth, result.Columns), SideAsMultipleOf(fittedHeight, result.Rows));
    result.Original = OverBlack(picture, result.OriginalSize.width(), result.OriginalSize.height(), scale);
    result.PictureHash = picture.Identity();
    return result;
}
