// What the catalogue says of a single-effect plug-in: names, product line,
// scripting event, help pages, its family's keys with the effect words they
// carry and their defaults, and what settings files store; and the module
// constants a plug-in builds from its entry. The entries themselves are in
// singlefx/effects/PluginCatalogue.h, beside the families whose keys they name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "DialogLayout.h"
#include "EffectKeys.h"
#include "EffectModule.h"
#include "ParameterBlock.h"
#include "SettingsFile.h"

namespace singlefx {

enum class ProductLine : uint8_t { kTintora, kVantaro, kKerfline };

inline constexpr const char* kTintoraCategory = "zel Tintora! 1.0e";
inline constexpr const char* kVantaroCategory = "zel Vantaro! 1.0e";
inline constexpr const char* kKerflineCategory = "zel Kerfline 1.0e";
inline constexpr const char* kTintoraDescription = "zel Tintora Filter plug-in";
inline constexpr const char* kKerflineDescription = "zel Kerfline Filter plug-in";
inline constexpr const char* kWideEnableInfo =
    "in (PSHOP_ImageMode, GrayScaleMode, RGBMode, CMYKMode, HSLMode, HSBMode, LabMode)";

// Grey, RGB, CMYK and Lab.
inline constexpr uint32_t kSharpeningModes = FX_MODE_BIT(plugInModeGrayScale) | FX_MODE_BIT(plugInModeRGBColor) |
                                             FX_MODE_BIT(plugInModeCMYKColor) | FX_MODE_BIT(plugInModeLabColor);

// Effect words of a sharpening plug-in's effect area.
inline constexpr int32_t kSharpeningEffectWords = SharpeningBlockLayout::kEffectWords;

struct PluginInfo {
    const char* deliverable;   // module file name without extension
    const char* menuName;      // ends in "..."
    const char* settingsName;  // stored in settings files; the effect name
    ProductLine line;
    uint32_t eventCode;
    int32_t helpPages;         // pages of its help window
    bool kerflineDescription;  // event description of the sharpening line
    bool wideEnableInfo;       // HSL and HSB in the enable expression too
    int32_t effectWords;       // effect area, reset-flag word included
    PluginKeys keys;           // its family's keys for this plug-in
    // From the keys: the recorded ones, the effect word each carries and
    // the defaults of words 0.. in order.
    int32_t keyCount;
    int32_t terminologyKeyCount;  // 0: keyCount
    uint8_t keyWords[10];         // 0-based effect word of key 1, 2, ...
    int32_t settingsSlotCount;    // the first keys' words go into settings files
    int32_t defaultCount;
    int32_t defaults[10];  // effect words 0.. in order
    bool setsResetFlag;

    constexpr const char* Category() const
    {
        return line == ProductLine::kTintora   ? kTintoraCategory
               : line == ProductLine::kVantaro ? kVantaroCategory
                                               : kKerflineCategory;
    }
    constexpr const char* EventDescription() const
    {
        return kerflineDescription ? kKerflineDescription : kTintoraDescription;
    }
    constexpr bool Sharpening() const { return line == ProductLine::kKerfline; }
};

namespace catalogue {

constexpr uint32_t Code(const char (&c)[5]) { return FX_FOURCC(c[0], c[1], c[2], c[3]); }

// The help pages a plug-in carries; where its effect names no number, the
// number of its framework build.
struct Help {
    int32_t pages;
};

constexpr PluginInfo Plugin(const char* deliverable, const char* menuName, const char* settingsName, ProductLine line,
                            const char (&event)[5], Help help, const PluginKeys& keys, int32_t effectWords = 9)
{
    if (help.pages < 1 || help.pages > 8)
        throw "a plug-in has 1 to 8 help pages";
    if (keys.keyCount < 1)
        throw "a plug-in records at least one key";
    if (keys.defaultCount > effectWords - 1)
        throw "a key never carries the reset-flag word";
    PluginInfo p{deliverable, menuName,    settingsName, line,          Code(event), help.pages, false,
                 false,       effectWords, keys,         keys.keyCount, 0,           {},         keys.keyCount,
                 0,           {},          true};
    for (int32_t k = 0; k < keys.keyCount; ++k)
        p.keyWords[k] = uint8_t(keys.keys[k].slot - 1);
    p.defaultCount = keys.defaultCount;
    for (int32_t w = 0; w < keys.defaultCount; ++w)
        p.defaults[w] = keys.defaults[w];
    return p;
}

constexpr PluginInfo WithTerminology(PluginInfo p, int32_t count)
{
    p.terminologyKeyCount = count;
    return p;
}
constexpr PluginInfo WithKerflineDescription(PluginInfo p)
{
    p.kerflineDescription = true;
    return p;
}
constexpr PluginInfo WithSettingsSlots(PluginInfo p, int32_t count)
{
    p.settingsSlotCount = count;
    return p;
}
constexpr PluginInfo WithoutResetFlag(PluginInfo p)
{
    p.setsResetFlag = false;
    return p;
}
constexpr PluginInfo WithWideEnableInfo(PluginInfo p)
{
    p.wideEnableInfo = true;
    return p;
}

constexpr ProductLine T = ProductLine::kTintora;
constexpr ProductLine V = ProductLine::kVantaro;
constexpr ProductLine K = ProductLine::kKerfline;
constexpr int32_t kSharp = kSharpeningEffectWords;

}  // namespace catalogue

// The module constants of a plug-in with its two operations.
constexpr EffectModule MakeEffectModule(const PluginInfo& info, EffectOperation processTile,
                                        EffectOperation buildDialog, std::span<const ControlSpec> controls = {})
{
    CheckControls(controls, info.keys.Recorded());
    EffectModule m{};
    m.effectName = info.settingsName;
    m.menuName = info.menuName;
    m.category = info.Category();
    m.eventCode = info.eventCode;
    m.eventDescription = info.EventDescription();
    m.enableInfo = info.wideEnableInfo ? kWideEnableInfo : kDefaultEnableInfo;
    // The sharpening plug-ins leave out HSL and HSB unless they list them.
    m.supportedModes = info.Sharpening() && !info.wideEnableInfo ? kSharpeningModes : kSingleEffectModes;
    m.sharpening = info.Sharpening();
    m.effectWords = info.effectWords;
    m.keyCount = info.keyCount;
    for (int k = 0; k < 10; ++k)
        m.keyWords[k] = info.keyWords[k];
    m.terminologyKeyCount = info.terminologyKeyCount;
    m.defaults = info.defaults;
    m.defaultCount = info.defaultCount;
    m.setsResetFlag = info.setsResetFlag;
    m.SetComputedDefaults = nullptr;
    m.ProcessTile = processTile;
    m.BuildDialog = buildDialog;
    m.controls = controls.data();
    m.controlCount = int32_t(controls.size());
    m.RunAutoscan = nullptr;
    m.helpPageCount = info.helpPages;
    return m;
}

// What the plug-in's settings files carry: the words of its first keys,
// under its settings name.
constexpr SettingsLayout SettingsLayoutOf(const PluginInfo& info)
{
    SettingsLayout layout{info.settingsName, info.settingsSlotCount, {}};
    for (int i = 0; i < kMaxSettingsSlots; ++i)
        layout.words[i] = i < info.settingsSlotCount ? info.keyWords[i] : uint8_t(0);
    return layout;
}

}  // namespace singlefx
