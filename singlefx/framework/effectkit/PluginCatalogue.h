// The 60 single-effect plug-ins as data: names, product line, scripting
// event, help pages, keys with the effect words they carry, defaults and
// what settings files store. Each plug-in target takes its constants from here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "DialogLayout.h"
#include "EffectModule.h"
#include "SettingsFile.h"

namespace singlefx {

// The line picks the menu category, and kKerfline also makes Sharpening() true, which narrows the
// image modes in MakeEffectModule.
enum class ProductLine : uint8_t { kTintora, kVantaro, kKerfline };

inline constexpr const char* kTintoraCategory = "zel Tintora! 1.0e";
inline constexpr const char* kVantaroCategory = "zel Vantaro! 1.0e";
inline constexpr const char* kKerflineCategory = "zel Kerfline 1.0e";
// EventDescription() returns this for the kVantaro plug-ins too, as it chooses between two texts
// by a flag and not by the line.
inline constexpr const char* kTintoraDescription = "zel Tintora Filter plug-in";
inline constexpr const char* kKerflineDescription = "zel Kerfline Filter plug-in";
// This text and the supported modes are set separately in MakeEffectModule, both from
// wideEnableInfo, so a change to the modes listed here needs a matching look at the mode bits
// there.
inline constexpr const char* kWideEnableInfo =
    "in (PSHOP_ImageMode, GrayScaleMode, RGBMode, CMYKMode, HSLMode, HSBMode, LabMode)";

// Grey, RGB, CMYK and Lab.
inline constexpr uint32_t kSharpeningModes = FX_MODE_BIT(plugInModeGrayScale) | FX_MODE_BIT(plugInModeRGBColor) |
                                             FX_MODE_BIT(plugInModeCMYKColor) | FX_MODE_BIT(plugInModeLabColor);

// Effect words of the sharpening build's effect area.
inline constexpr int32_t kSharpeningEffectWords = 2061;

// Plugin() fills this aggregate by position, so a field added or moved here must be added or moved
// in its braces as well. Neighbouring integers would otherwise trade values without a compile
// error.
struct PluginInfo {
    const char* deliverable;   // module file name without extension
    const char* menuName;      // ends in "..."
    // This can differ from the menu name in more than the dots: tonefx05 shows "Midnight
    // (green)..." but stores "Midnight (Green)". Changing it changes the name in the settings
    // layout.
    const char* settingsName;  // stored in settings files; the effect name
    ProductLine line;
    // The code does not identify a plug-in: tonefx16, tonefx31, tonefx40 and tonefx54 all carry
    // "kfe5". FindPlugin goes by the deliverable instead.
    uint32_t eventCode;
    int32_t helpPages;         // pages of its help window
    // Kept apart from the line because four kTintora entries, such as tonefx16, carry this
    // description as well.
    bool kerflineDescription;  // event description of the sharpening line
    bool wideEnableInfo;       // HSL and HSB in the enable expression too
    int32_t effectWords;       // effect area, reset-flag word included
    // At most 10, the size of keyWords; tonefx27 uses them all.
    int32_t keyCount;
    // The number may lie on either side of keyCount: tonefx06 has 3 keys and 2 here, tonefx12 has
    // 1 key and 5 here.
    int32_t terminologyKeyCount;  // 0: keyCount
    // Entries from keyCount on are 0, which is also a valid word, so a reader has to stop at
    // keyCount and cannot look for an end mark.
    uint8_t keyWords[10];         // 0-based effect word of key 1, 2, ...
    // Equal to keyCount unless WithSettingsSlots lowers it, as for tonefx20, which stores 2 of its
    // 3 keys.
    int32_t settingsSlotCount;    // the first keys' words go into settings files
    // This may exceed keyCount, since words without a key get defaults too: edgefx5 has one key
    // and six defaults.
    int32_t defaultCount;
    // The index is the effect word, not the key. For tonefx03 the key words are 2 and 4, so key 1
    // opens at defaults[2] = 60 and key 2 at defaults[4] = 50.
    int32_t defaults[10];  // effect words 0.. in order
    // True for each entry but tonefx01, which goes through WithoutResetFlag.
    bool setsResetFlag;

