/*
 * Makes the bridge's two windows through replaceable factories. Each Create function looks up its
 * factory pointer at the time of the call and uses the built-in factory when the pointer is null.
 * The caller owns the returned dialog and learns the outcome from the id that ShowModal returns.
 */
#include "HostDialogs.h"

#include "ModuleStartup.h"
#include "host/call/PluginDataBlock.h"

#include <wx/richmsgdlg.h>

#include <cstdio>

#include "localization/LocalizationTable.h"

namespace fxsuite {

namespace {

// Both pointers are constant-initialized, so a factory installed by another file's static
// initializer is not overwritten later. They have no lock.
MessageDialogFactory gMessageFactory = nullptr;
HostDialogFactory gHostFactory = nullptr;

class BuiltinMessageDialog : public ModalDialog {
public:
    BuiltinMessageDialog(wxWindow* parent, const wxString& title, const wxString& message, int32_t style)
        : parent_(parent), title_(title), message_(message), style_(style)
    {
    }

    int32_t ShowModal() override
    {
        // Without a GUI no check box can be ticked, so even the "not again" style answers 5100
        // here.
        if (!StartGui()) {
            std::fprintf(stderr, "fxsuite: %s\n", static_cast<const char*>(message_.utf8_str()));
            return kResultApply;
        }
        wxRichMessageDialog box(parent_, message_, title_, wxOK | wxICON_WARNING);
        if (style_ == kMessageStyleOkNotAgain)
            box.ShowCheckBox(TranslateKey("@CommonCtrl.DialogButtons.NotAgain.Label"));
        box.ShowModal();
        // The box's own answer is ignored, so closing it in any way counts as OK. The check box is
        // read after the modal loop ends, and only in the style that added it: style 1 ticked
        // gives 5113, style 1 unticked or style 0 gives 5100.
        return style_ == kMessageStyleOkNotAgain && box.IsCheckBoxChecked() ? kResultNotAgain : kResultApply;
    }

private:
    // Not owned; it must stay alive until ShowModal has returned.
    wxWindow* parent_;
    wxString title_;
    wxString message_;
    int32_t style_;
};

class MissingHostDialog : public ModalDialog {
public:
    int32_t ShowModal() override
    {
        std::fprintf(stderr, "fxsuite: the filter dialog is not available in this build; nothing was applied\n");
        return kResultCancel;
    }
};

}  // namespace

void SetMessageDialogFactory(MessageDialogFactory factory) { gMessageFactory = factory; }
void SetHostDialogFactory(HostDialogFactory factory) { gHostFactory = factory; }

std::unique_ptr<ModalDialog> CreateMessageDialog(wxWindow* parent, const wxString& title, const wxString& message,
                                                 int32_t style)
{
    // Chosen anew on each call, so installing or clearing a factory affects the next dialog and
    // not one already made.
    MessageDialogFactory factory = gMessageFactory ? gMessageFactory : &CreateBuiltinMessageDialog;
    return factory(parent, title, message, style);
}

std::unique_ptr<ModalDialog> CreateHostDialog(wxWindow* parent, DynamicParametersHostIPM* parameters,
                                              FilterRecord* record, IPMHostFilterRegistry* registry)
{
    HostDialogFactory factory = gHostFactory ? gHostFactory : &CreateBuiltinHostDialog;
    return factory(parent, parameters, record, registry);
}

std::unique_ptr<ModalDialog> CreateBuiltinMessageDialog(wxWindow* parent, const wxString& title,
                                                        const wxString& message, int32_t style)
{
    return std::make_unique<BuiltinMessageDialog>(parent, title, message, style);
}

std::unique_ptr<ModalDialog> CreateBuiltinHostDialog(wxWindow*, DynamicParametersHostIPM*, FilterRecord*,
                                                     IPMHostFilterRegistry*)
{
    return std::make_unique<MissingHostDialog>();
}

}  // namespace fxsuite
