/*
 * Checks that seeded draws are repeatable, mostly by comparing a source with a twin of the same
 * seed that must be drawn from in step, value for value.
 */
#include "core/math/Random.h"

#include <gtest/gtest.h>

TEST(Random, same_seed_gives_the_same_non_negative_31_bit_values)
{
    TSeededRandom a(42);
    TSeededRandom b(42);
    for (int i = 0; i < 1000; ++i) {
        const int32_t value = a.Next();
        EXPECT_EQ(value, b.Next());
        EXPECT_GE(value, 0);
    }
}

TEST(Random, sequence_is_the_same_on_every_system)
{
    // The engine's sequence is fixed by the language: its first value for seed 5489 is
    // 3499211612; the source keeps its top 31 bits.
    TSeededRandom source(5489);
    // The shift halves it to 1749605806, which fits a non-negative int32_t.
    EXPECT_EQ(source.Next(), 3499211612 >> 1);
}

TEST(Random, below_is_next_value_modulo_n_and_nothing_is_drawn_without_a_range)
{
    TSeededRandom source(7);
    TSeededRandom twin(7);
    for (const int32_t n : {1, 2, 7, 30, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(source.Below(n), twin.Next() % n);
    }
    EXPECT_EQ(source.Below(0), 0);
    EXPECT_EQ(source.Below(-3), 0);
    // Agrees only if the two calls without a range drew nothing; Below(1) above did use up a
    // value.
    EXPECT_EQ(source.Next(), twin.Next());
}

TEST(Random, bool_is_true_when_the_next_value_is_odd)
{
    TSeededRandom source(11);
    TSeededRandom twin(11);
    int trues = 0;
    for (int i = 0; i < 10000; ++i) {
        const bool drawn = source.Bool();
        EXPECT_EQ(drawn, twin.Next() % 2 == 1);
        trues += drawn;
    }
    // For 10000 even chances the standard deviation is 50, so the bounds lie six of them from
    // 5000.
    EXPECT_GT(trues, 4700);
    EXPECT_LT(trues, 5300);
}

TEST(Random, program_source_can_be_reseeded)
{
    SeedRandom(99);
    TSeededRandom twin(99);
    EXPECT_EQ(RandomValue(), twin.Next());
    EXPECT_EQ(RandomBelow(30), twin.Next() % 30);
    EXPECT_EQ(RandomBool(), twin.Next() % 2 == 1);
    EXPECT_EQ(&ProgramRandom(), &ProgramRandom());
}
