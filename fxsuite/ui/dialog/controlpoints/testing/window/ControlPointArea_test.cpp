// The control-point area built by the builder under an effect's panel:
// its bound and named controls, the list of points it keeps from the child
// list, the selection mirrored both ways, and its end before the list's.
#include <gtest/gtest.h>

#include "localization/BuiltinTexts.h"
#include "localization/LocalizationTable.h"
#include "host/filterlist/ControlPointItem.h"
#include "host/filterlist/ControlPointType.h"
#include "ui/controls/scrolling/QuickSaveSlotPanel.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/dialog/controlpoints/ControlPointGroups.h"
#include "ui/dialog/controlpoints/IPMHostFilterControlPointArea.h"
#include "ui/dialog/builder/testing/window/BuilderHarness.h"
#include "ui/dialog/controlpoints/testing/window/AreaHarness.h"
#include "ui/preview/children/PreviewChildEvent.h"

#include <wx/utils.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace fxsuite {
namespace {

// The tests build an area with Build, change points through groups_ or values through params_, and
// read the result back from the area's own controls. Two routes are exercised: a change in the
// list or a parameter that must show in the controls, and a click that must reach the points or
// the callback sink. Parameters meant as stored state are set before Build, because the area takes
// them over while it is being built. Clicks and window destruction are followed by a wait, so that
// pending events have run before anything is compared.
const wxString& kEffect = areatest::kAreaEffect;

// The child pointer is kept for comparison with a known point and is not owned.
struct SelectionNote {
    int32_t type;
    PreviewChildObject* child;
};

// Keeps selection and deselection notices in the order they arrive and drops the other types, so
// the size of notes is the number of selection changes the list announced.
class SelectionRecorder : public PreviewUpdateListener {
public:
    void OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect&) override
    {
        if (event->GetType() == PreviewChildEvent::kSelected || event->GetType() == PreviewChildEvent::kDeselected)
            notes.push_back({event->GetType(), child});
    }
    std::vector<SelectionNote> notes;
};

// Takes a rectangle in screen coordinates, so the window has to be laid out and painted before the
// call. The folder is created when absent, and a failed save is reported without ending the test.
void SaveAreaShot(const wxRect& screen, const std::string& name)
{
    const std::filesystem::path folder(FX_GALLERY_DIR);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / (name + ".png")).string();
    EXPECT_TRUE(SaveScreenRect(screen, file));
    EXPECT_TRUE(std::filesystem::exists(file));
}

class AreaTest : public areatest::AreaHarness {
protected:
    void SetUp() override
    {
        AreaHarness::SetUp();
        SetDefaultSizeItemMaximum(400);
    }

    // Three selection points; the second one's opacity becomes 37.6.
    PreviewChildGenericControlPoint* ThreePoints()
    {
        groups_->AddSelectionPoint(filter_, wxPoint(50, 50), 100);
        PreviewChildGenericControlPoint* second = groups_->AddSelectionPoint(filter_, wxPoint(150, 80), 100);
        groups_->AddSelectionPoint(filter_, wxPoint(250, 120), 0);
        // The value is set first and announced second, so a listener that reads the point during
        // the notice finds 37.6 and not the 100 it was added with.
        second->SetValue(wxString("opacity"), 37.6);
        second->NotifyValue("opacity", 37.6, 1);
        return second;
    }

    // Reads the lines from index 0 upwards, so a comparison with the result checks their number
    // and order as well as their text.
    std::vector<wxString> Lines(IPMHostFilterControlPointArea* area)
    {
        std::vector<wxString> out;
        for (int i = 0; i < area->GetListBox()->GetCount(); ++i)
            out.push_back(area->GetListBox()->GetText(i));
        return out;
    }

    // The remembered full name of a window's id, or empty.
    wxString NameOf(wxWindow* window)
    {
        const wxString* name = names_.Find(window->GetId());
        return name ? *name : wxString();
    }
};

