// What the player sees on the two pictures after a load, a shuffle and the check boxes.
#include "GameWindowFixture.h"

#include "core/math/Random.h"
#include "core/picture/FitPictureSize.h"

#include <QCheckBox>
#include <QGroupBox>

using namespace GameWindowTest;

// Compares what is drawn on the board and on the original picture with the layout arithmetic and
// the piece map. Sizes are worked out again from the group boxes, while pieces and frames are read
// back as pixels and held against the map's cells. The tests load a gradient, then shuffle with a
// fixed seed or edit the map by hand; after an edit they call a drawing method before reading
// pixels. The hidden backup picture serves as the source of the pieces in their right order.
TEST_F(GameWindow, picture_load_gives_images_of_the_layout_arithmetic)
{
    // A common shape, a tall one, one of few pixels and a very wide one, to reach both directions
    // of the fit and the limits of the piece counts.
    const struct {
        int width, height;
    } pictures[] = {{800, 600}, {300, 900}, {64, 48}, {3000, 200}};
    for (const auto& picture : pictures) {
        LoadGradient(picture.width, picture.height);
        const QGroupBox* board = form->PuzzlePictureGroupBox;
        // The picture keeps 10 pixels free across the box and 5 below, and its height counts from
        // the image's own top edge.
        const int maxWidth = board->width() - 10;
        const int maxHeight = board->height() - form->PuzzlePictureImage->y() - 5;
        EXPECT_EQ(form->PieceWidth, maxWidth / 7);
        EXPECT_EQ(form->PieceHeight, maxHeight / 7);
        int fittedWidth = 0, fittedHeight = 0;
        FitPictureSize(picture.width, picture.height, maxWidth, maxHeight, true, fittedWidth, fittedHeight);
        // At least one piece each way, even when the fitted picture is thinner than a piece: 3000
        // by 200 fitted to a width of 405 is 27 high, and 27 / 65 gives 0, which becomes 1 row.
        const int columns = std::clamp(fittedWidth / form->PieceWidth, 1, 30);
        const int rows = std::clamp(fittedHeight / form->PieceHeight, 1, 30);
        EXPECT_EQ(form->Game.Board().ResultedColumns, columns) << picture.width << "x" << picture.height;
        EXPECT_EQ(form->Game.Board().ResultedRows, rows) << picture.width << "x" << picture.height;
        // The board is made of whole pieces, so it can be smaller than the fitted picture.
        EXPECT_EQ(form->PuzzlePictureImage->size(), QSize(columns * form->PieceWidth, rows * form->PieceHeight));
        EXPECT_EQ(form->BackupPictureImage->size(), form->PuzzlePictureImage->size());
        EXPECT_TRUE(form->BackupPictureImage->isHidden());

        const QGroupBox* original = form->OriginalPictureGroupBox;
        FitPictureSize(picture.width, picture.height, original->width() - 10,
                       original->height() - form->OriginalPictureImage->y() - 5, true, fittedWidth, fittedHeight);
        // Rounded down to a multiple of the piece counts, so that its cells are equal too: a
        // fitted width of 200 with 7 columns gives 28 per cell and 196 in all.
        EXPECT_EQ(form->OriginalPictureImage->size(),
                  QSize(fittedWidth / columns * columns, fittedHeight / rows * rows));
        // isHidden tells whether a control was hidden itself, so this holds even while the window
        // is not shown.
        EXPECT_FALSE(form->PuzzlePictureImage->isHidden());
        EXPECT_FALSE(form->OriginalPictureImage->isHidden());
    }
}

TEST_F(GameWindow, a_board_area_of_405_by_458_cuts_a_4_by_3_picture_into_7_by_4_pieces)
{
    // 415 - 10 leaves 405 across; with the image's top at 20, 483 - 20 - 5 leaves 458 down. A
    // piece is then 405 / 7 = 57 by 458 / 7 = 65. The picture fits as 405 by 303, which gives 405
    // / 57 = 7 columns and 303 / 65 = 4 rows, so the board is 7 * 57 = 399 by 4 * 65 = 260.
    form->PuzzlePictureGroupBox->setGeometry(330, 0, 415, 483);
    LoadGradient(800, 600);
    EXPECT_EQ(form->PieceWidth, 57);
    EXPECT_EQ(form->PieceHeight, 65);
    EXPECT_EQ(form->Game.Board().ResultedColumns, 7);
    EXPECT_EQ(form->Game.Board().ResultedRows, 4);
    EXPECT_EQ(form->PuzzlePictureImage->size(), QSize(399, 260));
}

TEST_F(GameWindow, a_new_game_shows_the_picture_in_order_with_yellow_frames)
{
    LoadGradient();
    for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
        for (int c = 0; c < form->Game.Board().ResultedColumns; ++c) {
            EXPECT_TRUE(CellShowsItsPiece(c, r)) << c << "," << r;
            // All pieces start at home, so no frame may have another colour yet.
            EXPECT_EQ(FrameColorAt(BoardPixels(), BoardCell(c, r)), Yellow);
            EXPECT_EQ(FrameColorAt(OriginalPixels(), OriginalCell(c, r)), Yellow);
        }
}

