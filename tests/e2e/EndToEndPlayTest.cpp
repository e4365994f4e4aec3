// The real game in a real X server: keys and mouse drags as a player makes them, the board
// read back from screenshots, a game saved through the real save dialog and restored by the
// next start, the error dialog after a real failure, and a second start while one runs.

#include "Desktop.h"
#include "GameInstall.h"
#include "ScreenBoard.h"
#include "ToolRun.h"
#include "VirtualDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <csignal>

namespace {
constexpr const char* StartCaption = "Mosavel game";
constexpr int StartTimeoutMs = 60000;  // a sanitized build starts slowly on a busy machine
constexpr int ChangeTimeoutMs = 8000;
// Where the pointer rests while the screen is read: off the window, so that no hover and no
// cursor sits on the pictures.
const QPoint RestingPointer(2, 2);

std::string Describe(const std::vector<int>& pieces, int columns)
{
    std::string text;
    for (int n = 0; n < int(pieces.size()); ++n)
        text += (n % columns ? " " : n ? "\n" : "") + std::to_string(pieces[n]);
    return text;
}

bool InPlace(const std::vector<int>& pieces, int cell)
{
    return pieces[cell] == cell;
}

// The map that a game file holds: cell n shows piece R<n> × columns + C<n>.
std::vector<int> PiecesInGameFile(const QString& text, int cells, int columns)
{
    std::vector<int> pieces(cells, -1);
    for (int n = 0; n < cells; ++n) {
        const auto column = QRegularExpression(QString("\\nC%1=(\\d+)\\r").arg(n)).match(text);
        const auto row = QRegularExpression(QString("\\nR%1=(\\d+)\\r").arg(n)).match(text);
        if (column.hasMatch() && row.hasMatch())
            pieces[n] = row.captured(1).toInt() * columns + column.captured(1).toInt();
    }
    return pieces;
}
}  // namespace

class EndToEndPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (FindProgram(tool).isEmpty())
                MissingTools += QString(MissingTools.isEmpty() ? "" : ", ") + tool;
        if (!MissingTools.isEmpty())
            return;
        Display = std::make_unique<TVirtualDisplay>();
        if (!Display->Start())
            DisplayFailure = Display->Failure();
    }

    static void TearDownTestSuite() { Display.reset(); }

    void SetUp() override
    {
        if (!MissingTools.isEmpty())
            GTEST_SKIP() << "end-to-end play needs " << MissingTools.toStdString()
                         << " (Debian: xvfb, xdotool, imagemagick; tools/install-deps installs them)";
        ASSERT_TRUE(DisplayFailure.isEmpty()) << DisplayFailure.toStdString();
        ASSERT_TRUE(Install.Ready()) << Install.Failure().toStdString();
        const QString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Screen = std::make_unique<TDesktop>(Display->Name(), Display->ToolEnvironment(),
                                            QString(MOSAVEL_E2E_SHOTS) + "/" + test);
    }

    // Starts the game and waits for its window with the starting caption (or, where a game
    // resumes, with the caption it had).
    unsigned long StartGame(std::unique_ptr<TGameRun>& run, const char* caption = StartCaption)
    {
        run = std::make_unique<TGameRun>(Install, Display->Name());
        EXPECT_TRUE(run->Started());
        std::optional<unsigned long> window;
        QElapsedTimer clock;
        clock.start();
        while (!window && !run->WaitForExit(0) && clock.elapsed() < StartTimeoutMs)
            window = Screen->WaitForWindow(caption, 500);
        EXPECT_TRUE(window) << "no game window; the game wrote:\n" << run->Output().toStdString();
        if (!window)
            return 0;
        EXPECT_TRUE(Screen->Focus(*window));
        return *window;
    }

    // The close button: the game asks nothing for a saved game, writes its options and ends
    // with 0.
    void CloseGame(TGameRun& run, unsigned long window)
    {
        ASSERT_TRUE(Screen->RequestClose(window));
        ASSERT_TRUE(run.WaitForExit(30000)) << "the game did not end after the close request";
        EXPECT_FALSE(run.Crashed()) << run.Output().toStdString();
        EXPECT_EQ(run.ExitCode(), 0) << run.Output().toStdString();
    }

    // Reads the screen until the board is found and the condition holds, or the time is up;
    // the last board read, if any, its screenshot in LastShot.
    std::optional<TScreenBoard> WaitForBoard(unsigned long window, const QString& shotName,
                                             const std::function<bool(const TScreenBoard&)>& condition,
                                             int timeoutMs = ChangeTimeoutMs)
    {
        return WaitForScreenBoard(*Screen, window, shotName, condition, timeoutMs, RestingPointer, LastShot);
    }

    // Yellow for every piece in its own cell, red for the marked cell out of place, black for
    // the rest: on the board and on the original picture alike.
    static void ExpectFrames(const TScreenBoard& board, const std::vector<int>& pieces, int marked = -1)
    {
        for (int n = 0; n < board.CellCount(); ++n) {
            const TFrameColour expected = InPlace(pieces, n) ? TFrameColour::Yellow
                                          : n == marked      ? TFrameColour::Red
                                                             : TFrameColour::Black;
            EXPECT_EQ(FrameColourName(board.PuzzleFrames[n]), std::string(FrameColourName(expected)))
                << "board cell " << n;
            EXPECT_EQ(FrameColourName(board.OriginalFrames[n]), std::string(FrameColourName(expected)))
                << "original picture cell " << n;
        }
    }

    static inline std::unique_ptr<TVirtualDisplay> Display;
    static inline QString MissingTools;
    static inline QString DisplayFailure;
    TGameInstall Install;
    std::unique_ptr<TDesktop> Screen;
    QImage LastShot;  // the screenshot that WaitForBoard read last
};

