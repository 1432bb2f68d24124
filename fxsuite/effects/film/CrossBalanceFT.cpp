/*
 * Offers six fixed film looks through one list and mixes the result by a strength slider. A choice
 * arrives in ParameterChanged, which reads the list position and hands it to ApplyFilmType; that
 * writes the matching preset row to the host's parameters for the base class engine. The
 * constructor and SetDefaults go the same way with position 0. The position is the only link
 * between the list's order, the option texts and the preset rows, so the three have to stay in
 * step.
 */
#include "CrossBalanceFT.h"

#include "FilmTypePanel.h"
#include "FilmTypePreset.h"
#include "effects/frame/ParameterTable.h"

#include <cstring>
#include <string>
#include <vector>

namespace qvr3 {

namespace {

// No preset renders grain: every opacity is 0.
// One preset a row, as long as it takes.
// clang-format off
constexpr FilmPreset kBalancePresets[CrossBalanceFT::kPresets] = {
    {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2, {0, 0, 0}, 0, 0, 0, {Curve({{0, 160}, {22, 143}, {131, 22}, {160, 0}}), Curve({{0, 160}, {80, 69}, {160, 0}}), Curve({{0, 160}, {79, 91}, {160, 0}}), Curve({{0, 160}, {81, 106}, {160, 0}})}},
    {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2, {0, 0, 0}, 0, 0, 0, {Curve({{0, 160}, {26, 143}, {124, 25}, {160, 0}}), Curve({{0, 160}, {79, 62}, {160, 0}}), Curve({{0, 160}, {79, 98}, {160, 4}}), Curve({{0, 160}, {79, 117}, {160, 12}})}},
    {{0, 0, 0, 0, 0, 0}, {-5, -5, -5, -5, -5, -5}, 2, {0, 0, 0}, 0, 0, 0, {Curve({{0, 160}, {33, 132}, {134, 18}, {160, 0}}), Curve({{0, 160}, {29, 105}, {78, 50}, {160, 0}}), Curve({{0, 160}, {48, 135}, {80, 105}, {160, 4}}), Curve({{0, 160}, {79, 130}, {127, 81}, {160, 25}})}},
    {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2, {0, 0, 0}, 0, 0, 0, {Curve({{0, 160}, {33, 135}, {134, 16}, {160, 0}}), Curve({{0, 160}, {81, 86}, {160, 0}}), Curve({{0, 160}, {80, 72}, {160, 0}}), Curve({{0, 160}, {79, 65}, {160, 0}})}},
    {{0, 0, 0, 0, 0, 0}, {-3, -3, -3, -3, -3, -3}, 2, {0, 0, 0}, 0, 0, 0, {Curve({{0, 160}, {33, 135}, {134, 16}, {160, 0}}), Curve({{0, 160}, {83, 99}, {160, 0}}), Curve({{0, 160}, {80, 66}, {160, 0}}), Curve({{0, 160}, {29, 107}, {79, 44}, {160, 0}})}},
    {{0, 0, 0, 0, 0, 0}, {-6, -6, -8, -10, -8, -6}, 2, {0, 0, 0}, 0, 0, 0, {Curve({{0, 155}, {34, 126}, {130, 29}, {160, 6}}), Curve({{0, 160}, {85, 116}, {160, 0}}), Curve({{0, 160}, {29, 108}, {82, 44}, {160, 0}}), Curve({{0, 160}, {24, 108}, {80, 38}, {160, 0}})}},
};
// clang-format on

constexpr BuiltinText kCrossBalanceFTTexts[] = {
    {"CrossBalance.option1", "Daylight To Tungsten (1)", "Tageslicht zu Kunstlicht (1)", "Luz diurna a tungsteno (1)",
     "Lumière du jour vers tungstène (1)", "デイライトからタングステン (1)", "주광에서 텅스텐으로 (1)"},
    {"CrossBalance.option2", "Daylight To Tungsten (2)", "Tageslicht zu Kunstlicht (2)", "Luz diurna a tungsteno (2)",
     "Lumière du jour vers tungstène (2)", "デイライトからタングステン (2)", "주광에서 텅스텐으로 (2)"},
    {"CrossBalance.option3", "Daylight To Tungsten (3)", "Tageslicht zu Kunstlicht (3)", "Luz diurna a tungsteno (3)",
     "Lumière du jour vers tungstène (3)", "デイライトからタングステン (3)", "주광에서 텅스텐으로 (3)"},
    {"CrossBalance.option4", "Tungsten To Daylight (1)", "Kunstlicht zu Tageslicht (1)", "Tungsteno a luz diurna (1)",
     "Tungstène vers lumière du jour (1)", "タングステンからデイライト (1)", "텅스텐에서 주광으로 (1)"},
    {"CrossBalance.option5", "Tungsten To Daylight (2)", "Kunstlicht zu Tageslicht (2)", "Tungsteno a luz diurna (2)",
     "Tungstène vers lumière du jour (2)", "タングステンからデイライト (2)", "텅스텐에서 주광으로 (2)"},
    {"CrossBalance.option6", "Tungsten To Daylight (3)", "Kunstlicht zu Tageslicht (3)", "Tungsteno a luz diurna (3)",
     "Tungstène vers lumière du jour (3)", "タングステンからデイライト (3)", "텅스텐에서 주광으로 (3)"},
    {"CrossBalance.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
};

const char* DescribeCrossBalance();

// No Advanced block: the protection sliders keep the engine's defaults.
constexpr EffectChoices kCrossBalanceFTChoices{
    .integrals = true, .margin = EffectChoices::kOwnMargin, .advancedBlock = false, .answersReads = false};

// The parameter table and the slider's description both take this constant, so their defaults
// cannot drift apart.
constexpr int32_t kCrossBalanceFTStrength = 80;
// Stands ahead of the table that takes it, since objects at namespace scope in one file are
// initialised in the order of their definitions.
const auto kCrossBalanceFTParameters = FilmTypeDesigner::ParametersWith(kCrossBalanceFTStrength);
const EffectParameters kCrossBalanceFTTable{"Filmtype_CrossBal",  kCrossBalanceFTParameters, {}, nullptr, true,
                                            &DescribeCrossBalance};

const char* DescribeCrossBalance()
{
    // Built on the first call and kept until the program ends, so the pointer returned below stays
    // valid between calls and callers must not free it.
    static const std::string text = [] {
        using namespace film_panel;
        // The option keys count from 1 while positions count from 0: option1 is position 0 and row
        // 0 of kBalancePresets, option6 is position 5 and the last row.
        std::vector<std::string> options;
        for (int i = 1; i <= CrossBalanceFT::kPresets; ++i)
            options.push_back("@zelQV.CrossBalance.option" + std::to_string(i));
        // The strength's key differs from its group's in case; the text
        // table finds it all the same.
        return Start("Filmtype_CrossBal") + "  <row>\n" +
               TextCombo("filmtypecombobox", "Select Value", "center", options, 3) + "  </row>\n" +
               SliderRow({"strength", "@zelQV.crossbalance.slider1", "%", 0, 100, true, kCrossBalanceFTStrength}) +
               Spacer() + End();
    }();
    return text.c_str();
}

}  // namespace

const EffectRegistration kCrossBalanceFTRegistration = {"qvr3::CrossBalanceFT", &CreateKernelEffect<CrossBalanceFT>,
                                                        kCrossBalanceFTTexts};

CrossBalanceFT::CrossBalanceFT(IPMHostInterface* host)
    : FilmTypeDesigner(host, kCrossBalanceFTChoices, kCrossBalanceFTTable)
{
    // The list position and the preset are written as a pair, so the list shows the look that is
    // in force. Index 0 is in range, so ApplyFilmType does not turn to SetDefaults during
    // construction. UpdateCurves has to follow the preset, which brings the curves.
    Host().SetInt("filmtypecombobox", 0);
    ApplyFilmType(0);
    UpdateCurves();
}

int32_t CrossBalanceFT::SetDefaults()
{
    // The base class goes first, so that the preset written afterwards replaces the engine's own
    // defaults and not the other way round.
    FilmTypeDesigner::SetDefaults();
    Host().SetInt("filmtypecombobox", 0);
    ApplyFilmType(0);
    WriteStrengthDefault();
    return 0;
}

void CrossBalanceFT::ApplyFilmType(int32_t index)
{
    // Keeps the table access below within its rows: -1 or 6 ends here. SetDefaults calls back with
    // index 0, which passes this test, so the detour is one level deep.
    if (index < 0 || index >= kPresets) {
        SetDefaults();
        return;
    }
    WriteFilmPreset(Host(), kBalancePresets[index], PresetTone::kWritten);
}

int32_t CrossBalanceFT::ParameterChanged(ParameterChange* change)
{
    // The name is tested before strcmp reads it, and a change without a record or name falls
    // through to the base class.
    if (change && change->name && std::strcmp(change->name, "filmtypecombobox") == 0) {
        if (change->newValue) {
            // Copies the four bytes of the position, so newValue must point to at least that many.
            // The value itself needs no check here, as ApplyFilmType handles one out of range.
            int32_t index = 0;
            std::memcpy(&index, change->newValue, sizeof index);
            ApplyFilmType(index);
        }
        // A change of the list ends here even when it carries no value, and the base class does
        // not see it.
        return 0;
    }
    return FilmTypeDesigner::ParameterChanged(change);
}

}  // namespace qvr3
