/*
 * Turns two picked colours into small offsets around mid-grey and tints the image with them along
 * a gradient. Offsets, shift and blend are baked into tables_, while opacity and rotation stay out
 * of them and go to the kernel with each run. The constructor builds the first tables and Prepare
 * rebuilds them, so a changed colour, shift, blend or protection shows in RunPath only after
 * Prepare has run.
 */
#include "BiColorUserDefined.h"

#include <cmath>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// The first string of a row is the key a parameter names in .text, so both must change together.
// The numbers cross over: advancedColor1 is the upper colour and uses slider6, advancedColor2 the
// lower one and uses slider5.
constexpr BuiltinText kBiColorUserDefinedTexts[] = {
    {"BiColorUserDefined.slider1", "Rotation", "Drehung", "Rotación", "Rotation", "回転", "회전"},
    {"BiColorUserDefined.slider2", "Vertical Shift", "Vertikale Verschiebung", "Desplazamiento vertical",
     "Décalage vertical", "垂直方向のシフト", "수직 이동"},
    {"BiColorUserDefined.slider3", "Blend", "Übergang", "Fusión", "Fondu", "ブレンド", "블렌드"},
    {"BiColorUserDefined.slider4", "Opacity", "Deckkraft", "Opacidad", "Opacité", "不透明度", "불투명도"},
    {"BiColorUserDefined.slider5", "Lower Color", "Untere Farbe", "Color inferior", "Couleur inférieure", "下部の色",
     "아래쪽 색상"},
    {"BiColorUserDefined.slider6", "Upper Color", "Obere Farbe", "Color superior", "Couleur supérieure", "上部の色",
     "위쪽 색상"},
};

// In the order the description shows them.
constexpr ParameterEntry kBiColorUserDefinedParameters[] = {
    GraduatedOpacity<BiColorUserDefinedSettings>("BiColorUserDefined.slider4", 50),
    GraduatedBlend<BiColorUserDefinedSettings>("BiColorUserDefined.slider3", 50, 30, 70),
    GraduatedShift<BiColorUserDefinedSettings>("BiColorUserDefined.slider2", 45, 10, 60),
    GraduatedRotation<BiColorUserDefinedSettings>("BiColorUserDefined.slider1", 80, 260),
    {.key = "advancedColor1",
     .field = &BiColorUserDefinedSettings::upper_,
     .text = "BiColorUserDefined.slider6",
     .control = Control::kColour,
     .defaultColour = {27, 17, 115},
     .label = "Obere Farbe"},
    {.key = "advancedColor2",
     .field = &BiColorUserDefinedSettings::lower_,
     .text = "BiColorUserDefined.slider5",
     .control = Control::kColour,
     .defaultColour = {130, 85, 8},
     .label = "Untere Farbe"},
    GraduatedProtectShadows<BiColorUserDefinedSettings>(),
    GraduatedProtectHighlights<BiColorUserDefinedSettings>(),
};
// A failed read answers the highlights' read; the big protection sliders
// show no pictures here.
constexpr EffectParameters kBiColorUserDefinedTable{.title = "Bi-Color User Defined",
                                                    .parameters = kBiColorUserDefinedParameters,
                                                    .answeredRead = "slider2adv",
                                                    .protectionImages = false,
                                                    .order = DefaultsOrder::kByNumber};

constexpr EffectChoices kBiColorUserDefinedChoices{.integrals = true,
                                                   .margin = 0,
                                                   .changes = ChangeForm::kMirroring,
                                                   .affects = AffectsForm::kBase,
                                                   .advancedBlock = true};

// A component 0..1 as an offset around mid-grey, truncated as the colour
// arrives (a byte times 1/255 can land just under the integer).
int32_t Offset(double byteValue) { return static_cast<int32_t>(std::trunc(byteValue)) / 4; }

}  // namespace

const EffectRegistration kBiColorUserDefinedRegistration = {
    "qvr3::BiColorUserDefined", &CreateKernelEffect<BiColorUserDefined>, kBiColorUserDefinedTexts};

BiColourSet OffsetsOfColours(const double upper[3], const double lower[3])
{
    BiColourSet set{};
    for (int c = 0; c < 3; ++c) {
        // Both roundings go towards zero, so bytes 125 to 131 give no offset; the full range is
        // -32 to 31.
        set.upper[c] = Offset(upper[c] * 255.0 - 128.0);
        set.lower[c] = Offset(lower[c] * 255.0 - 128.0);
        // A third of the sum, less 85, keeps two mid-greys neutral: 256 / 3 - 85 = 0.33 gives 0.
        // For 27 and 130 it is 52.33 - 85 = -32.67, cut to -32, and -32 / 4 = -8.
        set.middle[c] = Offset((upper[c] * 255.0 + lower[c] * 255.0) * 0.3333333333333333 - 85.0);
    }
    return set;
}

// The body reads the colours, shift and blend, so the base classes must have filled them by then.
// Protection is not applied here, only in Prepare.
BiColorUserDefined::BiColorUserDefined(IPMHostInterface* host)
    : FrameEffect(host, kBiColorUserDefinedChoices, kBiColorUserDefinedTable),
      SettingsOf(kBiColorUserDefinedTable, ReadTarget())
{
    offsets_ = OffsetsOfColours(upper_, lower_);
    tables_.Build(offsets_, 100, 50, shift_, blend_, kBiColorUserDefinedGradient);
}

int32_t BiColorUserDefined::Prepare(UpdateRequest*)
{
    // Start again from the colours: ShiftBiColourSet changes offsets_ in place, and without this
    // its shifts would add up from one update to the next.
    offsets_ = OffsetsOfColours(upper_, lower_);
    ShiftBiColourSet(offsets_, protectShadows_, protectHighlights_);
    tables_.Build(offsets_, 100, 50, shift_, blend_, kBiColorUserDefinedGradient);
    return 0;
}

int32_t BiColorUserDefined::RunPath(int32_t path, ProcessRequest* request)
{
    // The gradient constant must stay the one both Build calls use.
    return RunBiColourKernel(path, request, Host().GetHost(), tables_, opacity_, rotation_,
                             kBiColorUserDefinedGradient);
}

}  // namespace qvr3
