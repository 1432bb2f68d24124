/*
 * Exercises the drop-down boxes inside a real frame, with mouse and key events made by the test
 * instead of a real pointer. A typical test builds a box on the shared panel, opens its list,
 * sends motions and releases at computed row positions, lets the queued events run, and then
 * compares the recorded events with the box's selection. Pointing reports an entry without
 * committing it, whereas a release or Enter commits; many of the checks rest on that difference.
 * Events are queued, so the recorder is read only after WaitUntilIdle.
 */
#include "ui/controls/lists/ComboBox.h"
#include "ui/controls/lists/IconicComboBox.h"
#include "ui/controls/pages/Notebook.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/TestBinder.h"

#include <wx/combo.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/tooltip.h>

#include <functional>

namespace fxsuite {

namespace {

// A page container that only notes what it is told.
struct PageNotes : NotebookInterface {
    void SelectPage(int index) override { pages.push_back(index); }
    std::vector<int> pages;
};

wxArrayString ComboTexts(std::initializer_list<const char*> texts)
{
    wxArrayString out;
    for (const char* t : texts)
        out.push_back(t);
    return out;
}

class ComboBoxTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
        panel_->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    }

    // Opens the list and waits until it is on screen.
    static ComboBoxPopup* Open(ComboBox* combo)
    {
        combo->ShowPopup();
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and cannot be
        // used in a function that answers something. The popup is therefore handed back even when
        // the wait failed.
        EXPECT_TRUE(WaitUntil([&] { return combo->IsPopupShown(); }));
        WaitUntilIdle();
        return combo->ListPopup();
    }

    // The middle of an entry's row in the open list.
    static wxPoint RowMiddle(ComboBox* combo, int entry)
    {
        // Sums the heights of the rows above, as separators and first rows may differ from the
        // others. This holds only while the list is not scrolled.
        int y = 0;
        for (int i = 0; i < entry; ++i)
            y += combo->OnMeasureItem(i);
        return wxPoint(30, y + combo->OnMeasureItem(entry) / 2);
    }

    static std::vector<int> Entries(const EventRecorder& events)
    {
        std::vector<int> out;
        for (const RecordedEvent& e : events.Events())
            out.push_back(e.integer);
        return out;
    }

    wxPanel* panel_ = nullptr;
};

TEST_F(ComboBoxTest, PointingReportsEnabledEntriesAndClosingReportsTheCommittedOne)
{
    auto* combo = new ComboBox(panel_, 6, "Red", ComboTexts({"Red", "Green", "", "Blue", "Alpha"}), 0, false,
                               wxPoint(10, 10), wxSize(120, -1));
    combo->SetItemEnabled(3, false);
    EventRecorder events(Frame(), {wxEVT_COMMAND_COMBOBOX_SELECTED});
    ComboBoxPopup* popup = Open(combo);
    // Entry 2 is a separator and entry 3 is disabled, so of the four motions only those over 1 and
    // 4 may be reported.
    for (int entry : {1, 2, 3, 4})
        SendMouse(popup, wxEVT_MOTION, RowMiddle(combo, entry));
    WaitUntilIdle();
    EXPECT_EQ(Entries(events), (std::vector<int>{1, 4}));
    for (const RecordedEvent& e : events.Events()) {
        EXPECT_TRUE(e.queued);
        EXPECT_EQ(e.id, 6);
        EXPECT_EQ(e.object, combo);
    }
    events.Clear();
    // Nothing was picked, so closing reports entry 0, the one committed at the start. Listeners
    // that followed the pointer to entry 4 are thereby put back.
    combo->HidePopup();
    WaitUntilIdle();
    EXPECT_EQ(Entries(events), (std::vector<int>{0}));
    EXPECT_EQ(combo->GetSelection(), 0);
}

