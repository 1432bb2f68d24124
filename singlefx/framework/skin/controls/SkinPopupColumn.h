// A column of picture entries stacked top to bottom. The entry under the
// pointer looks pressed while the pointer moves over the column; releasing
// over an entry writes its value into the parameter slot.
#pragma once

#include <vector>

#include "SkinImageButton.h"
#include "SkinPanel.h"

namespace singlefx {

struct SkinPopupColumnSetup {
    int32_t x = 0;
    int32_t y = 0;
    int32_t margin = 0;   // beside the widest entry
    int32_t spacing = 0;  // between entries; -1 lets neighbours share a row
    uint32_t flags = 0;
    SkinControl* parent = nullptr;
    const HBitmap* normals = nullptr;   // one per entry
    const HBitmap* presseds = nullptr;  // one per entry, or none
    int32_t* slot = nullptr;
    const int32_t* values = nullptr;  // one per entry, copied
    int32_t* changedFlag = nullptr;
    int32_t count = 0;
};

class SkinPopupColumn : public SkinPanel {
public:
    explicit SkinPopupColumn(const SkinPopupColumnSetup& setup);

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
