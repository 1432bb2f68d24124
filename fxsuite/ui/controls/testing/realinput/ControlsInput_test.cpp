// The main paths of the text box and the display panels under real X
// input: xdotool moves the pointer, clicks, drags and types, and the events
// come through the X server and the toolkit as a user's would. These tests
// run on an X server of their own, so nothing else moves the pointer or
// takes the keyboard meanwhile.
#include "ui/controls/panels/ImagePanel.h"
#include "ui/controls/panels/SizeButton.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace fxsuite {

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gTextInputServer = OwnXServer();

// A failed toolkit assertion fails the test instead of waiting on a dialog.
class FailOnAssertions : public ::testing::Environment {
public:
    void SetUp() override
    {
        wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                              const wxString& msg) { ADD_FAILURE_AT(file.utf8_str(), line) << cond << " " << msg; });
    }
};

[[maybe_unused]] ::testing::Environment* const gFailOnAssertions =
    ::testing::AddGlobalTestEnvironment(new FailOnAssertions);

class TextCtrlInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (!gTextInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gTextInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "xdotool is needed";
        panel_ = new wxPanel(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 200));
        box_ = new TextCtrl(panel_, wxID_HIGHEST + 7, "", 0, wxPoint(20, 20), wxSize(120, 20), 0);
        next_ = new TextCtrl(panel_, wxID_HIGHEST + 8, "next", 0, wxPoint(20, 60), wxSize(120, 20), 0);
        WaitUntilIdle();
    }

    // Gives the box the focus with a real click, as a user would.
    void ClickIntoBox()
    {
        ASSERT_TRUE(RealClick(box_, wxPoint(60, 10)));
        ASSERT_TRUE(WaitUntil([this] { return box_->Editor()->IsActive(); }));
    }

    wxPanel* panel_ = nullptr;
    TextCtrl* box_ = nullptr;
    TextCtrl* next_ = nullptr;
};

TEST_F(TextCtrlInputTest, TypingSendsOneEventPerCharacterAndOnePerPaste)
{
    EventRecorder events(panel_, {wxEVT_COMMAND_TEXT_UPDATED});
    ClickIntoBox();
    ASSERT_TRUE(RealType("ab1"));
    ASSERT_TRUE(WaitUntil([&] { return box_->GetValue() == "ab1"; }));
    WaitUntilIdle();
    ASSERT_EQ(events.Count(wxEVT_COMMAND_TEXT_UPDATED), 3u);
    EXPECT_EQ(events.Events()[0].id, box_->GetId());
    EXPECT_EQ(events.Events()[0].object, box_);

    {
        wxClipboardLocker lock;
        ASSERT_TRUE(!!lock);
        wxTheClipboard->SetData(new wxTextDataObject("a long pasted text"));
    }
    events.Clear();
    ASSERT_TRUE(RealKey("ctrl+v"));
    ASSERT_TRUE(WaitUntil([&] { return box_->GetValue().length() > 3; }));
    WaitUntilIdle();
    EXPECT_EQ(box_->GetValue(), "ab1a long pasted text");
    EXPECT_EQ(events.Count(wxEVT_COMMAND_TEXT_UPDATED), 1u);
}

