// The dialog controls of the five sharpening plug-ins, as tables of the
// shared dialog: the print size sliders linked to each other and to the
// viewing distance, the printer and quality sliders, the two selectors.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "DialogLayout.h"
#include "PrintSizeLinks.h"
#include "SharpeningKeys.h"
#include "SharpeningParameters.h"
#include "SharpeningVariants.h"

namespace singlefx::sharpening {

inline constexpr ControlChangeCallback kWidthChanged = PrintSizeLinks::WidthChanged;
inline constexpr ControlChangeCallback kHeightChanged = PrintSizeLinks::HeightChanged;
inline constexpr ControlChangeCallback kDistanceChanged = PrintSizeLinks::ViewingDistanceChanged;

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

constexpr ControlSpec EyeDistance(int32_t y)
{
    ControlSpec c = Control(kEyeDistance, y);
    c.popup = "POPUP2";
    c.linkCount = 2;
    c.links[0] = 1;
    c.links[1] = 0;
    c.onChange = kDistanceChanged;
    c.pictureSet = 2;
    return c;
}

inline constexpr ControlSpec kPersonalProfile = Control(kProfile, 275);

// The three autoscan layouts with print controls differ by their printer
// slider alone.
constexpr std::array<ControlSpec, 6> AutoscanControls(const Key& printer)
{
    return {PrintSizeSlider("Image Width", 125, kPrintWidthSlot, 1, kWidthChanged),
            PrintSizeSlider("Image Height", 155, kPrintHeightSlot, 0, kHeightChanged),
            Control(printer, 185),
            Control(kPrinterQuality, 215),
            EyeDistance(245),
            kPersonalProfile};
}

inline constexpr auto kInkjetControls = AutoscanControls(NamedPrinter(kInkjetPrinterNames, 4));
inline constexpr auto kColorLaserControls = AutoscanControls(NamedPrinter(kColorLaserPrinterNames, 2));
inline constexpr auto kOffsetAutoscanControls = AutoscanControls(kPrinter);

inline constexpr ControlSpec kOffsetControls[] = {
    PrintSizeSlider("Image Width", 93, kPrintWidthSlot, 1, kWidthChanged),
    PrintSizeSlider("Image Height", 119, kPrintHeightSlot, 0, kHeightChanged),
    Control(kImageSourceKey, 145),
    Control(kImageQualityKey, 171),
    Control(kPrinter, 197),
    Control(kPrinterQuality, 223),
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
