// Any window size: the panes follow the window, the pictures are fitted anew once the size has
// stopped changing (one decode, the same grid and map), F11 and the work area.
#include "DeviceSamples.h"
#include "GameWindowFixture.h"

#include "core/math/Random.h"
#include "ui/picture/PictureFile.h"

#include <QAction>
#include <QGroupBox>
#include <QTest>

#include <QFile>

using namespace GameWindowTest;

namespace {
class WindowResize : public GameWindow {
protected:
    void SetUp() override
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void Shuffle()
    {
        LoadGradient(1200, 900);
        SeedRandom(11);
        form->RandomizeMenuClick();
        // A few moves, so that the counters are not the shuffle's.
        int c1, r1, c2, r2;
        FindOutOfPlace(c1, r1, c2, r2);
        PressOnBoard(c1, r1);
        DropOnBoard(c2, r2);
    }

    void ResizeClient(QSize size)
    {
        form->resize(size.width(), size.height() + form->height() - form->ClientArea->height());
        QCoreApplication::processEvents();
    }

    // Waits for the re-fit that follows the last size change.
    void WaitForRefit()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!form->RefitPending(), 10000);
    }
};

TEST_F(WindowResize, panes_follow_the_window_at_once_and_pictures_after_one_decode)
{
    Shuffle();
    const TPieceMap before = form->Game.Board();
    const QSize boardBefore = form->PuzzlePictureImage->size();
    const int decodes = TPictureFile::DecodesRun();

    // Growing in steps, as a window manager's resize does: no decode while it goes on.
    for (const QSize size : {QSize(1100, 760), QSize(1200, 800), QSize(1300, 860)}) {
        ResizeClient(size);
        EXPECT_EQ(form->PuzzlePictureGroupBox->geometry().right() + 1, form->ClientArea->width() - 5);
        EXPECT_EQ(form->PuzzlePictureGroupBox->height(), form->ClientArea->height() - 5);
        EXPECT_EQ(TPictureFile::DecodesRun(), decodes) << "decoded while the size was changing";
        EXPECT_TRUE(form->RefitPending());
    }
    WaitForRefit();
    EXPECT_EQ(TPictureFile::DecodesRun(), decodes + 1);

    // The same grid and the same map, at the new size, every cell showing its piece.
    EXPECT_EQ(form->Game.Board().ResultedColumns, before.ResultedColumns);
    EXPECT_EQ(form->Game.Board().ResultedRows, before.ResultedRows);
    for (int r = 0; r < before.ResultedRows; ++r)
        for (int c = 0; c < before.ResultedColumns; ++c) {
            EXPECT_EQ(form->Game.Board().Map[c][r].PieceColumn, before.Map[c][r].PieceColumn);
            EXPECT_EQ(form->Game.Board().Map[c][r].FlipHoriz, before.Map[c][r].FlipHoriz);
        }
    EXPECT_EQ(form->Game.Board().MovesCount, before.MovesCount);
    EXPECT_GT(form->PuzzlePictureImage->width(), boardBefore.width());
    EXPECT_EQ(form->PuzzlePictureImage->width(), form->PieceWidth * before.ResultedColumns);
    EXPECT_LE(form->PuzzlePictureImage->width(), form->PuzzlePictureGroupBox->width() - 10);
    EXPECT_LE(form->PuzzlePictureImage->height(),
              form->PuzzlePictureGroupBox->height() - form->PuzzlePictureImage->y() - 5);
    EXPECT_EQ(DeviceSamples::CellsNotShowingTheirPieces(*form), "");
    EXPECT_EQ(QColor(BoardPixels().pixel(0, 0)), form->Game.Board().IsPieceInPlace(0, 0) ? Yellow : Black);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WindowResize, a_picture_gone_since_its_load_leaves_the_board_as_it_was_and_says_so_once)
{
    Shuffle();
    const QImage shown = BoardPixels().copy();
    const int pieceWidth = form->PieceWidth;
    ASSERT_TRUE(QFile::remove(QString::fromStdString(form->PictureTitle)));
    ResizeClient(QSize(1200, 820));
    WaitForRefit();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors.front().description, "Failed to load file.");
    EXPECT_EQ(BoardPixels(), shown);
    EXPECT_EQ(form->PieceWidth, pieceWidth);
    ResizeClient(QSize(1250, 840));
    EXPECT_FALSE(form->RefitPending());  // not tried again for this picture
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(WindowResize, a_load_right_after_a_size_change_is_not_fitted_again)
{
    LoadGradient(1200, 900);
    ResizeClient(QSize(1200, 820));
    ASSERT_TRUE(form->RefitPending());
    const int decodes = TPictureFile::DecodesRun();
    // The load fits the new panes itself; a re-fit after it would decode once more and put new
    // controls in place of the board just shown.
    LoadGradient(1200, 900);
    EXPECT_FALSE(form->RefitPending());
    EXPECT_EQ(TPictureFile::DecodesRun(), decodes + 1);
    EXPECT_LE(form->PuzzlePictureImage->height(),
              form->PuzzlePictureGroupBox->height() - form->PuzzlePictureImage->y() - 5);
    EXPECT_EQ(DeviceSamples::CellsNotShowingTheirPieces(*form), "");
}

TEST_F(WindowResize, without_a_picture_the_panes_and_the_piece_size_follow)
{
    ResizeClient(QSize(900, 640));
    EXPECT_FALSE(form->RefitPending());
    EXPECT_EQ(form->PuzzlePictureImage->width(), form->PuzzlePictureGroupBox->width() - 10);
    EXPECT_EQ(form->PieceWidth, (form->PuzzlePictureGroupBox->width() - 10) / 7);
}

TEST_F(WindowResize, f11_toggles_full_screen)
{
    ASSERT_EQ(form->FullScreenAction->shortcut(), QKeySequence(Qt::Key_F11));
    form->FullScreenAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(form->isFullScreen(), 5000);
    form->FullScreenAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!form->isFullScreen(), 5000);
}

TEST(WindowWorkArea, a_window_larger_than_the_work_area_is_made_to_fit_it)
{
    const struct {
        QRect workArea;
    } cases[] = {{{0, 0, 640, 480}}, {{0, 30, 800, 570}}, {{100, 0, 700, 500}}};
    for (const auto& c : cases) {
        TMosavelForm window;
        window.ArrangeControlsIn(c.workArea);
        window.FitIntoWorkArea(c.workArea);
        EXPECT_TRUE(c.workArea.contains(QRect(window.pos(), window.size()))) << c.workArea.width();
        EXPECT_EQ(window.ClientArea->width(), window.width());
        EXPECT_EQ(window.PuzzlePictureGroupBox->geometry().right() + 1, window.ClientArea->width() - 5);
    }
}
}  // namespace
