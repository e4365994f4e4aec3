#pragma once
// A rectangle given by its edges, right and bottom exclusive. A rectangle whose right edge lies
// left of its left edge (or bottom above top) is a mirrored destination of a stretching copy:
// it covers the columns Right + 1 .. Left, so that a mirrored piece lands on the same pixels.

#include <cstdint>

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

// One side of a rectangle as the pixels it covers: the first pixel, the count, and whether the
// side runs backwards (mirrored).
struct TCoveredSpan {
    int32_t First = 0;
    int32_t Count = 0;
    bool Mirrored = false;
};

// The span from edge `from` to edge `to`: from .. to - 1 forwards, to + 1 .. from backwards.
TCoveredSpan CoveredSpan(int32_t from, int32_t to);
