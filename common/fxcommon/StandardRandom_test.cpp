#include "fxcommon/StandardRandom.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The first draws from a few seeds; the last seed wraps the state at once.
TEST(StandardRandom, GivesTheStandardSequence)
{
    struct Case {
        uint32_t seed;
        std::array<int32_t, 5> draws;
    };
    constexpr Case kCases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {0xffffffffu, {35, 29739, 3374, 11141, 31308}},
    };
    for (const Case& c : kCases) {
        fxcommon::StandardRandom random(c.seed);
        for (int32_t expected : c.draws)
            EXPECT_EQ(random.Next(), expected) << "seed " << c.seed;
    }
}

// The combined steps land where that many single steps do, from any
// state, the wrapping ones included.
TEST(StandardRandom, TwoAndThreeStepFormsEqualSingleSteps)
{
    for (uint32_t seed : {0u, 1u, 12345u, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu, 2531011u}) {
        for (int steps : {2, 3}) {
            fxcommon::StandardRandom single(seed), combined(seed);
            for (int round = 0; round < 4; ++round) {
                int32_t last = 0;
                for (int i = 0; i < steps; ++i)
                    last = single.Next();
                EXPECT_EQ(steps == 2 ? combined.NextTwo() : combined.NextThree(), last)
                    << "seed " << seed << ", " << steps << " steps, round " << round;
                EXPECT_EQ(combined.State(), single.State());
            }
        }
    }
}

// A jump lands where that many single steps do, across the bit lengths
// of the count and from wrapping states.
TEST(StandardRandom, DiscardEqualsSingleSteps)
{
    for (uint32_t seed : {0u, 1u, 0x80000000u, 0xffffffffu}) {
        for (uint64_t steps : {0u, 1u, 2u, 3u, 7u, 64u, 255u, 1000u, 4097u}) {
            fxcommon::StandardRandom single(seed), jumped(seed);
            for (uint64_t i = 0; i < steps; ++i)
                single.Next();
            jumped.Discard(steps);
            EXPECT_EQ(jumped.State(), single.State()) << "seed " << seed << ", " << steps << " steps";
        }
    }
}

}  // namespace
