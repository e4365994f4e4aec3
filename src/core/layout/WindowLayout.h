#pragma once
// The game window's size and the two panes, worked out from the screen's work area and the
// window's client size. Pure integer arithmetic, so that every figure can be checked without
// a screen; the window applies the rectangles to its controls.

#include <cstdint>

struct TLayoutRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TLayoutRect&, const TLayoutRect&) = default;
};

// The smallest window the two panes still fit in.
inline constexpr int32_t MinimumWindowWidth = 760;
inline constexpr int32_t MinimumWindowHeight = 540;

// The smallest client area a player may size the window to: the control panel and a board
// pane that still shows a picture.
inline constexpr int32_t MinimumClientWidth = 600;
inline constexpr int32_t MinimumClientHeight = 400;

// 95 % of the work area, at least the minimum, centred on a work area taken at the origin
// (the work area's own left and top are not added). Outer bounds, frame included.
TLayoutRect ComputeWindowBounds(int32_t workWidth, int32_t workHeight);

// The controls whose bounds the panes change, as they stand before the layout.
struct TPaneControls {
    int32_t MainPanelWidth = 0;
    TLayoutRect OriginalGroupBox;
    TLayoutRect OriginalImage;
    TLayoutRect PuzzleGroupBox;
    TLayoutRect PuzzleImage;
};

struct TPaneLayout {
    int32_t LeftPaneWidth = 0;   // L
    int32_t BoardPaneWidth = 0;  // P
    TLayoutRect OriginalGroupBox;
    TLayoutRect OriginalImage;
    TLayoutRect PuzzleGroupBox;
    TLayoutRect PuzzleImage;
};

// The left pane takes 35 % of the client width less the group box's margin, but never less
// than the control panel above it; the board pane takes the rest.
TPaneLayout ComputePaneLayout(int32_t clientWidth, int32_t clientHeight, const TPaneControls& controls);

// The grid counts chosen for the next picture, 5 to 30 each.
struct TGridCounts {
    int32_t Columns = 7;
    int32_t Rows = 7;
    friend bool operator==(const TGridCounts&, const TGridCounts&) = default;
};

struct TPieceSize {
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TPieceSize&, const TPieceSize&) = default;
};

// The piece size that the chosen counts give on the board pane: the pane's client size less
// the image's margins, divided by the counts (whole-numbered).
TPieceSize ComputePieceSize(int32_t boxClientWidth, int32_t boxClientHeight, int32_t imageTop,
                            int32_t columnsCount, int32_t rowsCount);
