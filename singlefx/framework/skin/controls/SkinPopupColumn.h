// A column of picture entries stacked top to bottom. The entry under the
// pointer looks pressed while the pointer moves over the column; releasing
// over an entry writes its value into the parameter slot.
#pragma once

#include <vector>

#include "SkinImageButton.h"
#include "SkinPanel.h"

namespace singlefx {

class SkinPopupColumn : public SkinPanel {
public:
    SkinPopupColumn(int32_t x, int32_t y, int32_t margin, int32_t spacing, uint32_t flags, SkinControl* parent,
                    const HBitmap* normals, const HBitmap* presseds, int32_t* slot, const int32_t* values,
                    int32_t* changedFlag, int32_t count);

    void Reset() override;
    int32_t OnMouseMove(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnFinish(int32_t ex, int32_t ey, void* data, int32_t code) override;
    // Hover: presses the entry under the pointer and releases the one before.
    int32_t RouteMouse(int32_t ex, int32_t ey, void* data, int32_t code) override;
    virtual int32_t ChooseEntry(const int32_t* value);
    // The entry of the last value equal to the one given; null when none.
    virtual SkinImageButton* FindByValue(int32_t value) const;

    static int32_t EntryChosen(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* user2);

    std::vector<int32_t> values;
    int32_t savedValue;
    int32_t* slot;     // not owned
    int32_t* changed;  // the block's changed flag
    int32_t entryCount;
};

}  // namespace singlefx
