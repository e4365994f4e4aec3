/*
 * Recovers a puzzle board from the pixels of a screenshot, so that a test can judge what the
 * window really displays. ReadScreenBoard counts picture-coloured pixels per column to find two
 * pictures side by side, measures the grid of each through GridIn, and then samples every cell for
 * a colour signature and its frame colours. PiecesOf turns signatures into piece numbers, and
 * ShowsPiece compares one cell with a reference pixel by pixel. WaitForScreenBoard repeats
 * screenshot and reading until a condition holds or time runs out. Recognition rests on the
 * colours that TestPicture::Draw produces, so the two must change together.
 */
#include "ScreenBoard.h"
#include "Desktop.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <map>

namespace {
// Columns or rows with at least this many picture pixels belong to a picture; stray text
// pixels of the window never reach it.
constexpr int MinimumRun = 40;
// Frame lines between cells are two pixels wide; runs closer than this are one picture.
constexpr int FrameGap = 3;

// Draw keeps blue constant and lets red and green run from 40 to 239, so each pixel it paints
// passes this test. A scaled or recoloured picture would have to keep the blue value exactly.
bool IsPicturePixel(QRgb pixel)
{
    return qBlue(pixel) == TestPicture::Blue && qRed(pixel) >= 40 && qGreen(pixel) >= 40;
}

// Both ends are inclusive, and the default of 0 and -1 is an empty run.
struct TRun {
    int First = 0;
    int Last = -1;
};

// Runs of indices whose count reaches the minimum, joined across gaps of frame lines.
std::vector<TRun> RunsOf(const std::vector<int>& counts, int offset)
{
    std::vector<TRun> runs;
    for (int i = 0; i < int(counts.size()); ++i) {
        if (counts[i] < MinimumRun)
            continue;
        // With picture up to 10 and frame lines at 11 and 12, the next picture index is 13, and 13
        // - 10 = 3 still joins. The offset turns a position in counts into a screenshot
        // coordinate.
        if (!runs.empty() && i + offset - runs.back().Last <= FrameGap)
            runs.back().Last = i + offset;
        else
            runs.push_back({i + offset, i + offset});
    }
    return runs;
}

// Frame lines cross the whole picture; counted along one axis they give the grid.
int CountCells(const QImage& shot, const QRect& area, bool columns)
{
    const int length = columns ? area.width() : area.height();
    const int across = columns ? area.height() : area.width();
    int lines = 0;
    bool inLine = false;
    for (int i = 0; i < length; ++i) {
        int frame = 0;
        for (int j = 0; j < across; ++j) {
            const QPoint at = columns ? QPoint(area.left() + i, area.top() + j) : QPoint(area.left() + j, area.top() + i);
            frame += IsPicturePixel(shot.pixel(at)) ? 0 : 1;
        }
        // At least nine tenths of the pixels must be outside the picture colours: 432 of 480, for
        // example. A line through the inside of cells only meets the thin frames that cross it and
        // stays far below that.
        const bool isLine = frame * 10 >= across * 9;
        if (isLine && !inLine)
            ++lines;
        // Adjacent frame lines count once, because only the step into a line adds to the count.
        // Three columns give the left edge, two inner pairs and the right edge: four lines, hence
        // three cells.
        inLine = isLine;
    }
    // The outer lines are single, each inner line is the pair of two neighbours' frames.
    return lines - 1;
}

std::optional<TScreenGrid> GridIn(const QImage& shot, const TRun& xRun, const QRect& window, QString* why)
{
    // Rows are counted only within the columns of this run, so the other picture cannot add to
    // them.
    std::vector<int> rowCounts(window.height(), 0);
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = xRun.First; x <= xRun.Last; ++x)
            rowCounts[y - window.top()] += IsPicturePixel(shot.pixel(x, y)) ? 1 : 0;
    const std::vector<TRun> yRuns = RunsOf(rowCounts, window.top());
    if (yRuns.size() != 1) {
        *why = QString("a picture with %1 vertical parts").arg(yRuns.size());
        return std::nullopt;
    }
    TScreenGrid grid;
    // The picture's outermost pixels are the frames of its outer cells.
    grid.Area = QRect(QPoint(xRun.First - 1, yRuns[0].First - 1), QPoint(xRun.Last + 1, yRuns[0].Last + 1));
    grid.Columns = CountCells(shot, grid.Area, true);
    grid.Rows = CountCells(shot, grid.Area, false);
    // The checks below 1 come first because they also keep the remainders from dividing by zero;
    // CountCells returns -1 when it finds no line at all.
    if (grid.Columns < 1 || grid.Rows < 1 || grid.Area.width() % grid.Columns || grid.Area.height() % grid.Rows) {
        *why = QString("a grid of %1 x %2 cells that does not divide %3 x %4 pixels")
                   .arg(grid.Columns)
                   .arg(grid.Rows)
                   .arg(grid.Area.width())
                   .arg(grid.Area.height());
        return std::nullopt;
    }
    grid.CellWidth = grid.Area.width() / grid.Columns;
    grid.CellHeight = grid.Area.height() / grid.Rows;
    return grid;
}

