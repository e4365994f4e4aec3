// Pointer play on the two pictures: the position text and the piece hint, flips, the right
// button's mark, and dragging a piece onto another cell of the board or of the original. The
// window's handlers turn the events into the model's operations; TPointerPlay binds them to
// every new image and runs the drag.
#include "ui/game/PointerPlay.h"

#include "ui/game/GameTexts.h"
#include "ui/game/PointerState.h"
#include "ui/game/TMosavelForm.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// How long the piece hint stays; it shows at once.
constexpr int HintHidePause = 100000;
// The largest side of the piece's picture that follows the pointer.
constexpr int DragPictureSide = 96;

// The dragged piece's picture over the window, a little see-through. It takes no input: the
// pressed picture keeps the pointer until the button is let go.
class TDragPicture : public QWidget {
public:
    TDragPicture(QWidget* window, QPixmap picture)
        : QWidget(window)
        , Picture(std::move(picture))
    {
        setObjectName("DragPicture");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        resize(Picture.deviceIndependentSize().toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(0.8);
        painter.drawPixmap(0, 0, Picture);
    }

private:
    QPixmap Picture;
};
}  // namespace

// --- The window's handlers ---

int32_t TMosavelForm::GetOriginalColumn(int32_t x) const
{
    const int32_t columns = Game.Board().ResultedColumns;
    const int32_t cellWidth = columns > 0 ? OriginalPictureImage->width() / columns : 0;
    if (cellWidth <= 0)
        return 0;
    return std::min(x / cellWidth, columns - 1);
}

int32_t TMosavelForm::GetOriginalRow(int32_t y) const
{
    const int32_t rows = Game.Board().ResultedRows;
    const int32_t cellHeight = rows > 0 ? OriginalPictureImage->height() / rows : 0;
    if (cellHeight <= 0)
        return 0;
    return std::min(y / cellHeight, rows - 1);
}

void TMosavelForm::HighlightCell(int32_t column, int32_t row)
{
    // The model moves the mark; the window draws the cell marked before without it, then this
    // one with it (GameChanged).
    Game.HighlightCell(column, row);
}

void TMosavelForm::UnhighlightCell()
{
    DrawCellFrames(Game.Board().HighlightColumn, Game.Board().HighlightRow, false);
}

void TMosavelForm::UpdatePuzzleCursor(int32_t column, int32_t row)
{
    const Qt::CursorShape shape = Game.Board().IsPieceInPlace(column, row) ? Qt::ArrowCursor : Qt::PointingHandCursor;
    // Setting the same cursor again still goes to the platform, on every move and pointer move.
    if (!PuzzlePictureImage->testAttribute(Qt::WA_SetCursor) || PuzzlePictureImage->cursor().shape() != shape)
        PuzzlePictureImage->setCursor(shape);
}

void TMosavelForm::PuzzlePictureImageMouseMove(TShiftState shift, int32_t x, int32_t y)
{
    const int32_t c = x / PieceWidth;
    const int32_t r = y / PieceHeight;
    UpdatePuzzleCursor(c, r);
    PositionLabel->setText(QString::fromStdString(PositionText(c, r)));
    PositionLabel->adjustSize();
    const TPieceMap& board = Game.Board();
    if (OnlyKeysDown(shift, TShiftKey::ssCtrl, TShiftKey::ssAlt) && board.IsOnBoard(c, r)) {
        const TMapCell& cell = board.Map[c][r];
        PointerPlay->ShowHint(
            QString::fromStdString(PieceHintText(cell.PieceColumn, cell.PieceRow, cell.FlipHoriz, cell.FlipVert)));
    } else {
        PointerPlay->ShowHint({});
    }
}

