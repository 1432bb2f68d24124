#include "NoiseTable.h"

#include "fxcommon/StandardRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace qvr3 {
namespace {

// Entries from three draws each of the generator seeded with 0 (38, 7719,
// 21238 make the first), the same in every table, whatever other
// generators did before.
TEST(NoiseTableTest, HoldsTheDrawsOfAGeneratorSeededWithZero)
{
    fxcommon::StandardRandom elsewhere(0);
    elsewhere.Next();
    const auto table = std::make_unique<NoiseTable>();
    const struct {
        uint32_t index;
        int32_t value;
    } cases[] = {
        {0, -105},
        {1, -11},
        {2, 0},
        {3, -135},
        {16383, -168},
        // Indices wrap into the table.
        {16384, -105},
        {16384 + 3, -135},
        {UINT32_MAX, -168},
    };
    for (const auto& c : cases)
        EXPECT_EQ((*table)[c.index], c.value) << c.index;
    const int32_t* e = table->Entries();
    EXPECT_EQ(*std::min_element(e, e + NoiseTable::kSize), -289);
    EXPECT_EQ(*std::max_element(e, e + NoiseTable::kSize), 277);
    const auto again = std::make_unique<NoiseTable>();
    EXPECT_TRUE(std::equal(e, e + NoiseTable::kSize, again->Entries()));
}

// A wrapped product read back signed keeps the sign in its remainder.
TEST(NoiseTableTest, WrappedIndicesTakeASignedRemainder)
{
    const struct {
        uint32_t wrapped;
        int32_t divisor, remainder;
    } cases[] = {
        {7u, 3, 1},
        {uint32_t(-7), 3, -1},
        {46341u * 46341u, 91, -45},  // 2147488281 wraps to -2147479015
        {0x80000000u, 20, -8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignedRemainder(c.wrapped, c.divisor), c.remainder) << c.wrapped;
}

}  // namespace
}  // namespace qvr3
