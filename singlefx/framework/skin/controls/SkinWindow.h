// Root of an effect dialog: paints the skin bitmap over the whole window
// when the window itself must be redrawn, then its children.
#pragma once

#include <memory>

#include "SkinBitmap.h"
#include "SkinPanel.h"

namespace singlefx {

class SkinWindow : public SkinPanel {
public:
    SkinWindow(const SkinPlace& place, HWindow window, HBitmap skinBitmap);
    ~SkinWindow() override;

    HWindow GetWindow() const override { return window; }
    void Reset() override;
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;

    // Not in the child list.
    std::unique_ptr<SkinBitmap> skin;
    HWindow window;
};

}  // namespace singlefx
