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

}  // namespace
