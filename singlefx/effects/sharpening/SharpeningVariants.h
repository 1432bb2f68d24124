// The five output-sharpening plug-ins as data: which parameter stage each
// runs, its factor tables and the names its sliders show. Everything here
// is constant; a slot outside a table takes the factor 1.0.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace singlefx::sharpening {

enum class Model : uint8_t {
    kPrinterAutoscan,  // printer presets, with the scan (inkjet, colour laser)
    kOffset,           // screen ruling, image quality and source, no scan
    kOffsetAutoscan,   // screen ruling, with the scan
    kInternet,         // the scan alone, no print radius
};

struct Variant {
    const char* deliverable;
    Model model;
    std::span<const double> printerFactors;  // fa by the printer preset; empty: from the screen ruling
    std::span<const double> qualityFactors;  // fb by the printer quality
    std::span<const char* const> printerNames;

    constexpr bool Autoscan() const { return model != Model::kOffset; }
};

inline constexpr double kInkjetPrinter[] = {3.6, 2.9, 2.2, 1.6, 1.4, 1.1, 0.9, 0.7};
inline constexpr double kColorLaserPrinter[] = {1.6, 1.3, 0.95, 0.88, 0.8, 0.73, 0.68, 0.65};
inline constexpr double kInkjetQuality[] = {1.6, 1.3, 1.0, 0.8, 0.65};
inline constexpr double kQuality[] = {1.3, 1.15, 1.0, 0.9, 0.8};
// Offset only: by the image quality and by the image source.
inline constexpr double kImageQuality[] = {1.37, 1.2, 1.0, 0.92, 0.84};
inline constexpr double kImageSource[] = {1.28, 1.12, 1.05, 0.98, 1.4, 1.15, 1.05, 1.42, 1.15, 0.95};

inline constexpr const char* kInkjetPrinterNames[] = {"300x300 dpi", "360x360 dpi",  "720x360 dpi",   "600x600 dpi",
                                                      "720x720 dpi", "1440x720 dpi", "1200x1200 dpi", "1440x1440 dpi"};
inline constexpr const char* kColorLaserPrinterNames[] = {"200 dpi", "300 dpi", "400 dpi",  "500 dpi",
                                                          "600 dpi", "800 dpi", "1000 dpi", "1200 dpi"};
inline constexpr const char* kQualityNames[] = {"bad", "below average", "average", "above average", "good"};
inline constexpr const char* kImageSourceNames[] = {"APS",
                                                    "Small Format Slide",
                                                    "Middle Format Slide",
                                                    "Large Transparency",
                                                    "Digital Camera (low end)",
                                                    "Digital Camera (mid range)",
                                                    "Digital Camera (high end)",
                                                    "Scan (low end)",
                                                    "Scan (mid range)",
                                                    "Scan (high end)"};

inline constexpr Variant kVariants[] = {
    {"edgefx1", Model::kPrinterAutoscan, kInkjetPrinter, kInkjetQuality, kInkjetPrinterNames},
    {"edgefx2", Model::kOffset, {}, kQuality, {}},
    {"edgefx3", Model::kPrinterAutoscan, kColorLaserPrinter, kQuality, kColorLaserPrinterNames},
    {"edgefx4", Model::kOffsetAutoscan, {}, kQuality, {}},
    {"edgefx5", Model::kInternet, {}, {}, {}},
};

constexpr const Variant& FindVariant(std::string_view deliverable)
{
    for (const Variant& v : kVariants)
        if (deliverable == v.deliverable)
            return v;
    throw "no such sharpening plug-in";
}

// The factor at a slot's index; 1.0 outside the table.
constexpr double FactorAt(std::span<const double> table, int32_t index)
{
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : 1.0;
}

}  // namespace singlefx::sharpening
