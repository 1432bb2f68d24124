/*
 * Carries a change of one control over to the controls linked to it. The links array is read by
 * position: entry 0 is the control that changed, and the entries after it are the ones to adjust.
 * Height and width share one routine that differs only in the ratio, while the viewing distance is
 * looked up in a table and sets the limit of both sliders.
 */
#include "PrintSizeLinks.h"

#include <cmath>
#include <limits>

#include "PluginGlobals.h"
#include "SkinPictureSelector.h"
#include "SkinSlider.h"

namespace singlefx {
namespace {

// Moves `other` to trunc(position x along / across) unless it stands
// there; the quiet notification keeps the two callbacks from calling each
// other back.
int32_t FollowAspect(SkinControl** links, void* user, bool fromHeight)
{
    if (links == nullptr || links[0] == nullptr || links[1] == nullptr)
        return 0;
    const auto* globals = static_cast<const PluginGlobals*>(user);
    if (globals == nullptr || globals->record == nullptr)
        return 0;
    const double width = globals->record->imageSize.h;
    const double height = globals->record->imageSize.v;
    if (!(width > 0.0) || !(height > 0.0))
        return 0;
    // The casts are unchecked, so both links must really be sliders.
    auto* moved = static_cast<SkinSlider*>(links[0]);
    auto* other = static_cast<SkinSlider*>(links[1]);
    // For a 3000 x 2000 image, height 101 gives 101 x 1.5 = 151.5, so the width goes to 151.
    const double ratio = fromHeight ? width / height : height / width;
    double target = std::trunc(moved->position * ratio);
    // Converting a double outside the int32_t range is undefined, so the target is limited before
    // the cast.
    if (target > std::numeric_limits<int32_t>::max())
        target = std::numeric_limits<int32_t>::max();
    if (target < std::numeric_limits<int32_t>::min())
        target = std::numeric_limits<int32_t>::min();
    const auto next = static_cast<int32_t>(target);
    if (next != other->position)
        other->SetPosition(next, 2);
    return 0;
}

}  // namespace

int32_t PrintSizeLinks::HeightChanged(SkinControl** links, void* globals) { return FollowAspect(links, globals, true); }

int32_t PrintSizeLinks::WidthChanged(SkinControl** links, void* globals) { return FollowAspect(links, globals, false); }

uint32_t PrintSizeLinks::MaximumForDistance(int32_t distance)
{
    switch (distance) {
    case 3: return 315;
    case 4: return 394;
    case 5: return 1575;
    // Covers distances 0, 1 and 2 as well as unknown ones.
    default: return 157;
    }
}

int32_t PrintSizeLinks::ViewingDistanceChanged(SkinControl** links, void*)
{
    if (links == nullptr || links[0] == nullptr)
        return 0;
    const uint32_t maximum = MaximumForDistance(static_cast<SkinPictureSelector*>(links[0])->GetValue());
    // Entries 1 and 2 are read without a count, so the array must hold three; a null one is
    // skipped.
    for (int i = 1; i <= 2; ++i)
        if (links[i] != nullptr)
            static_cast<SkinSlider*>(links[i])->SetMaximum(maximum, 0);
    return 0;
}

}  // namespace singlefx
