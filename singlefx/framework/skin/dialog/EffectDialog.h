// Commands every effect dialog binds to its buttons, and the bitmaps a
// dialog loaded. The binding of the running dialog travels as user2.
#pragma once

#include "DialogBinding.h"

namespace singlefx {

class EffectDialog {
public:
    // OK: makes the outcome Ok and ends the dialog with 1.
    static int32_t OnOk(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* binding);
    // Cancel: ends the dialog with 1, the outcome left Cancelled as Start set it.
    static int32_t OnCancel(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* binding);
    // Save and Load: user1 is the plug-in's SettingsLayout. A file that
    // cannot be written or read, or is refused, is reported in a box and
    // changes nothing. Both answer 1.
    static int32_t OnSave(void* layout, int32_t x, int32_t y, void* data, int32_t code, void* binding);
    static int32_t OnLoad(void* layout, int32_t x, int32_t y, void* data, int32_t code, void* binding);
    // Help: opens the help window unless one is open; answers 1.
    static int32_t OnHelp(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* binding);
    // Loads a bitmap and keeps it on the dialog's list; null when unknown.
    static HBitmap LoadBitmap(DialogBinding& binding, const char* name);
    static void PushBitmap(DialogBinding& binding, HBitmap bitmap);
    // Pops and deletes every bitmap of the list.
    static void FreeBitmaps(DialogBinding& binding);

    // Zoom commands on the block's ratio: out to at most 1:10, in to 1:1,
    // actual size 1:1. Each answers 1 when it changed the ratio, then
    // refreshes the tree and shows "1:n" in the zoom label; 0 when refused.
    static int32_t OnZoomIn(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* binding);
    static int32_t OnZoomOut(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* binding);
    static int32_t OnZoomActualSize(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* binding);
    // Flips the acceleration flag, swaps the button's look and refreshes
    // the tree, and switches the caches' key precision (exact caches keep it).
    static int32_t OnToggleAcceleration(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* binding);
};

}  // namespace singlefx
