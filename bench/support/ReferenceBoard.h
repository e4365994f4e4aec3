#pragma once
// The fair reference of the board rows: the plain Qt way of showing a board of pieces and its
// counters, in a top-level window of the game window's size with a board widget of the game's
// board at the same place, and two QLabels on a sunken panel where the game shows its moves
// and wrong moves. A step copies pieces one at a time from the picture in order, with
// QPainter::drawImage (mirrored through the painter's transform), asks for a repaint of what
// changed and leaves the paint to the event loop, as the game does. Like the game's board, it
// holds the picture at the screen's device pixels and paints at device pixels.

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

class QWindow;
class TBenchGameWindow;

class TReferenceBoard {
public:
    // The picture in order, cut as the game's current board, in a window like the game's.
    explicit TReferenceBoard(const TBenchGameWindow& game);
    ~TReferenceBoard();
    TReferenceBoard(const TReferenceBoard&) = delete;
    TReferenceBoard& operator=(const TReferenceBoard&) = delete;

    // Every cell's piece of the game's map copied, one by one in map order, and the board
    // asked to repaint.
    void CopyAllPieces(const TBenchGameWindow& game);
    // The pieces of the game's map at the two cells copied and those two cells asked to
    // repaint: a drop with nothing else.
    void CopyTwoPieces(const TBenchGameWindow& game, QPoint first, QPoint second);

    // Two counters of the plain Qt way beside the board: QLabels at the places of the game's
    // moves and wrong moves counters, on a sunken panel like the game's, in its font; each
    // call gives both a new count and sizes them to it.
    void ShowCounts(int moves, int wrongMoves);

    // The pointer's events go to the window's platform window. A press on the board takes the
    // pressed cell's piece: its picture, a little see-through, follows the pointer over the
    // window until the button is let go, as a drag inside a window does in the plain Qt way
    // (a child widget moved under the pointer; no drop targets asked).
    QWindow* WindowHandle() const;
    bool Dragging() const;

    // The board widget, whose paints tell that the event loop did paint a step.
    QWidget* BoardControl() const;
    // The picture it holds, in device pixels, and the ratio of the device its last paint drew on.
    QSize PictureSize() const;
    double PaintedScale() const;

private:
    class TBoardWidget;
    std::unique_ptr<QWidget> Window;
    TBoardWidget* Board = nullptr;
    QLabel* MovesLabel = nullptr;
    QLabel* WrongMovesLabel = nullptr;
};

// What the event loop does before it waits again: the posted events (the repaint requests
// among them) handed to their objects, which paints what was asked for.
void PaintAsEventLoop();

// Counts the paint events a widget gets, to tell that a measured step was painted.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* watched);
    // Null once the control is gone: a re-fit or a load replaces the board's control, and
    // the counter then counts nothing.
    QPointer<QWidget> Watched;
    int Paints = 0;
    double DevicePixels = 0;  // the device pixels of the painted regions, in all

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
