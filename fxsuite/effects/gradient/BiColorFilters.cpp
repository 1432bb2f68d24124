/*
 * Supplies the colour sets, texts and parameters of a two-colour gradient effect and turns its
 * settings into tables for a shared kernel. Prepare finds the chosen set through SetOf, adapts its
 * offsets in OffsetsOf and rebuilds tables_; RunPath then hands tables_ to the kernel together
 * with opacity and rotation. Set, protection, shift and blend reach the kernel only through
 * tables_, so a change to them takes effect only after Prepare has run.
 */
#include "BiColorFilters.h"

#include "effects/frame/PresetGroups.h"

#include <string>

namespace qvr3 {

// The index is group times kBiColourGroupSize plus the place in the group, as SetOf computes it.
// The groups must stay in the order of kBiColorFiltersSetGroups, and the Cool / Warm treatment
// goes by group position, so moving rows changes which sets get it.
const BiColourSet kBiColourSets[kBiColourSetCount] = {
    // Brown
    {{15, 12, -5}, {0, -10, -20}, {-20, -23, -25}},
    {{12, 10, -5}, {-4, -7, -14}, {-11, -15, -30}},
    {{15, 10, -5}, {-2, -7, -14}, {-8, -15, -30}},
    {{25, 15, -15}, {15, 5, -15}, {-10, -25, -40}},
    // Cool / Warm
    {{25, 15, -25}, {-15, 5, 15}, {-40, -25, -10}},
    {{25, 5, -25}, {-15, 5, 15}, {-35, -30, -10}},
    {{20, 20, -20}, {-10, -5, 0}, {-30, -20, -10}},
    {{20, 0, -25}, {-15, -10, -5}, {-30, -25, -20}},
    // Green / Brown
    {{15, 12, -5}, {-5, -5, -20}, {-20, -17, -25}},
    {{17, 11, -9}, {-19, -10, -19}, {-30, -19, -25}},
    {{17, 12, -5}, {-29, -12, -29}, {-40, -22, -35}},
    {{25, 15, -15}, {8, 12, -15}, {-20, -25, -30}},
    // Moss
    {{8, 12, -5}, {-10, -5, -20}, {-20, -17, -25}},
    {{10, 11, -9}, {-19, -10, -19}, {-30, -19, -25}},
    {{10, 12, 2}, {-10, -6, -6}, {-20, -10, -12}},
    {{15, 10, -10}, {7, 8, -15}, {-10, -15, -20}},
    // Violet / Pink
    {{8, -1, -3}, {-2, -10, -5}, {-7, -16, -3}},
    {{8, -1, -3}, {-2, -10, -8}, {-3, -16, -9}},
    {{8, -1, 2}, {-2, -10, -3}, {-3, -16, -4}},
    {{10, -3, -12}, {6, -6, -5}, {10, -10, -5}},
};

// ---- registration ---------------------------------------------------------------

namespace {

// After the key come English, German, Spanish, French, Japanese and Korean. The parameters and
// choice groups below name these rows by key, so a renamed key has to change in both places.
constexpr BuiltinText kBiColorFiltersTexts[] = {
    {"BiColorBrown.slider1", "Rotation", "Drehung", "Rotación", "Rotation", "回転", "회전"},
    {"BiColorBrown.slider2", "Vertical Shift", "Vertikale Verschiebung", "Desplazamiento vertical", "Décalage vertical",
     "垂直方向のシフト", "수직 이동"},
    {"BiColorBrown.slider3", "Blend", "Übergang", "Fusión", "Fondu", "ブレンド", "블렌드"},
    {"BiColorBrown.slider4", "Opacity", "Deckkraft", "Opacidad", "Opacité", "不透明度", "불투명도"},
    {"BiColorBrown.slider5", "Color Set", "Farbsatz", "Juego de colores", "Jeu de couleurs", "カラーセット",
     "색상 세트"},
    {"bicolor.setbrown", "Brown", "Braun", "Marrón", "Brun", "ブラウン", "갈색"},
    {"bicolor.setcoolwarm", "Cool / Warm", "Kalt / Warm", "Frío / Cálido", "Froid / Chaud", "クール / ウォーム",
     "차가움 / 따뜻함"},
    {"bicolor.setgreenbrown", "Green / Brown", "Grün / Braun", "Verde / Marrón", "Vert / Brun", "グリーン / ブラウン",
     "녹색 / 갈색"},
    {"bicolor.setmoss", "Moss", "Moos", "Musgo", "Mousse", "モス", "이끼"},
    {"bicolor.setvioletpink", "Violet / Pink", "Violett / Rosa", "Violeta / Rosa", "Violet / Rose",
     "バイオレット / ピンク", "보라 / 분홍"},
};

// Title rows take up values in the choice list too, so a popup value is not an index into
// kBiColourSets; SetOf converts it.
constexpr ChoiceGroup kBiColorFiltersSetGroups[] = {
    {"bicolor.setbrown", kBiColourGroupSize},      {"bicolor.setcoolwarm", kBiColourGroupSize},
    {"bicolor.setgreenbrown", kBiColourGroupSize}, {"bicolor.setmoss", kBiColourGroupSize},
    {"bicolor.setvioletpink", kBiColourGroupSize},
};

// In the order the description shows them.
constexpr ParameterEntry kBiColorFiltersParameters[] = {
    {.key = "popup",
     .field = &BiColorFiltersSettings::popup_,
     .text = "BiColorBrown.slider5",
     .control = Control::kImageChoice,
     .defaultValue = 1,
     .choices = GroupedRowCount(kBiColorFiltersSetGroups),
     .groups = kBiColorFiltersSetGroups,
     .imageDigits = 2,
     .firstPicture = 1000},
    GraduatedOpacity<BiColorFiltersSettings>("BiColorBrown.slider4", 50),
    GraduatedBlend<BiColorFiltersSettings>("BiColorBrown.slider3", 50, 30, 70),
    GraduatedShift<BiColorFiltersSettings>("BiColorBrown.slider2", 45, 10, 60),
    GraduatedRotation<BiColorFiltersSettings>("BiColorBrown.slider1", 80, 260, false),
    {.key = "advancedColor1", .control = Control::kKeptColour, .defaultColour = {27, 17, 115}},
    {.key = "advancedColor2", .control = Control::kKeptColour, .defaultColour = {130, 85, 8}},
    GraduatedProtectShadows<BiColorFiltersSettings>(),
    GraduatedProtectHighlights<BiColorFiltersSettings>(),
};
constexpr EffectParameters kBiColorFiltersTable = NumberedTable("Bi-Color Brown", kBiColorFiltersParameters);

constexpr EffectChoices kBiColorFiltersChoices{.integrals = true,
                                               .margin = 0,
                                               .changes = ChangeForm::kMirroring,
                                               .affects = AffectsForm::kBase,
                                               .advancedBlock = true};

// The Cool / Warm sets lay their colours on more lightly.
constexpr int32_t kCoolWarmFull = 60, kCoolWarmHalf = 30, kFull = 100, kHalf = 50;

}  // namespace

const EffectRegistration kBiColorFiltersRegistration = {"qvr3::BiColorFilters", &CreateKernelEffect<BiColorFilters>,
                                                        kBiColorFiltersTexts};

// Both bases get the same parameter table. Building tables_ here matters because Prepare's early
// return refreshes only the soft clip and leaves the other tables as they were.
BiColorFilters::BiColorFilters(IPMHostInterface* host)
    : FrameEffect(host, kBiColorFiltersChoices, kBiColorFiltersTable), SettingsOf(kBiColorFiltersTable, ReadTarget())
{
    // A fresh effect asked for a title row keeps these: zero offsets, so
    // only the soft clip acts.
    tables_.Build({}, kFull, kHalf, shift_, blend_, kBiColourGradient);
}

// The start of a group depends on whether the effect runs in its own host, so popup values should
// be compared through this method and not with fixed numbers.
int32_t BiColorFilters::GroupStart(int g) const { return PresetGroupStart(IsOwnHost(), g, kBiColourGroupSize); }

// Gives the index into kBiColourSets, or -1 for a value in no group, such as a title row or one
// past the end. With four sets a group, GroupStart(2) + 1 gives m = 1 and index 2 * 4 + 1 = 9, the
// second Green / Brown set.
int BiColorFilters::SetOf(int32_t popup) const
{
    for (int g = 0; g < kBiColourSetCount / kBiColourGroupSize; ++g) {
        const int32_t m = popup - GroupStart(g);
        if (m >= 0 && m < kBiColourGroupSize)
            return g * kBiColourGroupSize + m;
    }
    return -1;
}

BiColourSet BiColorFilters::OffsetsOf(int32_t popup, int32_t shadows, int32_t highlights) const
{
    const int set = SetOf(popup);
    if (set < 0)
        return {};
    // A copy, so the adjustments below never touch the shared constant sets.
    BiColourSet offsets = kBiColourSets[set];
    if (set / kBiColourGroupSize == kCoolWarmGroup) {
        // Negative offsets shrink with the shadows slider, the others with highlights, and at 100
        // half of an offset remains. With a slider at 50, 25 becomes (100 - 25) * 25 / 100 = 18,
        // cut from 18.75, and -40 becomes -30. Multiplying before dividing keeps the loss to that
        // last cut.
        for (int32_t* colour : {offsets.lower, offsets.middle, offsets.upper})
            for (int c = 0; c < 3; ++c)
                colour[c] = (100 - (colour[c] < 0 ? shadows : highlights) / 2) * colour[c] / 100;
    } else {
        ShiftBiColourSet(offsets, shadows, highlights);
    }
    return offsets;
}

// ---- parameter update -----------------------------------------------------------

int32_t BiColorFilters::Prepare(UpdateRequest*)
{
    // Before the first set (a title row) the soft clip alone is rebuilt.
    if (popup_ < GroupStart(0)) {
        // The other tables keep what the constructor or the last full build put there.
        BuildSoftClip(tables_.clip);
        return 0;
    }
    // A title row between later groups gets past the test above and gives -1 here; it then builds
    // with zero offsets at the normal strengths. The set >= 0 test is needed because -1 divided by
    // the group size truncates to 0 and would pass for the first group.
    const int set = SetOf(popup_);
    const bool coolWarm = set >= 0 && set / kBiColourGroupSize == kCoolWarmGroup;
    // Cool / Warm builds with 60 and 30 where the other sets use 100 and 50.
    tables_.Build(OffsetsOf(popup_, protectShadows_, protectHighlights_), coolWarm ? kCoolWarmFull : kFull,
                  coolWarm ? kCoolWarmHalf : kHalf, shift_, blend_, kBiColourGradient);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

int32_t BiColorFilters::RunPath(int32_t path, ProcessRequest* request)
{
    // Opacity and rotation go in directly on each run, while shift and blend are already part of
    // tables_. The gradient constant is the one given to Build, so tables and kernel agree.
    return RunBiColourKernel(path, request, Host().GetHost(), tables_, opacity_, rotation_, kBiColourGradient);
}

}  // namespace qvr3
