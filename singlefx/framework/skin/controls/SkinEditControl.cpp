/*
 * Adds focus events to the base table and passes keys on to a value model. While entry is set, the
 * first key other than 8, 31 or 13 makes the model begin a new entry before it receives the key.
 */
#include "SkinEditControl.h"

namespace singlefx {
namespace {

// The cast is unchecked; it holds because this class's constructor installs the handlers that use
// it.
SkinEditControl* AsEdit(SkinControl* control) { return static_cast<SkinEditControl*>(control); }

int32_t FocusGainedHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return AsEdit(c)->OnFocusGained(x, y, d, code);
}
int32_t FocusLostHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return AsEdit(c)->OnFocusLost(x, y, d, code);
}

}  // namespace

SkinEditControl::SkinEditControl(const SkinPlace& place) : SkinControl(place)
{
    handlers[kSkinFocusGained] = FocusGainedHandler;
    handlers[kSkinFocusLost] = FocusLostHandler;
}

void SkinEditControl::Reset()
{
    // Only forgets the model; the derived control owns it and has to free it.
    model = nullptr;
    SkinControl::Reset();
}

int32_t SkinEditControl::OnKey(int32_t ex, int32_t ey, void* data, int32_t code)
{
    if (code != kSkinKey || data == nullptr)
        return 0;
    const uint32_t c = *static_cast<const uint32_t*>(data) & 0xFFFFu;
    if (c == 8 || c == 31 || c == 13) {
        entry = 0;
    } else if (entry != 0) {
        if (model != nullptr)
            model->BeginEntry();
        // Runs after BeginEntry but before entry is cleared, so OnPaint still sees entry as 1.
        RepaintNow();
        entry = 0;
    }
    return model != nullptr ? model->OnKey(ex, ey, data, code) : 0;
}

}  // namespace singlefx
