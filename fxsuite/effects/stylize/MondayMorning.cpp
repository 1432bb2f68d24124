/*
 * Gives an image a dull, soft and grainy look by multiplying it with a box-blurred copy, pulling
 * the product toward grey, brightening it again and adding noise. Prepare bounds the stored set
 * and builds the protection curve, and RunPath depends on both. RunPath blurs the source, then
 * passes the copy and a MondayPixel to the kernel. That pixel object carries a random generator
 * that advances with every pixel, so unlike a pure lookup its result depends on the position in
 * the run.
 */
#include "MondayMorning.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/KernelDither.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <array>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kMondayMorningTexts[] = {
    {"MondayMorning.Option1", "Monday Morning", "Montagmorgen", "Lunes por la mañana", "Lundi matin", "月曜の朝",
     "월요일 아침"},
    {"MondayMorning.Option2", "Monday Morning Blue", "Montagmorgen Blau", "Lunes por la mañana azul",
     "Lundi matin bleu", "月曜の朝 ブルー", "월요일 아침 블루"},
    {"MondayMorning.Option3", "Monday Morning Green", "Montagmorgen Grün", "Lunes por la mañana verde",
     "Lundi matin vert", "月曜の朝 グリーン", "월요일 아침 그린"},
    {"MondayMorning.Option4", "Monday Morning Sepia", "Montagmorgen Sepia", "Lunes por la mañana sepia",
     "Lundi matin sépia", "月曜の朝 セピア", "월요일 아침 세피아"},
    {"MondayMorning.Option5", "Monday Morning Violet", "Montagmorgen Violett", "Lunes por la mañana violeta",
     "Lundi matin violet", "月曜の朝 バイオレット", "월요일 아침 바이올렛"},
    {"MondayMorningBlue.slider1", "Color", "Farbe", "Color", "Couleur", "カラー", "색상"},
    {"MondayMorningBlue.slider2", "Smear", "Verwischen", "Difuminado", "Étalement", "にじみ", "번짐"},
    {"MondayMorningBlue.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"MondayMorningBlue.slider4", "Grain", "Körnung", "Grano", "Grain", "粒子", "그레인"},
};

// The places give the order in which the defaults are written, not the order of the entries: the
// four sliders, shadow and highlight protection, their twins at 7 and 8, and the set last.
constexpr ParameterEntry kMondayMorningParameters[] = {
    // Its pictures are registered though the combo box shows texts.
    {.key = "popup",
     .field = &MondayMorningSettings::popup_,
     .text = "MondayMorning.Option",
     .control = Control::kTextChoice,
     .defaultValue = 0,
     .choices = MondayMorning::kSetCount,
     .firstPicture = 5300,
     .place = 9},
    WrittenAt(4, PercentSlider("slider4val", "MondayMorningBlue.slider4", 20, &MondayMorningSettings::grain_, 20, 60)),
    WrittenAt(3,
              PercentSlider("slider3val", "MondayMorningBlue.slider3", 30, &MondayMorningSettings::brightness_, 5, 50)),
    WrittenAt(2, PercentSlider("slider2val", "MondayMorningBlue.slider2", 30, &MondayMorningSettings::smear_, 20, 70)),
    WrittenAt(1, PercentSlider("slider1val", "MondayMorningBlue.slider1", 20, &MondayMorningSettings::colour_, 5, 60)),
    WrittenAt(5, ProtectShadows(0, &MondayMorningSettings::protectShadows_), 7),
    WrittenAt(6, ProtectHighlights(0, &MondayMorningSettings::protectHighlights_), 8),
};
// A failed read answers the read of "popup".
constexpr EffectParameters kMondayMorningTable = PlacedTable("Monday Morning", kMondayMorningParameters, "popup");

// Frame choices: the Advanced block with its histogram; a margin of 150 for
// the smear; the base AffectsResult; the protect twins mirrored.
constexpr EffectChoices kMondayMorningChoices{.integrals = true, .margin = 150};

constexpr ProtectionConstants kMondayMorningProtection{4, 4, 5, 0, 2};

}  // namespace

const EffectRegistration kMondayMorningRegistration = {"qvr3::MondayMorning", &CreateKernelEffect<MondayMorning>,
                                                       kMondayMorningTexts};

