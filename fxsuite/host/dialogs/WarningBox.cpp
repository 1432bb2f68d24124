/*
 * Shows a modal warning unless its key is stored as false, and stores that false when the answer
 * is kResultNotAgain.
 */
#include "WarningBox.h"

#include "HostDialogs.h"
#include "localization/LocalizationTable.h"
#include "host/call/PluginDataBlock.h"

#include <wx/config.h>

namespace fxsuite {

void ShowWarningBox(wxWindow* parent, const wxString& message, const wxString& key)
{
    // False keeps wxWidgets from creating a store; without one the box is shown and the answer is
    // not kept.
    wxConfigBase* config = wxConfigBase::Get(false);
    bool show = true;
    if (!key.empty() && config)
        config->Read(key, &show, true);
    if (!show)
        return;
    std::unique_ptr<ModalDialog> box =
        CreateMessageDialog(parent, TranslateKey("@IPMHost.WarningsErrors.TitleWarning"), message,
                            key.empty() ? kMessageStyleOk : kMessageStyleOkNotAgain);
    const int32_t result = box->ShowModal();
    box.reset();
    if (result == kResultNotAgain && !key.empty() && config)
        config->Write(key, false);
}

}  // namespace fxsuite
