/*
 * Blends a centre level and a border level by each pixel's distance from a chosen point, and moves
 * the channels along a midtone bump by the resulting gain. Settings reach the fields through the
 * parameter table; Prepare builds the ramp and bend tables, and RunPath lends them to a
 * CentrePixel with the halved levels, centre and divisors. Prepare has to run before RunPath, and
 * again after Center Size changes, the one setting its tables depend on. The functor carries a
 * dither generator, so results depend on the order in which pixels are visited.
 */
#include "DarkenLightenCenter.h"

#include "CentreShape.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/KernelDither.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kDarkenLightenCenterTexts[] = {
    {"DarkenLightenCenter.slider1", "Center Size", "Zentrumsgröße", "Tamaño del centro", "Taille du centre",
     "中心のサイズ", "중심 크기"},
    {"DarkenLightenCenter.slider2", "Border Luminosity", "Randhelligkeit", "Luminosidad del borde",
     "Luminosité du bord", "境界の明るさ", "가장자리 밝기"},
    {"DarkenLightenCenter.slider3", "Center Luminosity", "Zentrumshelligkeit", "Luminosidad del centro",
     "Luminosité du centre", "中心の明るさ", "중심 밝기"},
    {"DarkenLightenCenter.slider4", "Shape", "Form", "Forma", "Forme", "形状", "모양"},
    {"DarkenLightenCenter.Position.Label", "Place Center", "Zentrum setzen", "Colocar centro", "Placer le centre",
     "中心を配置", "중심 배치"},
    {"DarkenLightenCenter.Position.Tooltip", "Select the center of the effect in the image preview",
     "Wählen Sie das Zentrum des Effekts in der Bildvorschau", "Seleccione el centro del efecto en la vista previa",
     "Sélectionnez le centre de l'effet dans l'aperçu", "プレビューで効果の中心を選択します",
     "미리 보기에서 효과의 중심을 선택하십시오"},
};

// The numbers in the keys don't follow the rows: slider1val is Center Size, yet it stands after
// slider3val and slider2val. The default levels, 0 and -25, darken toward the border.
constexpr ParameterEntry kDarkenLightenCenterParameters[] = {
    {.key = "popup",
     .field = &DarkenLightenCenterSettings::shape_,
     .text = "DarkenLightenCenter.slider4",
     .control = Control::kImageChoice,
     .choices = DarkenLightenCenter::kShapeCount,
     .itemText = " ",
     .firstPicture = 2900},
    {.key = "slider3val",
     .field = &DarkenLightenCenterSettings::centreLevel_,
     .text = "DarkenLightenCenter.slider3",
     .minimum = -100,
     .maximum = 100,
     .defaultValue = 0,
     .look = Look::kGreyGradient},
    {.key = "slider2val",
     .field = &DarkenLightenCenterSettings::borderLevel_,
     .text = "DarkenLightenCenter.slider2",
     .minimum = -100,
     .maximum = 100,
     .defaultValue = -25,
     .look = Look::kGreyGradient},
    PercentSlider("slider1val", "DarkenLightenCenter.slider1", 50, &DarkenLightenCenterSettings::centreSize_, 25, 75),
    CentrePicker("DarkenLightenCenter.Position.Label", &DarkenLightenCenterSettings::point_),
};
// A failed read answers the shape's read.
constexpr EffectParameters kDarkenLightenCenterTable =
    NumberedTable("Darken / Lighten Center", kDarkenLightenCenterParameters, "popup");

constexpr EffectChoices kDarkenLightenCenterChoices{.integrals = false,
                                                    .margin = 0,
                                                    .changes = ChangeForm::kBase,
                                                    .affects = AffectsForm::kBase,
                                                    .advancedBlock = false};

}  // namespace

const EffectRegistration kDarkenLightenCenterRegistration = {
    "qvr3::DarkenLightenCenter", &CreateKernelEffect<DarkenLightenCenter>, kDarkenLightenCenterTexts};

