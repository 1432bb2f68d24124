/*
 * Tests how a notebook, its pages and its tab strip stay in step, and how the round-edge variants
 * frame a page. The notebook tests add pages, then change the selection by a click or by a call,
 * and compare the notebook, the strip and the recorded events afterwards. PageEventLog listens on
 * the frame, which the notebook's events reach by travelling up the window tree, and can refuse a
 * change on the way. The round-edge tests check window positions after layout and the pixels of a
 * frame drawn into a bitmap.
 */
#include "ui/controls/pages/CenteredTabControl.h"
#include "ui/controls/pages/HorizontalRoundEdgeControl.h"
#include "ui/controls/pages/Notebook.h"
#include "ui/controls/pages/RoundEdgeControl.h"
#include "ui/controls/art/StartupPictures.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/dcmemory.h>
#include <wx/notebook.h>

namespace fxsuite {

namespace {

// The fields are copied out because the event itself need not outlive its handler.
struct PageEventNote {
    wxEventType type;
    int selection, old;
    wxObject* object;
};

// A dialog's page handlers: notes every page event and vetoes the change
// when told to.
class PageEventLog {
public:
    explicit PageEventLog(wxWindow* window) : window_(window)
    {
        window_->Bind(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGING, &PageEventLog::Note, this);
        window_->Bind(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED, &PageEventLog::Note, this);
    }
    // The bindings hold a pointer to this log, so they must go before it does; the window has to
    // outlive the log.
    ~PageEventLog()
    {
        window_->Unbind(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGING, &PageEventLog::Note, this);
        window_->Unbind(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED, &PageEventLog::Note, this);
    }

    // Read at each event, so a test can switch it between two changes.
    bool veto = false;
    std::vector<PageEventNote> notes;

private:
    void Note(wxBookCtrlEvent& event)
    {
        // Noted before the veto, so a refused change still shows up in the list.
        notes.push_back({event.GetEventType(), event.GetSelection(), event.GetOldSelection(), event.GetEventObject()});
        if (veto && event.GetEventType() == wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGING)
            event.Veto();
        // Lets other handlers see the event too; skipping does not take back a veto.
        event.Skip();
    }

    wxWindow* window_;
};

class NotebookTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The size is given in pixels, so the text height does not depend on the display's
        // resolution.
        Frame()->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
        strip_ = new CenteredTabControl(Frame(), 77, wxPoint(0, 0), wxSize(246, 19));
        notebook_ = new Notebook(Frame(), strip_, 77);
        notebook_->SetSize(0, 20, 246, 200);
        // The pages start as children of the frame, which lets a test see that AddPage moves them
        // under the notebook.
        for (int i = 0; i < 3; ++i)
            pages_.push_back(new wxPanel(Frame(), wxID_ANY, wxDefaultPosition, wxSize(100, 60)));
    }

    wxPoint TabAt(int index) const
    {
        // Reads the current layout, so the tabs must have been added first. An index out of range
        // gives an empty rectangle and the point (0, 0).
        const wxRect r = strip_->Model().TabRect(index);
        return wxPoint(r.x + r.width / 2, r.height / 2);
    }

    CenteredTabControl* strip_ = nullptr;
    Notebook* notebook_ = nullptr;
    std::vector<wxWindow*> pages_;
};

// Both recorders are bound before the first page is added, so they would catch an event from any
// of the three calls. Page "Two" is the strip's first selection, which it does not announce.
TEST_F(NotebookTest, AddingThreePagesWithTheSecondSelectedShowsOnlyItWithoutEvents)
{
    PageEventLog log(Frame());
    EventRecorder choices(Frame(), {wxEVT_COMMAND_CHOICE_SELECTED});
    notebook_->AddPage(pages_[0], "One", false);
    notebook_->AddPage(pages_[1], "Two", true);
    notebook_->AddPage(pages_[2], "Three", false);

    EXPECT_EQ(notebook_->GetName(), "notebook");
    EXPECT_EQ(notebook_->GetPageCount(), 3);
    for (wxWindow* page : pages_)
        EXPECT_EQ(page->GetParent(), notebook_);
    EXPECT_FALSE(pages_[0]->IsShown());
    EXPECT_TRUE(pages_[1]->IsShown());
    EXPECT_FALSE(pages_[2]->IsShown());
    EXPECT_EQ(notebook_->GetSelection(), 1);
    EXPECT_EQ(strip_->EntryCount(), 3);
    EXPECT_EQ(strip_->Entry(2)->label, "Three");
    EXPECT_EQ(strip_->GetSelection(), 1);
    EXPECT_TRUE(log.notes.empty());
    EXPECT_EQ(choices.Events().size(), 0u);
}

