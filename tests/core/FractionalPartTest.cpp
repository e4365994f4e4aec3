/*
 * Checks two ways to split a real: one fraction keeps the argument's sign, the other is moved up
 * into the range from 0 to below 1, so -2.75 gives -0.75 and 0.25.
 */
#include "core/math/FractionalPart.h"

#include <gtest/gtest.h>

TEST(FractionalPart, keeps_the_sign_of_the_real)
{
    const struct {
        double value;
        double fraction;
        double positive;
    } cases[] = {
        {2.75, 0.75, 0.75}, {-2.75, -0.75, 0.25}, {3.0, 0.0, 0.0},
        {-3.0, 0.0, 0.0},   {0.0, 0.0, 0.0},      {-0.5, -0.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(FractionalPart(c.value), c.fraction);
        EXPECT_DOUBLE_EQ(PositiveFractionalPart(c.value), c.positive);
    }
}

TEST(FractionalPart, positive_part_stays_below_one_for_a_tiny_negative_fraction)
{
    // Adding 1 to -1e-20 in double arithmetic rounds to exactly 1.0, so a plain shift would leave
    // the range.
    const double positive = PositiveFractionalPart(-1e-20);
    EXPECT_LT(positive, 1.0);
    EXPECT_GT(positive, 0.999);
}
