#include "core/picture/FitPictureSize.h"

#include "core/error/Protocol.h"

#include <algorithm>

void FitPictureSize(int32_t width, int32_t height, int32_t maxWidth, int32_t maxHeight, bool enlarge,
                    int32_t& fittedWidth, int32_t& fittedHeight)
{
    if (width <= 0 || height <= 0)
        Raise("FitPictureSize", "The picture has no size.", std::to_string(width), std::to_string(height));
    // Products in 64 bits: the results are the 32-bit ones wherever those do not overflow, and a
    // picture of tens of thousands of pixels per side must not wrap around.
    const int64_t w = enlarge ? maxWidth : std::min(width, maxWidth);
    const int64_t h = w * height / width;
    if (h <= maxHeight) {
        fittedWidth = static_cast<int32_t>(w);
        fittedHeight = static_cast<int32_t>(h);
        return;
    }
    const int64_t h2 = enlarge ? maxHeight : std::min(height, maxHeight);
    fittedWidth = static_cast<int32_t>(int64_t{width} * h2 / height);
    fittedHeight = static_cast<int32_t>(h2);
}

int32_t PieceCountForSide(int32_t fittedSide, int32_t pieceSide, int32_t maxCount)
{
    if (pieceSide <= 0)
        Raise("PieceCountForSide", "The piece has no size.", std::to_string(pieceSide));
    const int32_t count = fittedSide / pieceSide;
    if (count <= 0)
        return 1;
    return std::min(count, maxCount);
}

int32_t SideAsMultipleOf(int32_t fittedSide, int32_t count)
{
    if (count <= 0)
        Raise("SideAsMultipleOf", "The piece count is not positive.", std::to_string(count));
    return fittedSide / count * count;
}