// The wheel over a closed list scrolls what holds it; it neither opens the
// list (an open list takes the next click, wherever it lands) nor changes
// the choice.
TEST_F(ComboBoxTest, TheWheelOverAClosedListGoesToWhatHoldsIt)
{
    auto* combo = new ComboBox(panel_, wxID_ANY, "B", ComboTexts({"A", "B", "C"}), 0, false);
    int heldWheels = 0;
    // The handler does not skip the event, so the panel is the last to see it and the count is
    // exactly one per wheel turn.
    panel_->Bind(wxEVT_MOUSEWHEEL, [&](wxMouseEvent&) { ++heldWheels; });
    for (int rotation : {-120, 120, -120}) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        wheel.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(wheel);
        WaitUntilIdle();
        EXPECT_FALSE(combo->IsPopupShown()) << rotation;
    }
    EXPECT_EQ(heldWheels, 3);
    // The turns went down, up and down; had any of them moved the choice, "B" at index 1 would
    // probably not be the selection now.
    EXPECT_EQ(combo->GetSelection(), 1);
}

TEST_F(ComboBoxTest, ClickingASeparatorOrADisabledEntryChangesNothing)
{
    auto* combo = new ComboBox(panel_, 7, "Red", ComboTexts({"Red", "Green", "", "Blue"}), 1, true, wxPoint(10, 10));
    PageNotes notes;
    combo->SetNotebook(&notes);
    combo->SetItemEnabled(3, false);
    EventRecorder events(Frame(), {wxEVT_COMMAND_COMBOBOX_SELECTED});
    // The list is opened afresh for each entry, because a release closes it even when the entry
    // under it cannot be chosen.
    for (int entry : {2, 3}) {
        ComboBoxPopup* popup = Open(combo);
        SendMouse(popup, wxEVT_MOTION, RowMiddle(combo, entry));
        Release(popup, RowMiddle(combo, entry));
        WaitUntilIdle();
        EXPECT_FALSE(combo->IsPopupShown());
        EXPECT_EQ(combo->GetSelection(), 0) << entry;
    }
    EXPECT_TRUE(notes.pages.empty());

    events.Clear();
    // The same steps on an enabled entry do reach the notebook. Without this half, the empty page
    // list above could just mean that the notebook was never connected.
    ComboBoxPopup* popup = Open(combo);
    SendMouse(popup, wxEVT_MOTION, RowMiddle(combo, 1));
    Release(popup, RowMiddle(combo, 1));
    WaitUntilIdle();
    EXPECT_EQ(combo->GetSelection(), 1);
    EXPECT_EQ(combo->GetValue(), "Green");
    EXPECT_EQ(notes.pages, (std::vector<int>{1}));
    ASSERT_FALSE(events.Events().empty());
    // Pointing and closing may report too, so only the last event is held to be the picked entry.
    EXPECT_EQ(events.Events().back().integer, 1);
}

// A release over an entry takes that entry, even when the last motion the
// list saw was over another: the toolkit holds motions back from a list
// opened by a press still held, so a quick click may reach it without one.
TEST_F(ComboBoxTest, AReleaseTakesTheEntryUnderThePointer)
{
    auto* combo = new ComboBox(panel_, 9, "Red", ComboTexts({"Red", "Green", "Blue", "Alpha"}), 0, false,
                               wxPoint(10, 10), wxSize(120, -1));
    ComboBoxPopup* popup = Open(combo);
    SendMouse(popup, wxEVT_MOTION, RowMiddle(combo, 1));
    Release(popup, RowMiddle(combo, 3));
    WaitUntilIdle();
    EXPECT_FALSE(combo->IsPopupShown());
    EXPECT_EQ(combo->GetSelection(), 3);
    EXPECT_EQ(combo->GetValue(), "Alpha");
}

TEST_F(ComboBoxTest, ADoubleClickWithShiftCyclesBackwardsAndWraps)
{
    auto* combo = new ComboBox(panel_, 8, "Red", ComboTexts({"Red", "Green", "Blue"}), 0, true, wxPoint(10, 10));
    EventRecorder events(Frame(), {wxEVT_COMMAND_COMBOBOX_SELECTED});
    WaitUntilIdle();
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition(wxPoint(20, 5));
    click.SetShiftDown(true);
    combo->GetEventHandler()->ProcessEvent(click);
    WaitUntilIdle();
    // One step back from entry 0 wraps round to the last of the three, entry 2.
    EXPECT_EQ(Entries(events), (std::vector<int>{2}));
    combo->GetEventHandler()->ProcessEvent(click);
    WaitUntilIdle();
    EXPECT_EQ(Entries(events), (std::vector<int>{2, 1}));
    // A key only highlights and reports: the value stays.
    EXPECT_EQ(combo->GetSelection(), 0);
}

