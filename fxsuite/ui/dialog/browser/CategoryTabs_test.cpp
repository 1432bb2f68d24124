#include "CategoryTabs.h"

#include <gtest/gtest.h>

namespace fxsuite {

TEST(CategoryTabs, ReadTextsAreSanitisedToAPermutation)
{
    const struct {
        const char* text;
        const char* order;
    } cases[] = {
        {"0123456", "0123456"},  {"4123056", "4123056"},
        {"", "0123456"},         {"31", "3102456"},  // short: the missing ones appended ascending
        {"3311", "3102456"},                         // repeated digits keep their first place
        {"a5-b2 x", "5201346"},                      // anything but a digit dropped
        {"98765432", "6543201"},                     // 7, 8 and 9 are no categories
        {"01234567", "0123456"},                     // the other default form
        {"66666660", "6012345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CategoryTabsText(SanitiseCategoryTabs(c.text)), c.order) << c.text;
}

TEST(CategoryTabs, ChoicesSwapIntoPlace)
{
    const struct {
        const char* start;
        std::vector<int> choices;  // for tabs 0 to 3
        const char* written;
    } cases[] = {
        {"0123456", {0, 1, 2, 3}, "0123456"},
        // First tab set to Wedding: Traditional moves to where Wedding was.
        {"0123456", {4, 1, 2, 3}, "4123056"},
        // First tab Landscape, third Traditional.
        {"0123456", {2, 1, 0, 3}, "2103456"},
        // Two tabs set to one category: still a permutation; the earlier
        // tab takes the category the later one gave up.
        {"0123456", {4, 4, 2, 3}, "1423056"},
        {"0123456", {5, 5, 5, 5}, "1235406"},
        {"4123056", {0, 0, 0, 0}, "1230456"},
    };
    for (const auto& c : cases) {
        std::vector<int> order = SanitiseCategoryTabs(c.start);
        ApplyCategoryTabChoices(order, c.choices);
        EXPECT_EQ(CategoryTabsText(order), c.written) << c.start;
        EXPECT_EQ(CategoryTabsText(SanitiseCategoryTabs(CategoryTabsText(order))), CategoryTabsText(order))
            << "a permutation reads back unchanged";
    }
}

}  // namespace fxsuite
