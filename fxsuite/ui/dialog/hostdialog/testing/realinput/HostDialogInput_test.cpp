// The filter dialog with real input from outside the process: OK and Brush
// clicked with the pointer, Escape typed on the keyboard.
#include "ui/dialog/hostdialog/testing/window/HostDialogHarness.h"

#include "ui/controls/testing/RealInput.h"

namespace fxsuite {
namespace dialoginput {
namespace {

using dialoggui::DialogSetup;
using dialoggui::kStillOpen;

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gHostDialogInputServer = OwnXServer();

class HostDialogInputTest : public dialoggui::HostDialogTest {
protected:
    void SetUp() override
    {
        if (!gHostDialogInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gHostDialogInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "no xdotool";
        dialoggui::HostDialogTest::SetUp();
    }
};

void WaitUntilReady(IPMHostDialog& dialog)
{
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsShownOnScreen(); }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return !dialog.GetManager()->IsBusy(); }, 30000));
    // Whole on this server's small screen, so every point can be reached.
    dialog.SetSize(0, 0, 1000, 740);
    WaitUntilIdle();
    const wxRect rect = dialog.GetScreenRect();
    ASSERT_LE(rect.GetRight(), 1023) << rect.width << "x" << rect.height;
    ASSERT_LE(rect.GetBottom(), 767) << rect.width << "x" << rect.height;
}

void ClickButtonFromOutside(IPMHostDialog& dialog, int slot)
{
    wxWindow* button = dialog.GetButtonPanel()->SlotWindow(slot);
    ASSERT_NE(button, nullptr);
    const wxSize size = button->GetClientSize();
    // The dialog's own loop takes the click and ends.
    ASSERT_TRUE(RealClick(button, wxPoint(size.x / 2, size.y / 2)));
}

TEST_F(HostDialogInputTest, OkAndBrushClickedWithThePointerEndTheDialog)
{
    const std::pair<int, int32_t> cases[] = {{0, kResultNewLayer}, {4, kResultBrush}};
    for (const auto& [slot, expected] : cases) {
        SCOPED_TRACE(slot);
        DialogSetup setup;
        setup.guardMillis = 10000;
        const int32_t code = RunDialog(setup, [slot = slot](IPMHostDialog& dialog) {
            WaitUntilReady(dialog);
            ClickButtonFromOutside(dialog, slot);
        });
        EXPECT_EQ(code, expected);
    }
}

TEST_F(HostDialogInputTest, EscapeTypedOnTheKeyboardCancels)
{
    DialogSetup setup;
    setup.guardMillis = 10000;
    const int32_t code = RunDialog(setup, [](IPMHostDialog& dialog) {
        WaitUntilReady(dialog);
        // Keys go where the pointer is: over the preview.
        const wxRect preview = dialog.GetPreview()->GetScreenRect();
        ASSERT_TRUE(RealMoveTo(wxPoint(preview.x + preview.width / 2, preview.y + preview.height / 2)));
        WaitUntilIdle();
        ASSERT_TRUE(RealKey("Escape"));
    });
    EXPECT_EQ(code, kResultCancel);
}

}  // namespace
}  // namespace dialoginput
}  // namespace fxsuite
