/*
 * Checks that a control and the integer parameter it is bound to keep each other up to date in
 * both directions. BindProbe binds a control under the binder's "Filter" prefix, so element
 * "level" is stored as "Filter.level". The tests then change one side, by SetInt or by a click,
 * and look at the other side and at the calls the probe recorded, where an unwanted echo would
 * show.
 */
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/ProbeControl.h"
#include "ui/controls/testing/TestBinder.h"

#include <wx/panel.h>

namespace fxsuite {

namespace {

class BinderTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
    }

    ProbeControl* BindProbe(TestBinder& binder, const wxString& element, int defaultValue)
    {
        BindingElement e;
        e.name = element;
        e.defaultValue = defaultValue;
        e.eventType = wxEVT_COMMAND_CHECKBOX_CLICKED;
        e.background = wxColour(20, 40, 60);
        return binder.Bind<ProbeControl>(
            e, [](wxWindow* parent, wxWindowID id) { return new ProbeControl(parent, id); },
            [](ProbeControl* c, int v) { c->SetValue(v); });
    }

    wxPanel* panel_ = nullptr;
    DynamicParameters params_;
};

TEST_F(BinderTest, BindingAMissingNameMakesAnIntZeroWithoutCallingTheControl)
{
    ProbeControl probe(panel_, wxID_ANY);
    ASSERT_TRUE(params_.BindListener("Filter.missing", &probe, 0));
    // Starts at -1, so a zero afterwards must have been read from the parameter that the binding
    // made.
    int value = -1;
    EXPECT_TRUE(params_.GetInt("Filter.missing", &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(probe.Calls().empty());
}

TEST_F(BinderTest, BuilderStepsSetUpTheControlWithoutEvents)
{
    TestBinder binder(params_, panel_, "Filter");
    // Stored before the binding, so the default of 3 has to give way: "kept" starts at 7, "fresh"
    // at 3.
    params_.SetInt("Filter.kept", 7, false);
    // Made before the controls, so an event sent while one is being set up is counted too.
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHECKBOX_CLICKED});
    ProbeControl* fresh = BindProbe(binder, "fresh", 3);
    ProbeControl* kept = BindProbe(binder, "kept", 3);

    EXPECT_EQ(fresh->GetName(), "fresh");
    EXPECT_EQ(fresh->GetBackgroundColour(), wxColour(20, 40, 60));
    // The toolkit rounds through points, so the height may come back a pixel off.
    EXPECT_NEAR(fresh->GetFont().GetPixelSize().GetHeight(), 11, 1);
    EXPECT_EQ(params_.GetIntOrZero("Filter.fresh"), 3);
    EXPECT_EQ(fresh->GetValue(), 3);
    EXPECT_EQ(kept->GetValue(), 7);
    EXPECT_EQ(params_.GetParam("Filter.kept")->GetListener(), kept);
    EXPECT_TRUE(fresh->Calls().empty());
    EXPECT_TRUE(kept->Calls().empty());
    EXPECT_EQ(events.Events().size(), 0u);
}

TEST_F(BinderTest, ANotificationReachesTheControl)
{
    TestBinder binder(params_, panel_, "Filter");
    ProbeControl* probe = BindProbe(binder, "level", 0);
    params_.SetInt("Filter.level", 42, true);
    ASSERT_EQ(probe->Calls().size(), 1u);
    EXPECT_EQ(probe->Calls()[0].name, "Filter.level");
    EXPECT_EQ(probe->Calls()[0].type, kValueInt);
    EXPECT_EQ(probe->GetValue(), 42);
    // With false the value is stored without a notification, so the count stays at 1.
    params_.SetInt("Filter.level", 43, false);
    EXPECT_EQ(probe->Calls().size(), 1u);
}

TEST_F(BinderTest, AUserChangeIsWrittenBackWithoutComingBack)
{
    TestBinder binder(params_, panel_, "Filter");
    ProbeControl* probe = BindProbe(binder, "level", 5);
    // The click takes the probe from 5 to 6 and the dialog stores 6. The empty call list shows
    // that this write did not notify the probe it came from.
    Click(probe, wxPoint(3, 3));
    EXPECT_EQ(binder.Dialog().Handled(), 1);
    EXPECT_EQ(params_.GetIntOrZero("Filter.level"), 6);
    EXPECT_EQ(probe->GetValue(), 6);
    EXPECT_TRUE(probe->Calls().empty());
}

}  // namespace

}  // namespace fxsuite
