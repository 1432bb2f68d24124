// The end of every effect source whose dialog is the standard one: the
// dialog built from the effect's controls, Save and Load with the settings
// layout of its catalogue entry, and the module the host loads. Written once,
// after the effect's namespace closes, with names qualified from singlefx:
//
//   SINGLEFX_STANDARD_EFFECT(ink::kInfo, ink::ProcessTile, ink::kControls)
#pragma once

#include "DialogLayout.h"
#include "EffectModule.h"
#include "PluginInfo.h"

// A macro, as ThisEffect is defined in namespace singlefx while the effect's
// names live in a namespace of their own, most of them file-local.
#define SINGLEFX_STANDARD_EFFECT(info, processTile, controls)               \
    const singlefx::EffectModule& singlefx::ThisEffect()                    \
    {                                                                       \
        static constexpr SettingsLayout kSettings = SettingsLayoutOf(info); \
        static constexpr EffectModule kModule = MakeEffectModule(           \
            info, processTile,                                              \
            [](PluginGlobals& globals, ParameterBlock& block) {             \
                BuildStandardDialog(globals, block, controls, kSettings);   \
            },                                                              \
            controls);                                                      \
        return kModule;                                                     \
    }