// The log already listens while the pages are added, so the count of two also shows that selecting
// page 0 at the start sent nothing. Both events name 2 as the new page and 0 as the old one, even
// the first, which arrives before the switch.
TEST_F(NotebookTest, AClickOnATabAsksThenSwitchesPages)
{
    PageEventLog log(Frame());
    for (int i = 0; i < 3; ++i)
        notebook_->AddPage(pages_[i], wxString::Format("Page %d", i), i == 0);
    Click(strip_, TabAt(2));

    EXPECT_EQ(notebook_->GetSelection(), 2);
    EXPECT_FALSE(pages_[0]->IsShown());
    EXPECT_TRUE(pages_[2]->IsShown());
    ASSERT_EQ(log.notes.size(), 2u);
    EXPECT_EQ(log.notes[0].type, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGING);
    EXPECT_EQ(log.notes[1].type, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED);
    for (const PageEventNote& note : log.notes) {
        EXPECT_EQ(note.selection, 2);
        EXPECT_EQ(note.old, 0);
        EXPECT_EQ(note.object, notebook_);
    }

    // The selected page again, or one out of range: nothing.
    log.notes.clear();
    notebook_->SelectPage(2);
    // With three pages, 3 is the first index past the end; -1 does not clear the selection either.
    notebook_->SetSelection(3);
    notebook_->SetSelection(-1);
    EXPECT_TRUE(log.notes.empty());
    EXPECT_EQ(notebook_->GetSelection(), 2);
    EXPECT_EQ(strip_->GetSelection(), 2);
}

// The veto is switched on only after the pages are in, so page 0 is selected normally and there is
// something to go back to. The refusal is then tried by a click, by SetSelection and by AddPage.
TEST_F(NotebookTest, AVetoKeepsThePageAndPutsTheStripBack)
{
    for (int i = 0; i < 3; ++i)
        notebook_->AddPage(pages_[i], wxString::Format("Page %d", i), i == 0);
    PageEventLog log(Frame());
    log.veto = true;
    EventRecorder choices(Frame(), {wxEVT_COMMAND_CHOICE_SELECTED});
    Click(strip_, TabAt(1));

    EXPECT_EQ(notebook_->GetSelection(), 0);
    EXPECT_TRUE(pages_[0]->IsShown());
    EXPECT_FALSE(pages_[1]->IsShown());
    EXPECT_EQ(strip_->GetSelection(), 0);
    // A single note means that no changed event followed the refused one.
    ASSERT_EQ(log.notes.size(), 1u);
    EXPECT_EQ(log.notes[0].type, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGING);
    // The strip announced the tab it moved to and the one it went back to.
    ASSERT_EQ(choices.Events().size(), 2u);
    EXPECT_EQ(choices.Events()[0].integer, 1);
    EXPECT_EQ(choices.Events()[1].integer, 0);

    // Through SetSelection the same: the strip stays on the page that stays.
    notebook_->SetSelection(2);
    EXPECT_EQ(notebook_->GetSelection(), 0);
    EXPECT_EQ(strip_->GetSelection(), 0);
    // A page added as selected, refused: the strip stays too.
    notebook_->AddPage(new wxPanel(Frame()), "Fourth", true);
    // The refusal affects only the selection: the page is still added, as index 3, and stays
    // hidden.
    EXPECT_EQ(notebook_->GetSelection(), 0);
    EXPECT_EQ(strip_->GetSelection(), 0);
    EXPECT_FALSE(notebook_->GetPage(3)->IsShown());
    // The same change to page 2 that was refused above now goes through, so a veto leaves nothing
    // behind that blocks later changes.
    log.veto = false;
    notebook_->SetSelection(2);
    EXPECT_EQ(notebook_->GetSelection(), 2);
    EXPECT_EQ(strip_->GetSelection(), 2);
}

