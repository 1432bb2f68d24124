// A panel with a number of positions, a step and a position mirrored in a
// 32-bit parameter slot.
#pragma once

#include "SkinPanel.h"

namespace singlefx {

class SkinRangedPanel : public SkinPanel {
public:
    SkinRangedPanel(const SkinPlace& place, uint32_t count, int32_t step, int32_t position, int32_t* slot)
        : SkinPanel(place), count(count), step(step), position(position), slot(slot)
    {
    }

    void Reset() override
    {
        slot = nullptr;
        SkinPanel::Reset();
    }
    // A position beyond the new count becomes the last one.
    virtual uint32_t SetCount(uint32_t n)
    {
        if (static_cast<int64_t>(position) >= static_cast<int64_t>(n))
            position = n > 0 ? static_cast<int32_t>(n - 1) : 0;
        count = n;
        return n;
    }

    uint32_t count;
    int32_t step;
    int32_t position;
    int32_t* slot;  // not owned
};

}  // namespace singlefx