TEST_F(ComboBoxTest, SizesFollowTheSkinNameAndEntries)
{
    auto* named = new ComboBox(panel_, 9, "Red", ComboTexts({"Red", "Green"}), 2, false, wxDefaultPosition,
                               wxDefaultSize, "Display channel");
    EXPECT_TRUE(named->ShowsName());
    // A box that shows its name is sized by the name: its text width plus 18 and 16, with the
    // entries left out of the sum.
    EXPECT_EQ(named->GetBestSize(), wxSize(named->GetTextExtent("Display channel").x + 18 + 16, 18));

    auto* plain = new ComboBox(panel_, 10, "", ComboTexts({"Red", "Wide entry"}), 0, false);
    // An empty value matches neither entry, so nothing is selected. The best size then has no text
    // width to count and comes to 18 + 14 = 32, while GetBestWidth still measures the widest
    // entry.
    EXPECT_EQ(plain->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(plain->GetBestSize(), wxSize(18 + 14, 18));
    EXPECT_EQ(plain->GetBestWidth(), plain->GetTextExtent("Wide entry").x + 18 + 14);
    // Entries added as tabs carry no flag, so they stay enabled.
    plain->AddTab("Tab");
    plain->SetItemEnabled(2, false);
    EXPECT_TRUE(plain->IsItemEnabled(2));

    auto* light = new ComboBox(panel_, 11, "", ComboTexts({"a"}), 1, true);
    // Skin 1 is a pixel taller than the 18 of skins 0 and 2 above.
    EXPECT_EQ(light->GetBestSize().y, 19);
    EXPECT_EQ(light->GetMinSize().y, 19);
}

TEST_F(ComboBoxTest, AStyleSelectorPreviewsEntriesAndSwitchesThePageOnAClickOrEnter)
{
    auto* selector = new IconicComboBox(panel_, 12, "", wxArrayString(), wxArrayString(), 3, true, "ComboboxCtrl");
    selector->Move(10, 10);
    // The notebook is given the selector and fills it: adding three pages must leave three
    // entries, which the count below confirms.
    auto* notebook = new Notebook(panel_, selector, 12);
    notebook->SetSize(10, 40, 200, 100);
    for (int i = 0; i < 3; ++i)
        notebook->AddPage(new wxPanel(panel_), wxString::Format("Style %d", i + 1), i == 0);
    EventRecorder events(Frame(), {wxEVT_COMMAND_COMBOBOX_SELECTED});
    ASSERT_EQ(selector->GetCount(), 3u);
    ComboBoxPopup* popup = Open(selector);
    for (int entry : {1, 2})
        SendMouse(popup, wxEVT_MOTION, RowMiddle(selector, entry));
    WaitUntilIdle();
    EXPECT_EQ(Entries(events), (std::vector<int>{1, 2}));
    // Both motions were reported, yet the page is still the first. Only the release that follows
    // may switch it.
    EXPECT_EQ(notebook->GetSelection(), 0);
    Release(popup, RowMiddle(selector, 2));
    WaitUntilIdle();
    EXPECT_EQ(notebook->GetSelection(), 2);

    popup = Open(selector);
    SendMouse(popup, wxEVT_MOTION, RowMiddle(selector, 1));
    // Enter commits the highlighted entry, so the motion to entry 1 has to come first.
    SendKey(popup, wxEVT_KEY_DOWN, WXK_RETURN);
    WaitUntilIdle();
    EXPECT_FALSE(selector->IsPopupShown());
    EXPECT_EQ(notebook->GetSelection(), 1);
}

TEST_F(ComboBoxTest, HeadersAreNeverChosen)
{
    // Entries 0 and 3 are the headings. "Amber" therefore sits at index 1, counting the heading
    // above it.
    auto* combo = new IconicComboBox(panel_, 13, "Amber", ComboTexts({"@Warm", "Amber", "Gold", "@Cool", "Ice"}), 3,
                                     true, ComboTexts({"@Warm", "@Cool"}), true, "Presets");
    combo->Move(10, 10);
    ASSERT_EQ(combo->GetSelection(), 1);
    EventRecorder events(Frame(), {wxEVT_COMMAND_COMBOBOX_SELECTED});
    ComboBoxPopup* popup = Open(combo);
    SendMouse(popup, wxEVT_MOTION, RowMiddle(combo, 3));
    Release(popup, RowMiddle(combo, 3));
    WaitUntilIdle();
    EXPECT_FALSE(combo->IsPopupShown());
    EXPECT_EQ(combo->GetSelection(), 1);
    for (const RecordedEvent& e : events.Events())
        EXPECT_EQ(e.integer, 1);  // only the committed entry, on closing

    // A parameter can name a heading as well. Index 3 is "@Cool", and the box must move on to the
    // entry after it, "Ice" at 4; reading the parameter back gives 4 too, not the value that was
    // set.
    const int header = 3;
    combo->SetParamValue("x.preset", 1, &header);
    EXPECT_EQ(combo->GetSelection(), 4);
    int value = -1;
    EXPECT_TRUE(combo->GetParamValue("x.preset", 1, &value));
    EXPECT_EQ(value, 4);
}

TEST_F(ComboBoxTest, TheIconListShowsNoScrollBarWhereThePlainListShowsOne)
{
    wxArrayString many;
    for (int i = 0; i < 30; ++i)
        many.push_back(wxString::Format("Entry %d", i));
    // Both boxes get the same 30 entries, so a difference in the bar comes from the kind of list
    // and not from its contents.
    auto* plain = new ComboBox(panel_, 15, "Entry 0", many, 0, true);
    auto* iconic = new IconicComboBox(panel_, 16, "Entry 0", many, 3, true, "Styles");
    plain->Move(10, 10);
    iconic->Move(10, 40);
    struct Case {
        ComboBox* combo;
        bool bar;
    };
    for (const Case& c : {Case{plain, true}, Case{iconic, false}}) {
        SCOPED_TRACE(c.bar ? "plain" : "iconic");
        ComboBoxPopup* popup = Open(c.combo);
        // Half the rows fit: the list has to scroll.
        popup->SetClientSize(popup->GetClientSize().x, 15 * c.combo->OnMeasureItem(1));
        WaitUntilIdle();
        // A bar shows while its range is more than its thumb.
        const bool bar = popup->GetScrollRange(wxVERTICAL) > popup->GetScrollThumb(wxVERTICAL);
        // The range and thumb were read while the list was open; it is closed before the next case
        // opens its own.
        c.combo->HidePopup();
        WaitUntilIdle();
        EXPECT_EQ(bar, c.bar);
    }
}

TEST_F(ComboBoxTest, ThumbnailsSetTheHeightOfControlAndRows)
{
    auto* combo = new IconicComboBox(panel_, 14, "Fine", ComboTexts({"Fine", "Coarse", "Grain"}), 3, true, "Grain");
    // The bitmaps are made with new and not deleted by the test; SetOwnsPictures(true) below marks
    // them as belonging to the box.
    for (int i = 0; i < 3; ++i)
        combo->SetItemBitmap(i, new wxBitmap(58, 14));
    combo->SetOwnsPictures(true);
    // The pictures are 14 high and the control comes to 20. The face pieces must be scaled to the
    // same height, or they would not fill the control.
    EXPECT_EQ(combo->GetBestSize().y, 20);
    EXPECT_EQ(combo->GetMinSize().y, 20);
    EXPECT_EQ(combo->Middle(ComboFaceState::kNormal).GetHeight(), 20);
    EXPECT_EQ(combo->Piece(ComboFaceState::kHover, ComboFacePiece::kRight).GetHeight(), 20);
    // The first row needs at least 30 where the next needs only 20, so row heights must be asked
    // for entry by entry.
    EXPECT_GE(combo->OnMeasureItem(0), 30);
    EXPECT_GE(combo->OnMeasureItem(1), 20);
    EXPECT_EQ(combo->PictureSize(), wxSize(58, 14));
}

TEST_F(ComboBoxTest, AStringValueRefillsTheEntries)
{
    auto* combo = new IconicComboBox(panel_, 15, "", ComboTexts({"x", "y", "z"}), 3, true, "List");
    combo->SetSelection(2);
    combo->SetParamValue("x.list.values", 8, "a;b;c");
    ASSERT_EQ(combo->GetCount(), 3u);
    EXPECT_EQ(combo->GetString(2), "c");
    // The refill brings three entries again, so index 2 still exists and stays selected, now
    // standing for "c".
    EXPECT_EQ(combo->GetSelection(), 2);
    // The bytes are UTF-8 and must become one accented letter. Of the two semicolons the first
    // separates and the second stays with the text after it, which gives two entries. The old
    // index 2 is now past the end, so the selection is dropped.
    combo->SetParamValue("x.list.values", 8, "caf\xc3\xa9;;b");
    ASSERT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetString(0), wxString::FromUTF8("caf\xc3\xa9"));
    EXPECT_EQ(combo->GetString(1), ";b");
    EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
    // An empty string empties the list; it does not leave one blank entry.
    combo->SetParamValue("x.list.values", 8, "");
    EXPECT_EQ(combo->GetCount(), 0u);
}

