// The category the dialog's OnCategoryTab shows for the selected tab.
#include "CategoryTabChoice.h"

#include "ui/dialog/browser/CategoryTabs.h"

namespace fxsuite {

int CategoryForTab(int tab, const std::vector<int>& order)
{
    if (tab == 6)
        return kTabCategoryFavourites;
    if (tab >= 1 && tab <= 4 && static_cast<size_t>(tab) <= order.size())
        return order[static_cast<size_t>(tab - 1)] + 1;
    return kTabCategoryAll;
}

int CategoryForTab(int tab) { return CategoryForTab(tab, ReadCategoryTabs()); }

}  // namespace fxsuite
