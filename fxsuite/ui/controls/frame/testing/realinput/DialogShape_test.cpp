// The dialog frame's outline as the X server shows it: screen pixels are read
// back, so this runs on the program's own server where no other test's
// window can cover the frame.
#include "ui/controls/frame/DialogBase.h"
#include "ui/controls/frame/DialogGeometry.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/controls/testing/TestIcons.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <string>

namespace fxsuite {

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gDialogShapeServer = OwnXServer();

class DialogShapeTest : public GuiTest {
protected:
    void SetUp() override
    {
        if (!gDialogShapeServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gDialogShapeServer.Problem();
        GuiTest::SetUp();
    }

    void TearDown() override
    {
        if (dialog_)
            dialog_->Destroy();
        dialog_ = nullptr;
        GuiTest::TearDown();
    }

    DialogBase* dialog_ = nullptr;
};

TEST_F(DialogShapeTest, KindsZeroAndOneAreShownWithTheirShape)
{
    for (int kind : {0, 1}) {
        dialog_ = new DialogBase;
        ASSERT_TRUE(dialog_->Create(Frame(), wxID_ANY, TestIconBitmap(40, 20, {200, 40, 40}), "Settings", kind,
                                    wxPoint(200, 150), wxSize(300, 200)));
        auto* content = new wxBoxSizer(wxVERTICAL);
        content->Add(new wxPanel(dialog_, wxID_ANY, wxDefaultPosition, wxSize(120, 60)), 1, wxEXPAND);
        dialog_->AddContent(content);
        dialog_->Layout();
        dialog_->Show();
        ASSERT_TRUE(WaitUntil([&] { return dialog_->IsShownOnScreen(); }));
        EXPECT_TRUE(dialog_->HasFlag(wxFRAME_SHAPED));
        const wxSize size = dialog_->GetSize();
        ASSERT_FALSE(dialog_->ShapeRects().empty());
        EXPECT_FALSE(ShapeContains(dialog_->ShapeRects(), {0, 0}));
        EXPECT_FALSE(ShapeContains(dialog_->ShapeRects(), {0, size.y - 1}));
        // Inside the frame its left strip, where a bottom corner is cut away
        // the window below, once the parent frame has moved away; the server
        // applies moves and shapes in its own time, so wait for the screen.
        Frame()->Move(900, 700);
        dialog_->Refresh();
        wxColour inside, insideRight, cut, cutRight, below;
        auto read = [&] {
            // The strip from just left of the frame's bottom rows to just below it.
            const wxRect strip(dialog_->GetScreenPosition() + wxPoint(-3, size.y - 4), wxSize(size.x + 3, 8));
            const wxImage shot = ReadScreenRect(strip);
            const bool whole = shot.IsOk() && shot.GetSize() == strip.GetSize();
            const auto at = [&](int x, int y) { return whole ? PixelAt(shot, x + 3, y - (size.y - 4)) : wxNullColour; };
            inside = at(0, size.y - 4);
            insideRight = at(size.x - 1, size.y - 4);
            cut = at(0, size.y - 1);
            cutRight = at(size.x - 1, size.y - 1);
            below = at(-3, size.y + 3);
            return inside.IsOk() && cut == below && cutRight == below && inside != below && insideRight != below;
        };
        WaitUntil(read, 30000);
        ASSERT_TRUE(inside.IsOk() && cut.IsOk()) << "no screen read-back";
        EXPECT_EQ(cut, below) << "kind " << kind;
        EXPECT_EQ(cutRight, below) << "kind " << kind;
        EXPECT_NE(inside, below) << "kind " << kind;
        EXPECT_NE(insideRight, below) << "kind " << kind;
        Frame()->Move(20, 20);
        dialog_->Destroy();
        dialog_ = nullptr;
        WaitUntilIdle();
    }
}

}  // namespace

}  // namespace fxsuite
