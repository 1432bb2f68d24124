// The plug-ins of this folder and their dialogs: a column of three sliders
// each.
#pragma once

#include <array>
#include <string_view>

#include "DialogLayout.h"
#include "PopArtKeys.h"

namespace singlefx::popart {

// Turns a deliverable's name into a Kind, and a Kind into three controls at heights 215, 245 and
// 275, all usable in constant expressions.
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
    // Reaching a throw in a constant expression stops the compilation, so a misspelt name breaks
    // the build instead of picking a wrong kind.
    throw "not a plug-in of this folder";
}

constexpr std::array<ControlSpec, 3> ControlsFor(Kind kind)
{
    switch (kind) {
    case Kind::kPopArt: return {Control(kSaturation, 215), Control(kBrightness, 245), Control(kSize, 275)};
    case Kind::kStairs: return {Control(kStairContrast, 215), Control(kStairSize, 245), Control(kStairColour, 275)};
    // Leaves the switch for the return below it, which gives the function a result on each path.
    case Kind::kSaturationToBrightness: break;
    }
    return {Control(kToBrightness, 215), Control(kFromSaturation, 245), Control(kNudge, 275)};
}

}  // namespace singlefx::popart
