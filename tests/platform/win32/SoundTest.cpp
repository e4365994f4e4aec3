// The message boxes' sounds are the system's own.
#include "platform/Sound.h"

#include <gtest/gtest.h>

TEST(Sound, the_system_plays_the_default_and_the_exclamation_sound)
{
    EXPECT_TRUE(PlaySystemSound(0x00));
    EXPECT_TRUE(PlaySystemSound(0x30));
}
