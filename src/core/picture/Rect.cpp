/*
 * Turns two edges into covered pixels: 5 to 2 gives first 3, count 3, mirrored.
 */
#include "core/picture/Rect.h"

TCoveredSpan CoveredSpan(int32_t from, int32_t to)
{
    if (to >= from)
        return {from, to - from, false};
    return {to + 1, from - to, true};
}
