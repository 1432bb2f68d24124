#include "SkinValueField.h"

#include <utility>

namespace singlefx {

SkinValueField::SkinValueField(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, SkinControl* parent,
                               int32_t value, int32_t minimum, int32_t maximum, ValueCallback callback, void* user,
                               const char* face, int32_t weight, const char* unitText, int32_t scale)
    : SkinEditControl(x, y, width, height, flags, parent), unit(unitText != nullptr ? unitText : "")
{
    label = std::make_unique<SkinLabel>(0, 0, width, height, flags, this, "", face, weight, GetWindow(), width, 0,
                                        kAlignRight);
    label->SetText("%i%s", {value, unit.c_str()});
    numeric_ = std::make_unique<NumericValue>(value, minimum, maximum, label.get(), callback, user, scale);
    model = numeric_.get();
}

SkinValueField::~SkinValueField() = default;

void SkinValueField::Reset()
{
    label.reset();
    numeric_.reset();
    SkinEditControl::Reset();
}

void SkinValueField::SetValue(int32_t value)
{
    if (!numeric_)
        return;
    numeric_->SetValue(value);
    numeric_->Display(unit.c_str());
}

int32_t SkinValueField::OnPaint(int32_t, int32_t, void*, int32_t)
{
    return numeric_ ? numeric_->Display(unit.c_str()) : 0;
}

int32_t SkinValueField::OnFocusGained(int32_t, int32_t, void*, int32_t)
{
    StartEntry();
    std::swap(colourA, colourB);
    if (label) {
        label->SetBackColor(colourB);
        label->SetForeColor(colourA);
    }
    return RepaintNow();
}

int32_t SkinValueField::OnKey(int32_t ex, int32_t ey, void* data, int32_t code)
{
    if (code != kSkinKey || !label)
        return 0;
    int32_t result = 0;
    // Wipe what is shown, then draw the new value.
    label->SetBackColor(colourA);
    result |= label->RepaintNow();
    label->ClearTexts();
    result |= SkinEditControl::OnKey(ex, ey, data, code);
    label->SetBackColor(colourB);
    if (numeric_)
        result |= numeric_->Display(unit.c_str());
    return result;
}

int32_t SkinValueField::OnFocusLost(int32_t, int32_t, void*, int32_t)
{
    if (!label)
        return 0;
    int32_t result = 0;
    label->SetBackColor(colourA);
    result |= label->RepaintNow();
    label->ClearTexts();
    if (model != nullptr)
        result |= model->Commit();
    std::swap(colourA, colourB);
    label->SetBackColor(colourB);
    label->SetForeColor(colourA);
    result |= RepaintNow();
    return result;
}

}  // namespace singlefx