void TMosavelForm::PuzzlePictureImageMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    const int32_t c = x / PieceWidth;
    const int32_t r = y / PieceHeight;
    if (button == TMouseButton::mbLeft) {
        Game.SetDragCell(c, r);
        if (Game.Board().IsPieceInPlace(c, r))
            return;  // in-place pieces are fixed
        shift.Exclude(TShiftKey::ssLeft);
        if (NoKeyDown(shift)) {
            PointerPlay->BeginPieceDrag(x, y);
            return;
        }
        if (shift == TShiftState{TShiftKey::ssCtrl})
            Game.FlipPieceHoriz(c, r);
        else if (shift == TShiftState{TShiftKey::ssShift})
            Game.FlipPieceVert(c, r);
        Game.ClearDragCell();
    } else if (button == TMouseButton::mbRight) {
        UnhighlightCell();
        HighlightCell(c, r);
    }
}

void TMosavelForm::PuzzlePictureImageDragOver(QObject*, int32_t x, int32_t y, bool& accept)
{
    accept = Game.AcceptsDropOn(x / PieceWidth, y / PieceHeight);
}

void TMosavelForm::PuzzlePictureImageDragDrop(QObject*, int32_t x, int32_t y)
{
    Game.DropPieceOn(x / PieceWidth, y / PieceHeight);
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
    accept = Game.AcceptsDropOn(GetOriginalColumn(x), GetOriginalRow(y));
}

void TMosavelForm::OriginalPictureImageDragDrop(QObject*, int32_t x, int32_t y)
{
    Game.DropPieceOn(GetOriginalColumn(x), GetOriginalRow(y));
}

// --- The pointer's own machinery ---

TPointerPlay::TPointerPlay(TMosavelForm& form)
    : QObject(&form)
    , Form(form)
{
    BindImages();
    connect(&Form, &TMosavelForm::PicturesReplaced, this, [this] { BindImages(); });
    Form.Game.AddObserver(this);
}

TPointerPlay::~TPointerPlay()
{
    CancelDrag();
    Form.Game.RemoveObserver(this);
}

void TPointerPlay::GameChanged(const TGame&, const TGameChange& change)
{
    if (change.Repaints())
        CancelDrag();
}

void TPointerPlay::BindImages()
{
    Bind(Form.PuzzlePictureImage,
         {&TMosavelForm::PuzzlePictureImageMouseMove, &TMosavelForm::PuzzlePictureImageMouseDown,
          &TMosavelForm::PuzzlePictureImageDragOver, &TMosavelForm::PuzzlePictureImageDragDrop});
    Bind(Form.OriginalPictureImage,
         {&TMosavelForm::OriginalPictureImageMouseMove, &TMosavelForm::OriginalPictureImageMouseDown,
          &TMosavelForm::OriginalPictureImageDragOver, &TMosavelForm::OriginalPictureImageDragDrop});
}

void TPointerPlay::Bind(TBitmapImage* image, const THandlers& handlers)
{
    TMosavelForm* form = &Form;
    image->setMouseTracking(true);  // moves without a button show the position too
    image->setAcceptDrops(true);    // picture files from the file manager
    image->OnMouseMove = [this, form, handlers](TBitmapImage& sender, QMouseEvent& event) {
        if (Dragging()) {
            if (event.buttons() & Qt::LeftButton)
                DragTo(event.globalPosition().toPoint());
            else
                CancelDrag();  // the release went elsewhere
            return;
        }
        // A held button keeps sending moves from outside the picture; they name no cell.
        if (sender.rect().contains(event.position().toPoint()))
            (form->*handlers.MouseMove)(ShiftStateOf(event), event.position().x(), event.position().y());
    };
    image->OnMouseDown = [form, handlers](TBitmapImage&, QMouseEvent& event) {
        if (const auto button = PressedButtonOf(event))
            (form->*handlers.MouseDown)(*button, ShiftStateOf(event), event.position().x(), event.position().y());
    };
    image->OnMouseUp = [this](TBitmapImage&, QMouseEvent& event) {
        if (Dragging() && event.button() == Qt::LeftButton)
            DropAt(event.globalPosition().toPoint());
    };
    image->OnDragOver = [form](TBitmapImage&, QDragMoveEvent& event) {
        return !form->PictureFilesIn(event.mimeData()).isEmpty();
    };
    image->OnDragDrop = [form](TBitmapImage&, QDropEvent& event) {
        form->DropFilesOnWindow(form->PictureFilesIn(event.mimeData()));
    };
}