TEST_F(ComboBoxTest, BoundToItsParametersTheListRefillsSelectsAndPreviews)
{
    DynamicParameters params;
    TestBinder binder(params, panel_, "Toner");
    // Set without notification, as no box is listening yet. The text reaches the box later, when
    // the factory writes it back.
    params.SetString("Toner.paper.values", "Warm;Cold;Sepia", false);
    BindingElement element;
    element.name = "paper";
    element.eventType = wxEVT_COMMAND_COMBOBOX_SELECTED;
    IconicComboBox* combo = binder.Bind<IconicComboBox>(
        element,
        [&](wxWindow* parent, wxWindowID id) {
            // The box starts without entries. Binding the listener has to come before the
            // notifying write, because that write is what fills in "Warm", "Cold" and "Sepia".
            auto* c = new IconicComboBox(parent, id, "Fine", wxArrayString(), 3, true, "paper");
            // The ".values" text is read and written back with notification.
            params.BindListener("Toner.paper.values", c, 0);
            wxString values;
            params.GetString("Toner.paper.values", &values);
            params.SetString("Toner.paper.values", values, true);
            return c;
        },
        [](IconicComboBox* c, int v) {
            // Keeps a parameter value past the last entry from being passed to Select.
            if (v < static_cast<int>(c->GetCount()))
                c->Select(v);
        });
    ASSERT_EQ(combo->GetCount(), 3u);
    EXPECT_EQ(combo->GetSelection(), 0);

    EventRecorder events(Frame(), {wxEVT_COMMAND_COMBOBOX_SELECTED});
    params.SetInt("Toner.paper", 2, true);
    WaitUntilIdle();
    EXPECT_EQ(combo->GetSelection(), 2);
    // A selection that came from the parameter must not be reported as a user's choice, or it
    // would be sent back to the parameter it came from.
    EXPECT_TRUE(events.Events().empty());

    // Pointing previews through the parameter; closing puts the committed entry back.
    ComboBoxPopup* popup = Open(combo);
    SendMouse(popup, wxEVT_MOTION, RowMiddle(combo, 1));
    WaitUntilIdle();
    EXPECT_EQ(params.GetIntOrZero("Toner.paper"), 1);
    combo->HidePopup();
    WaitUntilIdle();
    // The preview had written 1. Closing reports the committed entry 2, and the binding writes
    // that back.
    EXPECT_EQ(params.GetIntOrZero("Toner.paper"), 2);
}

