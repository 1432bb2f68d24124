// The control bar's settings in the process's settings store (the current
// configuration object). Without a store the defaults are read and
// nothing is written.
#pragma once

#include "ControlPanelRules.h"

namespace fxsuite {

ControlPanelSettings ReadControlPanelStore(bool fullViewSet, bool browserBar);
void WriteControlPanelStore(const ControlPanelSettings& settings, bool browserBar);

}  // namespace fxsuite