TEST_F(EndToEndPlay, play_with_mouse_save_through_the_dialog_and_restore_with_the_next_start)
{
    const QString picture = Install.PicturePath("ramp.png");
    ASSERT_TRUE(TestPicture::Draw().save(picture));
    ASSERT_TRUE(Install.WriteOptions({"ColumnsCount=5", "RowsCount=5", "LightGrid=FALSE", "PictureTitle=" + picture,
                                      "AllowFlip=FALSE"}));
    std::unique_ptr<TGameRun> run;
    const unsigned long window = StartGame(run);
    ASSERT_NE(window, 0u);

    // Ctrl+F5 starts the options' picture as a new game: the board in order, all yellow.
    ASSERT_TRUE(Screen->Key("ctrl+F5"));
    ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel")) << Screen->WindowName(window).toStdString();
    const auto inOrder = WaitForBoard(window, "01-picture-loaded", [](const TScreenBoard& board) {
        for (TFrameColour frame : board.PuzzleFrames)
            if (frame != TFrameColour::Yellow)
                return false;
        return true;
    });
    ASSERT_TRUE(inOrder);
    const QImage inOrderShot = LastShot;
    const int columns = inOrder->Puzzle.Columns;
    const int cells = inOrder->CellCount();
    // A 4:3 picture with 5 × 5 chosen on a board taller than wide gives 5 columns, fewer rows.
    EXPECT_EQ(columns, 5);
    EXPECT_GE(inOrder->Puzzle.Rows, 2);
    EXPECT_LT(inOrder->Puzzle.Rows, 5);
    const std::vector<uint64_t> reference = inOrder->Signatures;
    for (int n = 0; n < cells; ++n)
        for (int m = n + 1; m < cells; ++m)
            ASSERT_NE(reference[n], reference[m]) << "cells " << n << " and " << m << " look alike";

    // Alt+A shuffles: every piece shows once, frames follow the places.
    ASSERT_TRUE(Screen->Key("alt+a"));
    std::vector<int> pieces;
    const auto shuffled = WaitForBoard(window, "02-randomized", [&](const TScreenBoard& board) {
        pieces = PiecesOf(board, reference);
        int placed = 0;
        for (int n = 0; n < cells; ++n)
            placed += InPlace(pieces, n) ? 1 : 0;
        return placed < cells;
    });
    ASSERT_TRUE(shuffled);
    std::vector<int> sorted = pieces;
    std::sort(sorted.begin(), sorted.end());
    for (int n = 0; n < cells; ++n)
        ASSERT_EQ(sorted[n], n) << "not a shuffle of the pieces:\n" << Describe(pieces, columns);
    ExpectFrames(*shuffled, pieces);

    // A mouse drag from one cell onto another swaps the two pieces; a drop that leaves the
    // target cell's piece out of place is a wrong move.
    int moves = 0;
    int wrongMoves = 0;
    const auto dragAndExpect = [&](QPoint from, QPoint to, int a, int b, const QString& shotName) {
        std::vector<int> expected = pieces;
        std::swap(expected[a], expected[b]);
        ++moves;
        wrongMoves += InPlace(expected, b) ? 0 : 1;
        EXPECT_TRUE(Screen->Drag(from, to));
        const auto after = WaitForBoard(window, shotName, [&](const TScreenBoard& board) {
            return PiecesOf(board, reference) == expected;
        });
        ASSERT_TRUE(after);
        pieces = PiecesOf(*after, reference);
        ASSERT_EQ(pieces, expected) << "the drag from cell " << a << " onto cell " << b << " gave\n"
                                    << Describe(pieces, columns);
        ExpectFrames(*after, pieces);
    };
    const auto outOfPlacePair = [&](bool placesNone) -> std::pair<int, int> {
        for (int a = 0; a < cells; ++a)
            for (int b = 0; b < cells; ++b)
                if (a != b && !InPlace(pieces, a) && !InPlace(pieces, b) &&
                    (!placesNone || (pieces[a] != b && pieces[b] != a)))
                    return {a, b};
        return {-1, -1};
    };
    const auto cellPoint = [&](const TScreenGrid& grid, int n) { return grid.Centre(n % columns, n / columns); };

    const auto [wrongFrom, wrongTo] = outOfPlacePair(true);
    ASSERT_GE(wrongFrom, 0) << "no two pieces to swap without placing one";
    dragAndExpect(cellPoint(inOrder->Puzzle, wrongFrom), cellPoint(inOrder->Puzzle, wrongTo), wrongFrom, wrongTo,
                  "03-wrong-move");

    // A drop that puts the piece in its own cell frames that cell in yellow.
    int from = 0;
    while (InPlace(pieces, from))
        ++from;
    const int home = pieces[from];
    dragAndExpect(cellPoint(inOrder->Puzzle, from), cellPoint(inOrder->Puzzle, home), from, home, "04-piece-placed");
    ASSERT_TRUE(InPlace(pieces, home));

    // A drop on the original picture swaps with the matching board cell.
    const auto [boardFrom, originalTo] = outOfPlacePair(false);
    ASSERT_GE(boardFrom, 0);
    dragAndExpect(cellPoint(inOrder->Puzzle, boardFrom), cellPoint(inOrder->Original, originalTo), boardFrom,
                  originalTo, "05-dropped-on-original");

    // A drop on a piece in place is refused, and a placed piece does not move. The marks that
    // follow show that the game has handled these drags before the board is compared.
    const std::vector<int> beforeRefused = pieces;
    const int loose = outOfPlacePair(false).first;
    EXPECT_TRUE(Screen->Drag(cellPoint(inOrder->Puzzle, loose), cellPoint(inOrder->Puzzle, home)));
    EXPECT_TRUE(Screen->Drag(cellPoint(inOrder->Puzzle, home), cellPoint(inOrder->Puzzle, loose)));

    // The right button marks a cell red on both pictures; the next mark moves it.
    const auto [marked, nextMarked] = outOfPlacePair(false);
    const auto markAndExpect = [&](int cell, const QString& shotName) {
        EXPECT_TRUE(Screen->Click(cellPoint(inOrder->Puzzle, cell), 3));
        const auto after = WaitForBoard(window, shotName, [&](const TScreenBoard& board) {
            return board.PuzzleFrames[cell] == TFrameColour::Red;
        });
        ASSERT_TRUE(after);
        EXPECT_EQ(PiecesOf(*after, reference), beforeRefused) << "a refused drag or a mark moved a piece";
        ExpectFrames(*after, pieces, cell);
    };
    markAndExpect(marked, "06-marked");
    markAndExpect(nextMarked, "07-mark-moved");

    // Ctrl with a left click mirrors a piece left to right, then Shift top to bottom: the
    // cell shows its piece turned by half a turn, pixel for pixel.
    int flipped = 0;
    while (InPlace(pieces, flipped) || flipped == nextMarked)
        ++flipped;
    std::vector<std::pair<bool, bool>> flips(cells, {false, false});
    const auto showsGame = [&](const TScreenBoard& board, const QImage& shot) {
        for (int n = 0; n < cells; ++n) {
            const int piece = pieces[n];
            if (!ShowsPiece(shot, board.Puzzle.Cell(n % columns, n / columns), inOrderShot,
                            inOrder->Puzzle.Cell(piece % columns, piece / columns), flips[n].first, flips[n].second))
                return false;
        }
        return true;
    };
    const auto flipAndExpect = [&](const QString& modifier, bool horiz, bool vert, const QString& shotName) {
        flips[flipped] = {horiz, vert};
        EXPECT_TRUE(Screen->ModifiedClick(cellPoint(inOrder->Puzzle, flipped), modifier));
        const auto after = WaitForBoard(window, shotName, [&](const TScreenBoard& board) {
            return showsGame(board, LastShot);
        });
        ASSERT_TRUE(after) << "cell " << flipped << " not mirrored by " << modifier.toStdString();
        ExpectFrames(*after, pieces, nextMarked);
    };
    flipAndExpect("ctrl", true, false, "08-flipped-left-to-right");
    flipAndExpect("shift", true, true, "09-flipped-top-to-bottom");

    // S opens the save dialog; the player types a name and presses Return.
    ASSERT_TRUE(Screen->Key("s"));
    const auto dialog = Screen->WaitForWindow("Save As", 20000);
    ASSERT_TRUE(dialog) << "no save dialog";
    Screen->Screenshot("10-save-dialog");
    ASSERT_TRUE(Screen->Focus(*dialog));
    ASSERT_TRUE(Screen->Key("ctrl+a"));
    ASSERT_TRUE(Screen->Type("e2e-play.mvg"));
    ASSERT_TRUE(Screen->Key("Return"));
    ASSERT_TRUE(Screen->WaitForNoWindow("Save As")) << "the save dialog stayed open";
    const QString gamePath = Install.GamePath("e2e-play.mvg");
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(gamePath) && clock.elapsed() < ChangeTimeoutMs)
        QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(gamePath)) << "no game file in the games folder";
    // The file holds the map that the screen shows.
    EXPECT_EQ(PiecesInGameFile(Install.ReadText(gamePath), cells, columns), pieces);
    const QString saved = Install.ReadText(gamePath);
    EXPECT_TRUE(saved.contains(QString("MovesCount=%1\r\n").arg(moves))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QString("WrongMoves=%1\r\n").arg(wrongMoves))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QString("FH%1=TRUE\r\nFV%1=TRUE\r\n").arg(flipped))) << saved.toStdString();

    ASSERT_NO_FATAL_FAILURE(CloseGame(*run, window));
    EXPECT_TRUE(Install.ReadText(Install.OptionsPath()).contains("LastGameTitle=" + gamePath + "\r\n"))
        << Install.ReadText(Install.OptionsPath()).toStdString();

    // The next start resumes the game on screen; Ctrl+Z loads the last game, and the board
    // shows as it was saved.
    const unsigned long again = StartGame(run, "^Mosavel$");
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(Screen->Key("ctrl+z"));
    ASSERT_TRUE(Screen->WaitForWindowName(again, "Mosavel - " + gamePath)) << Screen->WindowName(again).toStdString();
    const auto restored = WaitForBoard(again, "11-restored", [&](const TScreenBoard& board) {
        return board.Puzzle.Area == inOrder->Puzzle.Area && showsGame(board, LastShot);
    });
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->Puzzle.Area, inOrder->Puzzle.Area);
    EXPECT_TRUE(showsGame(*restored, LastShot)) << Describe(PiecesOf(*restored, reference), columns);
    ExpectFrames(*restored, pieces);
    ASSERT_NO_FATAL_FAILURE(CloseGame(*run, again));
}