    constexpr const char* Category() const
    {
        // The last arm takes whatever is neither of the first two, so a line added to ProductLine
        // would fall into the Kerfline category until it gets an arm here.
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

// The parameter is an array of five chars, so a literal must have exactly four characters and its
// terminator; "tq5" would not compile.
constexpr uint32_t Code(const char (&c)[5]) { return FX_FOURCC(c[0], c[1], c[2], c[3]); }

// The help pages a plug-in carries; where its effect names no number, the
// number of its framework build.
struct Help {
    // A type of its own keeps the page count from being swapped with the key count, the plain
    // integer beside it in each row.
    int32_t pages;
};

// Builds the ordinary entry: key k on word k - 1, all keys stored in settings files, the reset
// flag set, the kTintoraDescription text and the default enable expression. The With... helpers
// then change a copy where a plug-in departs from this.
constexpr PluginInfo Plugin(const char* deliverable, const char* menuName, const char* settingsName, ProductLine line,
                            const char (&event)[5], Help help, int32_t keyCount,
                            std::initializer_list<int32_t> defaults, int32_t effectWords = 9)
{
    // The catalogue is constexpr, so reaching this throw while it is built stops the compile. The
    // same holds for the array bounds in the two loops below.
    if (help.pages < 1 || help.pages > 8)
        throw "a plug-in has 1 to 8 help pages";
    // The second keyCount fills settingsSlotCount. The zeros are terminologyKeyCount, meaning "as
    // keyCount", and defaultCount, which the loop below counts up.
    PluginInfo p{deliverable, menuName, settingsName, line,     Code(event), help.pages, false, false, effectWords,
                 keyCount,    0,        {},           keyCount, 0,           {},         true};
    for (int32_t k = 0; k < keyCount; ++k)
        p.keyWords[k] = uint8_t(k);
    // defaultCount serves as the write index, so it must start at 0. An eleventh default would run
    // past the array and fail the constant evaluation.
    for (int32_t v : defaults)
        p.defaults[p.defaultCount++] = v;
    return p;
}

// Like the other helpers it takes the entry by value and returns the changed copy, so calls nest
// in any order as long as they set different fields.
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
// Words count from 0 while slots count from 1, so slots 3 and 5 are written {2, 4}. The list
// replaces entries from the first key on and leaves keyCount alone: a shorter list keeps
// Plugin()'s k - 1 words for the remaining keys.
constexpr PluginInfo WithKeyWords(PluginInfo p, std::initializer_list<uint8_t> words)
{
    int32_t k = 0;
    for (uint8_t w : words)
        p.keyWords[k++] = w;
    return p;
}
// Only a leading run of keys can be stored. For a key to be left out, it has to come after the
// stored ones, as the third key of tonefx20 does.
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
// For a kKerfline plug-in this does more than change the text: MakeEffectModule then also gives it
// kSingleEffectModes instead of kSharpeningModes. Of the five, edgefx3 uses it.
constexpr PluginInfo WithWideEnableInfo(PluginInfo p)
{
    p.wideEnableInfo = true;
    return p;
}

// Short names keep the catalogue rows readable, and the nested namespace keeps them out of
// singlefx itself.
constexpr ProductLine T = ProductLine::kTintora;
constexpr ProductLine V = ProductLine::kVantaro;
constexpr ProductLine K = ProductLine::kKerfline;
constexpr int32_t kSharp = kSharpeningEffectWords;

// The graduated and bicolour presets share their four sliders' defaults.
constexpr std::initializer_list<int32_t> kGradient = {15, 50, 30, 180};
// An initializer_list does not own its values, but at namespace scope the array behind it lasts
// for the whole program, so rows can share it. A change here moves the defaults of tonefx08,
// tonefx10, tonefx11 and tonefx16 together.
constexpr std::initializer_list<int32_t> kMondayMorning = {25, 15, 30, 20};
// Shared by the green, sepia, violet and blue variants. Plain Midnight, tonefx21, opens its third
// word at 30 instead of 20 and so spells out its own list.
constexpr std::initializer_list<int32_t> kMidnightTint = {60, 15, 20};
constexpr std::initializer_list<int32_t> kContrastFilter = {100, 100, 100};

}  // namespace catalogue

// In deliverable order: tonefx01..tonefx55, then edgefx1..edgefx5.
inline constexpr PluginInfo kPluginCatalogue[] = {
    // One plug-in a row, as long as it takes.
    // clang-format off
    catalogue::WithoutResetFlag(catalogue::Plugin("tonefx01", "Sunshine...", "Sunshine", catalogue::T, "tq52", catalogue::Help{8}, 7, {7, 50, 12, 75, 1, 30, 40}, 12)),
    catalogue::Plugin("tonefx02", "Weird Dreams...", "Weird Dreams", catalogue::V, "tq54", catalogue::Help{3}, 2, {1, 35}),
    // Keys 1 and 2 carry slots 3 and 5; the other slots hold fixed settings.
    catalogue::WithKeyWords(catalogue::Plugin("tonefx03", "Sunshine (quick)...", "Sunshine (quick)", catalogue::T, "tq53", catalogue::Help{2}, 2, {2, 15, 60, 0, 50, 50, 40}, 12), {2, 4}),
    catalogue::Plugin("tonefx04", "Weird Lines...", "Weird Lines", catalogue::V, "tq55", catalogue::Help{3}, 3, {30, 10, 60}),
    catalogue::Plugin("tonefx05", "Midnight (green)...", "Midnight (Green)", catalogue::T, "tq36", catalogue::Help{2}, 3, catalogue::kMidnightTint),
    catalogue::WithTerminology(catalogue::Plugin("tonefx06", "Pop Art...", "Pop Art", catalogue::V, "tq46", catalogue::Help{3}, 3, {80, 20, 50}, 8), 2),
    catalogue::Plugin("tonefx07", "Midnight (sepia)...", "Midnight (Sepia)", catalogue::T, "tq37", catalogue::Help{2}, 3, catalogue::kMidnightTint),
    catalogue::Plugin("tonefx08", "Monday Morning...", "Monday Morning", catalogue::T, "tq39", catalogue::Help{3}, 4, catalogue::kMondayMorning),
    catalogue::Plugin("tonefx09", "Midnight (violet)...", "Midnight (Violet)", catalogue::T, "tq38", catalogue::Help{2}, 3, catalogue::kMidnightTint),
    catalogue::Plugin("tonefx10", "Monday Morning (violet)...", "Monday Morning (Violet)", catalogue::T, "tq42", catalogue::Help{3}, 4, catalogue::kMondayMorning),
    catalogue::Plugin("tonefx11", "Monday Morning (sepia)...", "Monday Morning (Sepia)", catalogue::T, "tq41", catalogue::Help{3}, 4, catalogue::kMondayMorning),
    catalogue::WithTerminology(catalogue::Plugin("tonefx12", "Classical Blur...", "Classical Blur", catalogue::T, "tq08", catalogue::Help{1}, 1, {35}), 5),
    catalogue::Plugin("tonefx13", "Skylight Filter...", "Skylight Filter", catalogue::T, "tq49", catalogue::Help{1}, 1, {50}, 8),
    catalogue::Plugin("tonefx14", "Solarization...", "Solarization", catalogue::V, "tq50", catalogue::Help{3}, 2, {50, 1}, 8),
    catalogue::Plugin("tonefx15", "Infrared...", "Infrared", catalogue::V, "tq31", catalogue::Help{3}, 3, {30, 50, 60}),
    catalogue::WithKerflineDescription(catalogue::WithTerminology(catalogue::Plugin("tonefx16", "Monday Morning (blue)...", "Monday Morning (Blue)", catalogue::T, "kfe5", catalogue::Help{3}, 4, catalogue::kMondayMorning), 6)),
    catalogue::Plugin("tonefx17", "Stairs...", "Stairs", catalogue::V, "tq51", catalogue::Help{3}, 3, {90, 20, 80}),
    catalogue::Plugin("tonefx18", "Ink...", "Ink", catalogue::T, "tq32", catalogue::Help{2}, 2, {50, 1}, 8),
    catalogue::Plugin("tonefx19", "Midnight (blue)...", "Midnight (Blue)", catalogue::T, "tq35", catalogue::Help{2}, 3, catalogue::kMidnightTint),
    // Settings files carry Brightness and Contrast only.
    catalogue::WithSettingsSlots(catalogue::Plugin("tonefx20", "Pastel...", "Pastel", catalogue::V, "tq44", catalogue::Help{3}, 3, {25, 30, 10}), 2),
    catalogue::Plugin("tonefx21", "Midnight...", "Midnight", catalogue::T, "tq34", catalogue::Help{2}, 3, {60, 15, 30}),
    catalogue::Plugin("tonefx22", "Lighten Center...", "Lighten Center", catalogue::T, "tq33", catalogue::Help{2}, 3, {50, 15, 50}),
    catalogue::Plugin("tonefx23", "Color Stylizer...", "Color Stylizer", catalogue::T, "tq09", catalogue::Help{2}, 5, {20, 70, 100, 200, 240}, 10),
    catalogue::Plugin("tonefx24", "Darken Center...", "Darken Center", catalogue::T, "tq17", catalogue::Help{2}, 3, {50, 15, 50}),
    catalogue::Plugin("tonefx25", "Graduated User Defined...", "Graduated: User Defined", catalogue::T, "tq30", catalogue::Help{3}, 7, {15, 50, 30, 180, 160, 200, 70}, 12),
    catalogue::Plugin("tonefx26", "Old Photo...", "Old Photo", catalogue::T, "tq43", catalogue::Help{3}, 5, {1, 100, 100, 15, 50}, 10),
    catalogue::Plugin("tonefx27", "Bicolor Filter: User Defined...", "Bicolor Filter: User Defined", catalogue::T, "tq04", catalogue::Help{3}, 10, {15, 50, 30, 180, 240, 170, 36, 35, 100, 150}, 15),
    catalogue::Plugin("tonefx28", "Graduated 213h (Dark Blue)...", "Graduated 213h (Dark Blue)", catalogue::T, "tq21", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx29", "Contrast Filter: Green...", "Contrast Filter: Green", catalogue::T, "tq12", catalogue::Help{2}, 3, catalogue::kContrastFilter),
    catalogue::Plugin("tonefx30", "Duplex...", "Duplex", catalogue::T, "tq18", catalogue::Help{2}, 3, {140, 135, 120}, 8),
    catalogue::WithKerflineDescription(catalogue::Plugin("tonefx31", "Graduated 0h (Gray)...", "Graduated 0h (Gray)", catalogue::T, "kfe5", catalogue::Help{3}, 4, catalogue::kGradient)),
    catalogue::Plugin("tonefx32", "Graduated 335h (Red)...", "Graduated 335h (Red)", catalogue::T, "tq24", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx33", "Contrast Filter: Yellow...", "Contrast Filter: Yellow", catalogue::T, "tq15", catalogue::Help{2}, 3, catalogue::kContrastFilter),
    catalogue::Plugin("tonefx34", "Graduated 38h (Warm Yellow)...", "Graduated 38h (Warm Yellow)", catalogue::T, "tq27", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx35", "Bicolor Filter: Moss...", "Bicolor Filter: Moss", catalogue::T, "tq03", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx36", "Contrast Only...", "Contrast Only", catalogue::T, "tq16", catalogue::Help{1}, 2, {100, 100}),
    catalogue::Plugin("tonefx37", "Bicolor Filter: Green/Brown...", "Bicolor Filter: Green/Brown", catalogue::T, "tq02", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx38", "Contrast Filter: Magenta...", "Contrast Filter: Magenta", catalogue::T, "tq13", catalogue::Help{2}, 3, catalogue::kContrastFilter),
    catalogue::Plugin("tonefx39", "Graduated 33h (Coffee)...", "Graduated 33h (Coffee)", catalogue::T, "tq25", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::WithKerflineDescription(catalogue::Plugin("tonefx40", "Graduated 220h (Blue)...", "Graduated 220h (Blue)", catalogue::T, "kfe5", catalogue::Help{3}, 4, catalogue::kGradient)),
    // Keys 1 to 3 carry slots 1, 3 and 4.
    catalogue::WithKeyWords(catalogue::Plugin("tonefx41", "Saturation To Brightness...", "Saturation To Brightness", catalogue::V, "tq47", catalogue::Help{3}, 3, {30, 0, 40, 50}), {0, 2, 3}),
    catalogue::Plugin("tonefx42", "Contrast Filter: Blue...", "Contrast Filter: Blue", catalogue::T, "tq10", catalogue::Help{2}, 3, catalogue::kContrastFilter),
    catalogue::Plugin("tonefx43", "Bicolor Filter: Brown...", "Bicolor Filter: Brown", catalogue::T, "tq01", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx44", "Contrast Filter: Red...", "Contrast Filter: Red", catalogue::T, "tq14", catalogue::Help{2}, 3, catalogue::kContrastFilter),
    catalogue::Plugin("tonefx45", "Graduated 51h (Yellow)...", "Graduated 51h (Yellow)", catalogue::T, "tq28", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx46", "Graduated 201h (Sky Blue)...", "Graduated 201h (Sky Blue)", catalogue::T, "tq20", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx47", "Bicolor Filter: Violet/Pink...", "Bicolor Filter: Violet/Pink", catalogue::T, "tq05", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx48", "Graduated 94h (Moss)...", "Graduated 94h (Moss)", catalogue::T, "tq29", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::Plugin("tonefx49", "B/W Conversion...", "B/W Conversion", catalogue::T, "tq07", catalogue::Help{2}, 3, {100, 50, 100}),
    catalogue::Plugin("tonefx50", "Brilliance/Warmth...", "Brilliance/Warmth", catalogue::T, "tq06", catalogue::Help{2}, 2, {100, 100}, 8),
    catalogue::Plugin("tonefx51", "Remove Brightness...", "Remove Brightness", catalogue::V, "tq48", catalogue::Help{3}, 2, {50, 50}),
    catalogue::Plugin("tonefx52", "Contrast Filter: Cyan...", "Contrast Filter: Cyan", catalogue::T, "tq11", catalogue::Help{2}, 3, catalogue::kContrastFilter),
    catalogue::Plugin("tonefx53", "Graduated 354h (Blood)...", "Graduated 354h (Blood)", catalogue::T, "tq26", catalogue::Help{3}, 4, catalogue::kGradient),
    catalogue::WithKerflineDescription(catalogue::Plugin("tonefx54", "Graduated 32h (Orange)...", "Graduated 32h (Orange)", catalogue::T, "kfe5", catalogue::Help{3}, 4, catalogue::kGradient)),
    catalogue::Plugin("tonefx55", "Polarization...", "Polarization", catalogue::T, "tq45", catalogue::Help{2}, 2, {50, 90}, 8),
    catalogue::WithKerflineDescription(catalogue::Plugin("edgefx1", "Inkjet / Autoscan...", "Kerfline1.0 Inkjet (Autoscan)", catalogue::K, "kfe2", catalogue::Help{6}, 4, {2, 1, 2, 4, 2, 1}, catalogue::kSharp)),
    catalogue::WithKerflineDescription(catalogue::Plugin("edgefx2", "Offset...", "Kerfline1.0 Offset", catalogue::K, "kfe7", catalogue::Help{6}, 6, {2, 1, 2, 150, 2, 1}, catalogue::kSharp)),
    catalogue::WithWideEnableInfo(catalogue::WithKerflineDescription(catalogue::Plugin("edgefx3", "Color Laser / Autoscan...", "Kerfline1.0 Color Laser (Autoscan)", catalogue::K, "kfe1", catalogue::Help{6}, 4, {2, 1, 2, 2, 2, 1}, catalogue::kSharp))),
    catalogue::WithKerflineDescription(catalogue::Plugin("edgefx4", "Offset / Autoscan...", "Kerfline1.0 Offset (Autoscan)", catalogue::K, "kfe4", catalogue::Help{6}, 4, {2, 1, 2, 150, 2, 1}, catalogue::kSharp)),
    catalogue::WithKerflineDescription(catalogue::Plugin("edgefx5", "Internet / Autoscan...", "Kerfline1.0 Internet (Autoscan)", catalogue::K, "kfe3", catalogue::Help{6}, 1, {2, 1, 2, 150, 2, 1}, catalogue::kSharp)),
    // clang-format on
};

// Taken from the array, so it follows when a row is added or removed.
inline constexpr int kPluginCount = int(sizeof(kPluginCatalogue) / sizeof(kPluginCatalogue[0]));

// The entry of a deliverable; the compiler refuses an unknown name where
// it is used in a constant expression.
constexpr const PluginInfo& FindPlugin(std::string_view deliverable)
{
    // The string_view comparison goes by characters, so the name need not be the same literal as
    // in the table. The reference returned points into the table and stays valid for the whole
    // program.
    for (const PluginInfo& p : kPluginCatalogue)
        if (deliverable == p.deliverable)
            return p;
    // In a constant expression this stops the compile; in an ordinary run-time call it throws a
    // const char*, which a handler has to catch as such.
    throw "no such plug-in in the catalogue";
}

// The module constants of a plug-in with its two operations.
constexpr EffectModule MakeEffectModule(const PluginInfo& info, EffectOperation processTile,
                                        EffectOperation buildDialog, std::span<const ControlSpec> controls = {})
{
    // Value initialisation gives the fields not set below a defined start instead of leaving them
    // indeterminate, which matters if EffectModule grows.
    EffectModule m{};
    // The effect name is the settings name, so the module and its settings files agree; the menu
    // name with its dots serves the menu alone.
    m.effectName = info.settingsName;
    m.menuName = info.menuName;
    m.category = info.Category();
    m.eventCode = info.eventCode;
    m.eventDescription = info.EventDescription();
    m.enableInfo = info.wideEnableInfo ? kWideEnableInfo : kDefaultEnableInfo;
    // The sharpening plug-ins leave out HSL and HSB unless they list them.
    m.supportedModes = info.Sharpening() && !info.wideEnableInfo ? kSharpeningModes : kSingleEffectModes;
    m.effectWords = info.effectWords;
    m.keyCount = info.keyCount;
    // All ten are copied, the unused zeros included; keyCount says how many count.
    for (int k = 0; k < 10; ++k)
        m.keyWords[k] = info.keyWords[k];
    // A 0 is passed on as it stands, so the meaning "as keyCount" has to be applied by whoever
    // reads the module.
    m.terminologyKeyCount = info.terminologyKeyCount;
    // An array cannot be assigned, so the module refers to the entry's own defaults. Pass an entry
    // that outlives the module, such as one from FindPlugin, and not a temporary PluginInfo.
    m.defaults = info.defaults;
    m.defaultCount = info.defaultCount;
    m.setsResetFlag = info.setsResetFlag;
    // The catalogue holds no functions, so this and RunAutoscan start null. The module is returned
    // by value, so a plug-in that has either can set it on its copy.
    m.SetComputedDefaults = nullptr;
    m.ProcessTile = processTile;
    m.BuildDialog = buildDialog;
    // Only the pointer is kept, so the control array must live as long as the module. With the
    // default empty span the pointer is null and the count 0.
    m.controls = controls.data();
    m.controlCount = int32_t(controls.size());
    // This holds for the entries named Autoscan too: the name in the table does not connect a
    // function.
    m.RunAutoscan = nullptr;
    m.helpPageCount = info.helpPages;
    return m;
}

// What the plug-in's settings files carry: the words of its first keys,
// under its settings name.
constexpr SettingsLayout SettingsLayoutOf(const PluginInfo& info)
{
    SettingsLayout layout{info.settingsName, info.settingsSlotCount, {}};
    // The test on settingsSlotCount comes before the read of keyWords, and words past the count
    // become 0. For tonefx03 the layout holds 2 and 4 with a count of 2; for tonefx20 it holds 0
    // and 1, its third key's word 2 being left out.
    for (int i = 0; i < kMaxSettingsSlots; ++i)
        layout.words[i] = i < info.settingsSlotCount ? info.keyWords[i] : uint8_t(0);
    return layout;
}

}  // namespace singlefx
