// The fields of the parameter block that the dialog procedure reads and
// writes, and the effect's BuildDialog. The selector code fills one of
// these for each dialog run and hands it over as the creation parameter.
#pragma once

#include <cstdint>

#include "fxplatform/Platform.h"

namespace singlefx {

class SkinWindow;
enum class DialogOutcome : uint8_t;

// One bitmap loaded for the dialog, freed after it.
struct BitmapListNode {
    HBitmap bitmap;
    BitmapListNode* next;
};

struct DialogBinding {
    HWindow* window = nullptr;           // the dialog's window handle
    SkinWindow** root = nullptr;         // the root control built by BuildDialog
    int32_t* changed = nullptr;          // set by value controls when a parameter changed
    DialogOutcome* outcome = nullptr;    // made Ok by the OK command, Cancelled by Escape
    BitmapListNode** bitmaps = nullptr;  // head of the dialog bitmap list
    void* globals = nullptr;
    void* block = nullptr;
    void* user = nullptr;
    // Right-button presses reach the controls; a sharpening plug-in's
    // dialog passes on none.
    bool rightButtons = true;
    // The dialog window's title; none leaves it untitled.
    const char* title = nullptr;
    // Runs the effect's BuildDialog; the effect sees this binding through
    // FilterProcBinding() and hands it to the OK and Cancel commands.
    void (*buildDialog)(DialogBinding& binding) = nullptr;
};

}  // namespace singlefx
