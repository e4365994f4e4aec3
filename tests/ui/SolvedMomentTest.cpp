// The solved moment: the board without its grid, the banner with the result, the texts, the
// way to a new shuffle; and the playing time in the control panel.
#include "GameWindowFixture.h"

#include "core/math/Random.h"
#include "ui/game/GameTexts.h"
#include "ui/game/SolvedBanner.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace GameWindowTest;

namespace {
// Each test builds on Shuffle, which leaves a shuffled game with no move made, and Solve, which
// plays it to the end through the window's own drag and drop. Solve needs a shuffled board before
// it, since the banner answers a solving move and not a board that is merely in order.
class SolvedMoment : public GameWindow {
protected:
    void Shuffle()
    {
        // A loaded picture starts in order, so the load comes before the shuffle. The seed is set
        // right before Randomize so that the same cells are drawn on each run, and the flip box is
        // checked first because the shuffle reads it.
        LoadGradient();
        SeedRandom(3);
        form->AllowFlipCheckBox->setChecked(true);
        form->RandomizeMenuClick();
    }

    // The last drop solves.
    int Solve() { return DropEveryPieceHome(); }
};

TEST_F(SolvedMoment, the_last_piece_shows_the_picture_without_its_grid_and_the_banner)
{
    Shuffle();
    // isVisibleTo asks whether the banner would show if the form did, so the check holds even
    // while the form itself is not on screen.
    EXPECT_FALSE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
    // The shuffle set the move counter to zero, so the number of drops is also the number of moves
    // the banner has to name.
    const int drops = Solve();
    ASSERT_EQ(form->Game.Board().GetRemainingCount(), 0);

    // Every pixel of the board is the picture's: no frame is left.
    EXPECT_EQ(BoardPixels(), BackupPixels());
    EXPECT_TRUE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
    EXPECT_TRUE(form->PuzzlePictureImage->geometry().contains(form->SolvedMoment->Banner->geometry().center()));
    const QString result = form->SolvedMoment->Banner->ResultLabel->text();
    EXPECT_TRUE(result.contains(QString("%1 moves").arg(drops))) << result.toStdString();
    EXPECT_TRUE(result.contains(QString("%1 wrong moves").arg(form->Game.Board().WrongMoves))) << result.toStdString();
    EXPECT_TRUE(result.contains("0 undos")) << result.toStdString();
    EXPECT_TRUE(result.startsWith("Time ")) << result.toStdString();
    // The designed texts stay as they are.
    EXPECT_EQ(form->RemainingCountLabel->text().toStdString(), SolvedText);
    EXPECT_EQ(form->TipsLabel->text().toStdString(), StartTip);
    EXPECT_TRUE(form->Game.Clock().Stopped());
}

TEST_F(SolvedMoment, a_solved_board_fitted_anew_to_a_new_window_size_stays_whole_under_its_banner)
{
    // Qt holds back resize events for a hidden widget, so the window has to be on screen before
    // its size is changed.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Shuffle();
    Solve();
    ASSERT_TRUE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
    const QSize boardBefore = form->PuzzlePictureImage->size();

    form->resize(form->width() * 3 / 4, form->height() * 3 / 4);
    // The new fit comes after the resize has returned; this runs the event loop until none is
    // pending, for ten seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(!form->RefitPending(), 10000);
    // Had the size stayed the same, the pixel comparison below would only see the board drawn
    // before the resize.
    ASSERT_NE(form->PuzzlePictureImage->size(), boardBefore) << "the board was not fitted anew";
    EXPECT_EQ(BoardPixels(), BackupPixels()) << "the grid came back with the re-fit";
    EXPECT_TRUE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
    // Centred over the board as it is now, where the board holds it.
    const QRect board(form->PuzzlePictureImage->mapTo(form.get(), QPoint(0, 0)), form->PuzzlePictureImage->size());
    // Both rectangles are mapped to the form's coordinates, as a widget's own position is relative
    // to its parent.
    const QRect banner(form->SolvedMoment->Banner->mapTo(form.get(), QPoint(0, 0)), form->SolvedMoment->Banner->size());
    // QRect::center rounds to whole pixels, so a centred banner may be off by one each way, hence
    // the distance of 2. A board smaller than the banner only has to contain its centre.
    if (board.width() >= banner.width() && board.height() >= banner.height())
        EXPECT_LE((board.center() - banner.center()).manhattanLength(), 2)
            << "banner at " << banner.center().x() << "," << banner.center().y() << ", board centre "
            << board.center().x() << "," << board.center().y();
    else
        EXPECT_TRUE(board.contains(banner.center()));
}

TEST_F(SolvedMoment, new_shuffle_hides_the_banner_and_starts_a_new_game)
{
    Shuffle();
    Solve();
    ASSERT_TRUE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
    form->SolvedMoment->Banner->NewShuffleButton->click();
    EXPECT_FALSE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
    EXPECT_GT(form->Game.Board().GetRemainingCount(), 0);
    EXPECT_EQ(form->Game.Board().MovesCount, 0);
    EXPECT_FALSE(form->Game.Clock().Started());
    EXPECT_EQ(form->TipsLabel->text().toStdString(), PlayTip);
}

TEST_F(SolvedMoment, a_game_that_is_not_solved_by_a_move_shows_no_banner)
{
    // A picture loaded as a new game is in order, with no move made: nothing to celebrate.
    LoadGradient();
    // Posted work gets its chance to run first, so a banner raised late would still be caught.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
    Shuffle();
    int c1, r1, c2, r2;
    // Fills in the cell to drag from and the cell to drop on; the four variables hold nothing
    // before this call.
    FindOutOfPlace(c1, r1, c2, r2);
    PressOnBoard(c1, r1);
    DropOnBoard(c2, r2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
}

TEST_F(SolvedMoment, playing_time_starts_with_the_first_move_and_shows_in_the_panel)
{
    Shuffle();
    EXPECT_TRUE(form->PlayTimeDisplay->PlayTimeLabel->text().isEmpty());
    EXPECT_FALSE(form->Game.Clock().Started());
    int c1, r1, c2, r2;
    FindOutOfPlace(c1, r1, c2, r2);
    PressOnBoard(c1, r1);
    DropOnBoard(c2, r2);
    EXPECT_TRUE(form->Game.Clock().Started());
    EXPECT_EQ(form->PlayTimeDisplay->PlayTimeLabel->text(), "Time 0:00");
}

TEST_F(SolvedMoment, undoing_the_last_move_hides_the_banner_and_keeps_the_time)
{
    Shuffle();
    Solve();
    ASSERT_TRUE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
    // The time of a solved game stands.
    const int64_t solvedIn = form->Game.PlayedMilliseconds();
    // Another 70 seconds pass on the test's clock after the solving move, and the played time must
    // not take them in.
    clock.Play(form->Game, 70000);
    EXPECT_EQ(form->Game.PlayedMilliseconds(), solvedIn);
    form->UndoMenuClick();
    // Undo and redo can lead across a loaded game, so loads are waited for before the board is
    // read.
    WaitForLoads(*form);
    QCoreApplication::processEvents();
    EXPECT_GT(form->Game.Board().GetRemainingCount(), 0);
    EXPECT_FALSE(form->SolvedMoment->Banner->isVisibleTo(form.get()));
    EXPECT_EQ(form->Game.PlayedMilliseconds(), solvedIn);
    // Solved again: the banner counts the undo.
    form->RedoMenuClick();
    WaitForLoads(*form);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Game.Board().GetRemainingCount(), 0);
    // The redo brings the solved board back but does not take the undo off the count.
    EXPECT_EQ(form->Game.UndoCount(), 1);
}

TEST(SolvedBannerText, the_result_reads_as_a_sentence_of_figures_in_the_singular_too)
{
    const struct {
        TGameResult result;
        const char* expected;
    } cases[] = {
        {{205000, 42, 3, 2}, "Time 3:25 \u00b7 42 moves \u00b7 3 wrong moves \u00b7 2 undos"},
        {{61000, 1, 1, 1}, "Time 1:01 \u00b7 1 move \u00b7 1 wrong move \u00b7 1 undo"},
        {{0, 0, 0, 0}, "Time 0:00 \u00b7 0 moves \u00b7 0 wrong moves \u00b7 0 undos"},
    };
    // The figures are milliseconds, moves, wrong moves and undos: 205000 ms is 205 seconds, 3
    // minutes and 25 seconds, so "3:25". The seconds keep two digits, as 61000 gives "1:01", and
    // zero takes the plural.
    for (const auto& test : cases)
        EXPECT_EQ(ResultText(test.result), QString(test.expected));
}
}  // namespace
