/*
 * Converts the category tab order between its stored digit string and a vector, and applies the
 * user's choices to it. Whatever text is read passes through SanitiseCategoryTabs, so callers
 * receive each category exactly once.
 */
#include "CategoryTabs.h"

#include <wx/config.h>

#include <algorithm>
#include <array>

namespace fxsuite {

std::vector<int> SanitiseCategoryTabs(const std::string& text)
{
    std::vector<int> order;
    std::array<bool, kCategoryTabCount> seen{};
    for (char c : text) {
        const int digit = c - '0';
        // The range tests come first because digit indexes seen. "31x1" keeps 3 and 1, and the
        // loop below adds 0, 2, 4, 5 and 6.
        if (digit < 0 || digit >= kCategoryTabCount || seen[size_t(digit)])
            continue;
        seen[size_t(digit)] = true;
        order.push_back(digit);
    }
    for (int digit = 0; digit < kCategoryTabCount; ++digit)
        if (!seen[size_t(digit)])
            order.push_back(digit);
    return order;
}

std::string CategoryTabsText(const std::vector<int>& order)
{
    std::string text;
    for (int category : order)
        text += std::to_string(category);
    return text;
}

void ApplyCategoryTabChoices(std::vector<int>& order, const std::vector<int>& choices)
{
    for (size_t k = 0; k < choices.size() && k < order.size(); ++k) {
        auto at = std::find(order.begin(), order.end(), choices[k]);
        // Swapping keeps every category present. From 0123456 with choices 2, 0 the order becomes
        // 2103456, then 2013456.
        if (at != order.end())
            std::iter_swap(order.begin() + static_cast<std::ptrdiff_t>(k), at);
    }
}

std::vector<int> ReadCategoryTabs()
{
    wxString text = kCategoryTabsDefault;
    // Passing false keeps Get from creating a configuration object when none is set.
    if (wxConfigBase* store = wxConfigBase::Get(false))
        store->Read(kCategoryTabsKey, &text, kCategoryTabsDefault);
    return SanitiseCategoryTabs(text.utf8_string());
}

void WriteCategoryTabs(const std::vector<int>& order)
{
    if (wxConfigBase* store = wxConfigBase::Get(false))
        store->Write(kCategoryTabsKey, wxString::FromUTF8(CategoryTabsText(order)));
}

}  // namespace fxsuite
