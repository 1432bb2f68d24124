/*
 * Checks the check box both alone and bound to a parameter: what it sends, how it lays out label
 * and box, and how its mark is painted. In the bound case a notified value goes from the
 * parameters to the box, the box sends its event, and the dialog writes the event's value back
 * without notification, which ends the round. BindBox needs the panel from SetUp.
 */
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/TestBinder.h"

#include <wx/panel.h>

namespace fxsuite {

namespace {

class CheckBoxTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
        panel_->SetBackgroundColour(wxColour(40, 40, 80));
    }

    // Binds a box to "grain" of the binder's element. The setter uses SetValue, which sends no
    // event, so a value brought in this way is not echoed.
    CheckBox* BindBox(TestBinder& binder)
    {
        BindingElement e;
        e.name = "grain";
        e.eventType = wxEVT_COMMAND_CHECKBOX_CLICKED;
        CheckBox* box = binder.Bind<CheckBox>(
            e, [](wxWindow* parent, wxWindowID id) { return new CheckBox(parent, id, "Grain", true); },
            [](CheckBox* c, int v) { c->SetValue(v != 0); });
        // Without a size the click points used by the tests might miss the box.
        box->SetSize(box->GetBestSize());
        return box;
    }

    wxPanel* panel_ = nullptr;
    DynamicParameters params_;
};

TEST_F(CheckBoxTest, NotifiedValueIsSentOnAndAClickSendsTheNewState)
{
    TestBinder binder(params_, panel_, "Filter");
    CheckBox* box = BindBox(binder);
    // On the panel, ahead of the dialog's handler, which ends the event there.
    EventRecorder events(panel_, {wxEVT_COMMAND_CHECKBOX_CLICKED});
    EXPECT_FALSE(box->GetValue());

    // The box only knows on and off, but the event carries the 7 unchanged; sending 1 instead
    // would overwrite the parameter in the write-back.
    params_.SetInt("Filter.grain", 7, true);
    EXPECT_TRUE(box->GetValue());
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].integer, 7);
    EXPECT_EQ(events.Events()[0].id, box->GetId());
    // The dialog wrote the same value back without notification.
    EXPECT_EQ(binder.Dialog().Handled(), 1);
    EXPECT_EQ(params_.GetIntOrZero("Filter.grain"), 7);

    // The box was on, so the click turns it off and sends 0, which the dialog then stores.
    Click(box, wxPoint(2, 2));
    ASSERT_EQ(events.Events().size(), 2u);
    EXPECT_EQ(events.Events()[1].integer, 0);
    EXPECT_FALSE(box->GetValue());
    EXPECT_EQ(params_.GetIntOrZero("Filter.grain"), 0);
    EXPECT_EQ(binder.Dialog().Handled(), 2);
}

TEST_F(CheckBoxTest, ValueSettersAndListener)
{
    auto* box = new CheckBox(panel_, wxID_ANY, "", false);
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHECKBOX_CLICKED});
    box->SetValue(true);
    EXPECT_TRUE(box->GetValue());
    EXPECT_EQ(events.Events().size(), 0u);

    // The same value again through the listener still sends, a Bool as 0 or 1.
    const uint8_t yes = 1, no = 0;
    // The box is already on here, so this send does not depend on a change.
    EXPECT_TRUE(box->SetParamValue("F.c", kValueBool, &yes));
    EXPECT_TRUE(box->SetParamValue("F.c", kValueBool, &no));
    ASSERT_EQ(events.Events().size(), 2u);
    EXPECT_EQ(events.Events()[0].integer, 1);
    EXPECT_EQ(events.Events()[1].integer, 0);
    // A Double is refused outright: no event, and the count stays at 2.
    const double d = 1.0;
    EXPECT_FALSE(box->SetParamValue("F.c", kValueDouble, &d));
    EXPECT_EQ(events.Events().size(), 2u);

    // The listener left the box off, so it is set again to make both reads below return 1.
    box->SetValue(true);
    int32_t asInt = -1;
    uint8_t asBool = 0;
    EXPECT_TRUE(box->GetParamValue("F.c", kValueInt, &asInt));
    EXPECT_TRUE(box->GetParamValue("F.c", kValueBool, &asBool));
    EXPECT_EQ(asInt, 1);
    EXPECT_EQ(asBool, 1);

    // Released outside: no toggle, nothing sent.
    box->SetSize(box->GetBestSize());
    // The box is 10 pixels wide without a label, so x 40 is outside.
    Press(box, wxPoint(3, 3));
    Release(box, wxPoint(40, 3));
    EXPECT_TRUE(box->GetValue());
    EXPECT_EQ(events.Events().size(), 2u);
    EXPECT_FALSE(box->AcceptsFocus());
    EXPECT_EQ(box->GetBestSize(), wxSize(10, 12));
}

