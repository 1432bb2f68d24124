// The dialog controls of the five sharpening plug-ins, as tables of the
// shared dialog: the print size sliders linked to each other and to the
// viewing distance, the printer and quality sliders, the two selectors.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "DialogLayout.h"
#include "SharpeningParameters.h"
#include "SharpeningVariants.h"

#if SINGLEFX_SHARPENING
#include "PrintSizeLinks.h"
#endif

namespace singlefx::sharpening {

#if SINGLEFX_SHARPENING
inline constexpr ControlChangeCallback kWidthChanged = PrintSizeLinks::WidthChanged;
inline constexpr ControlChangeCallback kHeightChanged = PrintSizeLinks::HeightChanged;
inline constexpr ControlChangeCallback kDistanceChanged = PrintSizeLinks::ViewingDistanceChanged;
#else
inline constexpr ControlChangeCallback kWidthChanged = nullptr;
inline constexpr ControlChangeCallback kHeightChanged = nullptr;
inline constexpr ControlChangeCallback kDistanceChanged = nullptr;
#endif

// The print size sliders: first the width, then the height, each linked
// to the other (table rows 0 and 1).
constexpr ControlSpec PrintSizeSlider(const char* label, int32_t y, int32_t slot, int8_t other,
                                      ControlChangeCallback onChange)
{
    return {.kind = ControlKind::kSlider,
            .y = y,
            .label = label,
            .slot = slot,
            .count = 157,
            .step = 1,
            .style = 10,
            .unit = " inch",
            .linkCount = 1,
            .links = {other, -1},
            .onChange = onChange};
}

constexpr ControlSpec NamedSlider(const char* label, int32_t y, int32_t slot, std::span<const char* const> names)
{
    return {.kind = ControlKind::kSlider,
            .y = y,
            .label = label,
            .slot = slot,
            .count = int32_t(names.size()),
            .step = 1,
            .style = 5,
            .names = names.data()};
}

constexpr ControlSpec RulingSlider(int32_t y)
{
    return {
        .kind = ControlKind::kSlider, .y = y, .label = "Printer", .slot = 4, .count = 350, .style = 2, .unit = " lpi"};
}

constexpr ControlSpec EyeDistance(int32_t y)
{
    return {.kind = ControlKind::kPictureSelector,
            .y = y,
            .label = "Eye Distance",
            .slot = 2,
            .count = 5,
            .popup = "POPUP2",
            .linkCount = 2,
            .links = {1, 0},
            .onChange = kDistanceChanged,
            .pictureSet = 2};
}

inline constexpr ControlSpec kPersonalProfile = {
    .kind = ControlKind::kPictureSelector, .y = 275, .label = "Personal Profile", .slot = 1, .count = 3};

// The three autoscan layouts with print controls differ by their printer
// slider alone.
constexpr std::array<ControlSpec, 6> AutoscanControls(ControlSpec printer)
{
    return {PrintSizeSlider("Image Width", 125, kPrintWidthSlot, 1, kWidthChanged),
            PrintSizeSlider("Image Height", 155, kPrintHeightSlot, 0, kHeightChanged),
            printer,
            NamedSlider("Printer Quality", 215, 3, kQualityNames),
            EyeDistance(245),
            kPersonalProfile};
}

inline constexpr auto kInkjetControls = AutoscanControls(NamedSlider("Printer", 185, 4, kInkjetPrinterNames));
inline constexpr auto kColorLaserControls = AutoscanControls(NamedSlider("Printer", 185, 4, kColorLaserPrinterNames));
inline constexpr auto kOffsetAutoscanControls = AutoscanControls(RulingSlider(185));

inline constexpr ControlSpec kOffsetControls[] = {
    PrintSizeSlider("Image Width", 93, kPrintWidthSlot, 1, kWidthChanged),
    PrintSizeSlider("Image Height", 119, kPrintHeightSlot, 0, kHeightChanged),
    NamedSlider("Image Source ", 145, 6, kImageSourceNames),
    NamedSlider("Image Quality", 171, 5, kQualityNames),
    RulingSlider(197),
    NamedSlider("Printer Quality", 223, 3, kQualityNames),
    EyeDistance(249),
    kPersonalProfile,
};

inline constexpr ControlSpec kInternetControls[] = {kPersonalProfile};

// The controls of a plug-in's dialog, in the order they are made.
constexpr std::span<const ControlSpec> ControlsOf(std::string_view deliverable)
{
    if (deliverable == "edgefx1")
        return kInkjetControls;
    if (deliverable == "edgefx3")
        return kColorLaserControls;
    switch (FindVariant(deliverable).model) {
    case Model::kOffsetAutoscan: return kOffsetAutoscanControls;
    case Model::kOffset: return kOffsetControls;
    case Model::kInternet: return kInternetControls;
    case Model::kPrinterAutoscan: break;
    }
    return {};
}

}  // namespace singlefx::sharpening
