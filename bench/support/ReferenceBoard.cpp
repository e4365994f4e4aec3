/*
 * Shows a board of picture pieces with plain Qt widgets and counts a widget's paints. The board
 * widget holds the picture in order as the source and a second image as what is shown. A step
 * draws pieces from the first into the second and asks for an update; the screen changes when the
 * event loop, here PaintAsEventLoop, delivers the paint. Mouse events on the board make, move and
 * drop a child widget of the window that carries the pressed cell's picture.
 */
#include "ReferenceBoard.h"

#include "GameWindow.h"

#include "ui/game/GameTexts.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QPainter>

#include <utility>

namespace {
// The piece's picture that follows the pointer, as the game draws its own.
class TFollowingPicture : public QWidget {
public:
    TFollowingPicture(QWidget* window, QPixmap picture)
        : QWidget(window)
        , Picture(std::move(picture))
    {
        // The picture lies under the pointer, so mouse events must pass through it to the widgets
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        // The widget is sized in logical pixels: a picture 100 device pixels wide at ratio 2 gives
        // a width of 50.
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

class TReferenceBoard::TBoardWidget : public QWidget {
public:
    // Two deep copies: pieces drawn into Shown never overwrite a source still needed, and the
    // first drawing does not have to detach a shared image.
    TBoardWidget(QWidget* parent, const QImage& picture, int pieceWidth, int pieceHeight)
        : QWidget(parent)
        , Picture(picture.copy())
        , Shown(picture.copy())
        , PieceWidth(pieceWidth)
        , PieceHeight(pieceHeight)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(Picture.deviceIndependentSize().toSize());
    }

    void CopyPiece(QPainter& painter, const TMapCell& content, int column, int row)
    {
        // The source is in the picture's own (device) pixels; the painter on the held image
        // maps the logical cell onto as many of them.
        const double scale = Picture.devicePixelRatio();
        // With pieces of 50x40 at ratio 2, piece column 3, row 1 is read from 300,80 at a size of
        // 100x80.
        const QRectF source(content.PieceColumn * PieceWidth * scale, content.PieceRow * PieceHeight * scale,
                            PieceWidth * scale, PieceHeight * scale);
        const QRect cell(column * PieceWidth, row * PieceHeight, PieceWidth, PieceHeight);
        QTransform mirror;
        // A mirrored piece starts at the cell's far edge and is drawn backwards. QRect::right() is
        // left + width - 1, hence the + 1: column 2 of width 50 has its origin at 150 and runs
        // back to 100.
        mirror.translate(content.FlipHoriz ? cell.right() + 1 : cell.left(),
                         content.FlipVert ? cell.bottom() + 1 : cell.top());
        mirror.scale(content.FlipHoriz ? -1 : 1, content.FlipVert ? -1 : 1);
        // Replaces the transform of the piece before; combining them would shift each cell by the
        // earlier ones.
        painter.setTransform(mirror);
        painter.drawImage(QRect(0, 0, PieceWidth, PieceHeight), Picture, source);
    }

    QImage& Target() { return Shown; }
    QSize PictureSize() const { return Shown.size(); }
    QRect CellRect(QPoint cell) const
    {
        return {cell.x() * PieceWidth, cell.y() * PieceHeight, PieceWidth, PieceHeight};
    }
    double PaintedScale = 0;
    // Set from press to release, which is what Dragging reports; the window is its parent.
    QWidget* Following = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        // Integer division finds the cell's corner: x = 130 with pieces 50 wide gives 100.
        const QRect cell(at.x() / PieceWidth * PieceWidth, at.y() / PieceHeight * PieceHeight, PieceWidth,
                         PieceHeight);
        const double scale = Shown.devicePixelRatio();
        QPixmap piece = QPixmap::fromImage(Shown.copy(
            QRect(int(cell.x() * scale), int(cell.y() * scale), int(cell.width() * scale), int(cell.height() * scale))));
        piece.setDevicePixelRatio(scale);
        // Where in the cell the pointer took hold; subtracting it on each move keeps that point
        // under the pointer.
        HotSpot = at - cell.topLeft();
        // A second button pressed during a drag gets here with a picture still following.
        delete Following;
        Following = new TFollowingPicture(window(), std::move(piece));
        Following->move(mapTo(window(), at) - HotSpot);
        // A child made after its window was shown stays hidden until asked.
        Following->show();
        Following->raise();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (Following)
            Following->move(mapTo(window(), event->position().toPoint()) - HotSpot);
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (!Following)
            return;
        Following->hide();
        // Hidden at once, but deleted when the deferred deletes are next sent.
        Following->deleteLater();
        Following = nullptr;
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Areas come in logical pixels and the source is read in device pixels: at ratio 2, an
        // area at 50,40 is read from 100,80.
        const double scale = Shown.devicePixelRatio();
        PaintedScale = painter.device()->devicePixelRatioF();
        // Each rectangle of what was asked for, not their bounding box: two cells far apart
        // are two small copies.
        for (const QRect& area : event->region())
            painter.drawImage(QPointF(area.topLeft()), Shown,
                              QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale));
    }

private:
    QImage Picture;
    QImage Shown;
    int PieceWidth;
    int PieceHeight;
    QPoint HotSpot;
};

