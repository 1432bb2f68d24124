// The plug-ins of this folder and their dialogs. Pop Art and Stairs share
// one column of three sliders under their own labels and counts;
// Saturation To Brightness has its own.
#pragma once

#include <array>
#include <string_view>

#include "DialogLayout.h"

namespace singlefx::popart {

enum class Kind { kPopArt, kStairs, kSaturationToBrightness };

struct Variant {
    const char* deliverable;
    Kind kind;
};

constexpr Variant kVariants[] = {
    {"tonefx06", Kind::kPopArt},
    {"tonefx17", Kind::kStairs},
    {"tonefx41", Kind::kSaturationToBrightness},
};

constexpr const Variant& FindVariant(std::string_view deliverable)
{
    for (const Variant& v : kVariants)
        if (deliverable == v.deliverable)
            return v;
    throw "not a plug-in of this folder";
}

constexpr ControlSpec PercentSlider(int32_t y, const char* label, int32_t slot, int32_t count)
{
    return {.kind = ControlKind::kSlider,
            .y = y,
            .label = label,
            .slot = slot,
            .count = count,
            .step = 1,
            .style = 2,
            .unit = " %"};
}

// Labels and counts of the shared column, slot 3 at the top.
struct SharedColumn {
    const char* label3;
    int32_t count3;
    const char* label2;
    int32_t count2;
    const char* label1;
    int32_t count1;
};

inline constexpr SharedColumn kPopArtColumn{"Saturation", 300, "Brightness", 100, "Size", 200};
inline constexpr SharedColumn kStairsColumn{"Contrast", 150, "Stair Size", 100, "Color", 200};

constexpr std::array<ControlSpec, 3> ControlsFor(Kind kind)
{
    if (kind == Kind::kSaturationToBrightness)
        return {PercentSlider(215, "Brightness", 1, 100), PercentSlider(245, "Saturation", 3, 100),
                PercentSlider(275, "Nudge Colors", 4, 100)};
    const SharedColumn& c = kind == Kind::kStairs ? kStairsColumn : kPopArtColumn;
    return {PercentSlider(215, c.label3, 3, c.count3), PercentSlider(245, c.label2, 2, c.count2),
            PercentSlider(275, c.label1, 1, c.count1)};
}

}  // namespace singlefx::popart
