/*
 * Checks that the key tests compare a shift state as a whole set: they hold when the set equals
 * exactly the keys asked about, so an extra mouse button or double-click member makes them false.
 * It also fixes the bit of each member, and that a value outside them leaves the set unchanged.
 */
#include "core/input/ShiftState.h"

#include <gtest/gtest.h>

using enum TShiftKey;

namespace {
struct KeyCase {
    TShiftState shift;
    TShiftKey key1;
    TShiftKey key2;
    bool onlyKeyDown;   // of key1
    bool onlyKeysDown;  // of key1 and key2
};
}  // namespace

TEST(ShiftState, key_tests_compare_the_whole_set)
{
    // Naming one key twice asks for a set of one, so {ssCtrl} passes both tests with ssCtrl,
    // ssCtrl.
    const KeyCase cases[] = {
        {{ssCtrl}, ssCtrl, ssCtrl, true, true},
        {{ssCtrl, ssShift}, ssCtrl, ssAlt, false, false},
        {{ssCtrl, ssAlt}, ssCtrl, ssAlt, false, true},
        {{ssCtrl, ssAlt}, ssAlt, ssCtrl, false, true},
        {{ssCtrl, ssAlt, ssShift}, ssCtrl, ssAlt, false, false},
        {{ssCtrl, ssAlt, ssLeft}, ssCtrl, ssAlt, false, false},
        {{ssCtrl, ssDouble}, ssCtrl, ssCtrl, false, false},
        {{ssShift}, ssCtrl, ssShift, false, false},
        {{}, ssCtrl, ssAlt, false, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.shift.Bits());
        EXPECT_EQ(OnlyKeyDown(c.shift, c.key1), c.onlyKeyDown);
        EXPECT_EQ(OnlyKeysDown(c.shift, c.key1, c.key2), c.onlyKeysDown);
    }
}

TEST(ShiftState, no_key_down_only_for_the_empty_set)
{
    EXPECT_TRUE(NoKeyDown({}));
    EXPECT_FALSE(NoKeyDown({ssDouble}));
    EXPECT_FALSE(NoKeyDown({ssMiddle}));
    EXPECT_TRUE(NoKeyDown(TShiftState{ssLeft}.Exclude(ssLeft)));
}

TEST(ShiftState, members_keep_their_bit_numbers)
{
    const TShiftKey order[] = {ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble};
    for (unsigned bit = 0; bit < 7; ++bit)
        EXPECT_EQ(TShiftState{order[bit]}.Bits(), 1u << bit);
}

TEST(ShiftState, key_outside_the_members_adds_nothing)
{
    // The members take bits 0 to 6, so 9 is dropped and {ssCtrl, outside} equals {ssCtrl}.
    const auto outside = static_cast<TShiftKey>(9);
    EXPECT_TRUE(TShiftState{outside}.Empty());
    EXPECT_TRUE(OnlyKeysDown({ssCtrl}, ssCtrl, outside));
    EXPECT_TRUE(OnlyKeyDown({}, outside));
}
