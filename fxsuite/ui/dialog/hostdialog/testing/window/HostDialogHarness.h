// The filter dialog in a real window inside a Start call of fxhost's host,
// in process: every effect of the module, a small photograph-like image with EXIF data and a title, a settings
// folder of the test's own, and the dialog run modally while the test's
// steps run inside its loop.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModuleEffectList.h"
#include "filterhost/FilterHost.h"
#include "filterhost/HostLog.h"
#include "filterhost/HostOptions.h"
#include "fxplugin.h"
#include "host/call/PluginDataBlock.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "imagefile/HostImage.h"
#include "localization/BuiltinTexts.h"
#include "localization/LocalizationTable.h"
#include "params/DynamicParameters.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/dialog/browser/testing/window/BrowserTestSupport.h"
#include "ui/dialog/hostdialog/IPMHostDialog.h"
#include "ui/preview/view/testing/PreviewHostRun.h"

namespace fxsuite {
namespace dialoggui {

constexpr int32_t kStillOpen = -77;
constexpr int kImageWidth = 240;
constexpr int kImageHeight = 160;

// IFD0 with the camera model, an Exif directory with ISO 400.
inline std::string SmallExifBlock()
{
    std::string b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&b](uint16_t v) { b.push_back(char(v & 0xFF)), b.push_back(char(v >> 8)); };
    auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t exif = 8 + 2 + 24 + 4, model = exif + 2 + 12 + 4;
    put16(2);
    put16(0x0110), put16(2), put32(8), put32(model);
    put16(0x8769), put16(4), put32(1), put32(exif);
    put32(0);
    put16(1);
    put16(0x8827), put16(3), put32(1), put16(400), put16(0);
    put32(0);
    b += std::string("Cam 5D2\0", 8);
    return b;
}

// What a run is given before the dialog is built.
struct DialogSetup {
    std::function<void(DynamicParametersHostIPM&)> parameters;
    // Replaces the host's action query (fxhost's answers "no smart object").
    FxActionQuerySuite* actionQuery = nullptr;
    bool exif = true;
    // Runs inside any message box shown while the dialog is built.
    std::function<void(MessageDialog&)> warning;
    // Real input ends the dialog through its own loop: the steps' last input
    // is left to it, and a dialog still open after this time is ended.
    int guardMillis = 0;
    // Reads the parameters after the dialog has ended.
    std::function<void(DynamicParametersHostIPM&)> after;
};

inline MessageDialog* OpenMessageBox()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<MessageDialog*>(window); box && box->IsModal())
            return box;
    return nullptr;
}

// Clicks a button of the dialog's bar by its slot, as a click would arrive.
inline bool ClickSlot(IPMHostDialog& dialog, int slot)
{
    wxWindow* button = dialog.GetButtonPanel()->SlotWindow(slot);
    if (!button)
        return false;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

inline void SendHookKey(IPMHostDialog& dialog, int keyCode, int modifiers = wxMOD_NONE)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = keyCode;
    key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    key.m_altDown = (modifiers & wxMOD_ALT) != 0;
    key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    key.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(key);
}

class HostDialogTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateLocalizationTable("en", "US", false);
        LoadBuiltinLocalizationTexts();
    }
    void TearDown() override
    {
        home_.reset();
        DestroyLocalizationTable();
        GuiTest::TearDown();
    }

    // Builds the dialog over the host's record, shows it modally, runs the
    // steps inside its loop and answers the code it ended with (kStillOpen
    // when the steps left it open).
    int32_t RunDialog(const DialogSetup& setup, const std::function<void(IPMHostDialog&)>& steps)
    {
        int32_t result = kStillOpen;
        const fxhost::HostImage image = previewhost::MakeImage(kImageWidth, kImageHeight, plugInModeRGBColor);
        fxhost::HostLog log;
        const fxhost::HostOptions options;  // the host keeps a reference
        fxhost::FilterHost host(options, log);
        std::string error;
        EXPECT_TRUE(host.SetImage(image, &error)) << error;
        if (setup.exif)
            host.SetExif(SmallExifBlock());
        host.SetTitle("/photos/sommer.tif");
        Current() = [&](FilterRecord& r) {
            if (setup.actionQuery)
                r.actionQuery = setup.actionQuery;
            EffectRegistrar registrar(ModuleEffectRegistrations());
            DynamicParametersHostIPM params;
            if (setup.parameters)
                setup.parameters(params);
            IPMHostFilterRegistry registry(&r, &params, IPMSize{kImageWidth, kImageHeight},
                                           IPMRect{0, 0, kImageWidth, kImageHeight}, r.imageMode);
            ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
            if (setup.warning)
                wxTheApp->CallAfter([&setup] {
                    if (MessageDialog* box = OpenMessageBox())
                        setup.warning(*box);
                });
            auto* dialog = new IPMHostDialog(nullptr, &params, &r, &registry);
            result = ShowWithSteps(
                *dialog, [&steps, dialog] { steps(*dialog); }, setup.guardMillis);
            if (setup.after)
                setup.after(params);
            delete dialog;
            WaitUntilIdle();
        };
        const fxhost::RunResult run = host.Run(&Entry);
        Current() = nullptr;
        EXPECT_TRUE(run.Ok()) << run.hostError;
        return result;
    }

    wxConfigBase* Store() const { return wxConfigBase::Get(false); }

    std::unique_ptr<browser_gui::TemporaryHome> home_ = std::make_unique<browser_gui::TemporaryHome>();

    // Shows the dialog modally and runs the steps inside its loop once it is
    // idle; then ends it with kStillOpen, at once or, with a guard, after
    // that many milliseconds when the steps left it open.
    static int32_t ShowWithSteps(IPMHostDialog& dialog, const std::function<void()>& steps, int guardMillis)
    {
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
            if (dialog.IsModal())
                dialog.EndModal(kStillOpen);
        });
        wxTheApp->CallAfter([&dialog, &steps, &guard, guardMillis] {
            WaitUntilIdle();
            steps();
            if (guardMillis > 0) {
                guard.StartOnce(guardMillis);
                return;
            }
            wxTheApp->CallAfter([&dialog] {
                if (dialog.IsModal())
                    dialog.EndModal(kStillOpen);
            });
        });
        return dialog.ShowModal();
    }

    // What the host's Start runs, and the entry that runs it.
    static std::function<void(FilterRecord&)>& Current()
    {
        static std::function<void(FilterRecord&)> f;
        return f;
    }
    static void Entry(int16_t selector, void* record, intptr_t*, int16_t*)
    {
        if (selector != filterSelectorStart)
            return;
        auto& r = *static_cast<FilterRecord*>(record);
        Current()(r);
        r.inRect = r.outRect = r.maskRect = Rect{};
        if (r.bigDocumentData)
            r.bigDocumentData->inRect32 = r.bigDocumentData->outRect32 = r.bigDocumentData->maskRect32 = VRect{};
    }
};

}  // namespace dialoggui
}  // namespace fxsuite
