/*
 * Drives a ListBox in a live window with made-up clicks, parameter writes and rendering, then
 * checks its marks, events, sizes and pixels. BindList ties a five-row list to the parameter
 * "Filter.points.selectedIndex" in the fixture's store. ClickRow delivers a click directly, but
 * the selection event it causes waits in the event queue, so tests call WaitUntilIdle before they
 * look for it.
 */
#include "ui/controls/lists/ListBox.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/TestBinder.h"

#include <wx/panel.h>

namespace fxsuite {

namespace {

using Marks = std::vector<int>;

class ListBoxTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
    }

    // The fixed size of 120 by 90 matters: the colour test takes its pixel positions from it, and
    // clicks below the rows are placed by its height.
    ListBox* BindList(TestBinder& binder)
    {
        BindingElement e;
        e.name = "points";
        e.eventType = wxEVT_COMMAND_LISTBOX_SELECTED;
        e.defaultValue = -1;
        e.foreground = wxColour(157, 157, 157);
        e.background = wxColour(51, 51, 51);
        ListBox* list = binder.Bind<ListBox>(
            e,
            [](wxWindow* parent, wxWindowID id) {
                return new ListBox(parent, id, wxDefaultPosition, wxDefaultSize, {}, wxBORDER_NONE);
            },
            [](ListBox* l, int v) { l->SetSelection(v); });
        for (const char* text : {"one", "two", "three", "four", "five"})
            list->Append(text);
        list->SetSize(10, 10, 120, 90);
        return list;
    }

    // Clicks two pixels in from the row's right edge, at half its height. A row number at or past
    // the count gives a point near the bottom instead: with a client height of 90 the click lands
    // on (9, 87), and the rows must end above that for it to miss them.
    static void ClickRow(ListBox* list, int row, int modifiers = wxMOD_NONE)
    {
        const wxRect r = row < list->GetCount() ? list->RowRect(row) : wxRect(1, list->GetClientSize().y - 3, 10, 1);
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetEventObject(list);
        event.SetPosition(wxPoint(r.x + r.width - 2, r.y + r.height / 2));
        event.SetLeftDown(true);
        event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
        list->GetEventHandler()->ProcessEvent(event);
    }

    static Marks MarksOf(const ListBox* list)
    {
        Marks marks;
        list->GetSelections(marks);
        return marks;
    }

    wxPanel* panel_ = nullptr;
    DynamicParameters params_;
};

TEST_F(ListBoxTest, QueuedEventCarriesTheLowestMarkAndTheWriteBackKeepsTheMarks)
{
    TestBinder binder(params_, panel_, "Filter");
    ListBox* list = BindList(binder);
    EventRecorder events(panel_, {wxEVT_COMMAND_LISTBOX_SELECTED});
    struct Step {
        int row, modifiers;
        Marks marks;
        int sent;
    };
    // The steps build on each other. From {2}, control adds 4, but 2 stays the lowest and is sent
    // again; shift marks the range from 4 back to 0; control on the marked row 3 takes it out.
    // With no marks left, -1 is sent.
    const Step steps[] = {
        {2, wxMOD_NONE, {2}, 2},
        {4, wxMOD_CONTROL, {2, 4}, 2},
        {0, wxMOD_SHIFT, {0, 1, 2, 3, 4}, 0},
        {3, wxMOD_CONTROL, {0, 1, 2, 4}, 0},
        {5, wxMOD_NONE, {}, -1},  // below the rows
    };
    for (const Step& s : steps) {
        events.Clear();
        ClickRow(list, s.row, s.modifiers);
        EXPECT_EQ(events.Events().size(), 0u) << s.row;  // not before the queue runs
        WaitUntilIdle();
        ASSERT_EQ(events.Events().size(), 1u) << s.row;
        EXPECT_TRUE(events.Events()[0].queued);
        EXPECT_EQ(events.Events()[0].integer, s.sent);
        EXPECT_EQ(events.Events()[0].id, list->GetId());
        EXPECT_EQ(params_.GetIntOrZero("Filter.points.selectedIndex"), s.sent) << s.row;
        // The parameter holds one index while the list may have several marks. Writing 0 back
        // after the fourth step must leave {0, 1, 2, 4} alone, not reduce it to {0}.
        EXPECT_EQ(MarksOf(list), s.marks) << s.row;
    }
}

