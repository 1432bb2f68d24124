/*
 * Replaces pixels away from a placed centre with a box-blurred copy of the image, or with a
 * near-white constant, by the strength of a shape mask. Prepare builds ramp_ from size and
 * transition, and RunPath reads it, so an update has to precede the first pass. RunPath writes the
 * mask through BlurMaskIndex, softens it for one shape only, blurs the source into a second
 * buffer, and lets BlurMix combine the two with the source. The noise in BlurMix is a sequence,
 * one draw per pixel, so its position has to follow the pixel order.
 */
#include "VignetteBlur.h"

#include "CentreShape.h"
#include "VignetteMask.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/KernelDither.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kVignetteBlurTexts[] = {
    {"VignetteBlur.slider1", "Opacity", "Deckkraft", "Opacidad", "Opacité", "不透明度", "불투명도"},
    {"VignetteBlur.slider2", "Size", "Größe", "Tamaño", "Taille", "サイズ", "크기"},
    {"VignetteBlur.slider3", "Transition", "Übergang", "Transición", "Transition", "トランジション", "전환"},
    {"VignetteBlur.slider4", "Type", "Typ", "Tipo", "Type", "タイプ", "유형"},
    {"VignetteBlur.slider5", "Shape", "Form", "Forma", "Forme", "形状", "모양"},
    {"VignetteBlur.Position.Label", "Place Center", "Zentrum setzen", "Colocar centro", "Placer le centre",
     "中心を配置", "중심 배치"},
    {"DarkenLightenCenter.Position.Tooltip", "Select the center of the effect in the image preview",
     "Wählen Sie das Zentrum des Effekts in der Bildvorschau", "Seleccione el centro del efecto en la vista previa",
     "Sélectionnez le centre de l'effet dans l'aperçu", "プレビューで効果の中心を選択します",
     "미리 보기에서 효과의 중심을 선택하십시오"},
};

// Two image choices share this panel, so each names its own label and the second also names its
// own images. Their counts come from the class: kShapeCount covers cases 0 to 2 of BlurMaskIndex,
// and kTypeCount sizes kBlurTypes.
constexpr ParameterEntry kVignetteBlurParameters[] = {
    {.key = "popup",
     .field = &VignetteBlurSettings::shape_,
     .text = "VignetteBlur.slider5",
     .control = Control::kImageChoice,
     .choices = VignetteBlur::kShapeCount,
     .label = "popupLabelA",
     .itemText = "",
     .firstPicture = 4800},
    {.key = "blurpopup",
     .field = &VignetteBlurSettings::type_,
     .text = "VignetteBlur.slider4",
     .control = Control::kImageChoice,
     .choices = VignetteBlur::kTypeCount,
     .images = "popupb",
     .label = "popupLabelB",
     .firstPicture = 4900},
    PercentSlider("slider3val", "VignetteBlur.slider3", 80, &VignetteBlurSettings::transition_, 0, 90),
    PercentSlider("slider2val", "VignetteBlur.slider2", 60, &VignetteBlurSettings::size_, 0, 90),
    PercentSlider("slider1val", "VignetteBlur.slider1", 90, &VignetteBlurSettings::opacity_, 40, 90),
    CentrePicker("VignetteBlur.Position.Label", &VignetteBlurSettings::point_),
};
// A failed read answers the blur type's read.
constexpr EffectParameters kVignetteBlurTable = NumberedTable("Vignette Blur", kVignetteBlurParameters, "blurpopup");

constexpr EffectChoices kVignetteBlurChoices{.integrals = false,
                                             .margin = 150,
                                             .changes = ChangeForm::kBase,
                                             .affects = AffectsForm::kBase,
                                             .advancedBlock = false};

}  // namespace

const EffectRegistration kVignetteBlurRegistration = {"qvr3::VignetteBlur", &CreateKernelEffect<VignetteBlur>,
                                                      kVignetteBlurTexts};

