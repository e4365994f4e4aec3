/*
 * Shows a board by copying pieces from an ordered picture into a held image and painting the
 * changed parts of that image. A copy step draws into the image and posts a repaint request;
 * PaintAsEventLoop then delivers it, and the board widget's paint event copies the image to the
 * screen and adds to its totals. The paint counter gathers the same figures for the game's control
 * from outside, as an event filter, so the two sides can be compared.
 */
#include "ReferenceBoard.h"

#include "ui/controls/BitmapImage.h"
#include "ui/game/GameTexts.h"
#include "ui/game/TMosavelForm.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

// Two images are needed: Picture stays in order and is only read, while Shown takes the pieces.
// Copying within one image would read cells that earlier copies had already overwritten.
class TReferenceBoard::TBoardWidget : public QWidget {
public:
    TBoardWidget(QWidget* parent, const QImage& picture, int pieceWidth, int pieceHeight)
        : QWidget(parent)
        , Picture(picture.copy())
        , Shown(picture.copy())
        , PieceWidth(pieceWidth)
        , PieceHeight(pieceHeight)
    {
        // Tells Qt not to clear the background first, which holds because the image covers the
        // whole widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The widget is sized in logical pixels: an image 1800 wide at ratio 2 gives a widget 900
        // wide.
        resize(Picture.deviceIndependentSize().toSize());
    }

    void CopyPiece(QPainter& painter, const TMapCell& content, int column, int row)
    {
        // The source is in the picture's own (device) pixels; the painter on the held image
        // maps the logical cell onto as many of them.
        const double scale = Picture.devicePixelRatio();
        // With pieces 30 wide at ratio 2, piece column 3 starts at source x = 180 and is 60 wide.
        const QRectF source(content.PieceColumn * PieceWidth * scale, content.PieceRow * PieceHeight * scale,
                            PieceWidth * scale, PieceHeight * scale);
        const QRect cell(column * PieceWidth, row * PieceHeight, PieceWidth, PieceHeight);
        QTransform mirror;
        // A mirrored piece is drawn backwards from the cell's far edge. QRect's right() is the
        // last pixel inside, hence the 1: column 2 at width 30 covers 60 to 89, the origin moves
        // to 90, and the scale of -1 runs from there back to 60.
        mirror.translate(content.FlipHoriz ? cell.right() + 1 : cell.left(),
                         content.FlipVert ? cell.bottom() + 1 : cell.top());
        mirror.scale(content.FlipHoriz ? -1 : 1, content.FlipVert ? -1 : 1);
        // Replaces the painter's transform instead of adding to it, so the mirroring of the
        // previous piece does not carry over.
        painter.setTransform(mirror);
        painter.drawImage(QRect(0, 0, PieceWidth, PieceHeight), Picture, source);
    }

    QImage& Target() { return Shown; }
    QSize PictureSize() const { return Shown.size(); }
    QRect CellRect(QPoint cell) const
    {
        return {cell.x() * PieceWidth, cell.y() * PieceHeight, PieceWidth, PieceHeight};
    }
    int Paints = 0;
    // The ratio of the latest paint, 0 before the first; the counts beside it are totals that are
    // never reset.
    double PaintedScale = 0;
    double PaintedDevicePixels = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const double scale = Shown.devicePixelRatio();
        // Taken from the device being drawn on and not from the image, so that a difference
        // between the two can be noticed.
        PaintedScale = painter.device()->devicePixelRatioF();
        // Each rectangle of what was asked for, not their bounding box: two cells far apart
        // are two small copies.
        for (const QRect& area : event->region()) {
            painter.drawImage(QPointF(area.topLeft()), Shown,
                              QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale));
            // A cell of 30 x 30 at ratio 2 adds 30 * 30 * 2 * 2 = 3600 device pixels.
            PaintedDevicePixels += double(area.width()) * area.height() * PaintedScale * PaintedScale;
        }
        ++Paints;
    }

private:
    QImage Picture;
    QImage Shown;
    int PieceWidth;
    int PieceHeight;
};

