#pragma once
// One cell of the piece map: which piece of the picture it shows and how that piece is mirrored.

#include <cstdint>

struct TMapCell {
    int32_t PieceColumn = 0;  // column of the piece in the original picture
    int32_t PieceRow = 0;     // row of the piece in the original picture
    bool FlipHoriz = false;   // shown mirrored left to right
    bool FlipVert = false;    // shown mirrored top to bottom

    friend bool operator==(const TMapCell&, const TMapCell&) = default;
};
