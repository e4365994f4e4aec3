#pragma once
// Fitting a picture into the board and cutting the fitted size into whole pieces. All sizes are
// pixels; divisions truncate toward zero.

#include <cstdint>

// Scales width x height into the box maxWidth x maxHeight keeping the aspect ratio (up to the
// truncation). With enlarge false a picture smaller than the box keeps its own size. The width
// and height must be positive: a zero side raises a failure instead of dividing by zero.
void FitPictureSize(int32_t width, int32_t height, int32_t maxWidth, int32_t maxHeight, bool enlarge,
                    int32_t& fittedWidth, int32_t& fittedHeight);

// The number of whole pieces of pieceSide in fittedSide, at least 1 and at most maxCount.
int32_t PieceCountForSide(int32_t fittedSide, int32_t pieceSide, int32_t maxCount);

// fittedSide cut down to a multiple of count (count at least 1).
int32_t SideAsMultipleOf(int32_t fittedSide, int32_t count);
