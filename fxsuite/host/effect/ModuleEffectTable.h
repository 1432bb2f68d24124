// The combined module's effects, one row each, with the browser categories
// they are listed under: the one place a new effect is named.
#pragma once

#include <cstddef>
#include <string_view>

namespace fxsuite {

// The filter browser's categories (tab k lists the effects with bit k-1); every
// effect is either traditional or stylizing.
enum ModuleEffectCategory : unsigned {
    kTraditional = 1u << 0,
    kStylizing = 1u << 1,
    kLandscape = 1u << 2,
    kPortrait = 1u << 3,
    kWedding = 1u << 4,
    kNature = 1u << 5,
    kArtistic = 1u << 6,
};
constexpr int kModuleEffectCategoryCount = 7;

struct ModuleEffect {
    const char* className;   // "qvr3::" and the class
    const char* displayKey;  // "@zelQV.filtername." and the effect key
    const char* name;        // the display name, the same in every language
    unsigned categories;     // ModuleEffectCategory bits
};

// The module's effects, in the registry's order (the host lists them from
// the last registered back). A new effect is one row here; the registry's
// order and records, the module's texts and the filter browser's category
// lists are made from it.
// clang-format off
inline constexpr ModuleEffect kModuleEffects[] = {
    {"qvr3::BiColorFilters", "@zelQV.filtername.BiColorFilters", "Bi-Color Filters", kTraditional | kLandscape | kArtistic},
    {"qvr3::BiColorUserDefined", "@zelQV.filtername.BiColorUserDefined", "Bi-Color User Defined", kTraditional},
    {"qvr3::BrillianceWarmth", "@zelQV.filtername.BrillianceWarmth", "Brilliance/Warmth", kTraditional | kLandscape | kNature},
    {"qvr3::BurntSienna", "@zelQV.filtername.BurntSienna", "Burnt Sienna", kStylizing | kArtistic},
    {"qvr3::BWConversion", "@zelQV.filtername.BWConversion", "B/W Conversion", kTraditional | kLandscape | kPortrait | kWedding},
    {"qvr3::ClassicalSoftFocus", "@zelQV.filtername.ClassicalSoftFocus", "Classical Soft Focus", kTraditional | kPortrait | kWedding},
    {"qvr3::Colorize", "@zelQV.filtername.Colorize", "Colorize", kStylizing | kArtistic},
    {"qvr3::ColorStylizer", "@zelQV.filtername.ColorStylizer", "Color Stylizer", kStylizing | kNature | kArtistic},
    {"qvr3::ContrastColorRange", "@zelQV.filtername.ContrastColorRange", "Contrast Color Range", kTraditional | kNature},
    {"qvr3::ContrastOnly", "@zelQV.filtername.ContrastOnly", "Contrast Only", kTraditional | kNature},
    {"qvr3::DarkenLightenCenter", "@zelQV.filtername.DarkenLightenCenter", "Darken/Lighten Center", kTraditional | kPortrait | kWedding | kNature},
    {"qvr3::DetailStylizer", "@zelQV.filtername.DetailStylizer", "Detail Stylizer", kStylizing | kArtistic},
    {"qvr3::Duplex", "@zelQV.filtername.Duplex", "Duplex", kStylizing | kNature},
    {"qvr3::DynamicSkinSoftener", "@zelQV.filtername.DynamicSkinSoftener", "Dynamic Skin Softener", kTraditional | kPortrait | kWedding},
    {"qvr3::BleachBypass", "@zelQV.filtername.BleachBypass", "Bleach Bypass", kStylizing | kPortrait},
    {"qvr3::FilmEffectsFT", "@zelQV.filtername.FilmEffects", "Film Effects", kTraditional | kLandscape | kWedding},
    {"qvr3::CrossBalanceFT", "@zelQV.filtername.CrossBalance", "Cross Balance", kTraditional | kArtistic},
    {"qvr3::CrossProcessingFT", "@zelQV.filtername.CrossProcessing", "Cross Processing", kTraditional | kPortrait},
    {"qvr3::Flux", "@zelQV.filtername.Flux", "Flux", kStylizing | kArtistic},
    {"qvr3::Fog", "@zelQV.filtername.Fog", "Fog", kTraditional | kLandscape},
    {"qvr3::Foliage", "@zelQV.filtername.Foliage", "Foliage", kStylizing | kLandscape},
    {"qvr3::GlamourGlow", "@zelQV.filtername.GlamourGlow", "Glamour Glow", kStylizing | kPortrait | kWedding},
    {"qvr3::GraduatedFilters", "@zelQV.filtername.GraduatedFilters", "Graduated Filters", kTraditional | kLandscape | kNature},
    {"qvr3::GraduatedFog", "@zelQV.filtername.GraduatedFog", "Graduated Fog", kTraditional | kLandscape},
    {"qvr3::GraduatedNeutralDensity", "@zelQV.filtername.GraduatedNeutralDensity", "Graduated Neutral Density", kTraditional | kLandscape | kNature},
    {"qvr3::GraduatedUserDefined", "@zelQV.filtername.GraduatedUserDefined", "Graduated User Defined", kTraditional},
    {"qvr3::FilmGrain", "@zelQV.filtername.FilmGrain", "Film Grain", kTraditional | kWedding},
    {"qvr3::HighKey", "@zelQV.filtername.HighKey", "High Key", kTraditional | kPortrait},
    {"qvr3::IndianSummer", "@zelQV.filtername.IndianSummer", "Indian Summer", kStylizing | kLandscape},
    {"qvr3::InfraredFilm", "@zelQV.filtername.InfraredFilm", "Infrared Film", kTraditional | kLandscape | kNature | kArtistic},
    {"qvr3::InfraredThermalCamera", "@zelQV.filtername.InfraredThermalCamera", "Infrared Thermal Camera", kStylizing | kArtistic},
    {"qvr3::Ink", "@zelQV.filtername.Ink", "Ink", kStylizing | kArtistic},
    {"qvr3::LowKey", "@zelQV.filtername.LowKey", "Low Key", kTraditional | kNature},
    {"qvr3::Midnight", "@zelQV.filtername.Midnight", "Midnight", kStylizing | kPortrait | kWedding | kNature | kArtistic},
    {"qvr3::MondayMorning", "@zelQV.filtername.MondayMorning", "Monday Morning", kStylizing | kWedding | kNature | kArtistic},
    {"qvr3::OldPhoto", "@zelQV.filtername.OldPhoto", "Old Photo", kStylizing | kArtistic},
    {"qvr3::PaperToner", "@zelQV.filtername.PaperToner", "Paper Toner", kTraditional | kLandscape | kPortrait},
    {"qvr3::Pastel", "@zelQV.filtername.Pastel", "Pastel", kStylizing | kWedding | kArtistic},
    {"qvr3::PhotoStylizer", "@zelQV.filtername.PhotoStylizer", "Photo Stylizer", kStylizing | kPortrait | kWedding},
    {"qvr3::Polarization", "@zelQV.filtername.Polarization", "Polarization", kTraditional | kLandscape | kNature},
    {"qvr3::PolaroidTransfer", "@zelQV.filtername.PolaroidTransfer", "Polaroid Transfer", kStylizing | kPortrait | kNature},
    {"qvr3::ProContrast", "@zelQV.filtername.ProContrast", "Pro Contrast", kTraditional | kLandscape | kNature},
    {"qvr3::ReflectorEffects", "@zelQV.filtername.ReflectorEffects", "Reflector Effects", kTraditional | kPortrait | kWedding},
    {"qvr3::RemoveColorCast", "@zelQV.filtername.RemoveColorCast", "Remove Color Cast", kTraditional | kNature},
    {"qvr3::SaturationStylizer", "@zelQV.filtername.SaturationStylizer", "Saturation Stylizer", kStylizing | kArtistic},
    {"qvr3::TonalContrast", "@zelQV.filtername.TonalContrast", "Tonal Contrast", kStylizing | kPortrait | kWedding},
    {"qvr3::SkylightFilter", "@zelQV.filtername.SkylightFilter", "Skylight Filter", kTraditional | kLandscape | kPortrait},
    {"qvr3::Solarization", "@zelQV.filtername.Solarization", "Solarization", kStylizing | kArtistic},
    {"qvr3::Sunshine", "@zelQV.filtername.sunshine", "Sunshine", kTraditional | kLandscape},
    {"qvr3::Vignette", "@zelQV.filtername.Vignette", "Vignette", kTraditional | kPortrait | kWedding},
    {"qvr3::VignetteBlur", "@zelQV.filtername.VignetteBlur", "Vignette Blur", kTraditional | kWedding},
    {"qvr3::WhiteNeutralizer", "@zelQV.filtername.WhiteNeutralizer", "White Neutralizer", kTraditional | kWedding},
};
// clang-format on

// The text key of a display key: what follows the module's "@zelQV." prefix.
// Evaluated for a constant, a key without it does not compile.
constexpr const char* ModuleTextKey(const char* displayKey)
{
    constexpr std::string_view kPrefix = "@zelQV.";
    if (!std::string_view(displayKey).starts_with(kPrefix))
        throw "a display key of the module starts with @zelQV.";
    return displayKey + kPrefix.size();
}

}  // namespace fxsuite
