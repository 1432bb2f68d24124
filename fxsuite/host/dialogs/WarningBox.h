// The warning box of the host bridge; its check box can silence a warning
// for good through a key of the settings store.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace fxsuite {

// Shown unless the boolean `key` of the current settings store is false; an
// empty key shows it always, without the check box. Ticking the check box
// stores false under the key.
void ShowWarningBox(wxWindow* parent, const wxString& message, const wxString& key);

}  // namespace fxsuite
