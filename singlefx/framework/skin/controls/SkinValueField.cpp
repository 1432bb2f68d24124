/*
 * Shows a number with its unit in a label it owns and lets the user type over it. A NumericValue
 * holds the number and writes it into that label, while the inherited edit control handles the
 * keys. Gaining and losing focus swap the same two colours, so the two events must come in pairs.
 */
#include "SkinValueField.h"

#include <utility>

namespace singlefx {

SkinValueField::SkinValueField(const SkinValueFieldSetup& setup)
    : SkinEditControl(setup.place), unit(setup.unit != nullptr ? setup.unit : "")
{
    // Made before numeric_, which is given a plain pointer to it.
    label = std::make_unique<SkinLabel>(
        SkinLabelSetup{.place = {.width = width, .height = height, .flags = flags, .parent = this},
                       .face = setup.face.Captioned(""),
                       .window = GetWindow(),
                       .xOffset = width,
                       .alignment = kAlignRight});
    label->SetText("%i%s", {setup.value, unit.c_str()});
    numeric_ = std::make_unique<NumericValue>(setup.value, setup.minimum, setup.maximum, label.get(), setup.callback,
                                              setup.user, setup.scale);
    // model only borrows the object; numeric_ owns it.
    model = numeric_.get();
}

SkinValueField::~SkinValueField() = default;

// Leaves label and numeric_ null, which is why the other methods test them before use.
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
    // While focused, colourA is also the text colour, so this repaint hides the old digits. It has
    // to run before ClearTexts drops them.
    result |= label->RepaintNow();
    label->ClearTexts();
    result |= SkinEditControl::OnKey(ex, ey, data, code);
    // Restores the focused background before Display draws the new value.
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
    // Undoes the swap made in OnFocusGained, back to black text on white, before the committed
    // value is repainted.
    std::swap(colourA, colourB);
    label->SetBackColor(colourB);
    label->SetForeColor(colourA);
    result |= RepaintNow();
    return result;
}

}  // namespace singlefx
