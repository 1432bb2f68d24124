// The category the dialog shows for each tab, from stored tab orders sound and damaged.
#include "CategoryTabChoice.h"

#include "ui/dialog/browser/CategoryTabs.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <memory>

namespace fxsuite {
namespace {

TEST(CategoryTabChoice, CategoryPerTab)
{
    const struct {
        const char* stored;
        int categories[8];  // tabs 0 to 7
    } cases[] = {
        {"0123456", {0, 1, 2, 3, 4, 0, -1, 0}},
        {"01234567", {0, 1, 2, 3, 4, 0, -1, 0}},  // the other default agrees
        {"3012", {0, 4, 1, 2, 3, 0, -1, 0}},      // tab 1: the fourth entry after "All"
        // Short: the missing digits follow in ascending order.
        {"5", {0, 6, 1, 2, 3, 0, -1, 0}},
        {"", {0, 1, 2, 3, 4, 0, -1, 0}},
        // Damaged: no digit beyond the seven categories, none repeated.
        {"9x66\xff", {0, 7, 1, 2, 3, 0, -1, 0}},
    };
    for (const auto& c : cases)
        for (int tab = 0; tab < 8; ++tab)
            EXPECT_EQ(CategoryForTab(tab, SanitiseCategoryTabs(c.stored)), c.categories[tab])
                << c.stored << " tab " << tab;
    // An order too short to hold the tab shows everything.
    EXPECT_EQ(CategoryForTab(3, std::vector<int>{4}), 0);
    EXPECT_EQ(CategoryForTab(-1, SanitiseCategoryTabs("")), 0);
}

TEST(CategoryTabChoice, StoredTextIsReadSanitised)
{
    // A store read from memory: it writes no file.
    wxStringInputStream empty("");
    wxFileConfig* store = new wxFileConfig(empty);
    std::unique_ptr<wxConfigBase> previous(wxConfigBase::Set(store));
    const struct {
        const char* stored;
        int tab3, tab4;
    } cases[] = {{"3012", 2, 3}, {"3", 2, 3}, {"64", 1, 2}, {"x", 3, 4}};
    for (const auto& c : cases) {
        store->Write(kCategoryTabsKey, wxString(c.stored));
        EXPECT_EQ(CategoryForTab(3), c.tab3) << c.stored;
        EXPECT_EQ(CategoryForTab(4), c.tab4) << c.stored;
    }
    EXPECT_EQ(CategoryForTab(1), 1);
    delete wxConfigBase::Set(previous.release());
}

}  // namespace
}  // namespace fxsuite