TEST_F(EndToEndPlay, reloading_a_missing_picture_shows_the_error_dialog_with_the_report)
{
    const QString missing = Install.PicturePath("missing.png");
    ASSERT_TRUE(Install.WriteOptions({"PictureTitle=" + missing}));
    std::unique_ptr<TGameRun> run;
    const unsigned long window = StartGame(run);
    ASSERT_NE(window, 0u);
    Screen->MovePointer(RestingPointer);
    const QImage before = Screen->Screenshot("1-before");

    ASSERT_TRUE(Screen->Key("ctrl+F5"));
    const auto dialog = Screen->WaitForWindow("Error", 20000);
    ASSERT_TRUE(dialog) << "no error dialog; the game wrote:\n" << run->Output().toStdString();
    const QRect place = Screen->WindowGeometry(*dialog);
    // The dialog paints after it maps: the screen is read until it shows the dialog on the
    // screen where it says it is, its pixels changed and more than a plain face (buttons,
    // glyphs, the report's text), or the time is up.
    QImage shot;
    int changed = 0;
    QSet<QRgb> colours;
    QElapsedTimer painted;
    painted.start();
    do {
        shot = Screen->Screenshot("2-error-dialog");
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.rect().contains(place)) << "dialog at " << place.x() << "," << place.y();
        changed = 0;
        colours.clear();
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x) {
                changed += shot.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
                colours.insert(shot.pixel(x, y));
            }
    } while ((changed <= place.width() * place.height() / 4 || colours.size() <= 20) &&
             painted.elapsed() < ChangeTimeoutMs);
    EXPECT_GT(changed, place.width() * place.height() / 4);
    EXPECT_GT(colours.size(), 20);

    // "&Log" writes the report beside the program: the failed action and its cause.
    ASSERT_TRUE(Screen->Focus(*dialog));
    ASSERT_TRUE(Screen->Key("alt+l"));
    QElapsedTimer clock;
    clock.start();
    while (!Install.ReadText(Install.ErrorLogPath()).contains("There is no such file.") &&
           clock.elapsed() < ChangeTimeoutMs)
        QThread::msleep(100);
    const QString log = Install.ReadText(Install.ErrorLogPath());
    EXPECT_TRUE(log.contains("Failed to load game.")) << log.toStdString();
    EXPECT_TRUE(log.contains("There is no such file.")) << log.toStdString();
    EXPECT_TRUE(log.contains("TMosavelForm::LoadPicture")) << log.toStdString();

    // "&Okay" closes the dialog; the game goes on with nothing loaded.
    ASSERT_TRUE(Screen->Key("alt+o"));
    ASSERT_TRUE(Screen->WaitForNoWindow("Error")) << "the error dialog stayed open";
    EXPECT_EQ(Screen->WindowName(window).toStdString(), StartCaption);
    ASSERT_NO_FATAL_FAILURE(CloseGame(*run, window));
}

