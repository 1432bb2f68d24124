// A built slider and a built button under real X input: the user's change
// and click reach the builder's callback with the ids the map names.
#include "ui/controls/sliders/Slider.h"
#include "ui/controls/buttons/TextualButton.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/dialog/builder/testing/window/BuilderHarness.h"

namespace fxsuite {

using namespace buildertest;

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gBuilderServer = OwnXServer();

class BuiltControlsInputTest : public BuilderTest {
protected:
    void SetUp() override
    {
        if (!gBuilderServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gBuilderServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "xdotool is needed";
        BuilderTest::SetUp();
    }
};

TEST_F(BuiltControlsInputTest, SliderChangeAndButtonClickReachTheCallback)
{
    Frame()->SetClientSize(400, 200);
    wxPanel* panel = BuildBlocks(
        "<row><control><slider unit=\"%\"><textitem name=\"slider1val\" text=\"Strength\"/>"
        "<minvalue>0</minvalue><maxvalue>100</maxvalue><default>50</default></slider></control></row>"
        "<row><control><button><textitem name=\"Reset\" text=\"Reset\" isToggleButton=\"false\"/></button>"
        "</control><control><button><textitem name=\"Lock\" text=\"Lock\"/></button></control></row>");
    ASSERT_NE(panel, nullptr);
    WaitUntilIdle();
    auto* slider = FindNamed<Slider>(panel, "slider1val");
    auto* button = FindNamed<TextualButton>(panel, "Reset");
    ASSERT_TRUE(slider && button);
    ASSERT_EQ(slider->GetValue(), 50);

    // Left of the shaft's start the value jumps to the minimum.
    const wxRect shaft = slider->Model().Layout().shaft;
    ASSERT_TRUE(RealClick(slider, wxPoint(2, shaft.y + 6)));
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    WaitUntilIdle();
    const ControlEvent moved = sink.events.back();
    EXPECT_EQ(moved.type, wxEVT_COMMAND_SLIDER_UPDATED);
    EXPECT_EQ(moved.integer, 0);
    ASSERT_NE(names.Find(moved.id), nullptr);
    EXPECT_EQ(*names.Find(moved.id), "qvr3::Test.slider1val");

    sink.events.clear();
    ASSERT_TRUE(RealClick(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2)));
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    WaitUntilIdle();
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].type, wxEVT_COMMAND_BUTTON_CLICKED);
    ASSERT_NE(names.Find(sink.events[0].id), nullptr);
    EXPECT_EQ(*names.Find(sink.events[0].id), "qvr3::Test.Reset");
    EXPECT_FALSE(button->IsPressed());

    // A toggle, as buttons are by default, flips its pressed state on a click.
    auto* toggle = FindNamed<TextualButton>(panel, "Lock");
    ASSERT_NE(toggle, nullptr);
    sink.events.clear();
    ASSERT_TRUE(RealClick(toggle, wxPoint(toggle->GetClientSize().x / 2, toggle->GetClientSize().y / 2)));
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    WaitUntilIdle();
    EXPECT_TRUE(toggle->IsPressed());
    ASSERT_NE(names.Find(sink.events[0].id), nullptr);
    EXPECT_EQ(*names.Find(sink.events[0].id), "qvr3::Test.Lock");
}

}  // namespace

}  // namespace fxsuite
