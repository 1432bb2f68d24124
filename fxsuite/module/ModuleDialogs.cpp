// The production module's message box: the control library's, installed
// into the host bridge while the module loads. Without a display the
// bridge's built-in box answers instead (its text on standard error).
#include "host/dialogs/HostDialogs.h"
#include "host/dialogs/ModuleStartup.h"
#include "ui/controls/MessageDialog.h"
#include "ui/controls/StartupPictures.h"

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

std::unique_ptr<ModalDialog> CreateControlMessageBox(wxWindow* parent, const wxString& title,
                                                     const wxString& message, int32_t style)
{
    return std::make_unique<ControlMessageBox>(parent, title, message, style);
}

struct InstallMessageBox {
    InstallMessageBox() { SetMessageDialogFactory(&CreateControlMessageBox); }
};

InstallMessageBox gInstallMessageBox;

}  // namespace

}  // namespace fxsuite
