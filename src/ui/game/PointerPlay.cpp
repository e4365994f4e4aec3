// Pointer play on the two pictures: the position text and the piece hint, flips, the right
// button's mark, and dragging a piece onto another cell of the board or of the original.
#include "ui/game/TMosavelForm.h"

#include "ui/game/GameTexts.h"
#include "ui/game/PointerState.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// The drag of a piece carries its own type, so that the pictures refuse anything else (and
// files from the file manager go to the window's own drop).
constexpr const char* PieceMimeType = "application/x-mosavel-piece";
// How long the piece hint stays; it shows at once.
constexpr int HintHidePause = 100000;
// The largest side of the piece's picture that follows the pointer.
constexpr int DragPictureSide = 96;

// Only the presence of the type counts, and null data gives false. The cell text stored under it
// is not read by the handlers below, which leave it to Board to know the dragged piece.
bool IsPieceDrag(const QMimeData* data)
{
    return data && data->hasFormat(PieceMimeType);
}
}  // namespace

// Whole-pixel cells can leave a strip at the right edge, so the result is held to the last column:
// 310 pixels and 7 columns give cells of 44, and x = 309 would be column 7 but comes back as 6. No
// columns, or a picture narrower than its column count, gives 0 instead of a division by zero.
int32_t TMosavelForm::GetOriginalColumn(int32_t x) const
{
    const int32_t cellWidth = Board.ResultedColumns > 0 ? OriginalPictureImage->width() / Board.ResultedColumns : 0;
    if (cellWidth <= 0)
        return 0;
    return std::min(x / cellWidth, Board.ResultedColumns - 1);
}

// As for the columns: 305 pixels and 10 rows give cells of 30, and y = 304 is held to row 9
// instead of 10.
int32_t TMosavelForm::GetOriginalRow(int32_t y) const
{
    const int32_t cellHeight = Board.ResultedRows > 0 ? OriginalPictureImage->height() / Board.ResultedRows : 0;
    if (cellHeight <= 0)
        return 0;
    return std::min(y / cellHeight, Board.ResultedRows - 1);
}

// Stores the cell for UnhighlightCell, the only record here of where the mark is. The old mark
// must be taken off first, or its place is overwritten and its frame stays drawn.
void TMosavelForm::HighlightCell(int32_t column, int32_t row)
{
    DrawCellFrames(column, row, true);
    Board.HighlightColumn = column;
    Board.HighlightRow = row;
}

void TMosavelForm::UnhighlightCell()
{
    DrawCellFrames(Board.HighlightColumn, Board.HighlightRow, false);
}

// The hand marks a piece that can still be moved, the arrow one already in its place, which a left
// press leaves alone.
void TMosavelForm::UpdatePuzzleCursor(int32_t column, int32_t row)
{
    // A widget without a cursor of its own reports the inherited one, so the attribute is tested
    // as well as the shape.
    const Qt::CursorShape shape = Board.IsPieceInPlace(column, row) ? Qt::ArrowCursor : Qt::PointingHandCursor;
    // Setting the same cursor again still goes to the platform, on every move and pointer move.
    if (!PuzzlePictureImage->testAttribute(Qt::WA_SetCursor) || PuzzlePictureImage->cursor().shape() != shape)
        PuzzlePictureImage->setCursor(shape);
}

// The tool tip doubles as the hint's state: it is empty whenever the mouse move handler has taken
// the hint away.
QString TMosavelForm::PuzzleHint() const
{
    return PuzzlePictureImage->toolTip();
}

void TMosavelForm::PuzzlePictureImageMouseMove(TShiftState shift, int32_t x, int32_t y)
{
    const int32_t c = x / PieceWidth;
    const int32_t r = y / PieceHeight;
    UpdatePuzzleCursor(c, r);
    PositionLabel->setText(QString::fromStdString(PositionText(c, r)));
    PositionLabel->adjustSize();
    // The board test must come before Map is indexed, since a picture wider than its whole pieces
    // yields a column past the last one.
    if (OnlyKeysDown(shift, TShiftKey::ssCtrl, TShiftKey::ssAlt) && Board.IsOnBoard(c, r)) {
        const TMapCell& cell = Board.Map[c][r];
        const QString hint =
            QString::fromStdString(PieceHintText(cell.PieceColumn, cell.PieceRow, cell.FlipHoriz, cell.FlipVert));
        PuzzlePictureImage->setToolTip(hint);
        QToolTip::showText(QCursor::pos(), hint, PuzzlePictureImage, {}, HintHidePause);
    } else if (!PuzzlePictureImage->toolTip().isEmpty()) {
        // Done once, when a hint was set; later moves find the tool tip empty and skip the call.
        PuzzlePictureImage->setToolTip({});
        QToolTip::hideText();
    }
}

