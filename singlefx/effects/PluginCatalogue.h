// The single-effect plug-ins as data: names, product line, scripting event,
// help pages, and the keys of its family each plug-in records, which give
// its defaults and the effect words its keys carry. Each plug-in target
// takes its constants from here; a family folder's keys header names the
// keys its rows use.
#pragma once

#include <string_view>

#include "PluginInfo.h"
#include "centerbrightness/CenterBrightnessKeys.h"
#include "classicalblur/ClassicalBlurKeys.h"
#include "colorstylizer/ColorStylizerKeys.h"
#include "contrastfilter/ContrastFilterKeys.h"
#include "duplex/DuplexKeys.h"
#include "gradfilter/GradFilterKeys.h"
#include "infrared/InfraredKeys.h"
#include "ink/InkKeys.h"
#include "midnight/MidnightKeys.h"
#include "mondaymorning/MondayMorningKeys.h"
#include "oldphoto/OldPhotoKeys.h"
#include "pastel/PastelKeys.h"
#include "popart/PopArtKeys.h"
#include "removebrightness/RemoveBrightnessKeys.h"
#include "sharpening/SharpeningKeys.h"
#include "skylight/SkylightKeys.h"
#include "solarization/SolarizationKeys.h"
#include "sunshine/SunshineKeys.h"
#include "tonecorrection/ToneCorrectionKeys.h"
#include "weirddreams/WeirdDreamsKeys.h"
#include "weirdlines/WeirdLinesKeys.h"

