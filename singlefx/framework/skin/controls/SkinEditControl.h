// A focusable control that edits a value model from the keyboard. The
// first ordinary key after gaining focus starts a new entry.
#pragma once

#include "SkinControl.h"
#include "ValueModel.h"

namespace singlefx {

class SkinEditControl : public SkinControl {
public:
    explicit SkinEditControl(const SkinPlace& place);

    void Reset() override;
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override = 0;
    int32_t OnKey(int32_t ex, int32_t ey, void* data, int32_t code) override;
    virtual int32_t OnFocusLost(int32_t ex, int32_t ey, void* data, int32_t code) = 0;
    virtual int32_t OnFocusGained(int32_t ex, int32_t ey, void* data, int32_t code) = 0;

    int32_t StartEntry()
    {
        entry = 1;
        return 0;
    }

    ValueModel* model = nullptr;  // owned by the derived control
    int32_t entry = 0;
};

}  // namespace singlefx
