// The popup's column in a window of its own: a white box with a black frame
// around the entries.
#pragma once

#include "SkinPopupColumn.h"

namespace singlefx {

class SkinPopupList : public SkinPopupColumn {
public:
    SkinPopupList(int32_t x, int32_t y, int32_t margin, int32_t spacing, uint32_t flags, SkinControl* parent,
                  HWindow window, const HBitmap* normals, const HBitmap* presseds, int32_t* slot, const int32_t* values,
                  int32_t* changedFlag, int32_t count)
        : SkinPopupColumn(x, y, margin, spacing, flags, parent, normals, presseds, slot, values, changedFlag, count),
          ownWindow(window)
    {
    }

    void Reset() override
    {
        ownWindow = nullptr;
        SkinPopupColumn::Reset();
    }
    // In a window of its own the list's position is its own.
    int32_t AbsoluteX() const override { return DrawsElsewhere() ? x : SkinPopupColumn::AbsoluteX(); }
    int32_t AbsoluteY() const override { return DrawsElsewhere() ? y : SkinPopupColumn::AbsoluteY(); }
    HWindow GetWindow() const override { return ownWindow; }
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;

    HWindow ownWindow;

private:
    bool DrawsElsewhere() const { return parent != nullptr && parent->GetWindow() != ownWindow; }
};

}  // namespace singlefx
