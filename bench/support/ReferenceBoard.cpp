#include "ReferenceBoard.h"

#include "ui/controls/BitmapImage.h"
#include "ui/game/TMosavelForm.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

class TReferenceBoard::TBoardWidget : public QWidget {
public:
    TBoardWidget(QWidget* parent, const QImage& picture, int pieceWidth, int pieceHeight)
        : QWidget(parent)
        , Picture(picture.copy())
        , Shown(picture.copy())
        , PieceWidth(pieceWidth)
        , PieceHeight(pieceHeight)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(Picture.size());
    }

    void CopyPiece(QPainter& painter, const TMapCell& content, int column, int row)
    {
        const QRect source(content.PieceColumn * PieceWidth, content.PieceRow * PieceHeight, PieceWidth,
                           PieceHeight);
        const QRect cell(column * PieceWidth, row * PieceHeight, PieceWidth, PieceHeight);
        QTransform mirror;
        mirror.translate(content.FlipHoriz ? cell.right() + 1 : cell.left(),
                         content.FlipVert ? cell.bottom() + 1 : cell.top());
        mirror.scale(content.FlipHoriz ? -1 : 1, content.FlipVert ? -1 : 1);
        painter.setTransform(mirror);
        painter.drawImage(QRect(0, 0, PieceWidth, PieceHeight), Picture, source);
    }

    QImage& Target() { return Shown; }
    QRect CellRect(QPoint cell) const
    {
        return {cell.x() * PieceWidth, cell.y() * PieceHeight, PieceWidth, PieceHeight};
    }
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect().topLeft(), Shown, event->rect());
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
    Board = new TBoardWidget(Window.get(), game.BackupPictureImage->Picture(), game.PieceWidth, game.PieceHeight);
    Board->move(boardAt);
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
    Board->update();
}

void TReferenceBoard::CopyTwoPieces(const TMosavelForm& game, QPoint first, QPoint second)
{
    QPainter painter(&Board->Target());
    for (QPoint cell : {first, second})
        Board->CopyPiece(painter, game.Board.Map[cell.x()][cell.y()], cell.x(), cell.y());
    painter.end();
    Board->update(Board->CellRect(first));
    Board->update(Board->CellRect(second));
}

int TReferenceBoard::Paints() const
{
    return Board->Paints;
}

void PaintAsEventLoop()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TPaintCounter::TPaintCounter(QWidget* watched)
{
    watched->installEventFilter(this);
}

bool TPaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++Paints;
    return false;
}
