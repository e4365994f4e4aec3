#pragma once
// Reads the game's two pictures off a screenshot. The test's picture is a colour ramp whose
// blue channel is one fixed value and whose red and green grow with x and y, so that every
// pixel of the board and of the original picture is told apart from the window and from the
// frames, and every point of the picture has its own colour: the colour at a cell's centre
// names the piece shown there.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace TestPicture {
constexpr int Blue = 77;
// The picture the test loads: 640 × 480, red from x, green from y, blue fixed.
QImage Draw();
}  // namespace TestPicture

enum class TFrameColour { Yellow, Red, Silver, Black, Other };
const char* FrameColourName(TFrameColour colour);

// One picture as it shows on the screen: its place and its grid.
struct TScreenGrid {
    QRect Area;
    int Columns = 0;
    int Rows = 0;
    int CellWidth = 0;
    int CellHeight = 0;

    QRect Cell(int column, int row) const;
    QPoint Centre(int column, int row) const;
};

struct TScreenBoard {
    TScreenGrid Original;
    TScreenGrid Puzzle;
    // Row by row from the top, each row from the left, as the game numbers its cells.
    std::vector<uint64_t> Signatures;  // the board cells' colours at two points
    std::vector<TFrameColour> PuzzleFrames;
    std::vector<TFrameColour> OriginalFrames;

    int CellCount() const { return Puzzle.Columns * Puzzle.Rows; }
    int Index(int column, int row) const { return row * Puzzle.Columns + column; }
};

// The two pictures within the window's rectangle; nothing when they cannot be found whole,
// with the reason in *why.
std::optional<TScreenBoard> ReadScreenBoard(const QImage& shot, const QRect& window, QString* why);

class TDesktop;
// Reads the screen, the pointer resting at `resting`, until the board of `window` is found and
// the condition holds, or the time is up: a failure of the test then. Gives the last board
// read, if any, its screenshot in lastShot.
std::optional<TScreenBoard> WaitForScreenBoard(TDesktop& screen, unsigned long window, const QString& shotName,
                                               const std::function<bool(const TScreenBoard&)>& condition,
                                               int timeoutMs, QPoint resting, QImage& lastShot);

// Whether the cell of the shot shows, pixel for pixel, what the reference cell of the same
// size shows, mirrored as asked: a piece is copied onto the board unscaled, so every pixel of
// its inside must match (the frame lines around it are left out).
bool ShowsPiece(const QImage& shot, const QRect& cell, const QImage& reference, const QRect& referenceCell,
                bool flipHoriz, bool flipVert);

// Which piece each board cell shows, by the signatures of the board in order (cell n showing
// piece n); -1 for a cell whose colours match no piece.
std::vector<int> PiecesOf(const TScreenBoard& board, const std::vector<uint64_t>& inOrder);