TEST_F(AreaTest, EmptyAreaShowsOneDisabledLineAndBindsItsControls)
{
    IPMHostFilterControlPointArea* area = Build();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Lines(area), std::vector<wxString>{"0 Control Points used"});
    EXPECT_FALSE(area->GetListBox()->IsEnabled());
    EXPECT_FALSE(area->GetResetButton()->IsEnabled());
    EXPECT_FALSE(area->GetDeleteButton()->IsEnabled());
    EXPECT_TRUE(area->GetSlider()->IsEnabled());
    // The test has stored nothing under this name, so the 100 comes from building the area, and
    // the slider has to agree with it.
    EXPECT_EQ(params_.GetIntOrZero(kEffect + ".SliderBaseEffect"), 100);
    EXPECT_EQ(area->GetSlider()->GetValue(), 100);

    struct Named {
        wxWindow* window;
        const char* name;
    };
    const Named named[] = {
        {area->GetAddButton(true, false), "BtnAddSelectionCP100"},
        {area->GetAddButton(false, false), "BtnAddSelectionCP0"},
        {area->GetAddButton(true, true), "BtnAddSelectionCP100Small"},
        {area->GetAddButton(false, true), "BtnAddSelectionCP0Small"},
        {area->GetSlider(), "SliderBaseEffect"},
        {area->GetResetButton(), "BtnClearControlPoints"},
        {area->GetDeleteButton(), "BtnDeleteControlPoint"},
        {area->GetTwirler(), "controlPointTab"},
    };
    for (const Named& n : named)
        EXPECT_EQ(NameOf(n.window), kEffect + "." + n.name) << n.name;
    for (bool small : {false, true}) {
        EXPECT_EQ(area->GetAddButton(true, small)->GetCommandString(), small ? "controlpointSmall" : "controlpoint");
        // Starting from true means that the false checked below must have come from the parameter;
        // GetBool returning true shows that building the area created it.
        bool pressed = true;
        EXPECT_TRUE(params_.GetBool(NameOf(area->GetAddButton(true, small)), &pressed));
        EXPECT_FALSE(pressed);
    }
}

TEST_F(AreaTest, StoredBaseEffectAndTwirlerStateAreTakenFromTheParameters)
{
    // An empty open stands for a parameter that does not exist, which has to give a closed twirler
    // just as a stored false does.
    struct Case {
        std::optional<bool> open;
        bool expectOpen;
    };
    for (const Case c : {Case{std::nullopt, false}, Case{true, true}, Case{false, false}}) {
        // The first pass has no panel yet. Later passes remove the previous one before Build
        // replaces the pointer, so one area at a time is bound to these names.
        if (panel_ != nullptr)
            panel_->Destroy();
        WaitUntilIdle();
        // Removed in each pass, so the case without a value does not depend on what an earlier
        // area or case left behind.
        params_.RemoveParam(kEffect + ".controlPointTab.open");
        if (c.open)
            params_.SetBool(kEffect + ".controlPointTab.open", *c.open, false);
        params_.SetInt(kEffect + ".SliderBaseEffect", 40, false);
        IPMHostFilterControlPointArea* area = Build();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->GetTwirler()->IsOpen(), c.expectOpen);
        // The two sets of add buttons are exclusive: a closed twirler shows the small ones, an
        // open one the large ones.
        EXPECT_EQ(area->GetAddButton(true, true)->IsShownOnScreen(), !c.expectOpen);
        EXPECT_EQ(area->GetAddButton(true, false)->IsShownOnScreen(), c.expectOpen);
        EXPECT_EQ(area->GetSlider()->GetValue(), 40);
    }
}

