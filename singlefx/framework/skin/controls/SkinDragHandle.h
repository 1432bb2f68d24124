// A drag tracker without a bitmap: an invisible grip (the slider's thumb).
#pragma once

#include "SkinDragTracker.h"

namespace singlefx {

class SkinDragHandle : public SkinDragTracker {
public:
    SkinDragHandle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, SkinControl* parent,
                   SkinDragCallback leftCallback, SkinDragCallback rightCallback, void* user)
        : SkinDragTracker(x, y, width, height, flags, parent, nullptr, leftCallback, rightCallback, user)
    {
    }

    int32_t OnPaint(int32_t, int32_t, void*, int32_t) override { return 1; }
    int32_t OnKey(int32_t, int32_t, void*, int32_t) override { return 1; }
};

}  // namespace singlefx
