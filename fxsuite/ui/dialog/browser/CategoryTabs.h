// The order of the seven fixed categories on the category tabs, stored as
// the digits of "CategoryTabs" (0 Traditional .. 6 Artistic; browser
// category k + 1). Read sanitised, so the order is always a permutation.
#pragma once

#include <string>
#include <vector>

namespace fxsuite {

inline constexpr const char* kCategoryTabsKey = "CategoryTabs";
inline constexpr const char* kCategoryTabsDefault = "0123456";
constexpr int kCategoryTabCount = 7;
// Tabs the settings dialog offers to change.
constexpr int kCategoryTabChoices = 4;

// The first occurrence of each digit 0-6 in order, then the missing ones
// in ascending order; every other character is dropped.
std::vector<int> SanitiseCategoryTabs(const std::string& text);
// The digits of the order, concatenated.
std::string CategoryTabsText(const std::vector<int>& order);
// For each tab k in turn, order[k] trades places with wherever the tab's
// chosen category stands in the whole order, so the order stays a
// permutation whatever the choices.
void ApplyCategoryTabChoices(std::vector<int>& order, const std::vector<int>& choices);

// Through the current configuration object; without one the default.
std::vector<int> ReadCategoryTabs();
void WriteCategoryTabs(const std::vector<int>& order);

}  // namespace fxsuite
