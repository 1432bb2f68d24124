#include "ModuleTexts.h"

#include "EffectRegistry.h"
#include "ModuleEffectTable.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace fxsuite {

namespace {

// Effect names are product names and read the same in every language.
constexpr BuiltinText Name(const char* key, const char* text) { return {key, text, text, text, text, text, text}; }

constexpr BuiltinText kFrameTexts[] = {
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
};

// The frame's texts, then each effect's display name under its text key.
constexpr auto kCommonTexts = [] {
    std::array<BuiltinText, std::size(kFrameTexts) + std::size(kModuleEffects)> texts{};
    std::size_t at = 0;
    for (const BuiltinText& text : kFrameTexts)
        texts[at++] = text;
    for (const ModuleEffect& effect : kModuleEffects)
        texts[at++] = Name(ModuleTextKey(effect.displayKey), effect.name);
    return texts;
}();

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
