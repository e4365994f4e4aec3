// The batch operations of the image control that the board's sweeps use must paint exactly
// what the one-by-one operations paint: CopyBlocks what CopyRect makes of each block,
// DrawGridFrames what a closed Polyline makes of each cell, blocks and cells that reach out of
// the bitmap included.
#include "ui/controls/BitmapImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Red holds the column and green the row, so a pixel copied from the wrong place shows as a wrong
// colour. This works while both stay below 256; the largest image here is 30 x 12.
QImage NumberedImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 100));
    return image;
}

// The bounds come first because they give the bitmap its size, then the fill covers all of it. Two
// images prepared alike differ afterwards only by what is drawn on them.
void Prepare(TBitmapImage& image, int width, int height, QRgb color)
{
    image.SetBounds(0, 0, width, height);
    image.SetBrushColor(QColor(color));
    image.FillRect({0, 0, width, height});
}

// The first pixel where two pictures differ, for a readable failure.
std::string FirstDifference(const QImage& expected, const QImage& actual)
{
    // Sizes are compared first so that the loop never reads a pixel outside the smaller picture.
    if (expected.size() != actual.size())
        return "sizes differ";
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.pixel(x, y) != actual.pixel(x, y))
                return "pixel " + std::to_string(x) + ", " + std::to_string(y);
    // An empty text means equal pictures, which is what the tests compare against.
    return {};
}
}  // namespace

TEST(BitmapImageBatch, copied_blocks_match_copies_one_by_one_with_every_mirroring_and_clipping)
{
    constexpr int Width = 6, Height = 4;
    TBitmapImage source;
    source.SetBounds(0, 0, 5 * Width, 3 * Height);
    source.CopyRect({0, 0, 5 * Width, 3 * Height}, NumberedImage(5 * Width, 3 * Height), {0, 0, 5 * Width, 3 * Height});

    // Inside both bitmaps, in all four mirrorings; then blocks that reach out of the source or
    // the target on each side.
    const std::vector<TBitmapImage::TBlockCopy> blocks = {
        {0, 0, 6, 4, false, false},   {6, 4, 0, 0, true, false},     {12, 8, 18, 0, false, true},
        {24, 0, 12, 4, true, true},   {27, 9, 0, 8, false, false},   {-3, 2, 6, 8, true, false},
        {6, 0, 27, 10, false, true},  {0, 4, -2, -1, true, true},
    };
    TBitmapImage batch, single;
    // The target is 29 x 11, one pixel less each way than the 30 x 12 source, so a block may lie
    // inside the source and still be cut at the target's right or bottom edge.
    Prepare(batch, 5 * Width - 1, 3 * Height - 1, qRgb(9, 9, 9));
    Prepare(single, 5 * Width - 1, 3 * Height - 1, qRgb(9, 9, 9));

    batch.CopyBlocks(source, Width, Height, blocks);
    // The order matters: the last block, placed at -2, -1, overlaps the second one, placed at 0,
    // 0, and must win in both images.
    for (const auto& block : blocks) {
        const int32_t L = block.ToLeft, T = block.ToTop, R = L + Width, B = T + Height;
        // A mirrored copy swaps the edges and moves both back by one, as the far edge is left out.
        // A block 6 wide at left 0 runs from 5 to -1 and so fills columns 5 down to 0.
        single.CopyRect({block.FlipHoriz ? R - 1 : L, block.FlipVert ? B - 1 : T, block.FlipHoriz ? L - 1 : R,
                         block.FlipVert ? T - 1 : B},
                        source, {block.FromLeft, block.FromTop, block.FromLeft + Width, block.FromTop + Height});
    }
    EXPECT_EQ(FirstDifference(single.Picture(), batch.Picture()), "");
    // Two untouched targets would also be equal. The source's blue is 100 everywhere, so a copied
    // pixel cannot have the background colour.
    EXPECT_NE(batch.Picture().pixel(0, 0), qRgb(9, 9, 9)) << "the first block was copied";
}

TEST(BitmapImageBatch, copied_blocks_from_the_image_itself_see_the_earlier_blocks)
{
    TBitmapImage batch, single;
    for (TBitmapImage* image : {&batch, &single}) {
        image->SetBounds(0, 0, 12, 4);
        image->CopyRect({0, 0, 12, 4}, NumberedImage(12, 4), {0, 0, 12, 4});
    }
    // The first block writes columns 0 to 3 mirrored into 4 to 7, and the second copies 4 to 7 on
    // to 8 to 11. Those must end up with the original columns 3, 2, 1, 0; reading from a snapshot
    // taken beforehand would give 4, 5, 6, 7.
    const std::vector<TBitmapImage::TBlockCopy> blocks = {{0, 0, 4, 0, true, false}, {4, 0, 8, 0, false, false}};
    batch.CopyBlocks(batch, 4, 4, blocks);
    single.CopyRect({7, 0, 3, 4}, single, {0, 0, 4, 4});
    single.CopyRect({8, 0, 12, 4}, single, {4, 0, 8, 4});
    EXPECT_EQ(FirstDifference(single.Picture(), batch.Picture()), "");
}

TEST(BitmapImageBatch, grid_frames_match_closed_polylines_cell_by_cell)
{
    // In the second case 5 x 4 cells of 7 x 5 span 35 x 20 pixels over a bitmap of 30 x 17, so the
    // last column and row are cut. Cells one pixel wide or high have edges that fall together.
    const struct {
        const char* name;
        int cellWidth, cellHeight, columns, rows, width, height;
    } cases[] = {
        {"grid that fills the bitmap", 7, 5, 4, 3, 28, 15},
        {"grid beyond the bitmap on both sides", 7, 5, 5, 4, 30, 17},
        {"cells one pixel wide", 1, 4, 6, 2, 6, 8},
        {"cells one pixel high", 5, 1, 3, 4, 15, 4},
        {"bitmap smaller than one cell", 9, 9, 2, 2, 6, 5},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<QRgb> colors;
        // Blue alternates and green falls with the cell's number, so a frame drawn in another
        // cell's colour is noticed.
        for (int n = 0; n < test.columns * test.rows; ++n)
            colors.push_back(qRgb(n * 7 % 256, 255 - n, n % 2 ? 0 : 255));
        TBitmapImage batch, single;
        Prepare(batch, test.width, test.height, qRgb(1, 2, 3));
        Prepare(single, test.width, test.height, qRgb(1, 2, 3));

        batch.DrawGridFrames(test.cellWidth, test.cellHeight, test.columns, test.rows, colors);
        for (int r = 0; r < test.rows; ++r)
            for (int c = 0; c < test.columns; ++c) {
                const int x0 = c * test.cellWidth, y0 = r * test.cellHeight;
                // The corners are the cell's own outer pixels: column 1 of 7-pixel cells runs from
                // 7 to 13, and neighbouring frames never share a pixel.
                const int x1 = x0 + test.cellWidth - 1, y1 = y0 + test.cellHeight - 1;
                single.SetPenColor(QColor(colors[size_t(r * test.columns + c)]));
                single.Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
            }
        EXPECT_EQ(FirstDifference(single.Picture(), batch.Picture()), "");
    }
}
