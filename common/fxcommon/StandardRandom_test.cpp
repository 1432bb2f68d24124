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

}  // namespace
