// The dialogs of Contrast Only, Brilliance/Warmth and Polarization: one
// layout of two sliders, labelled per plug-in.
#pragma once

#include <array>
#include <string_view>

#include "DialogLayout.h"
#include "ToneCorrectionKeys.h"

namespace singlefx::tonecorrection {

enum class Kind { kContrastOnly, kBrillianceWarmth, kPolarization };

struct Variant {
    const char* deliverable;
    Kind kind;
    const Key* first;   // slot 1
    const Key* second;  // slot 2
};

constexpr Variant kVariants[] = {
    {"tonefx36", Kind::kContrastOnly, &kBrightness, &kContrast},
    {"tonefx50", Kind::kBrillianceWarmth, &kWarmth, &kBrilliance},
    {"tonefx55", Kind::kPolarization, &kStrength, &kRotateFilter},
};

constexpr const Variant& FindVariant(std::string_view deliverable)
{
    for (const Variant& v : kVariants)
        if (deliverable == v.deliverable)
            return v;
    throw "not a tone correction";
}

constexpr std::array<ControlSpec, 2> ControlsFor(const Variant& v)
{
    return {Control(*v.second, 245), Control(*v.first, 275)};
}

}  // namespace singlefx::tonecorrection