void TMosavelForm::PuzzlePictureImageMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    const int32_t c = x / PieceWidth;
    const int32_t r = y / PieceHeight;
    if (button == TMouseButton::mbLeft) {
        // Set before anything else, because BeginPieceDrag takes the piece to draw from these two
        // fields.
        Board.DragColumn = c;
        Board.DragRow = r;
        if (Board.IsPieceInPlace(c, r))
            return;  // in-place pieces are fixed
        // On a press Qt already counts the pressed button as held. Left in, it would make both
        // comparisons with a lone Ctrl or Shift fail.
        shift.Exclude(TShiftKey::ssLeft);
        if (NoKeyDown(shift)) {
            BeginPieceDrag(x, y);
            return;
        }
        // The sets must match exactly: Ctrl and Shift together flip nothing.
        if (shift == TShiftState{TShiftKey::ssCtrl})
            Board.FlipPieceHoriz(c, r);
        else if (shift == TShiftState{TShiftKey::ssShift})
            Board.FlipPieceVert(c, r);
        // A flip is not a drag, so the cell goes back to -1, the value the constructor starts
        // with.
        Board.DragColumn = -1;
        Board.DragRow = -1;
    } else if (button == TMouseButton::mbRight) {
        // The old frame goes first, while Board still holds its cell.
        UnhighlightCell();
        HighlightCell(c, r);
    }
}

void TMosavelForm::PuzzlePictureImageDragOver(QObject*, int32_t x, int32_t y, bool& accept)
{
    accept = Board.AcceptsDropOn(x / PieceWidth, y / PieceHeight);
}

void TMosavelForm::PuzzlePictureImageDragDrop(QObject*, int32_t x, int32_t y)
{
    Board.DropDraggedPiece(x / PieceWidth, y / PieceHeight);
}

// Cells here have their own size, so PieceWidth and PieceHeight do not apply and the position is
// worked out from the original's own width and height.
void TMosavelForm::OriginalPictureImageMouseMove(TShiftState, int32_t x, int32_t y)
{
    PositionLabel->setText(QString::fromStdString(PositionText(GetOriginalColumn(x), GetOriginalRow(y))));
    PositionLabel->adjustSize();
}

void TMosavelForm::OriginalPictureImageMouseDown(TMouseButton button, TShiftState, int32_t x, int32_t y)
{
    if (button != TMouseButton::mbRight)
        return;  // a drag never starts on the original picture
    UnhighlightCell();
    HighlightCell(GetOriginalColumn(x), GetOriginalRow(y));
}

void TMosavelForm::OriginalPictureImageDragOver(QObject*, int32_t x, int32_t y, bool& accept)
{
    accept = Board.AcceptsDropOn(GetOriginalColumn(x), GetOriginalRow(y));
}

// A cell of the original stands for the same cell of the board: a drop on column 3, row 2 here
// reaches Board exactly as one on that cell of the puzzle.
void TMosavelForm::OriginalPictureImageDragDrop(QObject*, int32_t x, int32_t y)
{
    Board.DropDraggedPiece(GetOriginalColumn(x), GetOriginalRow(y));
}

