// The production module's message box in process under Xvfb: the bridge's
// factory shows the control library's box, started as the module starts
// its windows.
#include "host/call/PluginDataBlock.h"
#include "host/dialogs/HostDialogs.h"
#include "host/dialogs/ModuleStartup.h"
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/frame/MessageDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <cstdlib>

namespace fxsuite {

namespace {

MessageDialog* OpenMessageBox()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<MessageDialog*>(window); box && box->IsModal())
            return box;
    return nullptr;
}

TEST(ModuleMessageBoxTest, TickedNotAgainBoxConfirmedAnswers5113)
{
    // No accessibility bus: its client leaks at exit and no test needs it.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(StartGui()) << "no display";
    std::unique_ptr<ModalDialog> box =
        CreateMessageDialog(nullptr, "Warning", "The effect is placed on a new layer.", kMessageStyleOkNotAgain);
    int style = -1;
    wxTheApp->CallAfter([&style] {
        MessageDialog* open = OpenMessageBox();
        ASSERT_NE(open, nullptr);
        style = open->Style();
        open->ButtonPanel()->GetCheckBox()->SetValue(true);
        wxWindow* ok = open->ButtonPanel()->SlotWindow(kSlotOk);
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, ok->GetId());
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
        // A box the click did not end is ended here, so the case fails
        // instead of hanging.
        wxTheApp->CallAfter([] {
            if (MessageDialog* still = OpenMessageBox())
                still->EndModal(-1);
        });
    });
    EXPECT_EQ(box->ShowModal(), kResultNotAgain);
    EXPECT_EQ(style, kMessageOkNotAgain);
    StopModule();
}

}  // namespace

}  // namespace fxsuite
