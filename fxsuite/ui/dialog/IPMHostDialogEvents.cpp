// The dialog's answers to its controls, the preview, the navigator, the
// control bar, the browser and the accelerators.
#include "IPMHostDialog.h"

namespace fxsuite {

void IPMHostDialog::BindControlEvents() {}

void IPMHostDialog::OnControlEvent(wxCommandEvent& event) { event.Skip(); }

}  // namespace fxsuite
