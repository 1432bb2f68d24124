// Event codes, result bits, control flags and the update rectangle of the
// skinned dialog's control tree, and the head every control is made with:
// its place (rectangle, flags, parent) and, for controls with text, its face.
#pragma once

#include <cstdint>

#include "fxplatform/Platform.h"

namespace singlefx {

class SkinControl;

// Every handler gets the control, a position in the frame of the control's
// parent, a data pointer and the code it was dispatched with.
using SkinHandler = int32_t (*)(SkinControl* control, int32_t x, int32_t y, void* data, int32_t code);

enum SkinEvent : int32_t {
    kSkinPaint = 0,
    kSkinKeyChar = 1,
    kSkinKey = 2,
    kSkinKeyOther = 3,
    kSkinMouseMove = 5,
    kSkinLeftUp = 6,
    kSkinRightUp = 7,
    kSkinLeftDown = 8,
    kSkinRightDown = 9,
    kSkinFinish = 10,
    kSkinRefresh = 11,
    kSkinInvalidate = 15,
    kSkinInit = 16,
    kSkinNextFocus = 17,
    kSkinFocusGained = 18,
    kSkinFocusLost = 19,
    kSkinOther = 20,
};
constexpr int32_t kSkinEventCount = 26;

// Result bits.
constexpr int32_t kSkinFocusMoved = 0x10;
constexpr int32_t kSkinRectInside = 0x20;
constexpr int32_t kSkinFocusReleased = 0x40;

// Control flags.
constexpr uint32_t kSkinActive = 1;
constexpr uint32_t kSkinOwned = 2;
constexpr uint32_t kSkinRaise = 4;
constexpr uint32_t kSkinFocusable = 8;

// Where a control stands, in its parent's frame, its flags and its parent:
// the head of every control's setup.
struct SkinPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
    SkinControl* parent = nullptr;
};

// How a control's text is drawn (font face and weight) and the text it
// opens with: a slider's or selector's caption, a label's first text.
struct SkinFace {
    const char* typeface = nullptr;
    int32_t weight = 0;
    const char* caption = nullptr;

    // The same face with another text.
    SkinFace Captioned(const char* text) const { return {typeface, weight, text}; }
};

// The update rectangle handed down with kSkinInvalidate, in window client
// coordinates, both edges inclusive in the tests that use it.
struct SkinRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Builds the rectangle; it keeps 16 bits of each value.
inline SkinRect MakeSkinRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    SkinRect rect{};
    rect.left = static_cast<int16_t>(left);
    rect.top = static_cast<int16_t>(top);
    rect.right = static_cast<int16_t>(right);
    rect.bottom = static_cast<int16_t>(bottom);
    return rect;
}

// Sum without signed overflow (positions and sizes are free 32-bit values).
constexpr int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace singlefx
