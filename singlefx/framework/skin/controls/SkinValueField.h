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

struct SkinValueFieldSetup {
    SkinPlace place;
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    ValueCallback callback = nullptr;
    void* user = nullptr;
    SkinFace face;  // no caption: the field shows its value and unit
    const char* unit = nullptr;
    int32_t scale = 0;  // 0 whole numbers, 10 one decimal, 100 two
};

class SkinValueField : public SkinEditControl {
public:
    explicit SkinValueField(const SkinValueFieldSetup& setup);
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
