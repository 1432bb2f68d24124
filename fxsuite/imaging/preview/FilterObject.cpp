/*
 * Holds the state and default hooks of a filter: the constructor settles the rectangle and hands
 * the mode to ApplyImageMode, which derives sample size, channels and colour model from it.
 * SetImageMode is the virtual way to the same code, and SetHostMode goes through it, so an
 * override sees both. The remaining hooks are neutral answers for derived filters to replace.
 */
#include "FilterObject.h"

namespace fxsuite {

wxIMPLEMENT_ABSTRACT_CLASS(FilterObject, wxObject);

FilterObject::FilterObject(int32_t id, int32_t imageWidth, int32_t imageHeight, const IPMRect& rect, int32_t imageMode)
    : id_(id), imageWidth_(imageWidth), imageHeight_(imageHeight), rect_(rect)
{
    if (rect.x == -1 && rect.y == -1 && rect.w == -1 && rect.h == -1)
        rect_ = IPMRect{0, 0, imageWidth, imageHeight};
    // Called directly because a virtual call made here would not reach a derived override.
    ApplyImageMode(imageMode);
    layout_ = 0;
}

int32_t FilterObject::ApplyImageMode(int32_t mode)
{
    imageMode_ = mode;
    switch (mode) {
    case 1:
    case 10:
        channels_ = 1;
        colourModel_ = 2;
        break;
    case 3:
    case 11:
        channels_ = 3;
        colourModel_ = 0;
        break;
    case 4:
    case 13:
        channels_ = 4;
        colourModel_ = 1;
        break;
    case 9:
    case 12:
        channels_ = 3;
        colourModel_ = 3;
        break;
    default:
        channels_ = 1;
        colourModel_ = 0;
        break;
    }
    // Mode 11 gives 2 bytes and mode 3 gives 1; unknown modes such as -1 or 14 fall outside the
    // range and give 1.
    bytesPerSample_ = mode >= 10 && mode <= 13 ? 2 : 1;
    return 0;
}

int32_t FilterObject::SetImageMode(int32_t mode) { return ApplyImageMode(mode); }

int32_t FilterObject::SetLayout(int32_t layout) { return layout == layout_ ? 0 : -1; }

int32_t FilterObject::GetBufferScale(int32_t displayScale) { return displayScale; }

void FilterObject::GetSourceRect(IPMRect* out, const IPMRect& wanted, int32_t)
{
    if (out)
        *out = wanted;
}

int32_t FilterObject::WantedLayout() { return 0; }

// Asks the virtual WantedLayout, so overriding that one method keeps both answers in step.
bool FilterObject::IsLayout(int32_t layout) { return layout == WantedLayout(); }

bool FilterObject::QueryHook() { return false; }

bool FilterObject::NeedsWholeImage() { return false; }

bool FilterObject::IsNativeMode(int32_t) { return false; }

int32_t FilterObject::SetHostMode(int32_t) { return SetImageMode(-1); }

FilterData* FilterObject::CreateFilterData(int32_t) { return nullptr; }

void FilterObject::Prepare(FilterData*) {}

void FilterObject::NotifyHook() {}

}  // namespace fxsuite
