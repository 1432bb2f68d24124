/*
 * Checks PresetGroupStart with and without title rows, for groups of four and of three entries;
 * with titles, group 2 of three entries starts at 2 * 4 + 1 = 9.
 */
#include "PresetGroups.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

TEST(PresetGroupsTest, TheHostFlagCountsATitleRowBeforeEachGroup)
{
    const struct {
        bool titles;
        int32_t entries;
        int32_t starts[4];
    } cases[] = {
        {true, 4, {1, 6, 11, 16}},
        {false, 4, {0, 4, 8, 12}},
        {true, 3, {1, 5, 9, 13}},
        {false, 3, {0, 3, 6, 9}},
    };
    for (const auto& c : cases)
        for (int32_t g = 0; g < 4; ++g)
            EXPECT_EQ(PresetGroupStart(c.titles, g, c.entries), c.starts[g]) << c.titles << " " << c.entries;
}

}  // namespace
}  // namespace qvr3
