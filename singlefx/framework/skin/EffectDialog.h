// Commands every effect dialog binds to its buttons, and the bitmaps a
// dialog loaded. The binding of the running dialog travels as user2.
#pragma once

#include "DialogBinding.h"

namespace singlefx {

class EffectDialog {
 public:
  // OK: clears the cancel flag and ends the dialog with 1.
  static int32_t OnOk(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* binding);
  // Cancel: ends the dialog with 1, the cancel flag left as it was set.
  static int32_t OnCancel(void* user1, int32_t x, int32_t y, void* data, int32_t code,
                          void* binding);
  // Loads a bitmap and keeps it on the dialog's list; null when unknown.
  static HBitmap LoadBitmap(DialogBinding& binding, const char* name);
  static void PushBitmap(DialogBinding& binding, HBitmap bitmap);
  // Pops and deletes every bitmap of the list.
  static void FreeBitmaps(DialogBinding& binding);
};

}  // namespace singlefx
