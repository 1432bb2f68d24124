// A drag tracker without a bitmap: an invisible grip (the slider's thumb).
#pragma once

#include "SkinDragTracker.h"

namespace singlefx {

class SkinDragHandle : public SkinDragTracker {
public:
    SkinDragHandle(const SkinPlace& place, SkinDragCallback leftCallback, SkinDragCallback rightCallback, void* user)
        : SkinDragTracker(place, nullptr, leftCallback, rightCallback, user)
    {
    }

    int32_t OnPaint(int32_t, int32_t, void*, int32_t) override { return 1; }
    int32_t OnKey(int32_t, int32_t, void*, int32_t) override { return 1; }
};

}  // namespace singlefx
