#include "thumbnailer/GameThumbnail.h"

#include "core/error/Protocol.h"
#include "core/game/GameRecord.h"
#include "core/store/StoredTextList.h"
#include "thumbnailer/GameIcons.h"
#include "ui/picture/GamePicture.h"
#include "ui/picture/PictureFile.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <optional>

namespace {
// The list's reader: the record, read whole by the list's OnLoad.
struct TGameReader {
    TGameRecord& Record;
    bool Read = false;
    void ReadGame(TStoredTextList& list)
    {
        Record.Read(list);
        Read = true;
    }
};

// The game of a file, or false when the file is none (or not one to read).
bool ReadGame(const std::string& gamePath, TGameRecord& record)
{
    const QFileInfo file(QString::fromStdString(gamePath));
    if (!file.isFile() || file.size() > MaxGameFileBytes)
        return false;
    TStoredTextList list(gamePath);
    TGameReader reader{record};
    list.OnLoad = TStoredTextListEvent(&reader, &TGameReader::ReadGame);
    if (!list.Load() || !reader.Read)
        return false;
    // The record keeps every value in its limits; the board must still be one.
    const auto inBoard = [&](const TMapCell& cell) {
        return cell.PieceColumn >= 0 && cell.PieceColumn < record.ResultedColumns && cell.PieceRow >= 0 &&
               cell.PieceRow < record.ResultedRows;
    };
    if (record.ResultedColumns < 1 || record.ResultedRows < 1 || record.ResultedColumns > MaxMapColumns ||
        record.ResultedRows > MaxMapRows)
        return false;
    for (int32_t c = 0; c < record.ResultedColumns; ++c)
        for (int32_t r = 0; r < record.ResultedRows; ++r)
            if (!inBoard(record.Map[size_t(c)][size_t(r)]))
                return false;
    return true;
}

// The board as the game shows it: the picture fitted into size x size, cut into whole pieces
// (what does not fill a whole piece is left off, as on the board), each cell drawn from its
// piece. Null when the picture cannot be loaded.
QImage DrawBoard(const TGameRecord& record, const std::string& gamePath, int size)
{
    QImage board;
    const TGamePicture found = FindGamePicture(record, gamePath);
    if (!found.Found)
        return board;
    // The game file may name any path: only a regular file is read (a pipe or a device would
    // never end), and none larger than a picture can sensibly be.
    const QFileInfo file(QString::fromStdString(found.Source.FileName));
    if (!found.Source.Carried && (!file.isFile() || file.size() > MaxPictureFileBytes))
        return board;
    IgnoreFailures("DrawBoard", [&] {
        std::optional<TPictureFile> opened;
        if (found.Source.Carried)
            opened.emplace(found.Source.Carried);
        else
            opened.emplace(file.filePath());
        TPictureFile& picture = *opened;
        if (!picture.IsReadable())
            picture.RaiseFailure();
        const QSize shown = picture.Size();
        if (shown.isEmpty())
            return;
        const QSize fitted = shown.scaled(size, size, Qt::KeepAspectRatio);
        const int pieceWidth = std::max(1, fitted.width() / record.ResultedColumns);
        const int pieceHeight = std::max(1, fitted.height() / record.ResultedRows);
        const QSize whole(pieceWidth * record.ResultedColumns, pieceHeight * record.ResultedRows);
        const QImage decoded = picture.Decode(fitted.expandedTo(whole)).convertToFormat(QImage::Format_ARGB32);
        QImage drawn(whole, QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        for (int32_t c = 0; c < record.ResultedColumns; ++c)
            for (int32_t r = 0; r < record.ResultedRows; ++r) {
                const TMapCell& cell = record.Map[size_t(c)][size_t(r)];
                const QImage piece = decoded.copy(cell.PieceColumn * pieceWidth, cell.PieceRow * pieceHeight,
                                                  pieceWidth, pieceHeight)
                                         .mirrored(cell.FlipHoriz, cell.FlipVert);
                painter.drawImage(c * pieceWidth, r * pieceHeight, piece);
            }
        painter.end();
        // A board of more pieces than pixels is drawn a pixel a piece; bring it to the size.
        board = drawn.width() > size || drawn.height() > size
                    ? drawn.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    : drawn;
    });
    return board;
}
}  // namespace

QImage DrawGameFileIcon(int size)
{
    QSvgRenderer renderer(GameFileIconSvg().toUtf8());
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    renderer.render(&painter);
    return icon;
}

TThumbnail DrawGameThumbnail(const std::string& gamePath, int size)
{
    size = std::clamp(size, MinThumbnailSize, MaxThumbnailSize);
    TGameRecord record;
    bool isGame = false;
    IgnoreFailures("DrawGameThumbnail", [&] { isGame = ReadGame(gamePath, record); });
    if (!isGame)
        return {};
    QImage board = DrawBoard(record, gamePath, size);
    if (board.isNull())
        return {TThumbnailKind::Icon, DrawGameFileIcon(size)};
    return {TThumbnailKind::Board, std::move(board)};
}
