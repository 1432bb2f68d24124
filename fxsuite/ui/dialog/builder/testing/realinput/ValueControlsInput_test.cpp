// A built check box and a built combo box under real X input: the user's
// tick and choice reach the builder's callback with the ids the map names.
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/lists/IconicComboBox.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/dialog/builder/testing/window/BuilderHarness.h"

namespace fxsuite {

using namespace buildertest;

namespace {

// Initialised at namespace scope, so the server is there before the toolkit connects to a display.
const PrivateXServer& gValueInputServer = OwnXServer();

class ValueControlsInputTest : public BuilderTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the base class sets up nothing when a requirement is
        // lacking.
        if (!gValueInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gValueInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "xdotool is needed";
        BuilderTest::SetUp();
    }
};

TEST_F(ValueControlsInputTest, TickAndChoiceReachTheCallback)
{
    Frame()->SetClientSize(400, 300);
    wxPanel* panel = BuildBlocks(
        R"(<row><control><checkbox><textitem name="soft" text="Soft"/><default>false</default></checkbox>)"
        R"(</control></row><row><control><combobox><textitem name="film" text="Slide" groupname="A"/>)"
        R"(<textitem name="film" text="Negative" groupname="A"/><textitem name="film" text="Paper" groupname="B"/>)"
        R"(</combobox></control></row>)");
    ASSERT_NE(panel, nullptr);
    WaitUntilIdle();
    auto* box = FindNamed<CheckBox>(panel, "soft");
    auto* combo = FindNamed<IconicComboBox>(panel, "film");
    ASSERT_TRUE(box && combo);
    // Parks the pointer at a fixed spot, so the first click starts from a known position.
    ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));

    ASSERT_TRUE(RealClick(box, box->GetLayout().box.GetPosition() + wxPoint(3, 3)));
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    WaitUntilIdle();
    EXPECT_TRUE(box->GetValue());
    EXPECT_EQ(sink.events.back().type, wxEVT_COMMAND_CHECKBOX_CLICKED);
    EXPECT_EQ(sink.events.back().integer, 1);
    // The assertion guards the dereference on the next line.
    ASSERT_NE(names.Find(sink.events.back().id), nullptr);
    EXPECT_EQ(*names.Find(sink.events.back().id), "qvr3::Test.soft");

    // Entries: @A, Slide, Negative, @B, Paper; "Paper" is index 4.
    sink.events.clear();
    ASSERT_TRUE(RealClick(combo, wxPoint(combo->GetSize().x - 6, combo->GetSize().y / 2)));
    // The combo box can report its popup as shown before the window is on the screen, so both are
    // awaited before the pointer moves.
    ASSERT_TRUE(WaitUntil([&] { return combo->IsPopupShown(); }));
    ComboBoxPopup* popup = combo->ListPopup();
    ASSERT_TRUE(WaitUntil([&] { return popup->IsShownOnScreen(); }));
    // Adds up the four rows above the target; half the target's own height then reaches its
    // middle. With rows of 20 pixels that is 80 + 10 = 90.
    int y = 0;
    for (int i = 0; i < 4; ++i)
        y += combo->OnMeasureItem(i);
    ASSERT_TRUE(RealMove(popup, wxPoint(40, y + combo->OnMeasureItem(4) / 2)));
    // The highlight shows that the popup has handled the motion. The click that follows carries no
    // position and lands wherever the pointer is.
    ASSERT_TRUE(WaitUntil([&] { return popup->Highlighted() == 4; }));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    // Waits for the closed popup and the new selection together before the event is examined.
    ASSERT_TRUE(WaitUntil([&] { return !combo->IsPopupShown() && combo->GetSelection() == 4; }));
    WaitUntilIdle();
    ASSERT_FALSE(sink.events.empty());
    EXPECT_EQ(sink.events.back().type, wxEVT_COMMAND_COMBOBOX_SELECTED);
    EXPECT_EQ(sink.events.back().integer, 4);
    ASSERT_NE(names.Find(sink.events.back().id), nullptr);
    EXPECT_EQ(*names.Find(sink.events.back().id), "qvr3::Test.film");
}

}  // namespace

}  // namespace fxsuite