TReferenceBoard::TReferenceBoard(const TMosavelForm& game)
    : Window(std::make_unique<QWidget>())
{
    Window->setGeometry(game.geometry());
    const QPoint boardAt = game.PuzzlePictureImage->mapTo(&game, QPoint(0, 0));
    // The window owns the board and the panel, and the panel owns the labels, so the plain
    // pointers stay valid as long as the window and need no deleting.
    Board = new TBoardWidget(Window.get(), game.BackupPictureImage->Picture(), game.PieceWidth, game.PieceHeight);
    Board->move(boardAt);
    // The counters' panel and labels where the game has them.
    const QWidget* gamePanel = game.MovesCountLabel->parentWidget();
    auto* panel = new QFrame(Window.get());
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(QRect(gamePanel->mapTo(&game, QPoint(0, 0)), gamePanel->size()));
    MovesLabel = new QLabel(panel);
    WrongMovesLabel = new QLabel(panel);
    for (auto [label, shown] : {std::pair{MovesLabel, game.MovesCountLabel}, std::pair{WrongMovesLabel, game.WrongMovesLabel}}) {
        label->setFont(shown->font());
        label->move(shown->pos());
    }
    ShowCounts(0, 0);
    // The children are made before this call, so they appear along with their window. The paint
    // that follows gives the board its painted scale and keeps the first full paint out of any
    // measurement.
    Window->show();
    PaintAsEventLoop();
}

TReferenceBoard::~TReferenceBoard() = default;

void TReferenceBoard::CopyAllPieces(const TMosavelForm& game)
{
    QPainter painter(&Board->Target());
    for (int column = 0; column < game.Board.ResultedColumns; ++column)
        for (int row = 0; row < game.Board.ResultedRows; ++row)
            Board->CopyPiece(painter, game.Board.Map[column][row], column, row);
    painter.end();
    // Only posts a request: the board is painted when the events are next handled.
    Board->update();
}

void TReferenceBoard::CopyTwoPieces(const TMosavelForm& game, QPoint first, QPoint second)
{
    QPainter painter(&Board->Target());
    for (QPoint cell : {first, second})
        Board->CopyPiece(painter, game.Board.Map[cell.x()][cell.y()], cell.x(), cell.y());
    painter.end();
    // Qt joins both requests into one paint event whose region holds the two cells, so a step
    // counts as one paint and the board between the cells is not copied.
    Board->update(Board->CellRect(first));
    Board->update(Board->CellRect(second));
}

void TReferenceBoard::ShowCounts(int moves, int wrongMoves)
{
    MovesLabel->setText(QString::fromStdString(MovesCountText(moves)));
    // The labels are in no layout, so without this a longer text, such as 10 after 9, could be cut
    // off at the old size.
    MovesLabel->adjustSize();
    WrongMovesLabel->setText(QString::fromStdString(WrongMovesText(wrongMoves)));
    WrongMovesLabel->adjustSize();
}

int TReferenceBoard::Paints() const
{
    return Board->Paints;
}

QSize TReferenceBoard::PictureSize() const
{
    return Board->PictureSize();
}

double TReferenceBoard::PaintedScale() const
{
    return Board->PaintedScale;
}

double TReferenceBoard::PaintedDevicePixels() const
{
    return Board->PaintedDevicePixels;
}

// Forces no paint of its own, so a step that requested none leaves the paint counts where they
// were, and Paired can tell.
void PaintAsEventLoop()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TPaintCounter::TPaintCounter(QWidget* watched)
    : Watched(watched)
{
    // The widget must not be null. Qt drops the filter by itself when either object is destroyed.
    watched->installEventFilter(this);
}

bool TPaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        ++Paints;
        // The cast holds because the filter is installed on a QWidget and nothing else.
        const double scale = static_cast<QWidget*>(watched)->devicePixelRatioF();
        for (const QRect& area : static_cast<QPaintEvent*>(event)->region())
            DevicePixels += double(area.width()) * area.height() * scale * scale;
    }
    // The filter sees the event before the widget does; returning false lets it go on, so that the
    // widget still paints.
    return false;
}
