#include "PaperToner.h"

#include "effects/frame/EffectKernel.h"

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kPaperTonerTexts[] = {
    {"PaperToner.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"PaperToner.slider2", "Paper Tone", "Papierton", "Tono del papel", "Ton du papier", "用紙の色調", "용지 톤"},
};

constexpr ParameterEntry kPaperTonerParameters[] = {
    {.key = "popup",
     .field = &PaperTonerSettings::tone_,
     .text = "PaperToner.slider2",
     .control = Control::kImageChoice,
     .choices = PaperToner::kToneCount,
     .firstPicture = 4200},
    {.key = "slider1val",
     .field = &PaperTonerSettings::strength_,
     .text = "PaperToner.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 70,
     .defaultValue = 50},
    ProtectShadows(0, &PaperTonerSettings::protectShadows_),
    ProtectHighlights(0, &PaperTonerSettings::protectHighlights_),
};
constexpr EffectParameters kPaperTonerTable = NumberedTable("Paper Toner", kPaperTonerParameters, "slider2adv");

// Frame choices: the Advanced block shows the histogram; no margin; the
// base AffectsResult; the protect twins mirrored.
constexpr bool kPaperTonerIntegrals = true;

}  // namespace

const EffectRegistration kPaperTonerRegistration = {"qvr3::PaperToner", &CreateKernelEffect<PaperToner>,
                                                    kPaperTonerTexts};

PaperToner::PaperToner(IPMHostInterface* host)
    : KernelEffect(host, kPaperTonerIntegrals, kPaperTonerTable), SettingsOf(kPaperTonerTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t PaperToner::ToneStrength(int32_t strength)
{
    int32_t c = strength;
    if (c > 83)
        c = 2 * c - 83;
    if (c > 66)
        c = 2 * c - 66;
    return c;
}

namespace {

// One step of a tone on one curve: a midtone bend by bend * c / 10, then,
// where scaled, a slope of 100 - slope * c / 150 per cent about 0.
struct ToneStep {
    int32_t bend;
    bool scaled;
    int32_t slope;
};

// Tones 1 to 7, curves 0, 1 and 2; tone 0 steepens about a pivot beyond
// white instead.
constexpr ToneStep kToneSteps[PaperToner::kToneCount][3] = {
    {},
    {{15, true, 0}, {5, true, 12}, {-14, true, 30}},
    {{-9, false, 0}, {-5, false, 0}, {10, false, 0}},
    {{-23, true, 23}, {-15, true, 15}, {0, true, 0}},
    {{8, false, 0}, {2, false, 0}, {-6, false, 0}},
    {{11, false, 0}, {-1, false, 0}, {-14, false, 0}},
    {{11, true, 0}, {-1, true, 7}, {-14, true, 30}},
    {{2, false, 0}, {-6, false, 0}, {6, false, 0}},
};

}  // namespace

int32_t PaperToner::Prepare(UpdateRequest*)
{
    const int32_t c = ToneStrength(strength_);
    for (ToneCurve& curve : channel_) {
        curve.Reset();
        curve.Clamp();
    }
    // The curves are straight here: the smoothing bends only their clamped ends.
    for (ToneCurve& curve : channel_)
        curve.SmoothUp(3 * protectShadows_);
    for (ToneCurve& curve : channel_)
        curve.SmoothDown(3 * protectHighlights_);
    if (tone_ == 0) {
        const int32_t slopes[3] = {100, 100 + 5 * c / 50, 100 + 10 * c / 50};
        for (int k = 0; k < 3; ++k) {
            channel_[k].ScaleAroundPivot(2500, slopes[k]);
            channel_[k].Clamp();
            channel_[k].Smooth(40);
        }
    } else if (tone_ > 0 && tone_ < kToneCount) {
        for (int k = 0; k < 3; ++k) {
            const ToneStep& step = kToneSteps[tone_][k];
            channel_[k].AddMidtoneBend(step.bend * c / 10);
            if (step.scaled)
                channel_[k].ScaleAroundPivot(0, 100 - step.slope * c / 150);
        }
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Only the luminance counts; the curves' entries may reach 2048, which the
// kernel's clamp takes back.
struct PaperTonerPixel {
    const int32_t* channel[3];

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t lum = (e0 + e1 + e2) / 3;
        o[0] = channel[0][lum];
        o[1] = channel[1][lum];
        o[2] = channel[2][lum];
    }
};

}  // namespace

int32_t PaperToner::RunPath(int32_t path, ProcessRequest* request)
{
    const PaperTonerPixel pixel{{channel_[0].Table(), channel_[1].Table(), channel_[2].Table()}};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
