/*
 * Tests the box in real windows, with two boxes on a panel so that focus can move between them.
 * Keys are sent to a box once its editor is active, and the results are read from the events
 * reaching the panel, from the editor, or from pixels painted through Render. Focus changes may
 * take effect late, so the tests wait for the editor's state instead of assuming it.
 */
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>

namespace fxsuite {

namespace {

// The panel owns both boxes, so the fixture deletes neither. The fixed 120 x 20 size is what the
// pixel coordinates in the look test rely on.
class TextCtrlTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 200));
        box_ = new TextCtrl(panel_, wxID_HIGHEST + 7, "", 0, wxPoint(20, 20), wxSize(120, 20), 0);
        next_ = new TextCtrl(panel_, wxID_HIGHEST + 8, "next", 0, wxPoint(20, 60), wxSize(120, 20), 0);
        WaitUntilIdle();
    }

    wxImage Rendered(TextCtrl* box)
    {
        const wxSize size = box->GetClientSize();
        wxBitmap canvas(size.x, size.y, 24);
        {
            wxMemoryDC dc(canvas);
            box->Render(dc, size);
        }
        return canvas.ConvertToImage();
    }

    wxPanel* panel_ = nullptr;
    TextCtrl* box_ = nullptr;
    TextCtrl* next_ = nullptr;
};

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(TextCtrlTest, NavigationEventsCarryTheirDirectionAndOrigin)
{
    std::vector<std::pair<int, bool>> seen;  // id, from Tab
    std::vector<bool> forward;
    // The handler does not skip the event, so the panel performs no navigation of its own and the
    // focus stays in the box for the next key.
    panel_->Bind(wxEVT_NAVIGATION_KEY, [&](wxNavigationKeyEvent& e) {
        seen.emplace_back(e.GetId(), e.IsFromTab());
        forward.push_back(e.GetDirection());
    });
    box_->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return box_->Editor()->IsActive(); }));
    SendKey(box_, wxEVT_CHAR, WXK_RETURN);
    SendKey(box_, wxEVT_KEY_DOWN, WXK_TAB, wxMOD_SHIFT);
    SendKey(box_, wxEVT_KEY_DOWN, WXK_LEFT);  // at 0: the automatic advance backwards
    // An assertion, since the lines below index three entries.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(kEnterNavigationId, false));
    EXPECT_TRUE(forward[0]);
    EXPECT_NE(seen[1].first, kEnterNavigationId);
    EXPECT_TRUE(seen[1].second);
    EXPECT_FALSE(forward[1]);
    EXPECT_TRUE(seen[2].second);
    EXPECT_FALSE(forward[2]);
}

TEST_F(TextCtrlTest, ADisabledBoxStaysDisabledUntilEnabledAgain)
{
    box_->Enable(false);
    EXPECT_FALSE(box_->IsEnabled());
    EXPECT_FALSE(box_->CanAcceptFocus());
    // Disable() goes through Enable(false), so this also shows that a repeated request does not
    // toggle the state.
    box_->Disable();
    EXPECT_FALSE(box_->IsEnabled());
    box_->Enable();
    EXPECT_TRUE(box_->IsEnabled());
    box_->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return box_->Editor()->IsActive(); }));
    // Typing proves that the editor works again, beyond the enabled flag alone.
    SendKey(box_, wxEVT_CHAR, 'x');
    EXPECT_EQ(box_->GetValue(), "x");
}

TEST_F(TextCtrlTest, SetValueSendsNothingAndFocusFromTheKeyboardSelectsAll)
{
    // Command events propagate to the parent, so a recorder on the panel would catch one sent by
    // the box.
    EventRecorder events(panel_, {wxEVT_COMMAND_TEXT_UPDATED});
    box_->SetValue("hello");
    EXPECT_EQ(box_->GetValue(), "hello");
    EXPECT_EQ(events.Count(wxEVT_COMMAND_TEXT_UPDATED), 0u);

    box_->SetFocusFromKbd();
    ASSERT_TRUE(WaitUntil([&] { return box_->Editor()->IsActive(); }));
    EXPECT_EQ(box_->Editor()->GetSelectedText(), "hello");

    // Leaving and returning with plain SetFocus must not select the text, which shows that the
    // keyboard flag was used up by the first focus.
    next_->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return !box_->Editor()->IsActive(); }));
    box_->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return box_->Editor()->IsActive(); }));
    EXPECT_EQ(box_->Editor()->GetSelectedText(), "");
}

TEST_F(TextCtrlTest, LooksPaintFrameRingAndEditor)
{
    struct Case {
        int look;
        wxColour topLeft, bottomRight, ring;
    } cases[] = {
        {TextCtrl::kDark, *wxBLACK, wxColour(81, 81, 81), wxColour(48, 48, 48)},
        {TextCtrl::kLight, wxColour(200, 200, 200), wxColour(233, 233, 233), wxColour(219, 219, 219)},
    };
    for (const Case& c : cases) {
        box_->SetLook(c.look);
        const wxImage image = Rendered(box_);
        // The last column is 119 and the last row 19. The samples stay clear of the corners, where
        // the two frame colours meet.
        EXPECT_EQ(At(image, 5, 0), c.topLeft) << c.look;
        EXPECT_EQ(At(image, 0, 10), c.topLeft) << c.look;
        EXPECT_EQ(At(image, 119, 10), c.bottomRight) << c.look;
        EXPECT_EQ(At(image, 5, 19), c.bottomRight) << c.look;
        EXPECT_EQ(At(image, 5, 1), c.ring) << c.look;
        EXPECT_EQ(At(image, 1, 10), c.ring) << c.look;
        EXPECT_EQ(At(image, 60, 10), c.ring) << c.look;  // the empty, inactive editor
    }
    // The loop ended with the light look, so its ring colour must still be there.
    box_->SetLook(7);  // unknown: unchanged
    EXPECT_EQ(At(Rendered(box_), 5, 1), wxColour(219, 219, 219));
    EXPECT_EQ(box_->EditorRect(), wxRect(2, 2, 116, 16));
}

TEST_F(TextCtrlTest, BestSizeIsTheTextExtentAndFrame)
{
    auto* sized = new TextCtrl(panel_, wxID_ANY, "some text", 0);
    const wxSize extent = sized->Editor()->GetTextExtent();
    EXPECT_GT(extent.x, 20);
    // Four pixels are the frame and ring on both sides: 2 * 1 + 2 in each direction.
    EXPECT_EQ(sized->GetBestSize(), extent + wxSize(4, 4));
    // This box was never created as a window and has no editor, so the fixed fallback answers.
    EXPECT_EQ(TextCtrl().GetBestSize(), wxSize(10, 10));
}

// A global because the assert handler is a plain function pointer, and a lambda converted to one
// cannot capture.
int gAssertions = 0;

TEST_F(TextCtrlTest, DestroyingWindowsWithPushedEditorsRaisesNoAssertion)
{
    gAssertions = 0;
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++gAssertions; });
    // Covers both ways to go: one box destroyed by itself, then the others, one of them just made,
    // taken down with their parent.
    box_->Destroy();
    auto* extra = new TextCtrl(panel_, wxID_ANY, "x", 0);
    (void)extra;
    panel_->Destroy();
    // Runs before the old handler returns, so assertions raised by remaining cleanup are counted
    // too.
    WaitUntilIdle();
    wxSetAssertHandler(previous);
    EXPECT_EQ(gAssertions, 0);
}

}  // namespace

}  // namespace fxsuite
