// The seventeen graduated and bicolour filters: their end colours, and the
// dialog they share, to which the two user-defined filters add their
// colour selectors.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "DialogLayout.h"
#include "GradFilterKernel.h"
#include "GradFilterKeys.h"

namespace singlefx::gradfilter {

// Where the end colours come from.
enum class Ends {
    kPreset,         // constant
    kUserGraduated,  // c0 from its colour, c256 a neutral 128
    kUserBicolor,    // c0 and c256 from its two colours
};

struct Variant {
    const char* deliverable;
    Ends ends;
    EndColours colours;  // presets only
};

// The graduated hues all end in the same nearly neutral grey.
inline constexpr Rgb kHueEnd{127, 127, 127};

inline constexpr Variant kVariants[] = {
    {"tonefx31", Ends::kPreset, {{70, 70, 70}, kHueEnd}},           // 0h Gray
    {"tonefx54", Ends::kPreset, {{244, 149, 40}, kHueEnd}},         // 32h Orange
    {"tonefx39", Ends::kPreset, {{83, 59, 31}, kHueEnd}},           // 33h Coffee
    {"tonefx34", Ends::kPreset, {{255, 186, 67}, kHueEnd}},         // 38h Warm Yellow
    {"tonefx45", Ends::kPreset, {{219, 192, 34}, kHueEnd}},         // 51h Yellow
    {"tonefx48", Ends::kPreset, {{39, 65, 20}, kHueEnd}},           // 94h Moss
    {"tonefx46", Ends::kPreset, {{14, 80, 115}, kHueEnd}},          // 201h Sky Blue
    {"tonefx28", Ends::kPreset, {{37, 58, 83}, kHueEnd}},           // 213h Dark Blue
    {"tonefx40", Ends::kPreset, {{0, 33, 100}, kHueEnd}},           // 220h Blue
    {"tonefx32", Ends::kPreset, {{169, 0, 14}, kHueEnd}},           // 335h Red
    {"tonefx53", Ends::kPreset, {{59, 30, 34}, kHueEnd}},           // 354h Blood
    {"tonefx35", Ends::kPreset, {{29, 83, 95}, {127, 158, 105}}},   // Bicolor Moss
    {"tonefx37", Ends::kPreset, {{0, 79, 85}, {152, 134, 114}}},    // Bicolor Green/Brown
    {"tonefx43", Ends::kPreset, {{216, 192, 177}, {110, 81, 62}}},  // Bicolor Brown
    {"tonefx47", Ends::kPreset, {{62, 29, 80}, {193, 148, 132}}},   // Bicolor Violet/Pink
    {"tonefx25", Ends::kUserGraduated, {}},
    {"tonefx27", Ends::kUserBicolor, {}},
};

constexpr const Variant& FindVariant(std::string_view deliverable)
{
    for (const Variant& v : kVariants)
        if (deliverable == v.deliverable)
            return v;
    throw "not a graduated or bicolor filter";
}

// The end colours of a call; the user-defined filters read their keys on
// every call.
template <class ReadFn>
constexpr EndColours EndColoursOf(const Variant& v, ReadFn read)
{
    switch (v.ends) {
    case Ends::kPreset: return v.colours;
    case Ends::kUserGraduated: return {{read(kColour1Red), read(kColour1Green), read(kColour1Blue)}, {128, 128, 128}};
    case Ends::kUserBicolor: break;
    }
    return {{read(kColour1Red), read(kColour1Green), read(kColour1Blue)},
            {read(kColour2Red), read(kColour2Green), read(kColour2Blue)}};
}

inline constexpr ControlSpec kSliders[] = {
    Control(kRotate, 185),
    Control(kOpacity, 215),
    Control(kShift, 245),
    Control(kBlend, 275),
};

inline constexpr ControlSpec kUserGraduatedControls[] = {
    Control(kColour1Red.WithLabel("Color"), kColour1Green, kColour1Blue, 155),
    kSliders[0],
    kSliders[1],
    kSliders[2],
    kSliders[3],
};

inline constexpr ControlSpec kUserBicolorControls[] = {
    Control(kColour1Red, kColour1Green, kColour1Blue, 125),
    Control(kColour2Red, kColour2Green, kColour2Blue, 155),
    kSliders[0],
    kSliders[1],
    kSliders[2],
    kSliders[3],
};

// The controls in the order they join the dialog.
constexpr std::span<const ControlSpec> ControlsFor(const Variant& v)
{
    switch (v.ends) {
    case Ends::kPreset: return kSliders;
    case Ends::kUserGraduated: return kUserGraduatedControls;
    case Ends::kUserBicolor: break;
    }
    return kUserBicolorControls;
}

}  // namespace singlefx::gradfilter
