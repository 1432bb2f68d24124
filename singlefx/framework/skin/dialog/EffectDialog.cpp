/*
 * Carries out what a dialog's buttons ask for: saving and loading settings, opening help and
 * ending the run. Each command gets the running dialog's binding as user2 and reaches the window
 * and the parameter block through it, allowing for a null binding. Save and Load also take the
 * settings layout as user1. The bitmap calls share the list the binding points to: loading pushes
 * onto it, and the cleanup pops until it is empty.
 */
#include "EffectDialog.h"

#include <string>

#include "HelpWindow.h"
#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "SettingsFile.h"
#include "SkinLabel.h"
#include "SkinWindow.h"

namespace singlefx {
namespace {

HWindow WindowOf(const DialogBinding* binding)
{
    return binding != nullptr && binding->window != nullptr ? *binding->window : nullptr;
}

ParameterBlock* BlockOf(const DialogBinding* binding)
{
    return binding != nullptr ? static_cast<ParameterBlock*>(binding->block) : nullptr;
}

constexpr const char* kSettingsFilter = "zel filterfiles {*.zel}|*.zel|All files {*.*}|*.*";

// A chosen name without an extension gets ".zel", as the save box's default.
std::string WithDefaultExtension(std::string path)
{
    // Only the base name is searched, so a dot in a folder name does not count: "warm" becomes
    // "warm.zel", while "warm.txt" stays as it is. An empty path stays empty.
    if (SettingsFileBaseName(path).find('.') == std::string::npos && !path.empty())
        path += ".zel";
    return path;
}

}  // namespace

int32_t EffectDialog::OnSave(void* user1, int32_t, int32_t, void*, int32_t, void* user2)
{
    auto* binding = static_cast<DialogBinding*>(user2);
    const auto* layout = static_cast<const SettingsLayout*>(user1);
    ParameterBlock* block = BlockOf(binding);
    if (layout == nullptr || block == nullptr)
        return 1;
    Platform& platform = ModulePlatform::Get();
    const HWindow window = WindowOf(binding);
    // A sharpening plug-in proposes no name.
    std::string path = block->sharpening ? std::string() : ProposedSettingsFileName(layout->effectName);
    // The path goes in as the proposed name and comes back as the chosen one.
    if (platform.ChooseFile(window, FileDialogMode::kSave, kSettingsFilter, path)) {
        SettingsFile file(WithDefaultExtension(path), *block, *layout);
        if (file.Write() == 0)
            platform.MessageBox(window, file.ErrorText().c_str(), "Error");
    }
    // Reached after a cancelled box too, so a save repaints the dialog whatever its result.
    platform.InvalidateRect(window, nullptr, true);
    return 1;
}

int32_t EffectDialog::OnLoad(void* user1, int32_t, int32_t, void*, int32_t, void* user2)
{
    auto* binding = static_cast<DialogBinding*>(user2);
    const auto* layout = static_cast<const SettingsLayout*>(user1);
    ParameterBlock* block = BlockOf(binding);
    if (layout == nullptr || block == nullptr)
        return 1;
    Platform& platform = ModulePlatform::Get();
    const HWindow window = WindowOf(binding);
    std::string path;
    // A cancelled load leaves here, before the repaint at the end, unlike a cancelled save.
    if (!platform.ChooseFile(window, FileDialogMode::kOpen, kSettingsFilter, path))
        return 1;
    SettingsFile file(path, *block, *layout);
    // A nonzero answer means the block's slots now hold the file's values; the controls still show
    // the old ones until the init event below.
    if (file.Read() != 0) {
        // Every control takes its value from its slot again.
        if (binding->root != nullptr)
            Dispatch(*binding->root, 0, 0, nullptr, kSkinInit);
        // A sharpening plug-in's dialog has no status label.
        if (block->statusLabel != nullptr)
            block->statusLabel->SetText("%s%s", {"File: ", SettingsFileBaseName(path).c_str()});
    } else {
        platform.MessageBox(window, file.ErrorText().c_str(), "Error");
    }
    platform.InvalidateRect(window, nullptr, true);
    return 1;
}

int32_t EffectDialog::OnHelp(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    ParameterBlock* block = BlockOf(static_cast<DialogBinding*>(user2));
    if (block != nullptr && block->helpWindow == nullptr)
        HelpWindow::Show(*block);
    return 1;
}

int32_t EffectDialog::OnOk(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    auto* binding = static_cast<DialogBinding*>(user2);
    if (binding != nullptr && binding->outcome != nullptr)
        *binding->outcome = DialogOutcome::Ok;
    // OK and Cancel both end with 1, so a caller can tell them apart only by the outcome, which is
    // stored first.
    ModulePlatform::Get().EndDialog(WindowOf(binding), 1);
    return 1;
}

int32_t EffectDialog::OnCancel(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    ModulePlatform::Get().EndDialog(WindowOf(static_cast<DialogBinding*>(user2)), 1);
    return 1;
}

HBitmap EffectDialog::LoadBitmap(DialogBinding& binding, const char* name)
{
    const HBitmap bitmap = ModulePlatform::Get().LoadBitmap(name);
    if (bitmap != nullptr)
        PushBitmap(binding, bitmap);
    return bitmap;
}

// New nodes go in front: pushing A and then B gives B, A, and FreeBitmaps deletes B first.
void EffectDialog::PushBitmap(DialogBinding& binding, HBitmap bitmap)
{
    if (binding.bitmaps == nullptr)
        return;
    *binding.bitmaps = new BitmapListNode{bitmap, *binding.bitmaps};
}

void EffectDialog::FreeBitmaps(DialogBinding& binding)
{
    if (binding.bitmaps == nullptr)
        return;
    // The head moves on before the node is deleted, so the list never points at freed memory. It
    // ends null, and a second call does nothing.
    while (BitmapListNode* node = *binding.bitmaps) {
        *binding.bitmaps = node->next;
        ModulePlatform::Get().DeleteBitmap(node->bitmap);
        delete node;
    }
}

}  // namespace singlefx
