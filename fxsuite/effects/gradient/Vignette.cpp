/*
 * Mixes an image toward one colour by a softened mask that depends on each pixel's distance from a
 * placed centre. The parameter table binds the settings, Prepare turns size and transition into
 * ramp_, and RunPath only reads that ramp, so an update has to come before the first pass. RunPath
 * works in three stages: VignetteIndex picks a ramp entry per pixel for the mask buffer, a box
 * blur carries the mask into a second buffer, and VignetteMix blends source and colour by the
 * result.
 */
#include "Vignette.h"

#include "CentreShape.h"
#include "VignetteMask.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <cmath>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// Each row is a key followed by its English, German, Spanish, French, Japanese and Korean text.
// The parameter table refers to rows by key, so a renamed key has to change in both places.
constexpr BuiltinText kVignetteTexts[] = {
    {"Vignette.slider1", "Opacity", "Deckkraft", "Opacidad", "Opacité", "不透明度", "불투명도"},
    {"Vignette.slider2", "Size", "Größe", "Tamaño", "Taille", "サイズ", "크기"},
    {"Vignette.slider3", "Transition", "Übergang", "Transición", "Transition", "トランジション", "전환"},
    {"Vignette.slider4", "Adapt Edges", "Kanten anpassen", "Adaptar bordes", "Adapter les bords", "エッジに適応",
     "가장자리 맞춤"},
    {"Vignette.slider5", "Shape", "Form", "Forma", "Forme", "形状", "모양"},
    {"Vignette.slider6", "Vignette Color", "Vignettenfarbe", "Color de viñeta", "Couleur du vignettage",
     "周辺光量のカラー", "비네트 색상"},
    {"Vignette.Position.Label", "Place Center", "Zentrum setzen", "Colocar centro", "Placer le centre", "中心を配置",
     "중심 배치"},
    {"DarkenLightenCenter.Position.Tooltip", "Select the center of the effect in the image preview",
     "Wählen Sie das Zentrum des Effekts in der Bildvorschau", "Seleccione el centro del efecto en la vista previa",
     "Sélectionnez le centre de l'effet dans l'aperçu", "プレビューで効果の中心を選択します",
     "미리 보기에서 효과의 중심을 선택하십시오"},
};

// Each entry ties a stored key to the field it is read into. Opacity has an entry of its own
// because it runs to 200, and VignetteMix has to cope with that. The shape choice offers
// kShapeCount values, which are the cases VignetteIndex switches on.
constexpr ParameterEntry kVignetteParameters[] = {
    {.key = "advancedColor1",
     .field = &VignetteSettings::colour_,
     .text = "Vignette.slider6",
     .control = Control::kColour,
     .defaultColour = {255, 255, 255}},
    {.key = "popup",
     .field = &VignetteSettings::shape_,
     .text = "Vignette.slider5",
     .control = Control::kImageChoice,
     .choices = Vignette::kShapeCount,
     .firstPicture = 4700},
    PercentSlider("slider4val", "Vignette.slider4", 20, &VignetteSettings::adapt_, 5, 55),
    PercentSlider("slider3val", "Vignette.slider3", 10, &VignetteSettings::transition_, 5, 50),
    PercentSlider("slider2val", "Vignette.slider2", 60, &VignetteSettings::size_, 30, 90),
    {.key = "slider1val",
     .field = &VignetteSettings::opacity_,
     .text = "Vignette.slider1",
     .minimum = 0,
     .maximum = 200,
     .minProposed = 15,
     .maxProposed = 180,
     .defaultValue = 100},
    CentrePicker("Vignette.Position.Label", &VignetteSettings::point_),
};
// A failed read answers the colour's read.
constexpr EffectParameters kVignetteTable = NumberedTable("Vignette", kVignetteParameters, "advancedColor1");
constexpr const ParameterEntry& kVignetteColour = EntryNamed(kVignetteParameters, "advancedColor1");

constexpr EffectChoices kVignetteChoices{.integrals = false,
                                         .margin = 150,
                                         .changes = ChangeForm::kBase,
                                         .affects = AffectsForm::kBase,
                                         .advancedBlock = false};

}  // namespace

const EffectRegistration kVignetteRegistration = {"qvr3::Vignette", &CreateKernelEffect<Vignette>, kVignetteTexts};

Vignette::Vignette(IPMHostInterface* host)
    : FrameEffect(host, kVignetteChoices, kVignetteTable), SettingsOf(kVignetteTable, ReadTarget())
{
}