// The mask drops the alpha byte, and the match is exact: a shade that is off by one counts as
// Other.
TFrameColour ClassifyFrame(QRgb pixel)
{
    switch (pixel & 0xFFFFFF) {
    case 0xFFFF00:
        return TFrameColour::Yellow;
    case 0xFF0000:
        return TFrameColour::Red;
    case 0xC0C0C0:
        return TFrameColour::Silver;
    case 0x000000:
        return TFrameColour::Black;
    default:
        return TFrameColour::Other;
    }
}

// The colour that most pixels of the cell's top and left frame lines have.
TFrameColour FrameOf(const QImage& shot, const QRect& cell)
{
    std::map<TFrameColour, int> votes;
    // Two pixels at each end are left out, so the corners, where lines of different frames meet,
    // have no vote.
    for (int x = cell.left() + 2; x <= cell.right() - 2; ++x)
        ++votes[ClassifyFrame(shot.pixel(x, cell.top()))];
    for (int y = cell.top() + 2; y <= cell.bottom() - 2; ++y)
        ++votes[ClassifyFrame(shot.pixel(cell.left(), y))];
    TFrameColour best = TFrameColour::Other;
    int bestVotes = -1;
    for (const auto& [colour, count] : votes)
        if (count > bestVotes) {
            // A tie keeps the colour that comes first in the order of the enum, since the map is
            // sorted and a later colour needs strictly more votes.
            best = colour;
            bestVotes = count;
        }
    return best;
}
}  // namespace

// Red grows with x and green with y, so a colour tells roughly where in the picture it came from.
// At x = 320 red is 40 + 200 * 320 / 640 = 140.
QImage TestPicture::Draw()
{
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(40 + 200 * x / picture.width(), 40 + 200 * y / picture.height(), Blue));
    return picture;
}

const char* FrameColourName(TFrameColour colour)
{
    switch (colour) {
    case TFrameColour::Yellow:
        return "yellow";
    case TFrameColour::Red:
        return "red";
    case TFrameColour::Silver:
        return "silver";
    case TFrameColour::Black:
        return "black";
    case TFrameColour::Other:
        break;
    }
    return "other";
}

// Column and row count from 0 and are not checked against the grid.
QRect TScreenGrid::Cell(int column, int row) const
{
    return {Area.left() + column * CellWidth, Area.top() + row * CellHeight, CellWidth, CellHeight};
}

QPoint TScreenGrid::Centre(int column, int row) const
{
    return Cell(column, row).topLeft() + QPoint(CellWidth / 2, CellHeight / 2);
}