namespace singlefx {

// In deliverable order: tonefx01..tonefx55, then edgefx1..edgefx5.
inline constexpr PluginInfo kPluginCatalogue[] = {
    // One plug-in a row, as long as it takes.
    // clang-format off
    catalogue::WithoutResetFlag(catalogue::Plugin("tonefx01", "Sunshine...", "Sunshine", catalogue::T, "tq52", catalogue::Help{8}, sunshine::kSunshineKeys, 12)),
    catalogue::Plugin("tonefx02", "Weird Dreams...", "Weird Dreams", catalogue::V, "tq54", catalogue::Help{3}, weirddreams::kWeirdDreamsKeys),
    catalogue::Plugin("tonefx03", "Sunshine (quick)...", "Sunshine (quick)", catalogue::T, "tq53", catalogue::Help{2}, sunshine::kQuickKeys, 12),
    catalogue::Plugin("tonefx04", "Weird Lines...", "Weird Lines", catalogue::V, "tq55", catalogue::Help{3}, weirdlines::kWeirdLinesKeys),
    catalogue::Plugin("tonefx05", "Midnight (green)...", "Midnight (Green)", catalogue::T, "tq36", catalogue::Help{2}, midnight::kTintKeys),
    catalogue::WithTerminology(catalogue::Plugin("tonefx06", "Pop Art...", "Pop Art", catalogue::V, "tq46", catalogue::Help{3}, popart::kPopArtKeys, 8), 2),
    catalogue::Plugin("tonefx07", "Midnight (sepia)...", "Midnight (Sepia)", catalogue::T, "tq37", catalogue::Help{2}, midnight::kTintKeys),
    catalogue::Plugin("tonefx08", "Monday Morning...", "Monday Morning", catalogue::T, "tq39", catalogue::Help{3}, mondaymorning::kMondayMorningKeys),
    catalogue::Plugin("tonefx09", "Midnight (violet)...", "Midnight (Violet)", catalogue::T, "tq38", catalogue::Help{2}, midnight::kTintKeys),
    catalogue::Plugin("tonefx10", "Monday Morning (violet)...", "Monday Morning (Violet)", catalogue::T, "tq42", catalogue::Help{3}, mondaymorning::kMondayMorningKeys),
    catalogue::Plugin("tonefx11", "Monday Morning (sepia)...", "Monday Morning (Sepia)", catalogue::T, "tq41", catalogue::Help{3}, mondaymorning::kMondayMorningKeys),
    catalogue::WithTerminology(catalogue::Plugin("tonefx12", "Classical Blur...", "Classical Blur", catalogue::T, "tq08", catalogue::Help{1}, classicalblur::kClassicalBlurKeys), 5),
    catalogue::Plugin("tonefx13", "Skylight Filter...", "Skylight Filter", catalogue::T, "tq49", catalogue::Help{1}, skylight::kSkylightKeys, 8),
    catalogue::Plugin("tonefx14", "Solarization...", "Solarization", catalogue::V, "tq50", catalogue::Help{3}, solarization::kSolarizationKeys, 8),
    catalogue::Plugin("tonefx15", "Infrared...", "Infrared", catalogue::V, "tq31", catalogue::Help{3}, infrared::kInfraredKeys),
    catalogue::WithKerflineDescription(catalogue::WithTerminology(catalogue::Plugin("tonefx16", "Monday Morning (blue)...", "Monday Morning (Blue)", catalogue::T, "kfe5", catalogue::Help{3}, mondaymorning::kMondayMorningKeys), 6)),
    catalogue::Plugin("tonefx17", "Stairs...", "Stairs", catalogue::V, "tq51", catalogue::Help{3}, popart::kStairsKeys),
    catalogue::Plugin("tonefx18", "Ink...", "Ink", catalogue::T, "tq32", catalogue::Help{2}, ink::kInkKeys, 8),
    catalogue::Plugin("tonefx19", "Midnight (blue)...", "Midnight (Blue)", catalogue::T, "tq35", catalogue::Help{2}, midnight::kTintKeys),
    // Settings files carry Brightness and Contrast only.
    catalogue::WithSettingsSlots(catalogue::Plugin("tonefx20", "Pastel...", "Pastel", catalogue::V, "tq44", catalogue::Help{3}, pastel::kPastelKeys), 2),
    catalogue::Plugin("tonefx21", "Midnight...", "Midnight", catalogue::T, "tq34", catalogue::Help{2}, midnight::kMidnightKeys),
    catalogue::Plugin("tonefx22", "Lighten Center...", "Lighten Center", catalogue::T, "tq33", catalogue::Help{2}, centerbrightness::kCenterKeys),
    catalogue::Plugin("tonefx23", "Color Stylizer...", "Color Stylizer", catalogue::T, "tq09", catalogue::Help{2}, colorstylizer::kColorStylizerKeys, 10),
    catalogue::Plugin("tonefx24", "Darken Center...", "Darken Center", catalogue::T, "tq17", catalogue::Help{2}, centerbrightness::kCenterKeys),
    catalogue::Plugin("tonefx25", "Graduated User Defined...", "Graduated: User Defined", catalogue::T, "tq30", catalogue::Help{3}, gradfilter::kUserGraduatedKeys, 12),
    catalogue::Plugin("tonefx26", "Old Photo...", "Old Photo", catalogue::T, "tq43", catalogue::Help{3}, oldphoto::kOldPhotoKeys, 10),
    catalogue::Plugin("tonefx27", "Bicolor Filter: User Defined...", "Bicolor Filter: User Defined", catalogue::T, "tq04", catalogue::Help{3}, gradfilter::kUserBicolorKeys, 15),
    catalogue::Plugin("tonefx28", "Graduated 213h (Dark Blue)...", "Graduated 213h (Dark Blue)", catalogue::T, "tq21", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx29", "Contrast Filter: Green...", "Contrast Filter: Green", catalogue::T, "tq12", catalogue::Help{2}, contrastfilter::kContrastFilterKeys),
    catalogue::Plugin("tonefx30", "Duplex...", "Duplex", catalogue::T, "tq18", catalogue::Help{2}, duplex::kDuplexKeys, 8),
    catalogue::WithKerflineDescription(catalogue::Plugin("tonefx31", "Graduated 0h (Gray)...", "Graduated 0h (Gray)", catalogue::T, "kfe5", catalogue::Help{3}, gradfilter::kPresetKeys)),
    catalogue::Plugin("tonefx32", "Graduated 335h (Red)...", "Graduated 335h (Red)", catalogue::T, "tq24", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx33", "Contrast Filter: Yellow...", "Contrast Filter: Yellow", catalogue::T, "tq15", catalogue::Help{2}, contrastfilter::kContrastFilterKeys),
    catalogue::Plugin("tonefx34", "Graduated 38h (Warm Yellow)...", "Graduated 38h (Warm Yellow)", catalogue::T, "tq27", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx35", "Bicolor Filter: Moss...", "Bicolor Filter: Moss", catalogue::T, "tq03", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx36", "Contrast Only...", "Contrast Only", catalogue::T, "tq16", catalogue::Help{1}, tonecorrection::kContrastOnlyKeys),
    catalogue::Plugin("tonefx37", "Bicolor Filter: Green/Brown...", "Bicolor Filter: Green/Brown", catalogue::T, "tq02", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx38", "Contrast Filter: Magenta...", "Contrast Filter: Magenta", catalogue::T, "tq13", catalogue::Help{2}, contrastfilter::kContrastFilterKeys),
    catalogue::Plugin("tonefx39", "Graduated 33h (Coffee)...", "Graduated 33h (Coffee)", catalogue::T, "tq25", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::WithKerflineDescription(catalogue::Plugin("tonefx40", "Graduated 220h (Blue)...", "Graduated 220h (Blue)", catalogue::T, "kfe5", catalogue::Help{3}, gradfilter::kPresetKeys)),
    catalogue::Plugin("tonefx41", "Saturation To Brightness...", "Saturation To Brightness", catalogue::V, "tq47", catalogue::Help{3}, popart::kSaturationToBrightnessKeys),
    catalogue::Plugin("tonefx42", "Contrast Filter: Blue...", "Contrast Filter: Blue", catalogue::T, "tq10", catalogue::Help{2}, contrastfilter::kContrastFilterKeys),
    catalogue::Plugin("tonefx43", "Bicolor Filter: Brown...", "Bicolor Filter: Brown", catalogue::T, "tq01", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx44", "Contrast Filter: Red...", "Contrast Filter: Red", catalogue::T, "tq14", catalogue::Help{2}, contrastfilter::kContrastFilterKeys),
    catalogue::Plugin("tonefx45", "Graduated 51h (Yellow)...", "Graduated 51h (Yellow)", catalogue::T, "tq28", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx46", "Graduated 201h (Sky Blue)...", "Graduated 201h (Sky Blue)", catalogue::T, "tq20", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx47", "Bicolor Filter: Violet/Pink...", "Bicolor Filter: Violet/Pink", catalogue::T, "tq05", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx48", "Graduated 94h (Moss)...", "Graduated 94h (Moss)", catalogue::T, "tq29", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::Plugin("tonefx49", "B/W Conversion...", "B/W Conversion", catalogue::T, "tq07", catalogue::Help{2}, contrastfilter::kBWConversionKeys),
    catalogue::Plugin("tonefx50", "Brilliance/Warmth...", "Brilliance/Warmth", catalogue::T, "tq06", catalogue::Help{2}, tonecorrection::kBrillianceWarmthKeys, 8),
    catalogue::Plugin("tonefx51", "Remove Brightness...", "Remove Brightness", catalogue::V, "tq48", catalogue::Help{3}, removebrightness::kRemoveBrightnessKeys),
    catalogue::Plugin("tonefx52", "Contrast Filter: Cyan...", "Contrast Filter: Cyan", catalogue::T, "tq11", catalogue::Help{2}, contrastfilter::kContrastFilterKeys),
    catalogue::Plugin("tonefx53", "Graduated 354h (Blood)...", "Graduated 354h (Blood)", catalogue::T, "tq26", catalogue::Help{3}, gradfilter::kPresetKeys),
    catalogue::WithKerflineDescription(catalogue::Plugin("tonefx54", "Graduated 32h (Orange)...", "Graduated 32h (Orange)", catalogue::T, "kfe5", catalogue::Help{3}, gradfilter::kPresetKeys)),
    catalogue::Plugin("tonefx55", "Polarization...", "Polarization", catalogue::T, "tq45", catalogue::Help{2}, tonecorrection::kPolarizationKeys, 8),
    catalogue::WithKerflineDescription(catalogue::Plugin("edgefx1", "Inkjet / Autoscan...", "Kerfline1.0 Inkjet (Autoscan)", catalogue::K, "kfe2", catalogue::Help{6}, sharpening::kInkjetKeys, catalogue::kSharp)),
    catalogue::WithKerflineDescription(catalogue::Plugin("edgefx2", "Offset...", "Kerfline1.0 Offset", catalogue::K, "kfe7", catalogue::Help{6}, sharpening::kOffsetKeys, catalogue::kSharp)),
    catalogue::WithWideEnableInfo(catalogue::WithKerflineDescription(catalogue::Plugin("edgefx3", "Color Laser / Autoscan...", "Kerfline1.0 Color Laser (Autoscan)", catalogue::K, "kfe1", catalogue::Help{6}, sharpening::kColorLaserKeys, catalogue::kSharp))),
    catalogue::WithKerflineDescription(catalogue::Plugin("edgefx4", "Offset / Autoscan...", "Kerfline1.0 Offset (Autoscan)", catalogue::K, "kfe4", catalogue::Help{6}, sharpening::kOffsetAutoscanKeys, catalogue::kSharp)),
    catalogue::WithKerflineDescription(catalogue::Plugin("edgefx5", "Internet / Autoscan...", "Kerfline1.0 Internet (Autoscan)", catalogue::K, "kfe3", catalogue::Help{6}, sharpening::kInternetKeys, catalogue::kSharp)),
    // clang-format on
};

// The count comes from the array's own size, so it follows the table when a row is added or
// dropped: 55 tonefx rows and 5 edgefx rows give 60. The catalogue's test spells out that total,
// the names in order and the number of plug-ins in each product line, so a change to the rows has
// to be made there as well. The division works only on the array itself, not on a pointer to it.
// The result is an int, so it compares with signed numbers without a sign mismatch.
inline constexpr int kPluginCount = int(sizeof(kPluginCatalogue) / sizeof(kPluginCatalogue[0]));

// The entry of a deliverable; the compiler refuses an unknown name where
// it is used in a constant expression.
constexpr const PluginInfo& FindPlugin(std::string_view deliverable)
{
    // The search runs through the rows in order and compares the whole text, with case, so
    // "tonefx1" does not find "tonefx01". The first match wins, which makes a second row of the
    // same name unreachable; names must stay unique. The loop variable is a reference, and has to
    // be: the result then refers to the row in the static table, stays valid for the whole
    // program, and can initialise a constexpr reference such as kInfo in
    // CenterBrightnessEffect.cpp. With a copy in the loop, the function would return a reference
    // to a dead local.
    for (const PluginInfo& p : kPluginCatalogue)
        if (deliverable == p.deliverable)
            return p;
    // Reached only when no row matched. A throw cannot be part of a constant expression, so a
    // misspelt name in a constexpr initialiser stops the build at that point. In an ordinary call,
    // as in the loops of the catalogue's test, the same line throws at run time, and what it
    // throws is a plain character pointer: a handler for std::exception does not catch it. Being a
    // throw, it also spares the function a return value for the failed search, so callers never
    // have to test the result.
    throw "no such plug-in in the catalogue";
}

}  // namespace singlefx
