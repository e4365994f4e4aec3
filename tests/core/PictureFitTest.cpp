/*
 * Checks the whole-number arithmetic that fits a picture into a box, cuts the result into pieces
 * and finds the pixels a piece covers. A fitted side goes to PieceCountForSide, and the count
 * times the piece size gives the board's side. Bad sizes raise TRaisedErr and also leave their
 * mark in the global Err, which the tests reset before they end.
 */
#include "core/error/Err.h"
#include "core/picture/FitPictureSize.h"
#include "core/picture/Rect.h"

#include <gtest/gtest.h>

TEST(FitPictureSize, keeps_the_aspect_ratio_and_fills_one_side_of_the_box)
{
    // The side that hits the box first sets the scale and the other is rounded down. For 800 x 600
    // in 700 x 500, full width would need a height of 525, so height decides: 800 * 500 / 600
    // gives 666. Without enlarge, a picture that already fits keeps its size. A very thin picture
    // can end with a side of 0.
    const struct {
        int32_t width, height, maxWidth, maxHeight;
        bool enlarge;
        int32_t fittedWidth, fittedHeight;
    } cases[] = {
        {800, 600, 700, 500, true, 666, 500},
        {400, 300, 700, 500, false, 400, 300},
        {400, 300, 700, 500, true, 666, 500},
        {300, 900, 700, 500, true, 166, 500},
        {300, 900, 700, 500, false, 166, 500},
        {200, 100, 700, 500, false, 200, 100},
        {200, 100, 700, 500, true, 700, 350},
        {6000, 4000, 405, 458, true, 405, 270},
        {4000, 3000, 405, 458, true, 405, 303},
        {1, 1, 405, 458, true, 405, 405},
        {1, 1, 405, 458, false, 1, 1},
        // Products beyond 32 bits must not wrap around.
        {60000, 50000, 50000, 50000, true, 50000, 41666},
        {1, 2000000000, 700, 500, true, 0, 500},
    };
    for (const auto& c : cases) {
        // No expected size is negative, so an output that was never written would show.
        int32_t w = -1, h = -1;
        FitPictureSize(c.width, c.height, c.maxWidth, c.maxHeight, c.enlarge, w, h);
        EXPECT_EQ(w, c.fittedWidth) << c.width << "x" << c.height << " enlarge " << c.enlarge;
        EXPECT_EQ(h, c.fittedHeight) << c.width << "x" << c.height << " enlarge " << c.enlarge;
    }
}

TEST(FitPictureSize, a_picture_without_size_raises_instead_of_dividing)
{
    for (auto [width, height] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{0, 0}}) {
        int32_t w = 0, h = 0;
        EXPECT_THROW(FitPictureSize(width, height, 700, 500, true, w, h), TRaisedErr);
        EXPECT_TRUE(Err.Flag);
        EXPECT_EQ(Err.RaiseFunction, "FitPictureSize");
        // Catching the exception does not clear Err; without the reset, the next round's Flag
        // check would pass on the old error.
        Err.Reset();
    }
}

TEST(PieceCount, counts_whole_pieces_at_least_one_and_at_most_the_maximum)
{
    // The quotient is rounded down, then held between 1 and the maximum: 500 / 71 gives 7, 0 / 100
    // is raised to 1, and 405 / 13 gives 31, which is cut to 30.
    const struct {
        int32_t fitted, piece, maxCount, count;
    } cases[] = {
        {666, 100, 30, 6}, {500, 71, 30, 7}, {166, 100, 30, 1}, {99, 100, 30, 1},
        {0, 100, 30, 1},   {405, 15, 30, 27}, {405, 13, 30, 30}, {30, 1, 30, 30}, {31, 1, 30, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PieceCountForSide(c.fitted, c.piece, c.maxCount), c.count)
            << c.fitted << " / " << c.piece << " max " << c.maxCount;
}

TEST(PieceCount, board_and_original_sizes_of_the_worked_examples)
{
    // Fitted 666 x 500 with pieces of 100 x 71: 6 x 7 pieces, a control of 600 x 497.
    EXPECT_EQ(PieceCountForSide(666, 100, 30) * 100, 600);
    EXPECT_EQ(PieceCountForSide(500, 71, 30) * 71, 497);
    // Fitted 166 x 500: one column raised to a whole piece, 100 x 497.
    EXPECT_EQ(PieceCountForSide(166, 100, 30) * 100, 100);
    // The original picture: 400 x 300 cut to multiples of 6 columns and 7 rows.
    EXPECT_EQ(SideAsMultipleOf(400, 6), 396);
    EXPECT_EQ(SideAsMultipleOf(300, 7), 294);
    // A side shorter than the count has no whole multiple above zero, so callers must expect 0.
    EXPECT_EQ(SideAsMultipleOf(5, 7), 0);
}

TEST(PieceCount, a_piece_or_count_of_zero_raises)
{
    EXPECT_THROW(PieceCountForSide(100, 0, 30), TRaisedErr);
    EXPECT_THROW(SideAsMultipleOf(100, 0), TRaisedErr);
    Err.Reset();
}

TEST(CoveredSpan, a_mirrored_side_covers_the_same_pixels_as_the_plain_one)
{
    // Cell 3 of pieces 57 wide: left 171, right 228.
    const TCoveredSpan plain = CoveredSpan(171, 228);
    // The end is exclusive in both directions. Plain runs from 171 up to 227; mirrored starts at
    // 227 and stops before 170, which is why both edges move down by one.
    const TCoveredSpan mirrored = CoveredSpan(228 - 1, 171 - 1);
    EXPECT_EQ(plain.First, 171);
    EXPECT_EQ(plain.Count, 57);
    EXPECT_FALSE(plain.Mirrored);
    EXPECT_EQ(mirrored.First, 171);
    EXPECT_EQ(mirrored.Count, 57);
    EXPECT_TRUE(mirrored.Mirrored);
    EXPECT_EQ(CoveredSpan(5, 5).Count, 0);
}
