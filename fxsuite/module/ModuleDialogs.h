// The module's real windows behind the host bridge's two factories; the
// production module installs them as it loads (ModuleWindows.cpp), the
// test variant when a test asks for windows.
#pragma once

#include <cstdint>
#include <memory>

#include "host/dialogs/HostDialogs.h"

namespace fxsuite {

std::unique_ptr<ModalDialog> CreateControlMessageBox(wxWindow* parent, const wxString& title, const wxString& message,
                                                     int32_t style);
std::unique_ptr<ModalDialog> CreateFilterDialog(wxWindow* parent, DynamicParametersHostIPM* parameters,
                                                FilterRecord* record, IPMHostFilterRegistry* registry);

}  // namespace fxsuite
