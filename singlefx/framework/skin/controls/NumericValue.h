// A number typed digit by digit within an inclusive range, whole or with a
// fixed number of decimals (the value holds value x scale). A value is
// reported to the callback as soon as it is accepted; 0 is the empty entry.
#pragma once

#include "ValueModel.h"

namespace singlefx {

using ValueCallback = int32_t (*)(void* user, int32_t value);

class NumericValue : public ValueModel {
public:
    NumericValue(int32_t value, int32_t minimum, int32_t maximum, SkinTextControl* target, ValueCallback callback,
                 void* user, int32_t scale);

    void Reset() override;
    int32_t Display(const char* suffix) override;
    int32_t OnKey(int32_t x, int32_t y, void* data, int32_t code) override;
    int32_t Commit() override;
    void BeginEntry() override;
    virtual void SetValue(int32_t newValue);
    void SetRange(int32_t newMinimum, int32_t newMaximum);

    int32_t value;
    int32_t committed;
    int32_t minimum;
    int32_t maximum;
    int32_t scale;        // 0 whole numbers, 10 one decimal, 100 two
    int32_t digitWeight;  // weight of the next decimal digit; scale in the whole part
    ValueCallback callback;
    void* user;

private:
    void SetWeightFromValue();
    bool InRange(int64_t candidate) const { return minimum <= candidate && candidate <= maximum; }
};

}  // namespace singlefx
