/*
 * Button handlers that close an effect dialog, and a linked list reached through the binding that
 * collects loaded bitmaps for one call to delete.
 */
#include "EffectDialog.h"

#include "ModulePlatform.h"

namespace singlefx {
namespace {

HWindow WindowOf(const DialogBinding* binding) {
  return binding != nullptr && binding->window != nullptr ? *binding->window : nullptr;
}

}  // namespace

int32_t EffectDialog::OnOk(void*, int32_t, int32_t, void*, int32_t, void* user2) {
  auto* binding = static_cast<DialogBinding*>(user2);
  // Both buttons end the dialog with 1, so only this cleared flag tells OK from Cancel, which
  // leaves it as it was.
  if (binding != nullptr && binding->cancel != nullptr) *binding->cancel = 0;
  ModulePlatform::Get().EndDialog(WindowOf(binding), 1);
  return 1;
}

int32_t EffectDialog::OnCancel(void*, int32_t, int32_t, void*, int32_t, void* user2) {
  ModulePlatform::Get().EndDialog(WindowOf(static_cast<DialogBinding*>(user2)), 1);
  return 1;
}

HBitmap EffectDialog::LoadBitmap(DialogBinding& binding, const char* name) {
  const HBitmap bitmap = ModulePlatform::Get().LoadBitmap(name);
  if (bitmap != nullptr) PushBitmap(binding, bitmap);
  return bitmap;
}

// Prepends, so FreeBitmaps deletes the newest first.
void EffectDialog::PushBitmap(DialogBinding& binding, HBitmap bitmap) {
  if (binding.bitmaps == nullptr) return;
  *binding.bitmaps = new BitmapListNode{bitmap, *binding.bitmaps};
}

void EffectDialog::FreeBitmaps(DialogBinding& binding) {
  if (binding.bitmaps == nullptr) return;
  // The head moves on before its node is deleted and ends null, so a repeated call finds nothing
  // to free.
  while (BitmapListNode* node = *binding.bitmaps) {
    *binding.bitmaps = node->next;
    ModulePlatform::Get().DeleteBitmap(node->bitmap);
    delete node;
  }
}

}  // namespace singlefx