TEST_F(AreaTest, ListsPointsWithTheirOpacities)
{
    params_.SetBool(kEffect + ".controlPointTab.open", true, false);
    IPMHostFilterControlPointArea* area = Build();
    ASSERT_NE(area, nullptr);
    PreviewChildGenericControlPoint* second = ThreePoints();
    // Lines are numbered from 1 while groups count from 0, and opacities are shown rounded: 37.6
    // becomes 38%.
    EXPECT_EQ(Lines(area),
              (std::vector<wxString>{"Control Point 1 - 100%", "Control Point 2 - 38%", "Control Point 3 - 0%"}));
    EXPECT_TRUE(area->GetListBox()->IsEnabled());
    EXPECT_TRUE(area->GetResetButton()->IsEnabled());
    // Reset needs a point to exist, Delete needs one to be selected, and none is selected yet.
    EXPECT_FALSE(area->GetDeleteButton()->IsEnabled());

    // The middle point goes: the list follows the removal.
    second->SetState(1);
    // The second argument chooses between the selected points and all of them, and true as the
    // third leaves out the question. With the middle point gone, the former third one moves up as
    // number 2 and keeps its 0%.
    groups_->DeletePoints(filter_, false, true);
    EXPECT_EQ(Lines(area), (std::vector<wxString>{"Control Point 1 - 100%", "Control Point 2 - 0%"}));
    groups_->DeletePoints(filter_, true, true);
    EXPECT_EQ(Lines(area), std::vector<wxString>{"0 Control Points used"});
    EXPECT_FALSE(area->GetResetButton()->IsEnabled());
}

// A point selected on the preview selects its line; a click on a line
// selects the points without the area reacting to what it set itself.
TEST_F(AreaTest, ListAndPreviewSelectionsMirrorEachOther)
{
    params_.SetBool(kEffect + ".controlPointTab.open", true, false);
    IPMHostFilterControlPointArea* area = Build();
    ASSERT_NE(area, nullptr);
    for (int k = 0; k < 3; ++k)
        groups_->AddSelectionPoint(filter_, wxPoint(50 + 60 * k, 50), 100);
    const auto points = ControlPointGroups::Points(&list_);
    ListBox* box = area->GetListBox();

    points[2]->SetState(1);
    EXPECT_TRUE(box->IsSelected(2));
    EXPECT_FALSE(box->IsSelected(0));
    EXPECT_TRUE(area->GetDeleteButton()->IsEnabled());

    SelectionRecorder recorder;
    // Attached after point 2 was selected from code, so that selection is not among the notes and
    // the counts below belong to the click alone.
    list_.AddListener(&recorder);
    const wxRect row = box->RowRect(0);
    Click(box, wxPoint(row.x + row.width / 2, row.y + row.height / 2));
    // The wait ends as soon as point 0 is selected; the idle wait after it lets the deselection of
    // point 2 arrive too.
    ASSERT_TRUE(WaitUntil([&] { return points[0]->GetState() != 0; }));
    WaitUntilIdle();
    list_.RemoveListener(&recorder);
    EXPECT_EQ(points[2]->GetState(), 0);
    EXPECT_TRUE(box->IsSelected(0));
    EXPECT_FALSE(box->IsSelected(2));
    // One notice per changed point, none for the one left alone.
    ASSERT_EQ(recorder.notes.size(), 2u);
    EXPECT_EQ(recorder.notes[0].type, PreviewChildEvent::kSelected);
    EXPECT_EQ(recorder.notes[0].child, points[0]);
    EXPECT_EQ(recorder.notes[1].type, PreviewChildEvent::kDeselected);
    EXPECT_EQ(recorder.notes[1].child, points[2]);
    EXPECT_TRUE(area->GetDeleteButton()->IsEnabled());
}

