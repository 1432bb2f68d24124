#include "ModuleTexts.h"

#include "EffectRegistry.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace fxsuite {

namespace {

// Effect names are product names and read the same in every language.
constexpr BuiltinText Name(const char* key, const char* text) { return {key, text, text, text, text, text, text}; }

constexpr BuiltinText kCommonTexts[] = {
    {"Font", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"aboutMenu", "About Tintora 3.0 Omnia...", "Über Tintora 3.0 Omnia...", "Acerca de Tintora 3.0 Omnia...",
     "À propos de Tintora 3.0 Omnia...", "Tintora 3.0 Omnia について...", "Tintora 3.0 Omnia 정보..."},
    {"Tab.Basic", "Basic", "Einfach", "Básico", "Simple", "基本", "기본"},
    {"Tab.Advanced", "Advanced", "Erweitert", "Avanzado", "Avancé", "詳細", "고급"},
    {"AdvancedTab.ShadowsHilights.Label", "Shadows / Highlights", "Schatten / Lichter", "Sombras / Luces",
     "Ombres / Hautes lumières", "シャドウ / ハイライト", "그림자 / 하이라이트"},
    {"AdvancedTab.SliderProtectShadows", "Protect Shadows", "Schatten schützen", "Proteger sombras",
     "Protéger les ombres", "シャドウを保護", "그림자 보호"},
    {"AdvancedTab.SliderProtectHighlights", "Protect Highlights", "Lichter schützen", "Proteger luces",
     "Protéger les hautes lumières", "ハイライトを保護", "하이라이트 보호"},

    Name("filtername.BiColorFilters", "Bi-Color Filters"),
    Name("filtername.BiColorUserDefined", "Bi-Color User Defined"),
    Name("filtername.BrillianceWarmth", "Brilliance/Warmth"),
    Name("filtername.BurntSienna", "Burnt Sienna"),
    Name("filtername.BWConversion", "B/W Conversion"),
    Name("filtername.ClassicalSoftFocus", "Classical Soft Focus"),
    Name("filtername.Colorize", "Colorize"),
    Name("filtername.ColorStylizer", "Color Stylizer"),
    Name("filtername.ContrastColorRange", "Contrast Color Range"),
    Name("filtername.ContrastOnly", "Contrast Only"),
    Name("filtername.DarkenLightenCenter", "Darken/Lighten Center"),
    Name("filtername.DetailStylizer", "Detail Stylizer"),
    Name("filtername.Duplex", "Duplex"),
    Name("filtername.DynamicSkinSoftener", "Dynamic Skin Softener"),
    Name("filtername.BleachBypass", "Bleach Bypass"),
    Name("filtername.FilmEffects", "Film Effects"),
    Name("filtername.CrossBalance", "Cross Balance"),
    Name("filtername.CrossProcessing", "Cross Processing"),
    Name("filtername.Flux", "Flux"),
    Name("filtername.Fog", "Fog"),
    Name("filtername.Foliage", "Foliage"),
    Name("filtername.GlamourGlow", "Glamour Glow"),
    Name("filtername.GraduatedFilters", "Graduated Filters"),
    Name("filtername.GraduatedFog", "Graduated Fog"),
    Name("filtername.GraduatedNeutralDensity", "Graduated Neutral Density"),
    Name("filtername.GraduatedUserDefined", "Graduated User Defined"),
    Name("filtername.FilmGrain", "Film Grain"),
    Name("filtername.HighKey", "High Key"),
    Name("filtername.IndianSummer", "Indian Summer"),
    Name("filtername.InfraredFilm", "Infrared Film"),
    Name("filtername.InfraredThermalCamera", "Infrared Thermal Camera"),
    Name("filtername.Ink", "Ink"),
    Name("filtername.LowKey", "Low Key"),
    Name("filtername.Midnight", "Midnight"),
    Name("filtername.MondayMorning", "Monday Morning"),
    Name("filtername.OldPhoto", "Old Photo"),
    Name("filtername.PaperToner", "Paper Toner"),
    Name("filtername.Pastel", "Pastel"),
    Name("filtername.PhotoStylizer", "Photo Stylizer"),
    Name("filtername.Polarization", "Polarization"),
    Name("filtername.PolaroidTransfer", "Polaroid Transfer"),
    Name("filtername.ProContrast", "Pro Contrast"),
    Name("filtername.ReflectorEffects", "Reflector Effects"),
    Name("filtername.RemoveColorCast", "Remove Color Cast"),
    Name("filtername.SaturationStylizer", "Saturation Stylizer"),
    Name("filtername.TonalContrast", "Tonal Contrast"),
    Name("filtername.SkylightFilter", "Skylight Filter"),
    Name("filtername.Solarization", "Solarization"),
    Name("filtername.sunshine", "Sunshine"),
    Name("filtername.Vignette", "Vignette"),
    Name("filtername.VignetteBlur", "Vignette Blur"),
    Name("filtername.WhiteNeutralizer", "White Neutralizer"),
};

}  // namespace

std::span<const BuiltinText> ModuleCommonTexts() { return kCommonTexts; }

std::string BuildModuleLocalizationXml()
{
    // The list runs from the last registered class back to the first.
    std::vector<const EffectNode*> nodes;
    for (const EffectNode* node = EffectRegistry::Head(); node; node = node->next)
        nodes.push_back(node);
    std::reverse(nodes.begin(), nodes.end());

    std::vector<BuiltinText> texts(std::begin(kCommonTexts), std::end(kCommonTexts));
    // Every module start builds this text (twice: once for its length), so
    // keys already taken are looked up in a set, not by a walk of the list.
    std::unordered_set<std::string_view> keys;
    for (const BuiltinText& text : texts)
        keys.insert(text.key);
    std::vector<const BuiltinText*> emitted;
    for (const EffectNode* node : nodes) {
        if (node->texts.empty() || std::find(emitted.begin(), emitted.end(), node->texts.data()) != emitted.end())
            continue;
        emitted.push_back(node->texts.data());
        // A key that two effects hand (a shared tooltip) is emitted once.
        for (const BuiltinText& text : node->texts)
            if (keys.insert(text.key).second)
                texts.push_back(text);
    }
    return BuildLocalizationXml(texts);
}

}  // namespace fxsuite
