// The control-point area under real X input: the twirler opens on a click,
// an add button's click reaches the builder's callback under its name, and
// a click on a line of the list selects that point on the child list.
#include <gtest/gtest.h>

#include "host/filterlist/ControlPointType.h"
#include "localization/BuiltinTexts.h"
#include "localization/LocalizationTable.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/dialog/controlpoints/ControlPointGroups.h"
#include "ui/dialog/controlpoints/IPMHostFilterControlPointArea.h"
#include "ui/dialog/builder/testing/window/BuilderHarness.h"
#include "ui/dialog/controlpoints/testing/window/AreaHarness.h"

#include <memory>
#include <vector>

namespace fxsuite {
namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gAreaServer = OwnXServer();

using areatest::kAreaEffect;

class AreaInputTest : public areatest::AreaHarness {
protected:
    void SetUp() override
    {
        if (!gAreaServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gAreaServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "xdotool is needed";
        AreaHarness::SetUp();
    }

    static wxPoint Middle(wxWindow* window)
    {
        const wxSize size = window->GetClientSize();
        return wxPoint(size.x / 2, size.y / 2);
    }
};

TEST_F(AreaInputTest, TwirlerAddButtonsAndListAnswerRealClicks)
{
    IPMHostFilterControlPointArea* area = Build();
    ASSERT_NE(area, nullptr);
    ASSERT_FALSE(area->GetTwirler()->IsOpen());

    // Closed: the small add button is the one under the pointer.
    BigIconicButton* small = area->GetAddButton(true, true);
    ASSERT_TRUE(RealClick(small, Middle(small)));
    ASSERT_TRUE(WaitUntil([&] { return !sink_.events.empty(); }));
    EXPECT_EQ(sink_.events.back().type, wxEVT_COMMAND_BUTTON_CLICKED);
    ASSERT_NE(names_.Find(sink_.events.back().id), nullptr);
    EXPECT_EQ(*names_.Find(sink_.events.back().id), kAreaEffect + ".BtnAddSelectionCP100Small");

    TwirlerButton* twirl = area->GetTwirler()->GetButton();
    ASSERT_TRUE(RealClick(twirl, Middle(twirl)));
    ASSERT_TRUE(WaitUntil([&] { return area->GetTwirler()->IsOpen(); }));
    panel_->Layout();
    WaitUntilIdle();

    BigIconicButton* big = area->GetAddButton(false, false);
    sink_.events.clear();
    ASSERT_TRUE(RealClick(big, Middle(big)));
    ASSERT_TRUE(WaitUntil([&] { return !sink_.events.empty(); }));
    ASSERT_NE(names_.Find(sink_.events.back().id), nullptr);
    EXPECT_EQ(*names_.Find(sink_.events.back().id), kAreaEffect + ".BtnAddSelectionCP0");

    for (int k = 0; k < 2; ++k)
        groups_->AddSelectionPoint(filter_, wxPoint(60 + 80 * k, 60), 100);
    WaitUntilIdle();
    const auto points = ControlPointGroups::Points(&list_);
    ListBox* box = area->GetListBox();
    const wxRect row = box->RowRect(1);
    ASSERT_TRUE(RealClick(box, wxPoint(row.x + row.width / 2, row.y + row.height / 2)));
    ASSERT_TRUE(WaitUntil([&] { return points[1]->GetState() != 0; }));
    EXPECT_EQ(points[0]->GetState(), 0);
    EXPECT_TRUE(area->GetDeleteButton()->IsEnabled());
}

}  // namespace
}  // namespace fxsuite