TEST_F(GameWindow, after_randomize_every_cell_shows_the_piece_the_map_names_mirrored_as_its_flags_say)
{
    LoadGradient();
    // Ticked before the shuffle, because it is the shuffle that mirrors pieces.
    form->AllowFlipCheckBox->setChecked(true);
    SeedRandom(20030227);
    form->RandomizeMenuClick();
    int mirrored = 0, outOfPlace = 0;
    for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
        for (int c = 0; c < form->Game.Board().ResultedColumns; ++c) {
            EXPECT_TRUE(CellShowsItsPiece(c, r)) << c << "," << r;
            const TMapCell& cell = form->Game.Board().Map[c][r];
            mirrored += cell.FlipHoriz || cell.FlipVert;
            const bool inPlace = form->Game.Board().IsPieceInPlace(c, r);
            outOfPlace += !inPlace;
            // Black is the colour of a piece out of place with neither highlight nor light grid,
            // and both pictures must agree on it.
            EXPECT_EQ(FrameColorAt(BoardPixels(), BoardCell(c, r)), inPlace ? Yellow : Black) << c << "," << r;
            EXPECT_EQ(FrameColorAt(OriginalPixels(), OriginalCell(c, r)), inPlace ? Yellow : Black) << c << "," << r;
        }
    // The check is only worth something when the shuffle moved and mirrored pieces.
    EXPECT_GT(outOfPlace, form->Game.Board().ResultedColumns * form->Game.Board().ResultedRows / 2);
    EXPECT_GT(mirrored, 3);
    // The same seed shuffles alike.
    const auto map = form->Game.Board().Map;
    dialogs.answers = {MessageBoxResult::Cancel};  // do not save the shuffled game
    LoadGradient();
    // Seeded again, as the first shuffle has moved the generator on.
    SeedRandom(20030227);
    form->RandomizeMenuClick();
    EXPECT_EQ(form->Game.Board().Map, map);
}

TEST_F(GameWindow, a_piece_mirrored_both_ways_shows_turned_and_upright_in_its_own_cell)
{
    LoadGradient();
    // Cells 0 and 1 of the top row trade pieces and get both flags. Cell 2 is swapped with itself,
    // which leaves its piece at home, and gets both flags as well.
    EditBoard(*form, [](TPieceMap& board) {
        board.SwapPieces(0, 0, 1, 0);
        board.Map[0][0].FlipHoriz = board.Map[0][0].FlipVert = true;
        board.Map[1][0].FlipHoriz = board.Map[1][0].FlipVert = true;
        board.SwapPieces(2, 0, 2, 0);
        board.Map[2][0].FlipHoriz = board.Map[2][0].FlipVert = true;  // in place
    });
    form->DrawAllPieces();
    // Cell 0 now holds the piece of cell 1, so the expected pixels come from cell 1 of the backup,
    // mirrored both ways, which is a half turn.
    const QImage turned = PiecePixels(BackupPixels(), BoardCell(1, 0), true, true);
    EXPECT_EQ(PiecePixels(BoardPixels(), BoardCell(0, 0)), turned);
    // Compared without mirroring: in its own cell a piece with both flags is drawn upright.
    EXPECT_EQ(PiecePixels(BoardPixels(), BoardCell(2, 0)), PiecePixels(BackupPixels(), BoardCell(2, 0)));
}

TEST_F(GameWindow, frame_colours_follow_place_highlight_and_light_grid)
{
    LoadGradient();
    SeedRandom(7);
    form->RandomizeMenuClick();
    int c1, r1, c2, r2;
    FindOutOfPlace(c1, r1, c2, r2);
    ASSERT_GE(c2, 0);
    // Sending the piece of cell 1 home puts one cell in place.
    const int cIn = form->Game.Board().Map[c1][r1].PieceColumn;
    const int rIn = form->Game.Board().Map[c1][r1].PieceRow;
    // The other piece of this swap may land at home as well, so a cell out of place has to be
    // looked for again below.
    EditBoard(*form, [&](TPieceMap& board) { board.SwapPieces(c1, r1, cIn, rIn); });
    ASSERT_TRUE(form->Game.Board().IsPieceInPlace(cIn, rIn));
    FindOutOfPlace(c1, r1, c2, r2);
    ASSERT_GE(c1, 0);

    // Place comes before highlight, and highlight before light grid: a piece at home stays yellow
    // whatever else is set, and silver shows only without a highlight.
    const struct {
        bool inPlace, highlight, lightGrid;
        QColor colour;
    } cases[] = {
        {true, false, false, Yellow}, {true, true, false, Yellow},   {true, true, true, Yellow},
        {false, true, false, Red},    {false, true, true, Red},      {false, false, true, Silver},
        {false, false, false, Black},
    };
    for (const auto& c : cases) {
        // Set before the draw, since DrawCellFrames is given the highlight but not the light grid.
        form->LightGridCheckBox->setChecked(c.lightGrid);
        const int column = c.inPlace ? cIn : c1;
        const int row = c.inPlace ? rIn : r1;
        form->DrawCellFrames(column, row, c.highlight);
        EXPECT_EQ(FrameColorAt(BoardPixels(), BoardCell(column, row)), c.colour)
            << c.inPlace << c.highlight << c.lightGrid;
        EXPECT_EQ(FrameColorAt(OriginalPixels(), OriginalCell(column, row)), c.colour)
            << c.inPlace << c.highlight << c.lightGrid;
    }
}

TEST_F(GameWindow, light_grid_check_box_repaints_every_frame_and_drops_the_highlight)
{
    LoadGradient();
    SeedRandom(11);
    form->RandomizeMenuClick();
    int c1, r1, c2, r2;
    FindOutOfPlace(c1, r1, c2, r2);
    // This cell is out of place, so its frame would be red in the loop below if the repaint kept
    // the highlight; silver is expected.
    form->HighlightCell(c2, r2);
    form->LightGridCheckBox->click();
    for (int r = 0; r < form->Game.Board().ResultedRows; ++r)
        for (int c = 0; c < form->Game.Board().ResultedColumns; ++c)
            EXPECT_EQ(FrameColorAt(BoardPixels(), BoardCell(c, r)),
                      form->Game.Board().IsPieceInPlace(c, r) ? Yellow : Silver);
    EXPECT_EQ(form->Game.Board().HighlightColumn, c2);  // forgotten on screen only
}
