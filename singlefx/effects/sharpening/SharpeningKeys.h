// The keys of the five sharpening plug-ins. Each reads all six; those it
// does not record keep their defaults. The printer slider counts screen
// ruling unless the plug-in names its printers.
#pragma once

#include <span>

#include "EffectKeys.h"
#include "SharpeningVariants.h"

namespace singlefx::sharpening {

inline constexpr Key kProfile = Pictures("Personal Profile", 1, 3, 2);
inline constexpr Key kEyeDistance = Pictures("Eye Distance", 2, 5, 1);
inline constexpr Key kPrinterQuality{
    .label = "Printer Quality", .slot = 3, .count = 5, .byDefault = 2, .unit = "", .style = 5, .names = kQualityNames};
inline constexpr Key kPrinter{.label = "Printer", .slot = 4, .count = 350, .byDefault = 150, .unit = " lpi"};
inline constexpr Key kImageQualityKey{
    .label = "Image Quality", .slot = 5, .count = 5, .byDefault = 2, .unit = "", .style = 5, .names = kQualityNames};
inline constexpr Key kImageSourceKey{.label = "Image Source ",
                                     .slot = 6,
                                     .count = 10,
                                     .byDefault = 1,
                                     .unit = "",
                                     .style = 5,
                                     .names = kImageSourceNames};

// The printer slider of a plug-in that names its printers.
constexpr Key NamedPrinter(std::span<const char* const> names, int32_t byDefault)
{
    Key k = kPrinter.WithDefault(byDefault);
    k.count = int32_t(names.size());
    k.unit = "";
    k.style = 5;
    k.names = names.data();
    return k;
}

inline constexpr Key kImageKeys[] = {kImageQualityKey, kImageSourceKey};
inline constexpr Key kInternetKept[] = {kEyeDistance, kPrinterQuality, kPrinter, kImageQualityKey, kImageSourceKey};

inline constexpr PluginKeys kInkjetKeys =
    Keys({kProfile, kEyeDistance, kPrinterQuality, NamedPrinter(kInkjetPrinterNames, 4)}, kImageKeys);
inline constexpr PluginKeys kOffsetKeys =
    Keys({kProfile, kEyeDistance, kPrinterQuality, kPrinter, kImageQualityKey, kImageSourceKey});
inline constexpr PluginKeys kColorLaserKeys =
    Keys({kProfile, kEyeDistance, kPrinterQuality, NamedPrinter(kColorLaserPrinterNames, 2)}, kImageKeys);
inline constexpr PluginKeys kOffsetAutoscanKeys = Keys({kProfile, kEyeDistance, kPrinterQuality, kPrinter}, kImageKeys);
inline constexpr PluginKeys kInternetKeys = Keys({kProfile}, kInternetKept);

}  // namespace singlefx::sharpening
