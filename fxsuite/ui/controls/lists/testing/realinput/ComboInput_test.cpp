// The main paths of the drop-down lists under real X input: a click opens
// the list, the pointer passing over the entries reports each enabled one,
// a click picks, and Escape closes the list reporting the committed entry.
#include "ui/controls/lists/ComboBox.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"

#include <wx/panel.h>

namespace fxsuite {

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gComboServer = OwnXServer();

class ComboInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        // Skipping comes before the base SetUp, so without a server no frame or panel is made and
        // the test body does not run.
        if (!gComboServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gComboServer.Problem();
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
        panel_->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    }

    // Gives both tests the same pointer position before the list opens.
    void ParkPointer() { ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740))); }

    // Heights are added up entry by entry because rows need not be equally tall. The result is
    // right only while the list is not scrolled: with rows of 18, entry 1 has its middle at 18 + 9
    // = 27.
    static wxPoint EntryMiddle(ComboBox* combo, int entry)
    {
        int y = 0;
        for (int i = 0; i < entry; ++i)
            y += combo->OnMeasureItem(i);
        return wxPoint(40, y + combo->OnMeasureItem(entry) / 2);
    }

    static std::vector<int> Reported(const EventRecorder& events)
    {
        std::vector<int> out;
        for (const RecordedEvent& e : events.Events())
            out.push_back(e.integer);
        return out;
    }

    wxPanel* panel_ = nullptr;
};

TEST_F(ComboInputTest, TheOpenListReportsEachEntryPointedAtAndAClickPicks)
{
    wxArrayString texts;
    // The empty text at index 2 becomes a separator; entry 3 is disabled further down. Both can be
    // pointed at but must not be reported.
    for (const char* t : {"Composite", "Red", "", "Green", "Blue"})
        texts.push_back(t);
    auto* combo = new ComboBox(panel_, 6, "Composite", texts, 0, true, wxPoint(30, 30), wxSize(140, -1));
    combo->SetItemEnabled(3, false);
    EventRecorder events(Frame(), {wxEVT_COMMAND_COMBOBOX_SELECTED});
    WaitUntilIdle();
    ParkPointer();

    ASSERT_TRUE(RealClick(combo, wxPoint(combo->GetSize().x - 6, combo->GetSize().y / 2)));
    ASSERT_TRUE(WaitUntil([&] { return combo->IsPopupShown(); }));
    ComboBoxPopup* popup = combo->ListPopup();
    ASSERT_TRUE(WaitUntil([&] { return popup->IsShownOnScreen(); }));
    WaitUntilIdle();
    // Drops whatever opening the list may have reported, so that the next check sees the pointer's
    // events alone.
    events.Clear();

    // The highlight follows the pointer onto the separator and the disabled entry too, which gives
    // the loop something to wait for at each stop. Waiting keeps a fast pointer from skipping an
    // entry. Of the five stops only 4, 1 and 4 are reported.
    for (int entry : {4, 3, 2, 1, 4}) {
        ASSERT_TRUE(RealMove(popup, EntryMiddle(combo, entry)));
        ASSERT_TRUE(WaitUntil([&] { return popup->Highlighted() == entry; })) << entry;
    }
    WaitUntilIdle();
    EXPECT_EQ(Reported(events), (std::vector<int>{4, 1, 4}));

    events.Clear();
    ASSERT_TRUE(RealMove(popup, EntryMiddle(combo, 1)));
    ASSERT_TRUE(WaitUntil([&] { return popup->Highlighted() == 1; }));
    // Clicks the left button where the pointer already rests, on entry 1.
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(WaitUntil([&] { return !combo->IsPopupShown() && combo->GetSelection() == 1; }));
    WaitUntilIdle();
    // Must stop the test when nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(events.Events().empty());
    EXPECT_EQ(events.Events().back().integer, 1);
    EXPECT_EQ(combo->GetValue(), "Red");
}

TEST_F(ComboInputTest, EscapeClosesTheListAndReportsTheCommittedEntry)
{
    wxArrayString texts;
    for (const char* t : {"Low", "Medium", "High"})
        texts.push_back(t);
    auto* combo = new ComboBox(panel_, 7, "Medium", texts, 1, true, wxPoint(30, 30), wxSize(140, -1));
    EventRecorder events(Frame(), {wxEVT_COMMAND_COMBOBOX_SELECTED});
    WaitUntilIdle();
    ParkPointer();

    ASSERT_TRUE(RealClick(combo, wxPoint(20, combo->GetSize().y / 2)));
    ASSERT_TRUE(WaitUntil([&] { return combo->IsPopupShown(); }));
    ComboBoxPopup* popup = combo->ListPopup();
    ASSERT_TRUE(WaitUntil([&] { return popup->IsShownOnScreen(); }));
    ASSERT_TRUE(RealMove(popup, EntryMiddle(combo, 2)));
    ASSERT_TRUE(WaitUntil([&] { return popup->Highlighted() == 2; }));
    WaitUntilIdle();
    // The events were not cleared after opening, so this also shows that opening the list reports
    // nothing.
    EXPECT_EQ(Reported(events), (std::vector<int>{2}));

    events.Clear();
    ASSERT_TRUE(RealKey("Escape"));
    ASSERT_TRUE(WaitUntil([&] { return !combo->IsPopupShown(); }));
    WaitUntilIdle();
    // Entry 2 was only pointed at. Escape reports entry 1 again, so a listener that followed the
    // preview returns to the committed choice.
    EXPECT_EQ(Reported(events), (std::vector<int>{1}));
    EXPECT_EQ(combo->GetSelection(), 1);
}

}  // namespace

}  // namespace fxsuite
