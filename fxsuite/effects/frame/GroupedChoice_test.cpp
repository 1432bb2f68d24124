#include "GroupedChoice.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

// Two groups of six, as a method list with a colour and a black-and-white
// group: titles on rows 0 and 7.
constexpr ChoiceGroup kTwoSixes[] = {{"A", 6}, {"B", 6}};
constexpr ChoiceGroup kUneven[] = {{"A", 2}, {"B", 0}, {"C", 3}};

TEST(GroupedChoiceTest, TitleRowsCountInTheValue)
{
    const struct {
        std::span<const ChoiceGroup> groups;
        int32_t row;
        GroupedRow expected;
    } cases[] = {
        {kTwoSixes, 0, {0, -1}},                                                        // the first title
        {kTwoSixes, 1, {0, 0}},    {kTwoSixes, 6, {0, 5}},  {kTwoSixes, 7, {1, -1}},    // the second title
        {kTwoSixes, 8, {1, 0}},    {kTwoSixes, 13, {1, 5}}, {kTwoSixes, 14, {-1, -1}},  // past the list
        {kTwoSixes, -1, {-1, -1}}, {kUneven, 2, {0, 1}},    {kUneven, 3, {1, -1}},      // an empty group's title
        {kUneven, 4, {2, -1}},     {kUneven, 7, {2, 2}},    {kUneven, 8, {-1, -1}},
    };
    for (const auto& c : cases) {
        const GroupedRow r = RowOfGroupedChoice(c.groups, c.row);
        EXPECT_EQ(r.group, c.expected.group) << "row " << c.row;
        EXPECT_EQ(r.item, c.expected.item) << "row " << c.row;
        if (r.Item()) {
            EXPECT_EQ(GroupedChoiceRow(c.groups, r.group, r.item), c.row);
        }
    }
    EXPECT_EQ(GroupedRowCount(kTwoSixes), 14);
    EXPECT_EQ(GroupedRowCount(kUneven), 8);
    EXPECT_EQ(GroupedChoiceRow(kTwoSixes, 1, -1), 7);
    EXPECT_TRUE(RowOfGroupedChoice(kTwoSixes, 7).Title());
    EXPECT_FALSE(RowOfGroupedChoice(kTwoSixes, 14).Title());
}

}  // namespace
}  // namespace qvr3
