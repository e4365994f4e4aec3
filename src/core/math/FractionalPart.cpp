#include "core/math/FractionalPart.h"

#include <cmath>

double FractionalPart(double value)
{
    return value - std::trunc(value);
}

double PositiveFractionalPart(double value)
{
    double fraction = FractionalPart(value);
    if (fraction < 0) {
        fraction += 1;
        // A tiny negative fraction rounds up to 1 when 1 is added; the time of day would then
        // reach the next day's midnight. Keep it just below 1.
        if (fraction >= 1)
            fraction = std::nextafter(1.0, 0.0);
    }
    return fraction;
}
