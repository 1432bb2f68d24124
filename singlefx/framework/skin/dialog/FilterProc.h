// The effect dialog's procedure: turns window messages into event codes for
// the control tree, and after every pointer, key and command message turns
// a set changed flag into one kSkinRefresh.
#pragma once

#include "DialogBinding.h"
#include "fxplatform/Platform.h"

namespace singlefx {

intptr_t FilterProc(HWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The dialog now running (one per module at a time); null outside a dialog.
DialogBinding* FilterProcBinding();
void* FilterProcGlobals();

}  // namespace singlefx