TEST_F(TextCtrlInputTest, EnterAndTabAreToldApart)
{
    EventRecorder events(panel_, {wxEVT_NAVIGATION_KEY});
    ClickIntoBox();
    ASSERT_TRUE(RealKey("Return"));
    ASSERT_TRUE(WaitUntil([&] { return events.Count(wxEVT_NAVIGATION_KEY) == 1; }));
    EXPECT_EQ(events.Events()[0].id, kEnterNavigationId);
    EXPECT_EQ(events.Events()[0].object, box_);
    WaitUntilIdle();

    box_->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return box_->HasFocus(); }));
    events.Clear();
    ASSERT_TRUE(RealKey("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return events.Count(wxEVT_NAVIGATION_KEY) >= 1; }));
    EXPECT_NE(events.Events()[0].id, kEnterNavigationId);
    // Tab moved the focus on, and the editor of the box it left is off.
    EXPECT_TRUE(WaitUntil([&] { return next_->HasFocus(); }));
    EXPECT_FALSE(box_->Editor()->IsActive());
}

class PanelsInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (!gTextInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gTextInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "xdotool is needed";
        panel_ = new wxPanel(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    }

    wxPanel* panel_ = nullptr;
};

wxColour PanelPixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(PanelsInputTest, ImagePanelClicksAtOnceOnALeftPressOnly)
{
    wxImage red(10, 8);
    red.SetRGB(wxRect(0, 0, 10, 8), 220, 0, 0);
    auto* picture = new ImagePanel(panel_, wxID_HIGHEST + 3, wxBitmap(red), wxPoint(20, 20), wxSize(30, 20));
    picture->SetBackgroundColour(wxColour(0, 90, 0));
    EventRecorder events(panel_, {wxEVT_COMMAND_BUTTON_CLICKED});
    WaitUntilIdle();

    ASSERT_TRUE(RealClick(picture, wxPoint(5, 5), wxMOD_NONE, 3));
    WaitUntilIdle();
    EXPECT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 0u);

    ASSERT_TRUE(RealMove(picture, wxPoint(20, 15)));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    // The press alone sends it, processed at once rather than queued.
    ASSERT_TRUE(WaitUntil([&] { return events.Count(wxEVT_COMMAND_BUTTON_CLICKED) == 1; }));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    WaitUntilIdle();
    ASSERT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 1u);
    EXPECT_EQ(events.Events()[0].id, wxID_HIGHEST + 3);
    EXPECT_EQ(events.Events()[0].object, nullptr);
    // Processed at once: there before anything is pumped.
    Press(picture, wxPoint(3, 3));
    EXPECT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 2u);

    // Larger than its picture: the picture top left, the background elsewhere.
    wxBitmap canvas(30, 20, 24);
    {
        wxMemoryDC dc(canvas);
        picture->Render(dc, wxSize(30, 20));
    }
    const wxImage image = canvas.ConvertToImage();
    EXPECT_EQ(PanelPixel(image, 9, 7), wxColour(220, 0, 0));
    EXPECT_EQ(PanelPixel(image, 10, 0), wxColour(0, 90, 0));
    EXPECT_EQ(PanelPixel(image, 0, 8), wxColour(0, 90, 0));
    EXPECT_EQ(PanelPixel(image, 29, 19), wxColour(0, 90, 0));
}

TEST_F(PanelsInputTest, DraggingTheSizeButtonGrowsItsTargetInPlace)
{
    // A dialog with the grip in its bottom-right corner.
    auto* dialog = new wxFrame(Frame(), wxID_ANY, "target", wxPoint(100, 100), wxSize(300, 200),
                               wxDEFAULT_FRAME_STYLE | wxFRAME_NO_TASKBAR);
    auto* grip = new SizeButton(dialog, wxID_ANY, dialog, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddStretchSpacer();
    column->Add(grip, 0, wxALIGN_RIGHT);
    dialog->SetSizer(column);
    dialog->Show();
    ASSERT_TRUE(WaitUntil([&] { return dialog->IsShownOnScreen(); }));
    WaitUntilIdle();
    EXPECT_EQ(grip->GetSize(), wxSize(20, 20));
    const wxPoint position = dialog->GetPosition();
    const wxSize before = dialog->GetSize();

    // One motion: the grip follows the corner only once the toolkit has laid
    // the dialog out again, and a test cannot tell when the pointer's
    // coordinates have caught up with that.
    ASSERT_TRUE(RealDrag(grip, wxPoint(10, 10), wxPoint(40, 20), 1));
    ASSERT_TRUE(WaitUntil([&] { return !grip->IsPressed(); }));
    EXPECT_TRUE(WaitUntil([&] { return dialog->GetSize() == before + wxSize(30, 10); }))
        << dialog->GetSize().x << "x" << dialog->GetSize().y;
    WaitUntilIdle();
    EXPECT_EQ(dialog->GetSize(), before + wxSize(30, 10));
    EXPECT_EQ(dialog->GetPosition(), position);
    EXPECT_FALSE(grip->IsPressed());
    dialog->Destroy();
}

}  // namespace

}  // namespace fxsuite
