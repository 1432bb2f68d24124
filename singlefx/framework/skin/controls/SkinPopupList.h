// The popup's column in a window of its own: a white box with a black frame
// around the entries.
#pragma once

#include "SkinPopupColumn.h"

namespace singlefx {

// A column's setup with the window the list draws into after the parent.
struct SkinPopupListSetup {
    int32_t x = 0;
    int32_t y = 0;
    int32_t margin = 0;
    int32_t spacing = 0;
    uint32_t flags = 0;
    SkinControl* parent = nullptr;
    HWindow window = nullptr;
    const HBitmap* normals = nullptr;
    const HBitmap* presseds = nullptr;
    int32_t* slot = nullptr;
    const int32_t* values = nullptr;
    int32_t* changedFlag = nullptr;
    int32_t count = 0;
};

class SkinPopupList : public SkinPopupColumn {
public:
    explicit SkinPopupList(const SkinPopupListSetup& setup)
        : SkinPopupColumn({.x = setup.x,
                           .y = setup.y,
                           .margin = setup.margin,
                           .spacing = setup.spacing,
                           .flags = setup.flags,
                           .parent = setup.parent,
                           .normals = setup.normals,
                           .presseds = setup.presseds,
                           .slot = setup.slot,
                           .values = setup.values,
                           .changedFlag = setup.changedFlag,
                           .count = setup.count}),
          ownWindow(setup.window)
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
