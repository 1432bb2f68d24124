// The module's real windows: the control library's message box and the
// filter dialog. Without a display the bridge's built-in box answers
// instead (its text on standard error), and the filter dialog cancels.
#include "ModuleDialogs.h"

#include "host/call/PluginDataBlock.h"
#include "host/dialogs/HostDialogs.h"
#include "host/dialogs/ModuleStartup.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/art/StartupPictures.h"
#include "ui/dialog/hostdialog/IPMHostDialog.h"

namespace fxsuite {

namespace {

class ControlMessageBox : public ModalDialog {
public:
    ControlMessageBox(wxWindow* parent, const wxString& title, const wxString& message, int32_t style)
        : parent_(parent), title_(title), message_(message), style_(style)
    {
    }

    int32_t ShowModal() override
    {
        if (!StartGui())
            return CreateBuiltinMessageDialog(parent_, title_, message_, style_)->ShowModal();
        int32_t result;
        {
            MessageDialog box(parent_, title_, message_, style_);
            result = box.ShowModal();
        }
        // The shared pictures go with the box, so none outlives the
        // toolkit when the host unloads the module.
        StartupPictures::Release();
        return result;
    }

private:
    wxWindow* parent_;
    wxString title_;
    wxString message_;
    int32_t style_;
};

class FilterDialogRun : public ModalDialog {
public:
    FilterDialogRun(wxWindow* parent, DynamicParametersHostIPM* parameters, FilterRecord* record,
                    IPMHostFilterRegistry* registry)
        : parent_(parent), parameters_(parameters), record_(record), registry_(registry)
    {
    }

    int32_t ShowModal() override
    {
        // StartGui has said why on standard error; nothing is applied.
        if (!StartGui())
            return kResultCancel;
        int32_t result;
        {
            auto* dialog = new fxsuite::IPMHostDialog(parent_, parameters_, record_, registry_);
            result = dialog->ShowModal();
            delete dialog;
        }
        StartupPictures::Release();
        return result;
    }

private:
    wxWindow* parent_;
    DynamicParametersHostIPM* parameters_;
    FilterRecord* record_;
    IPMHostFilterRegistry* registry_;
};

}  // namespace

std::unique_ptr<ModalDialog> CreateControlMessageBox(wxWindow* parent, const wxString& title, const wxString& message,
                                                     int32_t style)
{
    return std::make_unique<ControlMessageBox>(parent, title, message, style);
}

std::unique_ptr<ModalDialog> CreateFilterDialog(wxWindow* parent, DynamicParametersHostIPM* parameters,
                                                FilterRecord* record, IPMHostFilterRegistry* registry)
{
    return std::make_unique<FilterDialogRun>(parent, parameters, record, registry);
}

}  // namespace fxsuite
