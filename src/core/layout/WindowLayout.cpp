/*
 * Turns the work area, client size and piece counts into window, pane and piece dimensions,
 * keeping no state between calls. The left pane's width is settled first and the board pane takes
 * what remains. Pane rectangles start as copies of the given controls, so edges not reassigned
 * keep their old values.
 */
#include "core/layout/WindowLayout.h"

#include <algorithm>

TLayoutRect ComputeWindowBounds(int32_t workWidth, int32_t workHeight)
{
    // 95 % exactly, truncated toward zero as the integer division does.
    const int32_t width = std::max<int32_t>(workWidth * 95 / 100, MinimumWindowWidth);
    const int32_t height = std::max<int32_t>(workHeight * 95 / 100, MinimumWindowHeight);
    // A work area narrower than the minimum gives a negative left: 700 wide yields a width of 760
    // and a left of -30.
    return {(workWidth - width) / 2, (workHeight - height) / 2, width, height};
}

TPaneLayout ComputePaneLayout(int32_t clientWidth, int32_t clientHeight, const TPaneControls& controls)
{
    const int32_t margin = controls.OriginalGroupBox.Left;
    // v = clientWidth * 0.35 - margin, kept in hundredths so that no rounding of 0.35 can
    // move the truncation (1000 gives 345, not 344).
    const int64_t vHundredths = int64_t{clientWidth} * 35 - int64_t{margin} * 100;
    TPaneLayout layout;
    layout.LeftPaneWidth = int64_t{controls.MainPanelWidth} * 100 > vHundredths
                               ? controls.MainPanelWidth
                               : static_cast<int32_t>(vHundredths / 100);
    const int32_t L = layout.LeftPaneWidth;
    // Two margins and the gap of 5 come off, so the board pane ends one margin before the client's
    // right edge.
    layout.BoardPaneWidth = clientWidth - L - 2 * margin - 5;

    layout.OriginalGroupBox = controls.OriginalGroupBox;
    layout.OriginalGroupBox.Width = L;
    layout.OriginalGroupBox.Height = clientHeight - controls.OriginalGroupBox.Top - 5;

    layout.OriginalImage = controls.OriginalImage;
    layout.OriginalImage.Width = L - 10;
    layout.OriginalImage.Height = layout.OriginalGroupBox.Height - 10;

    layout.PuzzleGroupBox = controls.PuzzleGroupBox;
    layout.PuzzleGroupBox.Left = margin + L + 5;
    layout.PuzzleGroupBox.Width = layout.BoardPaneWidth;
    layout.PuzzleGroupBox.Height = clientHeight - controls.PuzzleGroupBox.Top - 5;

    layout.PuzzleImage = controls.PuzzleImage;
    layout.PuzzleImage.Width = layout.BoardPaneWidth - 10;
    layout.PuzzleImage.Height = layout.PuzzleGroupBox.Height - controls.PuzzleImage.Top - 5;
    return layout;
}

TPieceSize ComputePieceSize(int32_t boxClientWidth, int32_t boxClientHeight, int32_t imageTop,
                            int32_t columnsCount, int32_t rowsCount)
{
    // Both counts must be nonzero. The remainder is dropped: a box 647 wide with 20 columns gives
    // 637 / 20 = 31.
    return {(boxClientWidth - 10) / columnsCount, (boxClientHeight - imageTop - 5) / rowsCount};
}