VignetteBlur::VignetteBlur(IPMHostInterface* host)
    : FrameEffect(host, kVignetteBlurChoices, kVignetteBlurTable), SettingsOf(kVignetteBlurTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t VignetteBlur::Prepare(UpdateRequest*)
{
    ramp_.Reset();
    // Size 60 and transition 80 give 848 and 20000 / 95 = 210; transition 0 gives 1333. The added
    // 15 keeps the divisor above zero at the slider's low end.
    ramp_.SetLinear(2048 - 20 * size_, 20000 / (transition_ + 15));
    ramp_.Clamp();
    ramp_.Smooth(60);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct BlurMaskIndex {
    VignetteFrame frame;
    int32_t shape;
    int32_t opacity;

    // The source sample goes unused, which is why RunPath can pass false for readSource and spare
    // the mask pass from reading the image.
    int32_t operator()(int32_t x, int32_t y, int32_t) const
    {
        int32_t d = 0;
        switch (shape) {
        case 0: d = frame.Circle(x, y); break;
        case 1: d = frame.Ellipse(x, y); break;
        case 2:
        case 3: d = frame.Rectangle(x, y); break;
        // A shape the choice does not offer: one mask value everywhere.
        default: d = opacity; break;
        }
        return std::clamp(d, -500, 2547);
    }
};

struct BlurType {
    int32_t radius;  // of the copy's box blur, full-size pixels
    int32_t lift;    // added to the copy on the working scale
    bool constant;   // mixes toward kNearWhite in place of the copy
};
// Indexed by the stored blur type, so the order of the rows is part of the saved settings'
// meaning. A row left out at the end would be zero-filled and give a radius of 0.
constexpr BlurType kBlurTypes[VignetteBlur::kTypeCount] = {
    {30, 0, false}, {30, 600, false}, {15, 0, false}, {15, 0, true}};
constexpr int32_t kNearWhite = 2000;

struct BlurMix {
    int32_t opacity;
    BlurType type;
    fxcommon::StandardRandom dither;

    // Moves the noise on by one draw for each pixel passed over, so a run that starts part way
    // keeps the sequence of an unbroken one. It has to match the number of draws operator() makes.
    void SkipPixels(int64_t n) { dither.Discard(static_cast<uint64_t>(n)); }

    void operator()(const KernelPixel<2>& p, int32_t o[3])
    {
        // One draw a pixel, whatever the type.
        const int32_t n = dither.Next() % 50 - 25;
        // Mask 2047 at Opacity 90 gives mix 1842. With source and copy at 1000, lift 600 and no
        // noise, the target is 1600 and the result (1000 x 206 + 1842 x 1600) >> 11 = 1539.
        const int32_t mix = p.buffer[0][0] * opacity / 100;
        for (int k = 0; k < 3; ++k) {
            // The three planes share one n, so the noise shifts brightness and not hue. It runs
            // from -25 for a remainder of 0 to 24 for 49, and the constant type leaves it out.
            const int32_t target = type.constant ? kNearWhite : p.buffer[1][k] + type.lift + n;
            o[k] = (p.source[k] * (2048 - mix) + mix * target) >> 11;
        }
    }
};

}  // namespace

int32_t VignetteBlur::RunPath(int32_t path, ProcessRequest* request)
{
    // An empty pass returns kEffectOk here, before any buffer is made.
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const double scale = request->scale;
    // Transition 0 gives radius 5 and transition 30 gives 20; from 50 upwards the cap of 30 holds,
    // for a margin of 90 pixels at scale 1.
    const int32_t radius = std::min((transition_ + 10) / 2, 30);
    const IPMRect grown = GrownRect(request->rect, static_cast<int32_t>(3 * radius * scale), *request->source);
    WorkingBuffer mask(Host());
    WorkingBuffer copy(Host());
    if (mask.Make(request->source, grown) != kEffectOk || copy.Make(request->source, grown) != kEffectOk)
        return kEffectNoBuffer;
    const IPMHostInterface* host = Host().GetHost();
    const BlurMaskIndex index{VignetteFrame(point_, *request->source, scale), shape_, opacity_};
    // A stop here still lets the blurs and the output pass run; the output
    // pass asks again before its first row.
    if (DispatchVignetteMask(path, pass, host, request->source, mask.Image(), grown, ramp_.Table(), false, index) !=
        kEffectOk)
        return kEffectNoBuffer;
    // Only the rectangle's hard edges are softened, into a buffer of their
    // own rather than in place, so the blur runs in strips on the pool.
    WorkingBuffer soft(Host());
    if (shape_ == 2) {
        if (soft.MakeBoxBlurred(mask.Image(), request->rect, radius, scale) != kEffectOk)
            return kEffectNoBuffer;
        mask.Free();
    }
    // For the other shapes the output pass reads the mask buffer itself, so that buffer may be
    // freed only in the rectangle's branch.
    IPMImage* const ramp = shape_ == 2 ? soft.Image() : mask.Image();
    // The clamp keeps a stored type outside 0 to 3 from indexing past the table; a 7 acts as type
    // 3.
    const BlurType type = kBlurTypes[std::clamp(type_, 0, VignetteBlur::kTypeCount - 1)];
    // Type radii are in full-size pixels, so a half-scale preview blurs with half the radius. Only
    // the requested rectangle of the copy is filled, which is all the output pass reads.
    if (Host().BoxBlur(request->source, copy.Image(), type.radius * scale, &request->rect) != 0)
        return kEffectNoBuffer;
    // The noise is set up from the requested rectangle, so a repeated request for the same
    // rectangle gives the same pixels.
    const BlurMix mix{opacity_, type, KernelDither(request->rect)};
    // The buffer order is fixed by BlurMix: the mask is buffer 0 and the blurred copy buffer 1.
    return DispatchBufferedKernel<2>(path, pass, host, *request, {ramp, copy.Image()}, mix);
}

}  // namespace qvr3