TEST_F(ComboBoxTest, TheOpenListShowsThePointedEntrysTipAndDeletingDropsIt)
{
    auto* combo = new ComboBox(panel_, 16, "One", ComboTexts({"One", "Two", "Three"}),
                               ComboTexts({"first", "second", "third"}), 1, true, wxPoint(10, 10));
    combo->SetItemEnabled(2, false);
    ComboBoxPopup* popup = Open(combo);
    SendMouse(popup, wxEVT_MOTION, RowMiddle(combo, 1));
    EXPECT_EQ(popup->TipEntry(), 1);
    ASSERT_NE(popup->GetToolTip(), nullptr);
    EXPECT_EQ(popup->GetToolTip()->GetTip(), "second");
    // Leaving the list forgets the tip's entry, so -1 stands for no tip.
    SendMouse(popup, wxEVT_LEAVE_WINDOW, wxPoint(-5, -5));
    EXPECT_EQ(popup->TipEntry(), -1);
    combo->HidePopup();
    WaitUntilIdle();

    combo->Delete(1);
    // Deleting "Two" moves tips and enabled flags down together: "Three" is now entry 1 and brings
    // along both its tip and its disabled state. Index 2 is past the end and answers an empty tip.
    EXPECT_EQ(combo->GetItemToolTip(1), "third");
    EXPECT_FALSE(combo->IsItemEnabled(1));
    EXPECT_EQ(combo->GetItemToolTip(2), "");
    // Past the end a tip is appended with an enabled flag.
    combo->SetItemToolTip(5, "extra");
    // Two tips were left, so the one set at index 5 lands at index 2 and no gap is filled in.
    EXPECT_EQ(combo->GetItemToolTip(2), "extra");
}

