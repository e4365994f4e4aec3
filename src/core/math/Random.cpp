#include "core/math/Random.h"

#include <ctime>

int32_t TRandomSource::Below(int32_t n)
{
    if (n <= 0)
        return 0;
    return Next() % n;
}

bool TRandomSource::Bool()
{
    return (Next() & 1) != 0;
}

TSeededRandom::TSeededRandom(uint32_t seed) : Engine(seed) {}

void TSeededRandom::Seed(uint32_t seed)
{
    Engine.seed(seed);
}

int32_t TSeededRandom::Next()
{
    // The engine gives 32 bits; the top 31 keep the range non-negative.
    return static_cast<int32_t>(Engine() >> 1);
}

TSeededRandom& ProgramRandom()
{
    static TSeededRandom source(static_cast<uint32_t>(std::time(nullptr)));
    return source;
}

namespace {
// Seeds the source at start-up rather than at its first draw, as the game expects.
[[maybe_unused]] const TSeededRandom& SeededAtStart = ProgramRandom();
}  // namespace

void SeedRandom(uint32_t seed)
{
    ProgramRandom().Seed(seed);
}

int32_t RandomValue()
{
    return ProgramRandom().Next();
}

int32_t RandomBelow(int32_t n)
{
    return ProgramRandom().Below(n);
}

bool RandomBool()
{
    return ProgramRandom().Bool();
}
