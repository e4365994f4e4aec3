// The window placed and laid out on the screen's work area.
#include "GameWindowFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>

using namespace GameWindowTest;

TEST_F(GameWindow, window_and_panes_follow_the_work_area)
{
    // Offscreen windows have no frame, so the client width is the window's width.
    const struct {
        QSize workArea;
        QRect window;
        int left, board;
    } cases[] = {
        {{640, 480}, {-60, -30, 760, 540}, 320, 425},
        {{1053, 800}, {26, 20, 1000, 760}, 345, 640},
        {{1920, 1080}, {48, 27, 1824, 1026}, 633, 1176},
    };
    for (const auto& c : cases) {
        TMosavelForm window;
        window.ArrangeControlsIn(QRect(QPoint(0, 0), c.workArea));
        EXPECT_EQ(QRect(window.pos(), window.size()), c.window) << c.workArea.width();
        const int clientHeight = window.ClientSize().height();
        EXPECT_EQ(window.ClientSize().width(), c.window.width());
        EXPECT_EQ(window.OriginalPictureGroupBox->geometry(), QRect(5, 185, c.left, clientHeight - 185 - 5));
        EXPECT_EQ(window.OriginalPictureImage->geometry(), QRect(5, 20, c.left - 10, clientHeight - 185 - 5 - 10));
        EXPECT_EQ(window.PuzzlePictureGroupBox->geometry(), QRect(5 + c.left + 5, 0, c.board, clientHeight - 5));
        EXPECT_EQ(window.PuzzlePictureImage->geometry(), QRect(5, 20, c.board - 10, clientHeight - 5 - 20 - 5));
        EXPECT_EQ(window.PieceWidth, (c.board - 10) / 7);
        EXPECT_EQ(window.PieceHeight, (clientHeight - 5 - 20 - 5) / 7);
        // The first size is the designed one, and the player may size the window from there.
        EXPECT_LT(window.minimumSize().width(), window.width()) << c.workArea.width();
        EXPECT_GT(window.maximumSize().width(), window.width()) << c.workArea.width();
    }
}

TEST_F(GameWindow, before_run_makes_the_games_folder_and_places_the_window)
{
    form->BeforeRun();
    EXPECT_TRUE(QDir(QString::fromStdString(GetGamesFolder())).exists());
    form->BeforeRun();  // a folder that exists already is no failure
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_GE(form->width(), 760);
}

TEST_F(GameWindow, chosen_counts_set_the_piece_size_and_a_picture_may_give_one_more_column)
{
    form->PuzzlePictureGroupBox->setGeometry(330, 0, 415, 483);
    form->ColumnsCountComboBox->setCurrentText("26");
    LoadGradient(1600, 400);
    EXPECT_EQ(form->Board.ColumnsCount, 26);
    EXPECT_EQ(form->PieceWidth, 15);
    EXPECT_EQ(form->Board.ResultedColumns, 27);
}
