#pragma once
// Fractional parts of a real, for the time of day of a date-time value.

// The real minus its integer part toward zero: the same sign as the real, magnitude below 1.
double FractionalPart(double value);

// The real minus the greatest integer not above it: from 0 up to, not including, 1.
double PositiveFractionalPart(double value);