TEST_F(AreaTest, AddButtonsReachTheCallbackAndFollowTheirParameter)
{
    params_.SetBool(kEffect + ".controlPointTab.open", true, false);
    IPMHostFilterControlPointArea* area = Build();
    ASSERT_NE(area, nullptr);
    for (bool full : {true, false}) {
        BigIconicButton* button = area->GetAddButton(full, false);
        // Emptied in each pass, or the event of the previous button would end the wait before this
        // click was handled.
        sink_.events.clear();
        const wxSize size = button->GetClientSize();
        Click(button, wxPoint(size.x / 2, size.y / 2));
        ASSERT_TRUE(WaitUntil([&] { return !sink_.events.empty(); }));
        EXPECT_EQ(sink_.events.back().type, wxEVT_COMMAND_BUTTON_CLICKED);
        EXPECT_EQ(sink_.events.back().id, button->GetId());
        // The dialog arms a button through its parameter.
        params_.SetBool(NameOf(button), true, true);
        EXPECT_TRUE(button->IsPressed());
        params_.SetBool(NameOf(button), false, true);
        EXPECT_FALSE(button->IsPressed());
    }
    // From here no click is involved: a parameter set with true as its last argument must move the
    // slider by itself.
    sink_.events.clear();
    params_.SetInt(kEffect + ".SliderBaseEffect", 25, true);
    EXPECT_EQ(area->GetSlider()->GetValue(), 25);
}

// The area leaves its list's listeners when it goes: a list that notifies
// afterwards must not reach it (the sanitizer would report a freed read).
TEST_F(AreaTest, ClosingWithPointsPresentLeavesTheListSafe)
{
    ASSERT_NE(Build(), nullptr);
    groups_->AddSelectionPoint(filter_, wxPoint(50, 50), 100);
    groups_->AddSelectionPoint(filter_, wxPoint(90, 50), 0);
    panel_->Destroy();
    // TearDown destroys whatever panel_ points to, so the pointer must not outlive the panel.
    panel_ = nullptr;
    WaitUntilIdle();
    // The slider went with the panel; the parameter must not call it.
    params_.BindListener(kEffect + ".SliderBaseEffect", nullptr, 0);
    groups_->AddSelectionPoint(filter_, wxPoint(130, 50), 100);
    // After the addition above, the selection and the removal send further notices through the
    // list, so several kinds are tried with the area gone.
    ControlPointGroups::Points(&list_)[0]->SetState(1);
    EXPECT_TRUE(groups_->DeletePoints(filter_, true, true));
}

TEST_F(AreaTest, GalleryShowsTheAreaOpenAndClosedAndTheQuickSaveRow)
{
    // The pictures are taken from the screen, so the frame is moved to the corner to keep the area
    // within it.
    Frame()->Move(0, 0);
    params_.SetBool(kEffect + ".controlPointTab.open", true, false);
    IPMHostFilterControlPointArea* area = Build();
    ASSERT_NE(area, nullptr);
    PreviewChildGenericControlPoint* second = ThreePoints();
    second->SetState(1);
    panel_->Layout();
    WaitUntilIdle();
    wxYield();
    SaveAreaShot(area->GetScreenRect(), "area-open");

    area->GetTwirler()->GetButton()->SetFocus();
    // The twirler gets its button's event directly, without a mouse click. The button is set as
    // the event's object, as it would be for a real click.
    wxCommandEvent twirl(wxEVT_COMMAND_BUTTON_CLICKED, Twirler::kButtonId);
    twirl.SetEventObject(area->GetTwirler()->GetButton());
    area->GetTwirler()->GetEventHandler()->ProcessEvent(twirl);
    ASSERT_TRUE(WaitUntil([&] { return !area->GetTwirler()->IsOpen(); }));
    panel_->Layout();
    WaitUntilIdle();
    SaveAreaShot(area->GetScreenRect(), "area-closed");

    // The row is a child of the frame at its origin, where the panel already lies, so it has to be
    // raised before its picture is taken.
    auto* slots =
        new QuickSaveSlotPanel(Frame(), wxID_ANY, {.slotCount = 4, .showNumbers = true, .position = wxPoint(0, 0)});
    slots->SetSlotName(1, "Soft");
    slots->SetSlotName(2, "Strong edge");
    slots->SetActiveSlot(2);
    slots->SetSize(slots->GetBestSize());
    slots->Raise();
    WaitUntilIdle();
    SaveAreaShot(slots->GetScreenRect(), "quicksave-row");
    // TearDown knows about panel_ alone, so the row is removed here.
    slots->Destroy();
}

}  // namespace
}  // namespace fxsuite
