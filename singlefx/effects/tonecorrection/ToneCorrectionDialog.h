// The dialogs of Contrast Only, Brilliance/Warmth and Polarization: one
// layout of two sliders, labelled per plug-in.
#pragma once

#include <array>
#include <string_view>

#include "DialogLayout.h"

namespace singlefx::tonecorrection {

enum class Kind { kContrastOnly, kBrillianceWarmth, kPolarization };

struct Variant {
    const char* deliverable;
    Kind kind;
    const char* label1;
    const char* label2;
    int32_t count2;
    const char* unit2;
};

// Dialog text is single-byte, so the degree sign is its one byte.
constexpr Variant kVariants[] = {
    {"tonefx36", Kind::kContrastOnly, "Brightness", "Contrast", 200, " %"},
    {"tonefx50", Kind::kBrillianceWarmth, "Warmth", "Brilliance", 200, " %"},
    {"tonefx55", Kind::kPolarization, "Strength", "Rotate Filter", 180, "\xB0"},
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
    return {{
        {.kind = ControlKind::kSlider,
         .y = 245,
         .label = v.label2,
         .slot = 2,
         .count = v.count2,
         .step = 1,
         .style = 2,
         .unit = v.unit2},
        {.kind = ControlKind::kSlider,
         .y = 275,
         .label = v.label1,
         .slot = 1,
         .count = 200,
         .step = 1,
         .style = 2,
         .unit = " %"},
    }};
}

}  // namespace singlefx::tonecorrection