// Expects Board.DragColumn and Board.DragRow to name the pressed piece, and x and y to be the
// press in the puzzle picture's coordinates. Returns when the drag is over.
void TMosavelForm::BeginPieceDrag(int32_t x, int32_t y)
{
    ++DragCount;
    auto* data = new QMimeData;
    data->setData(PieceMimeType, QByteArray::number(Board.DragColumn) + ',' + QByteArray::number(Board.DragRow));

    // The piece itself follows the pointer, as it shows on the board, a little see-through.
    const QRect cell(Board.DragColumn * PieceWidth, Board.DragRow * PieceHeight, PieceWidth, PieceHeight);
    // The copy is cut in device pixels, while cell is in the widget's own units.
    QImage piece = PuzzlePictureImage->Picture().copy(PuzzlePictureImage->DeviceRect(cell));
    const double ratio = PuzzlePictureImage->DeviceScale();
    double scale = 1.0;
    // The limit is in widget units: a piece of 192 by 96 gets a scale of 0.5 and shows as 96 by
    // 48, its proportions kept.
    if (std::max(PieceWidth, PieceHeight) > DragPictureSide) {
        scale = double(DragPictureSide) / std::max(PieceWidth, PieceHeight);
        piece = piece.scaled(piece.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Without the ratio a high-density screen would show the picture enlarged by that factor.
    piece.setDevicePixelRatio(ratio);
    QPixmap picture(piece.size());
    picture.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels; the transparent ground also lets the 0.8 opacity show
    // what lies beneath.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setOpacity(0.8);
    painter.drawImage(0, 0, piece);
    painter.end();

    // The drag takes over the data, and Qt deletes the drag object itself, so neither is deleted
    // here.
    auto* drag = new QDrag(PuzzlePictureImage);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    // Keeps the grabbed point under the pointer: a press 100 units into a piece scaled by 0.5
    // becomes 50 in the picture.
    drag->setHotSpot(QPoint(int((x - cell.left()) * scale), int((y - cell.top()) * scale)));
    // Blocks until the drop or cancel but keeps events running, so the drag-over and drop handlers
    // are called from within this line.
    drag->exec(Qt::MoveAction);
}

void TMosavelForm::BindPuzzleImageEvents()
{
    BindImageEvents(PuzzlePictureImage, {&TMosavelForm::PuzzlePictureImageMouseMove,
                                         &TMosavelForm::PuzzlePictureImageMouseDown,
                                         &TMosavelForm::PuzzlePictureImageDragOver,
                                         &TMosavelForm::PuzzlePictureImageDragDrop});
}

void TMosavelForm::BindOriginalImageEvents()
{
    BindImageEvents(OriginalPictureImage, {&TMosavelForm::OriginalPictureImageMouseMove,
                                           &TMosavelForm::OriginalPictureImageMouseDown,
                                           &TMosavelForm::OriginalPictureImageDragOver,
                                           &TMosavelForm::OriginalPictureImageDragDrop});
}

// Connects one picture to its four member handlers, unpacking Qt's events for them. Each closure
// copies handlers, since the callers pass a temporary that is gone once this returns.
void TMosavelForm::BindImageEvents(TBitmapImage* image, const TImageHandlers& handlers)
{
    image->setMouseTracking(true);  // moves without a button show the position too
    image->setAcceptDrops(true);
    image->OnMouseMove = [this, handlers](TBitmapImage& sender, QMouseEvent& event) {
        // A held button keeps sending moves from outside the picture; they name no cell.
        if (sender.rect().contains(event.position().toPoint()))
            (this->*handlers.MouseMove)(ShiftStateOf(event), event.position().x(), event.position().y());
    };
    // Buttons that PressedButtonOf does not know are dropped here.
    image->OnMouseDown = [this, handlers](TBitmapImage&, QMouseEvent& event) {
        if (const auto button = PressedButtonOf(event))
            (this->*handlers.MouseDown)(*button, ShiftStateOf(event), event.position().x(), event.position().y());
    };
    // The result tells whether a drop is welcome. Anything but a piece is accepted only if it
    // brings picture files; a piece is put to the handler, and refused outside the picture.
    image->OnDragOver = [this, handlers](TBitmapImage& sender, QDragMoveEvent& event) {
        if (!IsPieceDrag(event.mimeData()))
            return !PictureFilesIn(event.mimeData()).isEmpty();
        bool accept = false;
        const QPoint at = event.position().toPoint();
        if (sender.rect().contains(at))
            (this->*handlers.DragOver)(event.source(), at.x(), at.y(), accept);
        return accept;
    };
    // The same split as while dragging: files go to the window, a piece to the cell under the
    // pointer.
    image->OnDragDrop = [this, handlers](TBitmapImage&, QDropEvent& event) {
        if (!IsPieceDrag(event.mimeData())) {
            DropFilesOnWindow(PictureFilesIn(event.mimeData()));
            return;
        }
        (this->*handlers.DragDrop)(event.source(), event.position().x(), event.position().y());
    };
}
