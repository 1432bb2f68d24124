/*
 * Turns typed characters into a scaled integer and reports each accepted number through a
 * callback. BeginEntry empties the entry, OnKey builds value key by key, and Commit brings back
 * the last accepted number if the entry was left empty. While value follows the typing, committed
 * holds the number last accepted or set, and digitWeight tells whether the next digit goes to the
 * whole part or to which decimal.
 */
#include "NumericValue.h"

namespace singlefx {

NumericValue::NumericValue(int32_t value, int32_t minimum, int32_t maximum, SkinTextControl* target,
                           ValueCallback callback, void* user, int32_t scale)
    : ValueModel(target),
      value(value),
      committed(value),
      minimum(minimum),
      maximum(maximum),
      scale(scale),
      digitWeight(scale),
      callback(callback),
      user(user)
{
    SetWeightFromValue();
}

void NumericValue::Reset()
{
    callback = nullptr;
    user = nullptr;
    ValueModel::Reset();
}

void NumericValue::SetWeightFromValue()
{
    // The largest power of ten not above the scale that divides the value.
    digitWeight = scale;
    // At scale 100, 1230 steps from 100 down to 10. Scale 0 ends the loop before the division by
    // zero.
    while (digitWeight > 0 && value % digitWeight != 0)
        digitWeight /= 10;
}

void NumericValue::SetValue(int32_t newValue)
{
    value = newValue;
    committed = newValue;
    SetWeightFromValue();
}

void NumericValue::SetRange(int32_t newMinimum, int32_t newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    SetWeightFromValue();
}

// committed is left alone, which is what lets Commit restore the number from before the entry.
void NumericValue::BeginEntry()
{
    value = 0;
    digitWeight = scale;
}

int32_t NumericValue::Display(const char* suffix)
{
    if (target == nullptr)
        return 0;
    if (suffix == nullptr)
        suffix = "";
    if (scale == 0)
        target->SetText("%i%s", {value, suffix});
    else if (value % scale != 0)
        target->SetText("%f%s", {static_cast<double>(value) / scale, suffix});
    else
        target->SetText("%i%s", {value / scale, suffix});
    return 1;
}

int32_t NumericValue::Commit()
{
    int32_t result = 0;
    // The two differ after BeginEntry or an emptied entry, since OnKey sets both when it accepts a
    // number.
    if (value != committed) {
        value = committed;
        if (callback != nullptr)
            result = callback(user, committed);
    }
    return result | Display("");
}

int32_t NumericValue::OnKey(int32_t, int32_t, void* data, int32_t code)
{
    if (code != kSkinKey || data == nullptr)
        return 0;
    const int32_t old = value;
    const uint32_t c = *static_cast<const uint32_t*>(data) & 0xFFFFu;
    const bool isDigit = c >= '0' && c <= '9';
    const int64_t digit = isDigit ? static_cast<int64_t>(c - '0') : 0;
    // Work in 64 bits so no key can overflow; out-of-range values are refused.
    int64_t next = value;
    if (c == '-') {
        next = -static_cast<int64_t>(value);
    } else if (scale == 0) {
        if (isDigit) {
            const int64_t candidate = static_cast<int64_t>(value) * 10 + digit;
            if (InRange(candidate))
                next = candidate;
        } else if (c == 8) {
            next = value / 10;
        }
    } else if (digitWeight == scale) {
        if (isDigit) {
            // At scale 100, typing 2 after 1 gives (100 / 100 * 10 + 2) * 100 = 1200.
            const int64_t candidate = (static_cast<int64_t>(value / scale) * 10 + digit) * scale;
            if (InRange(candidate))
                next = candidate;
        } else if (c == 8) {
            next = static_cast<int64_t>(scale) * (value / scale / 10);
        } else if (c == '.') {
            digitWeight = scale / 10;
        }
    } else {
        if (isDigit) {
            if (digitWeight > 0) {
                // From 1200 at weight 10, a 3 gives 1230 and weight 1, then a 4 gives 1234 and
                // weight 0, where further digits are ignored.
                const int64_t candidate = value + static_cast<int64_t>(digitWeight) * digit;
                if (InRange(candidate)) {
                    next = candidate;
                    digitWeight /= 10;
                }
            }
        } else if (c == 8) {
            // Weight 0 means all decimals are filled. At 1234 it becomes 1, then 10, and the
            // division below cuts the value to 1230.
            if (digitWeight == 0)
                digitWeight = 1;
            digitWeight *= 10;
            next = value / digitWeight * digitWeight;
        }
    }
    // Tested before the range, so an entry can be emptied even when the minimum is above 0.
    // Neither committed nor the callback hears of it.
    if (next == 0) {
        value = 0;  // the empty entry
        return 0;
    }
    if (next == old || !InRange(next))
        return 0;  // the value stays as it was
    value = static_cast<int32_t>(next);
    committed = value;
    return callback != nullptr ? callback(user, value) : 0;
}

}  // namespace singlefx