// Counted at namespace scope because wxAssertHandler_t is a plain function pointer, so the lambda
// used as the handler cannot capture a local counter.
int gComboAssertions = 0;

// While a box is destroyed its list can still be asked to measure and draw
// a row (losing the keyboard focus, it redraws its highlighted one), when
// only the toolkit's plain combo control is left of the box. The list
// answers from its own defaults then, never through the owner-drawn box it
// no longer has.
TEST_F(ComboBoxTest, AListWithoutItsOwnerDrawnBoxStillMeasuresAndDrawsItsRows)
{
    const std::vector<std::function<ComboBoxPopup*()>> lists = {
        [] { return new ComboBoxPopup(); },
        [] { return new IconicComboBoxPopup(); },
    };
    for (size_t i = 0; i < lists.size(); ++i) {
        // A bare wxComboCtrl stands in for what remains of a box during destruction: the popup has
        // a combo control, but not an owner-drawn one.
        auto* plain = new wxComboCtrl(panel_, wxID_ANY, wxString(), wxPoint(10, 10), wxSize(120, -1), wxCB_READONLY);
        ComboBoxPopup* popup = lists[i]();
        plain->SetPopupControl(popup);
        popup->Populate(ComboTexts({"One", "Two"}));
        gComboAssertions = 0;
        // With this handler a toolkit assertion is counted instead of interrupting the run. The
        // previous handler is put back before the count is checked.
        const wxAssertHandler_t previous = wxSetAssertHandler(
            [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++gComboAssertions; });
        EXPECT_GE(popup->OnMeasureItem(1), 0) << "list " << i;
        // The value -1 leaves the width to be measured by the toolkit from the row's text.
        EXPECT_EQ(popup->OnMeasureItemWidth(1), -1) << "list " << i;
        wxBitmap canvas(50, 20);
        wxMemoryDC dc(canvas);
        popup->OnDrawBg(dc, wxRect(0, 0, 50, 20), 1, 0);
        popup->OnDrawItem(dc, wxRect(0, 0, 50, 20), 1, 0);
        wxSetAssertHandler(previous);
        EXPECT_EQ(gComboAssertions, 0) << "list " << i;
        plain->Destroy();
    }
}

}  // namespace

}  // namespace fxsuite