std::optional<TScreenBoard> ReadScreenBoard(const QImage& shot, const QRect& window, QString* why)
{
    // Clipping keeps the pixel reads inside the screenshot when the window reaches over its edge;
    // a null screenshot leaves an empty area, which the size check turns away.
    const QRect area = window.intersected(shot.rect());
    if (area.width() < 100 || area.height() < 100) {
        *why = "no window on the screenshot";
        return std::nullopt;
    }
    std::vector<int> columnCounts(area.width(), 0);
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            columnCounts[x - area.left()] += IsPicturePixel(shot.pixel(x, y)) ? 1 : 0;
    const std::vector<TRun> xRuns = RunsOf(columnCounts, area.left());
    if (xRuns.size() != 2) {
        *why = QString("%1 pictures side by side instead of 2").arg(xRuns.size());
        return std::nullopt;
    }
    const auto original = GridIn(shot, xRuns[0], area, why);
    // The board is measured only after the original succeeded, so the reason for a first failure
    // is not overwritten.
    const auto puzzle = original ? GridIn(shot, xRuns[1], area, why) : std::nullopt;
    if (!puzzle)
        return std::nullopt;
    if (original->Columns != puzzle->Columns || original->Rows != puzzle->Rows) {
        *why = "the original picture's grid differs from the board's";
        return std::nullopt;
    }
    TScreenBoard board;
    board.Original = *original;
    board.Puzzle = *puzzle;
    // Row by row, so cell (column, row) has index row * Columns + column in all three lists. The
    // equal grids checked above let one index serve both pictures.
    for (int row = 0; row < puzzle->Rows; ++row)
        for (int column = 0; column < puzzle->Columns; ++column) {
            const QRect cell = puzzle->Cell(column, row);
            const QRgb centre = shot.pixel(puzzle->Centre(column, row));
            const QRgb quarter = shot.pixel(cell.topLeft() + QPoint(cell.width() / 4, cell.height() / 4));
            // The centre colour fills the upper 32 bits and the quarter point the lower. Mirroring
            // hardly moves the centre, but in a cell 100 wide the quarter point at 25 then shows
            // what was at 74, so a mirrored piece can be told from an upright one.
            board.Signatures.push_back((uint64_t(centre & 0xFFFFFF) << 32) | (quarter & 0xFFFFFF));
            board.PuzzleFrames.push_back(FrameOf(shot, cell));
            board.OriginalFrames.push_back(FrameOf(shot, original->Cell(column, row)));
        }
    return board;
}

// The outermost pixel on each side is skipped because it belongs to the frame, whose colour may
// differ. All other pixels must be equal, with no tolerance.
bool ShowsPiece(const QImage& shot, const QRect& cell, const QImage& reference, const QRect& referenceCell,
                bool flipHoriz, bool flipVert)
{
    if (cell.size() != referenceCell.size())
        return false;
    const int width = cell.width();
    const int height = cell.height();
    for (int dy = 1; dy < height - 1; ++dy)
        for (int dx = 1; dx < width - 1; ++dx) {
            // In a cell 100 wide, dx = 1 reads the reference at 98 when flipped, so the inner area
            // maps onto itself.
            const int sx = flipHoriz ? width - 1 - dx : dx;
            const int sy = flipVert ? height - 1 - dy : dy;
            if (shot.pixel(cell.left() + dx, cell.top() + dy) !=
                reference.pixel(referenceCell.left() + sx, referenceCell.top() + sy))
                return false;
        }
    return true;
}

// The position in inOrder is the piece number, and a signature not found there gives -1. With
// inOrder {A, B, C}, a board showing B, A, X yields {1, 0, -1}. If inOrder holds a signature
// twice, the later position wins.
std::vector<int> PiecesOf(const TScreenBoard& board, const std::vector<uint64_t>& inOrder)
{
    std::vector<int> pieces;
    for (const uint64_t signature : board.Signatures) {
        int piece = -1;
        for (int n = 0; n < int(inOrder.size()); ++n)
            if (inOrder[n] == signature)
                piece = n;
        pieces.push_back(piece);
    }
    return pieces;
}

// A returned board does not prove success: after the timeout the test is marked as failed, but the
// last board read is still returned for further checks. The result is empty only if no round could
// read a board.
std::optional<TScreenBoard> WaitForScreenBoard(TDesktop& screen, unsigned long window, const QString& shotName,
                                               const std::function<bool(const TScreenBoard&)>& condition,
                                               int timeoutMs, QPoint resting, QImage& lastShot)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<TScreenBoard> last;
    QString why;
    // At least one round runs, even with a timeout of 0. The pointer is moved to its resting place
    // before each screenshot, and the window geometry is asked anew because the window may move.
    do {
        screen.MovePointer(resting);
        lastShot = screen.Screenshot(shotName);
        if (auto board = ReadScreenBoard(lastShot, screen.WindowGeometry(window), &why)) {
            // Kept even when the condition fails. If later rounds cannot be read, this board is
            // older than lastShot, which each round replaces.
            last = board;
            if (condition(*board))
                return last;
        }
        QThread::msleep(150);
    } while (clock.elapsed() < timeoutMs);
    ADD_FAILURE() << "waited in vain on the screen for " << shotName.toStdString()
                  << (last ? "" : ": the board was not found, " + why.toStdString());
    return last;
}
