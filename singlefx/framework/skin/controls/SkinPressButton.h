// Image button that fires when pressed rather than when released.
#pragma once

#include "SkinImageButton.h"

namespace singlefx {

class SkinPressButton : public SkinImageButton {
public:
    using SkinImageButton::SkinImageButton;

    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code) override;
};

}  // namespace singlefx