void TPointerPlay::ShowHint(const QString& hint)
{
    TBitmapImage* board = Form.PuzzlePictureImage;
    if (hint.isEmpty()) {
        if (!board->toolTip().isEmpty()) {
            board->setToolTip({});
            QToolTip::hideText();
        }
        return;
    }
    board->setToolTip(hint);
    QToolTip::showText(QCursor::pos(), hint, board, {}, HintHidePause);
}

QString TPointerPlay::Hint() const
{
    return Form.PuzzlePictureImage->toolTip();
}

void TPointerPlay::BeginPieceDrag(int32_t x, int32_t y)
{
    CancelDrag();
    ++DragCount;
    const TPieceMap& board = Form.Game.Board();
    const int32_t pieceWidth = Form.PieceWidth;
    const int32_t pieceHeight = Form.PieceHeight;

    // The piece itself follows the pointer, as it shows on the board.
    TBitmapImage* image = Form.PuzzlePictureImage;
    const QRect cell(board.DragColumn * pieceWidth, board.DragRow * pieceHeight, pieceWidth, pieceHeight);
    QImage piece = image->Picture().copy(image->DeviceRect(cell));
    const double ratio = image->DeviceScale();
    double scale = 1.0;
    if (std::max(pieceWidth, pieceHeight) > DragPictureSide) {
        scale = double(DragPictureSide) / std::max(pieceWidth, pieceHeight);
        piece = piece.scaled(piece.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap picture = QPixmap::fromImage(piece);
    picture.setDevicePixelRatio(ratio);
    HotSpot = QPoint(int((x - cell.left()) * scale), int((y - cell.top()) * scale));

    DragPicture = new TDragPicture(&Form, std::move(picture));
    Accepting = false;
    QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
    qApp->installEventFilter(this);
    DragTo(image->mapToGlobal(QPoint(x, y)));
    DragPicture->show();
    DragPicture->raise();
}

TBitmapImage* TPointerPlay::ImageAt(QPoint global, QPoint& local) const
{
    for (TBitmapImage* image : {Form.PuzzlePictureImage, Form.OriginalPictureImage}) {
        if (!image || !image->isVisible())
            continue;
        local = image->mapFromGlobal(global);
        if (image->rect().contains(local))
            return image;
    }
    return nullptr;
}

void TPointerPlay::DragTo(QPoint global)
{
    if (!Dragging())
        return;
    QPoint local;
    bool accept = false;
    if (TBitmapImage* image = ImageAt(global, local)) {
        if (image == Form.PuzzlePictureImage)
            Form.PuzzlePictureImageDragOver(Form.PuzzlePictureImage, local.x(), local.y(), accept);
        else
            Form.OriginalPictureImageDragOver(Form.PuzzlePictureImage, local.x(), local.y(), accept);
    }
    if (accept != Accepting) {
        Accepting = accept;
        QGuiApplication::changeOverrideCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    }
    DragPicture->move(Form.mapFromGlobal(global) - HotSpot);
}

void TPointerPlay::DropAt(QPoint global)
{
    if (!Dragging())
        return;
    DragTo(global);
    const bool accepted = Accepting;
    CancelDrag();
    QPoint local;
    TBitmapImage* image = ImageAt(global, local);
    if (!accepted || !image)
        return;  // released where nothing takes the piece: no change
    if (image == Form.PuzzlePictureImage)
        Form.PuzzlePictureImageDragDrop(Form.PuzzlePictureImage, local.x(), local.y());
    else
        Form.OriginalPictureImageDragDrop(Form.PuzzlePictureImage, local.x(), local.y());
}

void TPointerPlay::CancelDrag()
{
    if (!Dragging())
        return;
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    DragPicture->hide();
    DragPicture->deleteLater();
    DragPicture = nullptr;
}

bool TPointerPlay::eventFilter(QObject*, QEvent* event)
{
    // Escape ends a drag, before it reaches any shortcut; a window left behind ends it too.
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyPress)
                CancelDrag();
            event->accept();
            return true;
        }
        break;
    case QEvent::ApplicationDeactivate:
        CancelDrag();
        break;
    default:
        break;
    }
    return false;
}