TEST_F(EndToEndPlay, second_start_while_the_game_runs_ends_at_once_with_0)
{
    std::unique_ptr<TGameRun> first;
    const unsigned long window = StartGame(first);
    ASSERT_NE(window, 0u);

    TGameRun second(Install, Display->Name());
    ASSERT_TRUE(second.WaitForExit(StartTimeoutMs)) << "the second start kept running";
    EXPECT_FALSE(second.Crashed());
    EXPECT_EQ(second.ExitCode(), 0) << second.Output().toStdString();

    // The first is undisturbed: still one game window, still answering.
    const TToolResult windows = RunTool(FindProgram("xdotool"), {"search", "--onlyvisible", "--name", StartCaption},
                                        Display->ToolEnvironment());
    EXPECT_EQ(windows.Output.split('\n', Qt::SkipEmptyParts).size(), 1) << windows.Output.toStdString();
    ASSERT_TRUE(Screen->Focus(window));
    ASSERT_NO_FATAL_FAILURE(CloseGame(*first, window));
}

// Undo and redo with their keys, Ctrl+Z that still loads the last game, Backspace that brings
// the game before it back, then kill -9 and a restart that resumes the game with its history.
TEST_F(EndToEndPlay, undo_redo_load_last_game_then_kill_and_resume)
{
    const QString picture = Install.PicturePath("ramp.png");
    ASSERT_TRUE(TestPicture::Draw().save(picture));
    ASSERT_TRUE(Install.WriteOptions({"ColumnsCount=5", "RowsCount=5", "LightGrid=FALSE", "PictureTitle=" + picture,
                                      "AllowFlip=FALSE"}));
    std::unique_ptr<TGameRun> run;
    const unsigned long window = StartGame(run);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Screen->Key("ctrl+F5"));
    const auto inOrder = WaitForBoard(window, "01-picture-loaded", [](const TScreenBoard& board) {
        for (TFrameColour frame : board.PuzzleFrames)
            if (frame != TFrameColour::Yellow)
                return false;
        return true;
    });
    ASSERT_TRUE(inOrder);
    const QImage inOrderShot = LastShot;
    const int columns = inOrder->Puzzle.Columns;
    const int cells = inOrder->CellCount();
    const std::vector<uint64_t> reference = inOrder->Signatures;

    std::vector<int> pieces;
    ASSERT_TRUE(Screen->Key("alt+a"));
    ASSERT_TRUE(WaitForBoard(window, "02-shuffled", [&](const TScreenBoard& board) {
        pieces = PiecesOf(board, reference);
        for (int n = 0; n < cells; ++n)
            if (!InPlace(pieces, n))
                return true;
        return false;
    }));
    const std::vector<int> shuffled = pieces;
    std::vector<std::pair<bool, bool>> flips(cells, {false, false});
    // The board shows these pieces with these flips, pixel for pixel.
    const auto expectBoard = [&](unsigned long onWindow, const std::vector<int>& expected, const QString& shotName) {
        const auto shown = WaitForBoard(onWindow, shotName, [&](const TScreenBoard& board) {
            for (int n = 0; n < cells; ++n)
                if (!ShowsPiece(LastShot, board.Puzzle.Cell(n % columns, n / columns), inOrderShot,
                                inOrder->Puzzle.Cell(expected[n] % columns, expected[n] / columns), flips[n].first,
                                flips[n].second))
                    return false;
            return true;
        });
        ASSERT_TRUE(shown) << Describe(expected, columns);
    };
    const auto outOfPlacePair = [&](const std::vector<int>& on) -> std::pair<int, int> {
        for (int a = 0; a < cells; ++a)
            for (int b = 0; b < cells; ++b)
                if (a != b && !InPlace(on, a) && !InPlace(on, b) && on[a] != b && on[b] != a)
                    return {a, b};
        return {-1, -1};
    };
    const auto cellPoint = [&](int n) { return inOrder->Puzzle.Centre(n % columns, n / columns); };

    // A drag, then a flip; Backspace undoes them, Shift+Backspace and Ctrl+Y redo.
    const auto [a, b] = outOfPlacePair(shuffled);
    ASSERT_GE(a, 0);
    std::vector<int> moved = shuffled;
    std::swap(moved[a], moved[b]);
    ASSERT_TRUE(Screen->Drag(cellPoint(a), cellPoint(b)));
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, moved, "03-dragged"));
    ASSERT_TRUE(Screen->ModifiedClick(cellPoint(a), "ctrl"));
    flips[a] = {true, false};
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, moved, "04-flipped"));
    ASSERT_TRUE(Screen->Key("BackSpace"));
    flips[a] = {false, false};
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, moved, "05-flip-undone"));
    ASSERT_TRUE(Screen->Key("BackSpace"));
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, shuffled, "06-drag-undone"));
    ASSERT_TRUE(Screen->Key("shift+BackSpace"));
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, moved, "07-drag-redone"));
    ASSERT_TRUE(Screen->Key("ctrl+y"));
    flips[a] = {true, false};
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, moved, "08-flip-redone"));
    ASSERT_TRUE(Screen->Key("BackSpace"));
    flips[a] = {false, false};
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, moved, "09-flip-undone-again"));

    // Saved through the dialog, so that Ctrl+Z has a last game.
    ASSERT_TRUE(Screen->Key("s"));
    const auto dialog = Screen->WaitForWindow("Save As", 20000);
    ASSERT_TRUE(dialog) << "no save dialog";
    ASSERT_TRUE(Screen->Focus(*dialog));
    ASSERT_TRUE(Screen->Key("ctrl+a"));
    ASSERT_TRUE(Screen->Type("e2e-undo.mvg"));
    ASSERT_TRUE(Screen->Key("Return"));
    ASSERT_TRUE(Screen->WaitForNoWindow("Save As")) << "the save dialog stayed open";
    const QString gamePath = Install.GamePath("e2e-undo.mvg");
    ASSERT_TRUE(Screen->Focus(window));

    // One more move, then Ctrl+Z: the question, Cancel, and the last game loads.
    const auto [c, d] = outOfPlacePair(moved);
    ASSERT_GE(c, 0);
    std::vector<int> movedAgain = moved;
    std::swap(movedAgain[c], movedAgain[d]);
    ASSERT_TRUE(Screen->Drag(cellPoint(c), cellPoint(d)));
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, movedAgain, "10-moved-again"));
    ASSERT_TRUE(Screen->Key("ctrl+z"));
    const auto question = Screen->WaitForWindow("Query", 20000);
    ASSERT_TRUE(question) << "no question before the last game replaced a modified one";
    ASSERT_TRUE(Screen->Focus(*question));
    ASSERT_TRUE(Screen->Key("Escape"));
    ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel - " + gamePath)) << Screen->WindowName(window).toStdString();
    ASSERT_TRUE(Screen->Focus(window));
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, moved, "11-last-game-loaded"));

    // Backspace: the game before the load comes back.
    ASSERT_TRUE(Screen->Key("BackSpace"));
    ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel")) << Screen->WindowName(window).toStdString();
    ASSERT_NO_FATAL_FAILURE(expectBoard(window, movedAgain, "12-game-before-back"));

    // kill -9, and the next start resumes that game, its history with it.
    const TToolResult pid = RunTool(FindProgram("xdotool"), {"getwindowpid", QString::number(window)},
                                    Display->ToolEnvironment());
    const int gamePid = pid.Output.trimmed().toInt();
    ASSERT_GT(gamePid, 0) << pid.Output.toStdString();
    // The kill comes once the resume file holds the game on screen (it is written soon after
    // every change); what it may lose is what came after.
    const QString resumeFile = Install.ProgramDirectory() + "/Resume.mvg";
    QElapsedTimer written;
    written.start();
    while (PiecesInGameFile(Install.ReadText(resumeFile), cells, columns) != movedAgain &&
           written.elapsed() < ChangeTimeoutMs)
        QThread::msleep(50);
    ASSERT_EQ(PiecesInGameFile(Install.ReadText(resumeFile), cells, columns), movedAgain);
    ASSERT_EQ(::kill(gamePid, SIGKILL), 0);
    ASSERT_TRUE(run->WaitForExit(30000));
    const unsigned long resumed = StartGame(run, "^Mosavel$");
    ASSERT_NE(resumed, 0u);
    ASSERT_NO_FATAL_FAILURE(expectBoard(resumed, movedAgain, "13-resumed"));
    ASSERT_TRUE(Screen->Key("BackSpace"));
    ASSERT_NO_FATAL_FAILURE(expectBoard(resumed, moved, "14-undone-after-resume"));

    // That undo brought back the game as it was saved, so it is not modified: closing asks
    // nothing, and the game ends with 0.
    ASSERT_NO_FATAL_FAILURE(CloseGame(*run, resumed));
}
