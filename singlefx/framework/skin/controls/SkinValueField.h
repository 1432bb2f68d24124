// The number field at the end of a slider: shows the value and its unit,
// black on white, and white on black while it has the focus and takes
// typed digits. Losing the focus commits the value.
#pragma once

#include <memory>
#include <string>

#include "NumericValue.h"
#include "SkinEditControl.h"
#include "SkinLabel.h"

namespace singlefx {

class SkinValueField : public SkinEditControl {
public:
    SkinValueField(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, SkinControl* parent,
                   int32_t value, int32_t minimum, int32_t maximum, ValueCallback callback, void* user,
                   const char* face, int32_t weight, const char* unit, int32_t scale);
    ~SkinValueField() override;

    void Reset() override;
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnKey(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnFocusLost(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnFocusGained(int32_t ex, int32_t ey, void* data, int32_t code) override;
    void SetValue(int32_t value);

    NumericValue* Numeric() const { return numeric_.get(); }

    std::unique_ptr<SkinLabel> label;
    Colour colourA = kBlack;
    Colour colourB = kWhite;
    std::string unit;

private:
    std::unique_ptr<NumericValue> numeric_;
};

}  // namespace singlefx
