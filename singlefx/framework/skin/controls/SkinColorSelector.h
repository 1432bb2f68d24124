// A captioned line ending in a colour swatch; a click on the swatch opens
// the host's colour picker (the window system's when the host offers none)
// and stores the chosen red, green and blue in three parameter slots.
#pragma once

#include <vector>

#include "SkinHotSpot.h"
#include "SkinLabel.h"
#include "SkinPanel.h"

namespace singlefx {

struct ParameterBlock;

struct SkinColorSelectorSetup {
    SkinPlace place;
    int32_t swatchWidth = 0;
    int32_t swatchHeight = 0;
    int32_t* red = nullptr;
    int32_t* green = nullptr;
    int32_t* blue = nullptr;
    int32_t* changedFlag = nullptr;
    SkinFace face;
    int32_t linkCount = 0;
    ParameterBlock* block = nullptr;
};

class SkinColorSelector : public SkinPanel {
public:
    explicit SkinColorSelector(const SkinColorSelectorSetup& setup);

    void Reset() override;
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;
    // Repaints at once; the slots may have been loaded from a file.
    virtual int32_t OnInit(int32_t ex, int32_t ey, void* data, int32_t code);

    // The swatch's callback: user1 the selector, user2 the parameter block.
    static int32_t PickColor(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* user2);

    SkinHotSpot* swatch = nullptr;
    int32_t swatchWidth;
    int32_t swatchHeight;
    int32_t* red;  // slots holding 0..255, not owned
    int32_t* green;
    int32_t* blue;
    int32_t* changed;
    std::vector<SkinControl*> links;  // the selector first
    ParameterBlock* block;
};

}  // namespace singlefx
