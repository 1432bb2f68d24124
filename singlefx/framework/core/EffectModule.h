// What the one effect of a single-effect plug-in supplies to the framework:
// its operations, and the constants of its build.
#pragma once

#include <cstdint>

#include "fxplugin.h"

namespace singlefx {

struct PluginGlobals;
struct ParameterBlock;
struct ControlSpec;

using EffectOperation = void (*)(PluginGlobals& globals, ParameterBlock& block);
using AutoscanOperation = int (*)(PluginGlobals& globals, ParameterBlock& block);

// Modes every single-effect plug-in registers: grey, RGB, CMYK, HSL, HSB, Lab.
inline constexpr uint32_t kSingleEffectModes = FX_MODE_BIT(plugInModeGrayScale) | FX_MODE_BIT(plugInModeRGBColor) |
                                               FX_MODE_BIT(plugInModeCMYKColor) | FX_MODE_BIT(plugInModeHSLColor) |
                                               FX_MODE_BIT(plugInModeHSBColor) | FX_MODE_BIT(plugInModeLabColor);

inline constexpr const char* kDefaultEnableInfo = "in (PSHOP_ImageMode, RGBMode, CMYKMode, GrayScaleMode, LabMode)";

struct EffectModule {
    const char* effectName;  // settings files and the scripting event, at most 79 characters
    const char* menuName;    // the effect name followed by "..."
    const char* category;    // product line shown as the menu category
    uint32_t eventCode;      // four characters, class and event of the terminology
    const char* eventDescription;
    const char* enableInfo;
    uint32_t supportedModes;  // FX_MODE_BIT per image mode
    // A sharpening plug-in: its block has the sharpening layout, its colour
    // caches are exact, and its dialog takes no right-button input.
    bool sharpening;

    // Effect area words the plug-in uses, reset-flag word included.
    int32_t effectWords;
    // Scripting keys 'par1'.. and the 0-based effect word each one carries.
    int32_t keyCount;
    uint8_t keyWords[10];
    // Parameters the terminology lists; 0 means keyCount.
    int32_t terminologyKeyCount;

    // Written into effect words 0.. before the recorded keys are read.
    const int32_t* defaults;
    int32_t defaultCount;
    bool setsResetFlag;
    // Further defaults computed from the image (sharpening print size); may be null.
    EffectOperation SetComputedDefaults;
    // Words SetComputedDefaults fills that the dialog can change, each
    // recorded under the key of its word's number ('par7' for word 6) when
    // a run leaves any of them otherwise than the image gives: a replay then
    // renders what OK rendered, and a recording that left them alone still
    // follows each image it is played on.
    int32_t computedKeyCount;
    uint8_t computedKeyWords[2];

    EffectOperation ProcessTile;
    EffectOperation BuildDialog;    // may be null where no dialog is built
    AutoscanOperation RunAutoscan;  // sharpening plug-ins only; null when the effect has none

    // Help pages FILTER_HELP_BITMAP1.. the plug-in carries; 0: its build's number.
    int32_t helpPageCount;

    // The controls of the standard dialog, readable without opening it (the
    // generated effects page names each key by its control); may be empty.
    const ControlSpec* controls;
    int32_t controlCount;
};

// The effect of this module build; each effect defines it once.
const EffectModule& ThisEffect();

// True when the effect's constants fit the framework's block and key table.
bool EffectModuleIsValid(const EffectModule& effect);

}  // namespace singlefx
