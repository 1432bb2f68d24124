#include "WindowIds.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace fxsuite {

// Many dialogs in one loaded module, each taking ids for its controls and
// giving them back when it ends: far more ids than the toolkit's pool holds,
// never a fixed id, never one still in use.
TEST(WindowIdAllocatorTest, DialogRunsNeverMeetFixedOrLiveIds)
{
    WindowIdAllocator lifelong;  // another window holder living throughout
    std::set<wxWindowID> lifelongIds;
    for (int i = 0; i < 20; ++i)
        lifelongIds.insert(lifelong.Allocate());

    for (int run = 0; run < 1200; ++run) {
        WindowIdAllocator dialog;
        std::set<wxWindowID> live;
        std::vector<wxWindowIDRef> windows;
        for (int i = 0; i < 40; ++i) {
            const wxWindowID id = dialog.Allocate();
            ASSERT_NE(id, wxID_NONE) << "run " << run;
            ASSERT_FALSE(WindowIdAllocator::IsFixedId(id)) << id;
            ASSERT_LT(id, 0) << id;
            ASSERT_TRUE(live.insert(id).second) << "reused in run " << run;
            ASSERT_EQ(lifelongIds.count(id), 0u) << id;
            windows.emplace_back(id);
            // Some windows go before their dialog; their ids stay taken.
            if (i % 5 == 0)
                windows.pop_back();
        }
        EXPECT_EQ(dialog.Count(), 40u);
        EXPECT_TRUE(dialog.Holds(*live.begin()));
        windows.clear();
    }
}

TEST(WindowIdAllocatorTest, FixedIdsOfTheDialog)
{
    const struct {
        wxWindowID id;
        bool fixed;
    } cases[] = {{999, false}, {1000, true}, {1024, true}, {1025, false}, {4999, false},
                 {5000, true}, {5100, true}, {5113, true}, {5114, false}, {-1000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(WindowIdAllocator::IsFixedId(c.id), c.fixed) << c.id;
}

TEST(IdNameMapTest, RemembersAndReplaces)
{
    IdNameMap map;
    EXPECT_EQ(map.Find(-5), nullptr);
    map.Remember(-5, "qvr3::Fog.slider1val");
    map.Remember(-5, "qvr3::Fog.slider2val");
    ASSERT_NE(map.Find(-5), nullptr);
    EXPECT_EQ(*map.Find(-5), "qvr3::Fog.slider2val");
    EXPECT_EQ(map.Count(), 1u);
}

}  // namespace fxsuite
