#pragma once
// The program's one random source, and the draws the game makes from it.
//
// The shuffle takes a source as an argument so that tests can hand it a scripted one; the
// game passes the program's source, which is seeded once from the clock (in seconds) while
// the static objects are built, before any window exists. Two runs started within the same
// second therefore shuffle alike.

#include <cstdint>
#include <random>

class TRandomSource {
public:
    virtual ~TRandomSource() = default;

    // The next value: a non-negative integer below 2^31.
    virtual int32_t Next() = 0;

    // The next value modulo n. For n of 0 or less there is no such integer: the result is 0
    // and nothing is drawn.
    int32_t Below(int32_t n);

    // True when the next value is odd.
    bool Bool();
};

// A reproducible generator: the same seed gives the same values on every system.
class TSeededRandom final : public TRandomSource {
public:
    explicit TSeededRandom(uint32_t seed);
    void Seed(uint32_t seed);
    int32_t Next() override;

private:
    std::mt19937 Engine;
};

// The program's source. It is built during static initialisation (see Random.cpp), so that a
// call from any other static object still finds it seeded.
TSeededRandom& ProgramRandom();

// Reseeds the program's source; tests use it for reproducible shuffles.
void SeedRandom(uint32_t seed);

int32_t RandomValue();
int32_t RandomBelow(int32_t n);
bool RandomBool();
