// The filter dialog's OnCategoryTab: which browser category a tab of the
// category strip shows. "CategoryTabs" is read only through its sanitising
// reader, so a short or damaged text never reads past its end.
#pragma once

#include <vector>

namespace fxsuite {

// The browser's category for "all filters" and the favourites.
constexpr int kTabCategoryAll = 0;
constexpr int kTabCategoryFavourites = -1;

// Tabs 1 to 4 show browser category order[tab - 1] + 1; tab 6 the
// favourites; tab 0, the placeholder tab 5 and any other all filters.
// `order` is a sanitised "CategoryTabs" order.
int CategoryForTab(int tab, const std::vector<int>& order);
// The same with the stored order (ReadCategoryTabs).
int CategoryForTab(int tab);

}  // namespace fxsuite
