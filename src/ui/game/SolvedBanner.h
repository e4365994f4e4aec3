#pragma once
// The solved moment: a banner over the board, not modal, with the game's time, moves, wrong
// moves and undos, whether it is a new best, and the ways on: "New shuffle" and "Best results". The window shows it when the last piece
// lands and hides it when a new game or shuffle begins.

#include <QFrame>

#include <cstdint>

class QLabel;
class QPushButton;

struct TGameResult {
    int64_t Milliseconds = 0;
    int32_t Moves = 0;
    int32_t WrongMoves = 0;
    int32_t Undos = 0;
};

class TSolvedBanner : public QFrame {
public:
    explicit TSolvedBanner(QWidget* parent);

    // Shows the result centred over the area (in the parent's coordinates). Where the parent
    // is too small for the banner, it is shown over the nearest enclosing control that holds
    // it (up to the window's client area), moved inside it, so that it is never cut off.
    void ShowResult(const TGameResult& result, bool newBest, const QRect& over);
    // The area moved or changed its size (the board fitted anew): a banner shown follows it.
    void FollowArea(const QRect& over);

    QLabel* HeadingLabel = nullptr;
    QLabel* ResultLabel = nullptr;
    QLabel* NewBestLabel = nullptr;  // "A new best for this picture and board."
    QPushButton* NewShuffleButton = nullptr;
    QPushButton* BestResultsButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    QWidget* Home;  // the parent it was made for; the area shown over is in its coordinates
    QRect Over;
};

// "Time 3:25 · 42 moves · 3 wrong moves · 0 undos"
QString ResultText(const TGameResult& result);
