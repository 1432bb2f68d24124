/*
 * Smooths skin-coloured areas by splitting the image into detail bands between three box-blurred
 * copies and putting it together again with each band reduced. RunPath turns the settings into
 * constants and tables, makes the copies and dispatches the kernel. For each pixel the kernel
 * weighs how close the finest copy's colour is to the chosen skin colour, and that weight sets how
 * strongly each band is reduced. The tables and copies are locals of RunPath that the kernel only
 * borrows, so they must live until the dispatch returns.
 */
#include "DynamicSkinSoftener.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/LazyTable.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kDynamicSkinSoftenerTexts[] = {
    {"DynamicSkinSoftener.slider3", "Skin Color", "Hautfarbe", "Color de piel", "Couleur de peau", "肌の色", "피부색"},
    {"DynamicSkinSoftener.slider2", "Color Reach", "Farbbereich", "Alcance del color", "Portée de la couleur",
     "色の範囲", "색상 범위"},
    {"DynamicSkinSoftener.slidersmall", "Small Details", "Kleine Details", "Detalles pequeños", "Petits détails",
     "細部（小）", "작은 디테일"},
    {"DynamicSkinSoftener.slidermedium", "Medium Details", "Mittlere Details", "Detalles medianos", "Détails moyens",
     "細部（中）", "중간 디테일"},
    {"DynamicSkinSoftener.sliderlarge", "Large Details", "Große Details", "Detalles grandes", "Grands détails",
     "細部（大）", "큰 디테일"},
};

// In the order the description shows them. The protection values are only
// given their defaults, for the sets other effects share; nothing reads them.
constexpr ParameterEntry kDynamicSkinSoftenerParameters[] = {
    {.key = "advancedColor1",
     .field = &DynamicSkinSoftenerSettings::skin_,
     .text = "DynamicSkinSoftener.slider3",
     .control = Control::kColour,
     .defaultColour = {200, 140, 100},
     .place = 5},
    WrittenAt(
        1, PercentSlider("slider1val", "DynamicSkinSoftener.slider2", 25, &DynamicSkinSoftenerSettings::reach_, 5, 55)),
    WrittenAt(2, PercentSlider("slider2val", "DynamicSkinSoftener.slidersmall", 20,
                               &DynamicSkinSoftenerSettings::small_, 25, 75)),
    WrittenAt(3, PercentSlider("slider3val", "DynamicSkinSoftener.slidermedium", 10,
                               &DynamicSkinSoftenerSettings::medium_, 25, 75)),
    WrittenAt(4, PercentSlider("slider4val", "DynamicSkinSoftener.sliderlarge", 5, &DynamicSkinSoftenerSettings::large_,
                               25, 75)),
    {.key = "slider1adv", .control = Control::kWritten, .place = 6},
    {.key = "slider2adv", .control = Control::kWritten, .place = 7},
    {.key = "slider1adv_2", .control = Control::kWritten, .place = 8},
    {.key = "slider2adv_2", .control = Control::kWritten, .place = 9},
};
// A failed read answers the colour's read.
constexpr EffectParameters kDynamicSkinSoftenerTable =
    PlacedTable("Dynamic Skin Softener", kDynamicSkinSoftenerParameters, "advancedColor1");

constexpr EffectChoices kDynamicSkinSoftenerChoices{.integrals = true,
                                                    .margin = 50,
                                                    .changes = ChangeForm::kBase,
                                                    .affects = AffectsForm::kBase,
                                                    .advancedBlock = false};

// Radii of the three copies at full size: the finest first.
constexpr double kRadii[3] = {2, 5, 8};

}  // namespace

const EffectRegistration kDynamicSkinSoftenerRegistration = {
    "qvr3::DynamicSkinSoftener", &CreateKernelEffect<DynamicSkinSoftener>, kDynamicSkinSoftenerTexts};

DynamicSkinSoftener::DynamicSkinSoftener(IPMHostInterface* host)
    : FrameEffect(host, kDynamicSkinSoftenerChoices, kDynamicSkinSoftenerTable),
      SettingsOf(kDynamicSkinSoftenerTable, ReadTarget())
{
}