DarkenLightenCenter::DarkenLightenCenter(IPMHostInterface* host)
    : FrameEffect(host, kDarkenLightenCenterChoices, kDarkenLightenCenterTable),
      SettingsOf(kDarkenLightenCenterTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t DarkenLightenCenter::Prepare(UpdateRequest*)
{
    // The ramp climbs over about 1280 distance units around a pivot that
    // Center Size moves from -276 to 2324.
    ramp_.Reset();
    // Center Size 50 gives 26 * 50 - 276 = 1024, where the line's value equals its index. The
    // slope is in percent, so that line leaves 0 near 384 and reaches 2047 near 1664.
    ramp_.SetLinear(26 * centreSize_ - 276, 160);
    ramp_.Clamp();
    // Smoothing has to follow the clamp, since it rounds the two corners the clamp leaves; the
    // other way round they would stay as kinks in the blend.
    ramp_.Smooth(60);
    ramp_.Smooth(160);
    ramp_.Smooth(300);
    bend_.Reset();
    // The bump lifts 1024 to 1124 and leaves 0 and 2047 alone, so no gain can move those two
    // values.
    bend_.AddMidtoneBend(100);
    bend_.Clamp();
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// With a dither of at most 9 this cap makes 2556 the highest ramp entry read, however far outside
// the image the centre lies.
constexpr int32_t kMaxDistance = 2547;

struct CentrePixel {
    const int32_t* ramp;
    const int32_t* bend;
    int32_t shape;
    int32_t centreLevel, borderLevel;  // 0..100, 50 keeps the image
    CentrePoint centre;
    int64_t divisorX, divisorY;
    fxcommon::StandardRandom dither;

    // Must match the one draw per pixel in the call operator, or the dither after a skipped
    // stretch falls out of step.
    void SkipPixels(int64_t n) { dither.Discard(static_cast<uint64_t>(n)); }

    void operator()(const KernelPixel<0>& p, int32_t o[3])
    {
        // A shape other than 0 or 1 keeps distance 0, so every pixel gets the centre's treatment.
        int32_t dist = 0;
        if (shape == 0 || shape == 1)
            dist = std::min(RadialDistance(AxisUnits(int64_t{centre.x} - p.x, divisorX),
                                           AxisUnits(int64_t{centre.y} - p.y, divisorY)),
                            kMaxDistance);
        const int32_t n = dither.Next() % 10;
        const int32_t t = ramp[dist + n];
        // The two weights sum to 2048, so equal levels give 26 * (level - 50) at every distance.
        // Levels 50 and 37 with t = 2047 give 2047 * -13 * 26 / 2048 = -337, truncated toward
        // zero.
        const int32_t g = ((2048 - t) * (centreLevel - 50) + t * (borderLevel - 50)) * 26 / 2048;
        for (int k = 0; k < 3; ++k) {
            const int32_t v = p.source[k];
            // A flooring shift: the bump of a darkening gain rounds down.
            o[k] = v + (((bend[v] - v) * g) >> 8);
        }
    }
};

}  // namespace

int32_t DarkenLightenCenter::RunPath(int32_t path, ProcessRequest* request)
{
    // A failed check returns its code and an empty pass returns kEffectOk, both before the source
    // is dereferenced.
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const IPMImage& source = *request->source;
    // Shape 0 measures both axes in one unit; shape 1 in the image's width
    // and height. CentreShape keeps every divisor at least 1.
    const int64_t mean = (int64_t{source.width} + source.height - 2) / 2;
    const bool ellipse = shape_ == 1;
    // Halving maps -100..100 to 0..100 and truncates: -25 becomes 37, 13 below neutral, while 25
    // becomes 62, 12 above it.
    const CentrePixel pixel{ramp_.Table(),
                            bend_.Table(),
                            shape_,
                            (centreLevel_ + 100) / 2,
                            (borderLevel_ + 100) / 2,
                            CentreOf(point_, source, request->scale),
                            ellipse ? source.width - 1 : mean,
                            ellipse ? source.height - 1 : mean,
                            KernelDither(request->rect)};
    return DispatchBufferedKernel<0>(path, pass, Host().GetHost(), *request, {}, pixel);
}

}  // namespace qvr3
