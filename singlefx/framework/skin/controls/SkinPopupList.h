// The popup's column in a window of its own: a white box with a black frame
// around the entries.
#pragma once

#include "SkinPopupColumn.h"

namespace singlefx {

// A column's setup and the window the list draws into.
struct SkinPopupListSetup {
    SkinPopupColumnSetup column;
    HWindow window = nullptr;
};

class SkinPopupList : public SkinPopupColumn {
public:
    explicit SkinPopupList(const SkinPopupListSetup& setup) : SkinPopupColumn(setup.column), ownWindow(setup.window) {}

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
