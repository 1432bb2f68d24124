// Runs the effect dialog on the module's platform: "MAINDIALOG" with
// FilterProc over the parameter block, and disposes of its tree and
// bitmaps afterwards.
#pragma once

#include "FrameworkServices.h"

namespace singlefx {

class PlatformDialogRunner final : public DialogRunner {
public:
    intptr_t RunMainDialog(PluginGlobals& globals, ParameterBlock& block, const EffectModule& effect) override;
    void DisposeDialog(ParameterBlock& block) override;
};

}  // namespace singlefx
