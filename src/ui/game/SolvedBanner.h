#pragma once
// The solved moment: a banner over the board, not modal, with the game's time, moves, wrong
// moves and undos, and the way on: "New shuffle". The window shows it when the last piece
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

    // Shows the result centred over the area (in the parent's coordinates).
    void ShowResult(const TGameResult& result, const QRect& over);

    QLabel* HeadingLabel = nullptr;
    QLabel* ResultLabel = nullptr;
    QPushButton* NewShuffleButton = nullptr;
};

// "Time 3:25 · 42 moves · 3 wrong moves · 0 undos"
QString ResultText(const TGameResult& result);