int32_t Vignette::SetDefaults()
{
    // The base defaults come first; the colour then goes through colour_ to the host under the key
    // of its own table entry.
    FrameEffect::SetDefaults();
    ColourDefault(kVignetteColour, colour_);
    Host().SetColour(kVignetteColour.key, colour_);
    return 0;
}

// ---- parameter update -----------------------------------------------------------

namespace {

// Transitions below 5 act as 5, in the slope and the blur alike.
int32_t SoftEdge(int32_t transition) { return std::max(transition, 5); }

}  // namespace

int32_t Vignette::Prepare(UpdateRequest*)
{
    ramp_.Reset();
    // Size 60 and transition 10 give 848 and 20000 / 15 = 1333. With the transition held to at
    // least 5, the divisor stays at 10 or more and the second value at 2000 or less. Smoothing
    // comes last so that it works on the clamped line.
    ramp_.SetLinear(2048 - 20 * size_, 20000 / (SoftEdge(transition_) + 5));
    ramp_.Clamp();
    ramp_.Smooth(30);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct VignetteIndex {
    VignetteFrame frame;
    int32_t shape;
    int32_t adapt;

    // An unknown shape returns 0 at once, so the whole mask takes ramp[0] and the image's
    // brightness has no part in it.
    int32_t operator()(int32_t x, int32_t y, int32_t g) const
    {
        int32_t d = 0;
        switch (shape) {
        case 0: d = frame.Circle(x, y); break;
        case 1: d = frame.Ellipse(x, y); break;
        case 2:
        case 3: d = frame.Rectangle(x, y); break;
        default: return 0;
        }
        // Darker pixels than 224 pull the vignette outwards, lighter ones
        // inwards; flooring shifts.
        const int32_t a = (g - 224) * adapt;
        // With adapt 20, a pixel at 0 gives a = -4480, which moves d by -18, or by -280 for shape
        // 3; a pixel at 2047 gives 36460, which moves it by 142 or 2278.
        const int32_t o = d + (shape == 3 ? a >> 4 : a >> 8);
        // The mask pass indexes the ramp with this value unchecked, so the clamp is what bounds
        // that read.
        return std::clamp(o, -500, 2547);
    }
};

struct VignetteMix {
    int32_t opacity;
    int32_t colour[3];  // working scale

    void operator()(const KernelPixel<1>& p, int32_t o[3]) const
    {
        // Mask 2047 at Opacity 100 leaves the source a weight of 1 in 2048. At Opacity 200 mix is
        // 4094 and the source weight -2046, so the result passes beyond the colour: source 1000
        // and colour 2040 give 3078, above the working maximum of 2047.
        const int32_t mix = p.buffer[0][0] * opacity / 100;
        for (int k = 0; k < 3; ++k)
            o[k] = (p.source[k] * (2048 - mix) + mix * colour[k]) >> 11;
    }
};

}  // namespace

int32_t Vignette::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const double scale = request->scale;
    const int32_t radius = std::min(SoftEdge(transition_) / 4, 30);
    // The blur reads around each pixel, so the mask has to reach past the requested rectangle.
    // Transition 10 gives radius 2 and a margin of 6 pixels at scale 1, or 3 at scale 0.5.
    const IPMRect grown = GrownRect(request->rect, static_cast<int32_t>(3 * radius * scale), *request->source);
    WorkingBuffer mask(Host());
    if (mask.Make(request->source, grown) != kEffectOk)
        return kEffectNoBuffer;
    const IPMHostInterface* host = Host().GetHost();
    const VignetteIndex index{VignetteFrame(point_, *request->source, scale), shape_, adapt_};
    // A stop here still lets the blur and the output pass run; the output
    // pass asks again before its first row.
    if (DispatchVignetteMask(path, pass, host, request->source, mask.Image(), grown, ramp_.Table(), true, index) !=
        kEffectOk)
        return kEffectNoBuffer;
    // Blurred into a buffer of its own, not in place, so the blur runs in
    // strips on the pool; the values are the same.
    WorkingBuffer soft(Host());
    if (soft.MakeBoxBlurred(mask.Image(), request->rect, radius, scale) != kEffectOk)
        return kEffectNoBuffer;
    // From here on only the blurred mask is read, so the first buffer need not last through the
    // output pass.
    mask.Free();
    VignetteMix mix{opacity_, {}};
    for (int k = 0; k < 3; ++k)
        mix.colour[k] = Component(colour_[k]) * 8;
    return DispatchBufferedKernel<1>(path, pass, host, *request, {soft.Image()}, mix);
}

}  // namespace qvr3