// Bases are built in declaration order, so FrameEffect is complete when ReadTarget() is evaluated
// for SettingsOf.
MondayMorning::MondayMorning(IPMHostInterface* host)
    : FrameEffect(host, kMondayMorningChoices, kMondayMorningTable), SettingsOf(kMondayMorningTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t MondayMorning::Prepare(UpdateRequest*)
{
    // Set 4 is both the last entry and the fallback, so -1 and 9 land there too and the index
    // always fits kOffsets.
    colourSet_ = popup_ >= 0 && popup_ <= 3 ? popup_ : 4;
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kMondayMorningProtection);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The tint offsets of sets 1..4, in hundredths of an 8-bit level.
constexpr int32_t kOffsets[MondayMorning::kSetCount][3] = {
    {0, 0, 0}, {0, 2500, 5100}, {2200, 4400, 600}, {2800, 3200, 1000}, {4400, 400, 2600}};

struct GrainRange {
    int32_t modulus, offset;
};

// The grain's range in working units for a grain amount at a scale.
GrainRange GrainRangeOf(int32_t grain, double scale)
{
    // The grain shrinks with the scale, cut to a whole number. Grain 20 at scale 1 gives a modulus
    // of 8 * 7 = 56 and an offset of 8 * 3 = 24; the modulus cannot fall below 16, so the
    // remainder in the kernel never divides by zero.
    const int32_t m = static_cast<int32_t>(grain * scale);
    return {8 * std::max(m / 4 + 2, 2), 8 * std::max(m / 8 + 1, 2)};
}

// Taken by value per kernel call: the grain generator starts at the
// rectangle's x + y and takes two steps a pixel in row order.
struct MondayPixel {
    const int32_t* protection;
    const int32_t* offsets;  // null: the neutral set
    int32_t colour;          // 0..100
    int32_t lift;            // brightness + 60
    GrainRange range;
    fxcommon::StandardRandom grain;

    // Has to pass over exactly what operator() draws, two steps a pixel; if one changes without
    // the other, the grain no longer matches after a skip.
    void SkipPixels(int64_t n) { grain.Discard(2 * static_cast<uint64_t>(n)); }
    void operator()(const KernelPixel<1>& px, int32_t o[3])
    {
        int32_t a[3];
        for (int c = 0; c < 3; ++c) {
            // Dropping three bits takes the curve's working units to 8-bit levels: 1024 becomes
            // 128, and 128 * 128 / 255 gives a product of 64.
            const int32_t s = protection[px.source[c]] >> 3;
            const int32_t b = protection[px.buffer[0][c]] >> 3;
            a[c] = s * b / 255;
        }
        const int32_t grey = (2 * a[0] + a[1] + a[2]) >> 2;
        // Drawn once per pixel, outside the channel loop and in every set, so the noise is the
        // same for all three channels and the step count stays fixed. With modulus 56 and offset
        // 24, a remainder of 0 gives n = -48 and one of 55 gives 62.
        const int32_t g = grain.NextTwo();
        const int32_t n = 2 * (g % range.modulus - range.offset);
        for (int c = 0; c < 3; ++c) {
            int32_t v;
            if (!offsets) {
                // Grey keeps a share of 20/120 even at colour 100. At the default brightness the
                // lift is 90, which doubles the value and brings the product 64 back to 128. No
                // limit applies in this branch: a product of 255 gives 510.
                v = (colour * a[c] + (120 - colour) * grey) / 120 * lift / 45;
            } else {
                // Only the colour part is tinted; grey comes from the untinted products. An offset
                // of 5100 takes 64 to (5120 + 5100) / 100 = 102, and with colour 20 and lift 90
                // the channel ends at 140.
                const int32_t t = (80 * a[c] + offsets[c]) / 100;
                v = std::clamp((colour * t + (120 - colour) * grey) / 120 * lift / 45, 0, 255);
            }
            // The grain is added after the clamp and in working units, so even a tinted channel
            // can leave 0..2040 here.
            o[c] = n + 8 * v;
        }
    }
};

}  // namespace

int32_t MondayMorning::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    // The default smear of 30 gives 10; the cap of 24 is reached at 84, and higher values blur no
    // further.
    const int32_t radius = std::min(smear_ / 4 + 3, 24);
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, radius, request->scale))
        return result;
    const std::array<IPMImage*, 1> buffers{blurred.Image()};
    const MondayPixel pixel{protection_.Table(),
                            colourSet_ == 0 ? nullptr : kOffsets[colourSet_],
                            colour_,
                            brightness_ + 60,
                            GrainRangeOf(grain_, request->scale),
                            KernelDither(request->rect)};
    // operator() changes the generator while pixel is const here, so the kernel has to work on its
    // own copy. blurred stays alive until this call returns, as buffers only points to its image.
    return DispatchBufferedKernel<1>(path, pass, Host().GetHost(), *request, buffers, pixel);
}

}  // namespace qvr3