// Shrinks a difference towards zero, small ones almost entirely and large ones by at most about
// 1.57 * t, so strong edges survive while faint texture goes. With t = 100, a d of 10 gives 0, 100
// gives 21 and 1000 gives 852. The sign is kept, and t must not be 0.
int32_t SoftSuppression(int32_t d, int32_t t)
{
    const double dd = d, tt = t;
    return static_cast<int32_t>(std::trunc(dd - tt * std::atan(dd / tt)));
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Constants for one pass, shared by all its pixels. Both pointers refer to tables owned by
// RunPath.
struct SkinPixel {
    int32_t skin[3];  // 8-bit units
    int32_t mean;
    int32_t reach;    // 20..120 within the slider's range
    bool everywhere;  // the whole image counts as skin
    int32_t kSmall, kMedium, kLarge;
    // The weight by colour distance, over every distance working values
    // give: up to 255 in brightness and 2 x 510 in each of two hues.
    static constexpr int32_t kDistances = 255 + 2 * 2 * 510 + 1;
    const int32_t* weightOf;
    // SoftSuppression by threshold and difference.
    const LazyTable<int32_t>* suppression;

    int32_t Suppressed(int32_t d, int32_t t) const
    {
        // Shifting by kWorkingMax turns a signed difference into a column from 0 upwards. The
        // lambda supplies the value for an entry that is not there yet.
        return suppression->Get(t, d + kWorkingMax, [=] { return SoftSuppression(d, t); });
    }

    int32_t Weight(const int32_t a[3]) const
    {
        if (everywhere)
            return 100;
        // Dividing the sum by 24 takes the mean and converts working values to the 8-bit units of
        // the skin colour in one step.
        const int32_t dl = (a[0] + a[1] + a[2]) / 24 - mean;
        // Hue is compared through channel differences, which a change in brightness alone hardly
        // moves, and counts double. Mid grey (1024 in each channel) against skin (200, 140, 100)
        // gives -18 in brightness, -120 and -200 in hue, so a distance of 338.
        const int32_t drg = 2 * ((a[0] - a[1]) / 8 - (skin[0] - skin[1]));
        const int32_t drb = 2 * ((a[0] - a[2]) / 8 - (skin[0] - skin[2]));
        const int32_t distance = std::abs(drg) + std::abs(drb) + std::abs(dl);
        // The table covers the distances that working values can give; anything beyond it is
        // computed directly with the same formula.
        return distance < kDistances ? weightOf[distance] : WeightAt(distance);
    }
    // The weight is full up to about half the reach and zero from three times the reach. With
    // reach 45 it is 100 up to distance 23, 99 at 24 and 0 from 135. A reach of 0 would divide by
    // zero.
    int32_t WeightAt(int32_t distance) const { return std::clamp(120 - 40 * distance / reach, 0, 100); }

    void operator()(const KernelPixel<3>& px, int32_t o[3]) const
    {
        const int32_t(&a)[3] = px.buffer[0];
        const int32_t(&b)[3] = px.buffer[1];
        const int32_t(&g)[3] = px.buffer[2];
        // The weight comes from the finest copy rather than the source, so single noisy pixels do
        // not switch the smoothing on and off.
        const int32_t w = Weight(a);
        const int32_t p = w * kSmall / 100;
        // The added 1 keeps the threshold off zero, which SoftSuppression divides by. The default
        // medium setting of 10 becomes 6, and a full weight then gives 31.
        const int32_t tm = w * kMedium / 20 + 1;
        const int32_t tl = w * kLarge / 20 + 1;
        for (int k = 0; k < 3; ++k) {
            const int32_t fine = (px.source[k] - a[k]) * (100 - p) / 100;
            // Without any reduction the bands add back up to the source: g + (source - a) + (a -
            // b) + (b - g). Outside the skin colour the fine band is kept whole and both
            // thresholds are 1, so the result stays within a few working units of the source.
            o[k] = g[k] + fine + Suppressed(a[k] - b[k], tm) + Suppressed(b[k] - g[k], tl);
        }
    }
};

}  // namespace

int32_t DynamicSkinSoftener::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    SkinPixel pixel{};
    for (int k = 0; k < 3; ++k)
        pixel.skin[k] = static_cast<int32_t>(std::trunc(255 * skin_[k]));
    pixel.mean = (pixel.skin[0] + pixel.skin[1] + pixel.skin[2]) / 3;
    // The slider's clamp keeps the divisor at 20 or more.
    pixel.reach = reach_ + 20;
    // From 95 upwards the colour test is skipped and each pixel gets the full weight.
    pixel.everywhere = reach_ >= 95;
    std::vector<int32_t> weights(SkinPixel::kDistances);
    // WeightAt reads reach, so this loop has to come after reach is set.
    for (int32_t d = 0; d < SkinPixel::kDistances; ++d)
        weights[static_cast<size_t>(d)] = pixel.WeightAt(d);
    pixel.weightOf = weights.data();
    // Scales the 0..100 sliders down to at most 66, so even the strongest setting keeps 34 percent
    // of the fine band.
    pixel.kSmall = 2 * small_ / 3;
    pixel.kMedium = 2 * medium_ / 3;
    pixel.kLarge = 2 * large_ / 3;
    // A full weight gives the largest thresholds; differences of two
    // working values span -2047..2047.
    const int32_t largest = std::max(100 * pixel.kMedium / 20, 100 * pixel.kLarge / 20) + 1;
    // The threshold itself is the row index, hence one row more than the largest. Sliders at 100
    // give a threshold of 331 and 332 rows, well under the cap.
    const int32_t rows = std::min(largest + 1, 1024);
    // The columns hold -2047..2047 after the shift. The smallest int32_t cannot be a real entry,
    // since SoftSuppression answers a value between 0 and d.
    const LazyTable<int32_t> suppression(rows, 2 * kWorkingMax + 1, std::numeric_limits<int32_t>::min(), rows);
    pixel.suppression = &suppression;
    // All three copies exist before the first row, or nothing is written.
    WorkingBuffer copies[3] = {WorkingBuffer(Host()), WorkingBuffer(Host()), WorkingBuffer(Host())};
    // The position of each copy matters: the kernel takes buffer 0 as the finest and buffer 2 as
    // the coarsest, and its bands are the differences between neighbours.
    for (int i = 0; i < 3; ++i)
        if (const int32_t result = copies[i].MakeBoxBlurred(request->source, request->rect, kRadii[i], request->scale))
            return result;
    return DispatchBufferedKernel<3>(path, pass, Host().GetHost(), *request,
                                     {copies[0].Image(), copies[1].Image(), copies[2].Image()}, pixel);
}

}  // namespace qvr3
