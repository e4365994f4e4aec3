#include "core/layout/WindowLayout.h"

#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const TLayoutRect& r, std::ostream* os)
{
    *os << r.Left << ", " << r.Top << ", " << r.Width << " x " << r.Height;
}

namespace {
// The controls as the window is designed: control panel 320 wide, original picture group box
// at 5, 185, board group box at 330, 0, the images 20 below their group box's top.
TPaneControls DesignedControls()
{
    TPaneControls controls;
    controls.MainPanelWidth = 320;
    controls.OriginalGroupBox = {5, 185, 320, 330};
    controls.OriginalImage = {5, 20, 310, 305};
    controls.PuzzleGroupBox = {330, 0, 425, 515};
    controls.PuzzleImage = {5, 20, 415, 490};
    return controls;
}
}  // namespace

TEST(WindowLayout, window_is_95_percent_of_the_work_area_at_least_the_minimum_and_centred)
{
    const struct {
        int32_t workWidth, workHeight;
        TLayoutRect bounds;
    } cases[] = {
        {640, 480, {-60, -30, 760, 540}},
        {1920, 1080, {48, 27, 1824, 1026}},
        {1366, 728, {34, 18, 1297, 691}},
        {800, 568, {20, 14, 760, 540}},  // 95 % gives exactly the minimum width
        {801, 569, {20, 14, 760, 540}},  // 760.95 and 540.55 truncate to the minimum
        {1000, 1000, {25, 25, 950, 950}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeWindowBounds(c.workWidth, c.workHeight), c.bounds) << c.workWidth << "x" << c.workHeight;
}

TEST(WindowLayout, panes_follow_the_client_width)
{
    const struct {
        int32_t clientWidth;
        int32_t left, board;
    } cases[] = {
        {754, 320, 419},   // v = 258.9: the control panel is wider
        {1000, 345, 640},  // v = 345 exactly: no rounding of 0.35 may give 344
        {929, 320, 594},   // v = 320.15: wider than the panel, truncated to 320
        {935, 322, 598},   // v = 322.25
        {1900, 660, 1225},
    };
    for (const auto& c : cases) {
        const TPaneLayout layout = ComputePaneLayout(c.clientWidth, 500, DesignedControls());
        EXPECT_EQ(layout.LeftPaneWidth, c.left) << c.clientWidth;
        EXPECT_EQ(layout.BoardPaneWidth, c.board) << c.clientWidth;
    }
}

TEST(WindowLayout, group_boxes_and_images_fill_their_panes)
{
    const TPaneLayout layout = ComputePaneLayout(1000, 700, DesignedControls());
    EXPECT_EQ(layout.OriginalGroupBox, (TLayoutRect{5, 185, 345, 510}));
    EXPECT_EQ(layout.OriginalImage, (TLayoutRect{5, 20, 335, 500}));
    EXPECT_EQ(layout.PuzzleGroupBox, (TLayoutRect{355, 0, 640, 695}));
    EXPECT_EQ(layout.PuzzleImage, (TLayoutRect{5, 20, 630, 670}));
}

TEST(WindowLayout, piece_size_divides_the_board_area_by_the_chosen_counts)
{
    const struct {
        int32_t boxWidth, boxHeight, columns, rows;
        TPieceSize size;
    } cases[] = {
        {415, 483, 7, 7, {57, 65}},   // board area 405 x 458
        {415, 483, 26, 7, {15, 65}},  // 26 columns on 405 pixels
        {425, 515, 5, 5, {83, 98}},
        {425, 515, 30, 30, {13, 16}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputePieceSize(c.boxWidth, c.boxHeight, 20, c.columns, c.rows), c.size)
            << c.boxWidth << "x" << c.boxHeight << " " << c.columns << "x" << c.rows;
}