TEST_F(CheckBoxTest, LayoutFollowsTheLabelSide)
{
    auto* first = new CheckBox(panel_, wxID_ANY, "Label", true);
    auto* after = new CheckBox(panel_, wxID_ANY, "Label", false);
    for (CheckBox* box : {first, after})
        box->SetSize(box->GetBestSize());
    // The box is 10 wide with a gap of 7. With the label first the box starts at tw + 7 and ends
    // at tw + 17; with the box first the text starts at 10 + 7 = 17.
    const int tw = first->GetTextExtent("Label").x;
    EXPECT_EQ(first->GetLayout().text.x, 0);
    EXPECT_EQ(first->GetLayout().box.x, tw + 7);
    EXPECT_EQ(after->GetLayout().box.x, 0);
    EXPECT_EQ(after->GetLayout().text.x, 17);
    EXPECT_EQ(first->GetBestSize().x, tw + 17);
}

TEST_F(CheckBoxTest, MarkStandsOutOfTheBoxCornerAndDisablingDarkensTheBox)
{
    auto* box = new CheckBox(panel_, wxID_ANY, "", false);
    box->SetSize(20, 14);
    const CheckBoxLayout& l = box->GetLayout();
    // The box covers x 0 to 9 and the mark x 2 to 10, so column 10 belongs to the mark alone. The
    // pixel checks below rest on these two rectangles.
    ASSERT_EQ(l.box, wxRect(0, 2, 10, 10));
    ASSERT_EQ(l.mark, wxRect(2, 1, 9, 9));

    const wxImage unticked = RenderControl(*box);
    box->SetValue(true);
    const wxImage ticked = RenderControl(*box);
    const wxColour background(40, 40, 80);
    // The mark's top-right stroke lies a pixel right of the box.
    EXPECT_EQ(PixelAt(unticked, 10, 2), background);
    // The mark is black blended over the background, so red must fall below the background's 40.
    EXPECT_LT(PixelAt(ticked, 10, 2).Red(), 40);
    // Only the mark's rectangle changes.
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (!l.mark.Contains(x, y)) {
                ASSERT_EQ(PixelAt(ticked, x, y), PixelAt(unticked, x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(PixelAt(unticked, 0, 2), wxColour(96, 96, 96));  // box outline

    EXPECT_TRUE(box->Enable(false));
    const wxImage disabled = RenderControl(*box);
    EXPECT_EQ(PixelAt(disabled, 0, 2), wxColour(66, 66, 66));
    // Row 10 is inside the box but below the mark, which ends at row 9, so this compares the box's
    // own fill although one image is ticked.
    EXPECT_LT(PixelAt(disabled, 5, 10).Red(), PixelAt(unticked, 5, 10).Red());
    // The disabled mark is lighter: less of the black shows.
    EXPECT_GT(PixelAt(disabled, 10, 2).Red(), PixelAt(ticked, 10, 2).Red());
}

// Alpha is 255 minus red, so red 255 gives 0, red 0 gives 255 and red 100 gives 155. The colour
// becomes black throughout, and green and blue have no influence.
TEST(CheckMarkImageTest, AlphaIsTheInverseOfRed)
{
    wxImage source(3, 1);
    source.SetRGB(0, 0, 255, 0, 0);
    source.SetRGB(1, 0, 0, 255, 255);
    source.SetRGB(2, 0, 100, 100, 100);
    const wxImage mark = CheckMarkImage(source);
    ASSERT_TRUE(mark.HasAlpha());
    const int alphas[] = {0, 255, 155};
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(mark.GetAlpha(x, 0), alphas[x]);
        EXPECT_EQ(PixelAt(mark, x, 0), wxColour(0, 0, 0));
    }
}

}  // namespace

}  // namespace fxsuite