TReferenceBoard::TReferenceBoard(const TBenchGameWindow& game)
    : Window(std::make_unique<QWidget>())
{
    Window->setGeometry(game.Geometry());
    const QSize piece = game.PieceSize();
    // The window owns the board, the panel and, through it, the labels, so the raw pointers last
    // as long as Window.
    Board = new TBoardWidget(Window.get(), game.BackupPicture(), piece.width(), piece.height());
    Board->move(game.BoardPosition());
    // The counters' panel and labels where the game has them.
    const TCounterPlaces places = game.CounterPlaces();
    auto* panel = new QFrame(Window.get());
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(places.Panel);
    MovesLabel = new QLabel(panel);
    WrongMovesLabel = new QLabel(panel);
    for (auto [label, at] : {std::pair{MovesLabel, places.Moves}, std::pair{WrongMovesLabel, places.WrongMoves}}) {
        label->setFont(places.Font);
        label->move(at);
    }
    ShowCounts(0, 0);
    Window->show();
    // The first full paint happens here and so does not fall into a later step.
    PaintAsEventLoop();
}

TReferenceBoard::~TReferenceBoard() = default;

void TReferenceBoard::CopyAllPieces(const TBenchGameWindow& game)
{
    QPainter painter(&Board->Target());
    for (int column = 0; column < game.Columns(); ++column)
        for (int row = 0; row < game.Rows(); ++row)
            Board->CopyPiece(painter, game.Cell(column, row), column, row);
    painter.end();
    Board->update();
}

void TReferenceBoard::CopyTwoPieces(const TBenchGameWindow& game, QPoint first, QPoint second)
{
    QPainter painter(&Board->Target());
    for (QPoint cell : {first, second})
        Board->CopyPiece(painter, game.Cell(cell.x(), cell.y()), cell.x(), cell.y());
    painter.end();
    // Qt joins both requests into one paint event whose region holds the two cells.
    Board->update(Board->CellRect(first));
    Board->update(Board->CellRect(second));
}

void TReferenceBoard::ShowCounts(int moves, int wrongMoves)
{
    MovesLabel->setText(QString::fromStdString(MovesCountText(moves)));
    // No layout sizes the labels, so a longer count would be cut off without this.
    MovesLabel->adjustSize();
    WrongMovesLabel->setText(QString::fromStdString(WrongMovesText(wrongMoves)));
    WrongMovesLabel->adjustSize();
}

QWindow* TReferenceBoard::WindowHandle() const
{
    return Window->windowHandle();
}

bool TReferenceBoard::Dragging() const
{
    return Board->Following != nullptr;
}

QWidget* TReferenceBoard::BoardControl() const
{
    return Board;
}

QSize TReferenceBoard::PictureSize() const
{
    return Board->PictureSize();
}

double TReferenceBoard::PaintedScale() const
{
    return Board->PaintedScale;
}

void PaintAsEventLoop()
{
    // processEvents leaves deferred deletes alone, so they are sent first; otherwise a dropped
    // piece's picture would linger.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TPaintCounter::TPaintCounter(QWidget* watched)
    : Watched(watched)
{
    watched->installEventFilter(this);
}

bool TPaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        ++Paints;
        // Regions are in logical pixels, so the ratio counts once for each direction: 100x80 at
        // 1.5 adds 18000.
        const double scale = static_cast<QWidget*>(watched)->devicePixelRatioF();
        for (const QRect& area : static_cast<QPaintEvent*>(event)->region())
            DevicePixels += double(area.width()) * area.height() * scale * scale;
    }
    // Lets the event go on to the widget, which still has to paint.
    return false;
}