TEST_F(ListBoxTest, FollowsItsParameter)
{
    TestBinder binder(params_, panel_, "Filter");
    ListBox* list = BindList(binder);
    params_.SetInt("Filter.points.selectedIndex", 3, true);
    EXPECT_EQ(MarksOf(list), (Marks{3}));
    params_.SetInt("Filter.points.selectedIndex", 1, true);
    // A written index joins the marks already there instead of replacing them; -1 clears them.
    EXPECT_EQ(MarksOf(list), (Marks{1, 3}));
    params_.SetInt("Filter.points.selectedIndex", -1, true);
    EXPECT_TRUE(MarksOf(list).empty());

    const int32_t two = 2;
    EXPECT_TRUE(list->SetParamValue("selectedIndex", kValueInt, &two));
    // The first two refused names lack the property or have extra letters; the third call has the
    // right name but the wrong type. The marks stay at {2} from the short name.
    EXPECT_FALSE(list->SetParamValue("Filter.points", kValueInt, &two));
    EXPECT_FALSE(list->SetParamValue("Filter.points.selectedIndexes", kValueInt, &two));
    EXPECT_FALSE(list->SetParamValue("Filter.points.selectedIndex", kValueBool, &two));
    EXPECT_EQ(MarksOf(list), (Marks{2}));
    int32_t out = 0;
    EXPECT_FALSE(list->GetParamValue("Filter.points.selectedIndex", kValueInt, &out));
}

TEST_F(ListBoxTest, RowsFitThePaintingFontWhateverFontTheOwnerSetsLater)
{
    auto* list = new ListBox(panel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, {"one", "two", "three"});
    const int painted = list->GetTextExtent("Text!").y;
    wxFont small = list->GetFont();
    small.SetPixelSize(wxSize(0, 6));
    list->SetFont(small);
    // If the new font were not really smaller, the row checks below would pass with either font.
    ASSERT_LT(list->GetTextExtent("Text!").y, painted);
    list->SetSize(10, 10, 120, 90);
    list->SendSizeEvent();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->RowRect(i).height, painted) << i;
        EXPECT_EQ(list->RowRect(i).y, 1 + i * painted) << i;
    }
}

TEST_F(ListBoxTest, EmptyListIgnoresClicksAndKeepsRoom)
{
    auto* list = new ListBox(panel_, wxID_ANY);
    EventRecorder events(Frame(), {wxEVT_COMMAND_LISTBOX_SELECTED});
    list->SetSize(60, 60);
    ClickRow(list, 0);
    WaitUntilIdle();
    EXPECT_EQ(events.Events().size(), 0u);
    EXPECT_EQ(list->GetBestSize(), wxSize(22, 57));
    EXPECT_EQ(list->GetMinSize(), wxSize(22, 57));
    for (int i = 0; i < 8; ++i)
        list->Append("entry");
    const int h = list->GetTextExtent("Text!").y;
    // The best height is the rows' total plus 2, but at least 57. With 13-pixel rows, 8 * 13 = 104
    // gives 106; with 6-pixel rows, 48 is below 55 and gives 57.
    EXPECT_EQ(list->GetBestSize(), wxSize(22, 8 * h < 55 ? 57 : 8 * h + 2));
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(ListBoxTest, PaintsItsOwnColours)
{
    TestBinder binder(params_, panel_, "Filter");
    ListBox* list = BindList(binder);
    list->SetSelection(1);
    const wxImage image = RenderControl(*list);
    const wxRect marked = list->RowRect(1), plain = list->RowRect(3);
    EXPECT_EQ(marked.width, 118);  // laid out again for the new width
    const int right = marked.GetRight() - 1;
    EXPECT_EQ(PixelAt(image, right, marked.y + 1), wxColour(110, 110, 110));
    EXPECT_EQ(PixelAt(image, right, plain.y + 1), wxColour(53, 53, 53));
    EXPECT_EQ(PixelAt(image, right, 89), wxColour(63, 63, 63));  // bottom line
    EXPECT_EQ(PixelAt(image, 50, 0), wxColour(10, 10, 10));
    EXPECT_EQ(PixelAt(image, 0, 50), wxColour(10, 10, 10));
    EXPECT_EQ(PixelAt(image, 119, 50), wxColour(63, 63, 63));
    // The marked row's text is white, the plain row's (154, 154, 154): the
    // brightest pixels tell them apart through the smoothing.
    auto brightest = [&image](const wxRect& row) {
        int most = 0;
        for (int x = 6; x < 60; ++x) {
            for (int y = row.y; y <= row.GetBottom(); ++y)
                most = std::max(most, static_cast<int>(PixelAt(image, x, y).Green()));
        }
        return most;
    };
    EXPECT_GT(brightest(marked), 200);
    EXPECT_LE(brightest(plain), 154);
    // Brighter than the row's own 53, so some text was drawn there.
    EXPECT_GT(brightest(plain), 53);
}

}  // namespace

}  // namespace fxsuite