// Sets only the font, since each test builds its own kind of notebook.
class RoundEdgeNotebookTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Frame()->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    }
};

TEST_F(RoundEdgeNotebookTest, APageSitsEightPixelsInsideItsFrame)
{
    // The style picks the strip: wxNB_LEFT gives a RoundEdgeControl, 0 a
    // HorizontalRoundEdgeControl. The inset must be the same for both.
    for (long style : {long(wxNB_LEFT), 0L}) {
        auto* panel = new RoundEdgeNotebookPanel(Frame(), 55, style);
        auto* page = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(200, 120));
        panel->AddPage(page, "General", true);
        panel->SetSize(0, 0, 420, 300);
        // Layout runs from the outside in: the panel sizes the notebook, the notebook its page
        // area, and the area, further down, the page.
        panel->Layout();
        panel->GetNotebook()->Layout();
        WaitUntilIdle();

        RoundEdgeNotebook* notebook = panel->GetNotebook();
        EXPECT_EQ(notebook->GetId(), 55);
        EXPECT_FALSE(notebook->AcceptsFocusFromKeyboard());
        if (style == wxNB_LEFT) {
            EXPECT_NE(dynamic_cast<RoundEdgeControl*>(panel->GetStrip()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<HorizontalRoundEdgeControl*>(panel->GetStrip()), nullptr);
        }
        // The notebook's page is not the window that was added but a NotebookArea wrapped around
        // it, which becomes that window's parent.
        auto* area = dynamic_cast<NotebookArea*>(notebook->GetPage(0));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->GetWindow(), page);
        EXPECT_EQ(page->GetParent(), area);
        EXPECT_EQ(area->GetBackgroundColour(), wxColour(219, 219, 219));
        area->Layout();
        EXPECT_EQ(page->GetPosition(), wxPoint(8, 8)) << style;
        // Eight pixels on each side take 16 from both dimensions: an area of 300 by 200 leaves a
        // page of 284 by 184.
        EXPECT_EQ(page->GetSize(), area->GetClientSize() - wxSize(16, 16)) << style;
        // Removes this round's panel before the next one is built with the same id.
        panel->Destroy();
    }
}

// Draws the area into a 60 by 40 bitmap and compares single pixels with the band pictures. The
// notebook gets no strip here, so a null one has to be accepted.
TEST_F(RoundEdgeNotebookTest, TheFrameIsOpenToTheRight)
{
    auto* notebook = new RoundEdgeNotebook(Frame(), nullptr, wxID_ANY);
    notebook->AddPage(new wxPanel(Frame()), "Only", true);
    auto* area = static_cast<NotebookArea*>(notebook->GetPage(0));
    const wxSize size(60, 40);
    wxBitmap canvas(size, 24);
    {
        // The inner scope ends the memory DC, which releases the bitmap before it is converted to
        // an image.
        wxMemoryDC dc(canvas);
        area->Render(dc, size);
    }
    const wxImage image = canvas.ConvertToImage();
    const auto at = [&image](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const StartupPictures& pictures = StartupPictures::Get();
    const wxImage& top = pictures.Strip(StartupPicture::kNotebookTopBand);
    const wxImage& left = pictures.Strip(StartupPicture::kNotebookLeftBand);
    const wxImage& bottom = pictures.Strip(StartupPicture::kNotebookBottomBand);
    // Column 59 is the last one, so this shows the top band reaching the right edge over its eight
    // rows.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(at(59, row), wxColour(top.GetRed(0, row), top.GetGreen(0, row), top.GetBlue(0, row))) << row;
    // Row 20 lies halfway down, clear of the top and bottom bands.
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(at(column, 20), wxColour(left.GetRed(column, 0), left.GetGreen(column, 0), left.GetBlue(column, 0)));
    // Row 38 has to match row 2 of the bottom picture, which puts the start of that band at row 36
    // of 40.
    EXPECT_EQ(at(30, 38), wxColour(bottom.GetRed(0, 2), bottom.GetGreen(0, 2), bottom.GetBlue(0, 2)));
    // Inside, and right up to the right edge: no frame there.
    EXPECT_EQ(at(30, 20), wxColour(219, 219, 219));
    EXPECT_EQ(at(59, 20), wxColour(219, 219, 219));
}

}  // namespace

}  // namespace fxsuite
