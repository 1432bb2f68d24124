// Control points of the filter dialog under real input from outside the
// process: a point dragged on the preview with the pointer writes its new
// position, and a click on a line of the area's list selects that point.
#include "ui/dialog/hostdialog/testing/window/DialogControlPointsSupport.h"
#include "ui/dialog/hostdialog/testing/window/HostDialogHarness.h"

#include "ui/controls/testing/RealInput.h"

namespace fxsuite {
namespace dialoginput {
namespace {

using cpdialog::kEffect;
using cpdialog::Member;
using dialoggui::DialogSetup;
using dialoggui::kStillOpen;
using CpAccess = DialogControlPointsAccess;

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gCpDialogInputServer = OwnXServer();

class DialogControlPointsInputTest : public dialoggui::HostDialogTest {
protected:
    void SetUp() override
    {
        if (!gCpDialogInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gCpDialogInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "no xdotool";
        dialoggui::HostDialogTest::SetUp();
    }
};

void CpInputReady(IPMHostDialog& dialog)
{
    CpAccess::BindChildEvents(dialog);
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsShownOnScreen(); }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return !dialog.GetManager()->IsBusy(); }, 30000));
    // Whole on this server's small screen, so every point can be reached.
    dialog.SetSize(0, 0, 1000, 740);
    WaitUntilIdle();
}

TEST_F(DialogControlPointsInputTest, PointDraggedWithThePointerAndSelectedFromTheList)
{
    DialogSetup setup;
    setup.parameters = [](DynamicParametersHostIPM& params) {
        params.SetString("SelectedFilter", kEffect, false);
        params.SetBool(kEffect + ".controlPointTab.open", true, false);
    };
    const int32_t code = RunDialog(setup, [](IPMHostDialog& dialog) {
        CpInputReady(dialog);
        DynamicParameters& params = CpAccess::Parameters(dialog);
        CpAccess::AddSelection(dialog, wxPoint(60, 50), 100);
        CpAccess::AddSelection(dialog, wxPoint(170, 110), 0);
        WaitUntilIdle();
        const auto points = cpdialog::PointsOf(dialog);
        ASSERT_EQ(points.size(), 2u);

        Preview* preview = dialog.GetPreview();
        const wxPoint from = cpdialog::HandleAt(preview, points[0]);
        ASSERT_TRUE(RealDrag(preview, from, from + wxPoint(30, 20)));
        ASSERT_TRUE(WaitUntil([&] {
            return points[0]->GetPosition() != wxPoint(60, 50) &&
                   params.GetPointOrZero(Member(0, "pos")) == points[0]->GetPosition();
        }));
        EXPECT_EQ(params.GetPointOrZero(Member(0, "OrigPos")), points[0]->GetPosition());
        EXPECT_EQ(params.GetPointOrZero(Member(1, "pos")), wxPoint(170, 110));
        EXPECT_NE(points[0]->GetState(), 0);

        IPMHostFilterControlPointArea* area = cpdialog::AreaOf(dialog);
        ASSERT_NE(area, nullptr);
        ListBox* list = area->GetListBox();
        const wxRect row = list->RowRect(1);
        ASSERT_TRUE(RealClick(list, wxPoint(row.x + row.width / 2, row.y + row.height / 2)));
        EXPECT_TRUE(WaitUntil([&] { return points[1]->GetState() != 0 && points[0]->GetState() == 0; }));
        EXPECT_EQ(cpdialog::SelectedLines(area), std::vector<int>{1});
    });
    EXPECT_EQ(code, kStillOpen);
}

}  // namespace
}  // namespace dialoginput
}  // namespace fxsuite
