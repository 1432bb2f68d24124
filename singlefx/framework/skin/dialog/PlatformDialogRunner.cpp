/*
 * Runs an effect's dialog modally on the current platform and later frees what it left in the
 * parameter block. A binding connects the generic dialog code to the block's fields; the effect
 * travels in its user pointer until BuildEffectDialog calls the effect's own builder. Tree and
 * bitmaps outlive the run, so DisposeDialog must follow it.
 */
#include "PlatformDialogRunner.h"

#include "DialogBinding.h"
#include "EffectDialog.h"
#include "EffectModule.h"
#include "FilterProc.h"
#include "HelpWindow.h"
#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "SkinPreview.h"
#include "SkinWindow.h"

namespace singlefx {
namespace {

// Holds pointers into the block, so results written through a binding remain after it is gone, and
// DisposeDialog can make a fresh one.
DialogBinding BindingOf(ParameterBlock& block)
{
    DialogBinding binding;
    binding.window = &block.dialogWindow;
    binding.root = &block.rootControl;
    binding.changed = &block.changedFlag;
    binding.outcome = &block.dialogOutcome;
    binding.bitmaps = &block.bitmapList;
    binding.block = &block;
    binding.rightButtons = !block.sharpening;
    return binding;
}

// An effect without a builder gets no controls.
void BuildEffectDialog(DialogBinding& binding)
{
    const auto* effect = static_cast<const EffectModule*>(binding.user);
    if (effect != nullptr && effect->BuildDialog != nullptr)
        effect->BuildDialog(*static_cast<PluginGlobals*>(binding.globals),
                            *static_cast<ParameterBlock*>(binding.block));
}

}  // namespace

intptr_t PlatformDialogRunner::RunMainDialog(PluginGlobals& globals, ParameterBlock& block, const EffectModule& effect)
{
    // A local is enough because DialogBoxParam returns only when the dialog has ended.
    DialogBinding binding = BindingOf(block);
    binding.globals = &globals;
    binding.user = const_cast<EffectModule*>(&effect);
    binding.buildDialog = BuildEffectDialog;
    binding.title = effect.effectName;
    SkinPreview::SetEffect(effect.ProcessTile);
    // No host window exists to own the dialog on this system.
    return ModulePlatform::Get().DialogBoxParam("MAINDIALOG", nullptr, FilterProc, &binding);
}

void PlatformDialogRunner::DisposeDialog(ParameterBlock& block)
{
    // The help window belongs to the dialog and ends with it.
    HelpWindow::Close(block);
    delete block.rootControl;
    block.rootControl = nullptr;
    DialogBinding binding = BindingOf(block);
    EffectDialog::FreeBitmaps(binding);
}

}  // namespace singlefx
