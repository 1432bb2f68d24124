// The value control of the effect dialog: a track with a triangular thumb,
// a caption, and a number field or a text naming the position. The
// position goes straight into a parameter slot; a change raises the
// block's changed flag so the preview recomputes. A left drag raises it at
// the release, a right drag, a track click and a typed value at once.
#pragma once

#include <string>
#include <vector>

#include "SkinDragHandle.h"
#include "SkinHotSpot.h"
#include "SkinLabel.h"
#include "SkinRangedPanel.h"
#include "SkinValueField.h"

namespace singlefx {

// Told whenever the slider's value changed with notification (links, user).
using SkinChangeCallback = int32_t (*)(SkinControl** links, void* user);

struct SkinSliderSetup {
    SkinPlace place;
    uint32_t count = 0;  // positions 0..count - 1; from 50 on, 0..count
    int32_t step = 1;
    int32_t initial = 0;
    int32_t* slot = nullptr;
    int32_t* changedFlag = nullptr;
    uint32_t thumbWidth = 0;
    SkinFace face;
    HWindow window = nullptr;
    uint32_t options = 0;  // SkinSlider::kTickMarks and the others below
    const char* unit = nullptr;
    const char* const* valueLabels = nullptr;  // one per step, with kValueLabels
    // The slider's links: the slider first, then linkCount others set by
    // Link; value changes are told to the callback with them.
    int32_t linkCount = 0;
    SkinChangeCallback changeCallback = nullptr;
    void* callbackUser = nullptr;
    int32_t offset = 0;  // added to the position before it is shown
};

class SkinSlider : public SkinRangedPanel {
public:
    // Options.
    static constexpr uint32_t kTickMarks = 1;
    static constexpr uint32_t kValueField = 2;
    static constexpr uint32_t kValueLabels = 4;
    static constexpr uint32_t kOneDecimal = 8;
    static constexpr uint32_t kTwoDecimals = 0x10;

    static constexpr Colour kLightPen = Rgb(230, 230, 0);

    explicit SkinSlider(const SkinSliderSetup& setup);

    // Stores the control as link number index (1..link count); answers index.
    int32_t Link(int32_t index, SkinControl* control);
    // A new number of positions and offset: the position is kept inside
    // them without telling the callback, and the field takes the new range.
    void SetMaximum(uint32_t newCount, int32_t newOffset);

    void Reset() override;
    HWindow GetWindow() const override { return window; }
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    virtual int32_t OnInit(int32_t ex, int32_t ey, void* data, int32_t code);

    // Clamps the position, writes it to the slot and shows it; 1 when the
    // position or the slot changed.
    int32_t SetPosition(int32_t p, int32_t notify);
    void UpdateDisplay();
    int32_t ThumbX() const { return thumb != nullptr ? thumb->x : 0; }

    static int32_t DragThumb(void* user, int32_t dx, int32_t dy, void* data, int32_t code);
    static int32_t DragThumbLive(void* user, int32_t dx, int32_t dy, void* data, int32_t code);
    static int32_t TrackClick(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* user2);
    static int32_t ValueTyped(void* user, int32_t value);

    HWindow window;
    std::vector<std::string> valueLabels;
    uint32_t options;
    int32_t windowX;  // the slider's own position, used as window coordinates
    int32_t windowY;
    uint32_t thumbWidth;
    int32_t* changed;
    std::vector<SkinControl*> links;
    SkinChangeCallback changeCallback = nullptr;
    void* callbackUser = nullptr;
    SkinDragHandle* thumb = nullptr;
    SkinHotSpot* track = nullptr;
    SkinLabel* caption = nullptr;
    SkinLabel* valueLabel = nullptr;
    SkinValueField* field = nullptr;
    int32_t offset;

private:
    double PixelsPerPosition() const;
    int32_t Step() const { return step > 0 ? step : 1; }
    // Rounded half up and snapped down to the step; never below 0.
    int32_t SnappedPosition(double exact) const;
    void DrawThumb(Colour brush);
    void RaiseChanged()
    {
        if (changed != nullptr)
            *changed = 1;
    }
};

}  // namespace singlefx
