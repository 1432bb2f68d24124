#include "OldPhoto.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/EffectMargin.h"
#include "effects/frame/GroupedChoice.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"
#include "fxcommon/StandardRandom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kOldPhotoTexts[] = {
    {"OldPhotoBlackandWhite.slider1", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"OldPhotoBlackandWhite.slider2", "Grain", "Körnung", "Grano", "Grain", "粒子", "그레인"},
    {"OldPhotoBlackandWhite.slider3", "Style", "Stil", "Estilo", "Style", "スタイル", "스타일"},
    {"OldPhoto.methodblackandwhite", "Black and White", "Schwarzweiß", "Blanco y negro", "Noir et blanc", "白黒",
     "흑백"},
    {"OldPhoto.methodcolor", "Color", "Farbe", "Color", "Couleur", "カラー", "컬러"},
};

constexpr ChoiceGroup kStyleGroups[] = {
    {"OldPhoto.methodblackandwhite", OldPhoto::kStylesPerGroup, "popupaBW", 4000},
    {"OldPhoto.methodcolor", OldPhoto::kStylesPerGroup, "popupaC", 4100},
};
constexpr int32_t kOldPhotoColourTitleRow = GroupedChoiceRow(kStyleGroups, 1, -1);
static_assert(GroupedChoiceRow(kStyleGroups, 0, -1) == 0 && kOldPhotoColourTitleRow == 7);

constexpr ParameterEntry kOldPhotoParameters[] = {
    {.key = "popup",
     .field = &OldPhotoSettings::style_,
     .text = "OldPhotoBlackandWhite.slider3",
     .control = Control::kImageChoice,
     .defaultValue = 1,
     .choices = GroupedRowCount(kStyleGroups),
     .groups = kStyleGroups},
    {.key = "slider2val",
     .field = &OldPhotoSettings::grain_,
     .text = "OldPhotoBlackandWhite.slider2",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 50},
    {.key = "slider1val",
     .field = &OldPhotoSettings::brightnessAmount_,
     .text = "OldPhotoBlackandWhite.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 15,
     .maxProposed = 80,
     .defaultValue = 40},
    ProtectShadows(20, &OldPhotoSettings::shadows_),
    ProtectHighlights(20, &OldPhotoSettings::highlights_),
};
constexpr EffectParameters kOldPhotoTable =
    NumberedTable("Old Photo: Black and White", kOldPhotoParameters, "slider2adv");

// Frame choices: the Advanced block shows the histogram; a margin for the
// blur; the base AffectsResult; the protect twins mirrored.
constexpr bool kOldPhotoIntegrals = true;

constexpr ProtectionConstants kOldPhotoProtection{4, 4, 5, 0, 2};

}  // namespace

const EffectRegistration kOldPhotoRegistration = {"qvr3::OldPhoto", &CreateKernelEffect<OldPhoto>, kOldPhotoTexts};

OldPhoto::OldPhoto(IPMHostInterface* host)
    : KernelEffect(host, kOldPhotoIntegrals, kOldPhotoTable), SettingsOf(kOldPhotoTable, ReadTarget())
{
}

IPMPoint OldPhoto::GetMargin(double scale) { return ScaledMargin(scale, 100); }

// ---- styles ---------------------------------------------------------------------

namespace {

struct Line {
    int32_t pivot, slope;
};

// A style's curves and kernel constants: the brightness curve's slope (its
// pivot follows the brightness), the three toning lines, the smoothing
// distance, the grain base G, the lift cap W and the colour share k.
struct OldPhotoStyle {
    int32_t brightnessSlope;
    Line toning[3];
    int32_t smoothing, grainBase, liftCap, colourShare;
};

constexpr OldPhotoStyle kGreyStyles[OldPhoto::kStylesPerGroup] = {
    {290, {{2048, 70}, {1530, 85}, {0, 88}}, 200, 50, 350, 0},
    {320, {{2048, 70}, {1530, 75}, {0, 80}}, 200, 50, 250, 0},
    {150, {{1800, 80}, {1300, 80}, {800, 80}}, 200, 100, 200, 0},
    {310, {{0, 90}, {0, 91}, {0, 92}}, 200, 100, 200, 0},
    {350, {{1600, 80}, {1100, 80}, {800, 80}}, 80, 200, 200, 0},
    {550, {{1100, 90}, {1100, 85}, {1100, 80}}, 80, 80, 100, 0},
};
constexpr OldPhotoStyle kColourStyles[OldPhoto::kStylesPerGroup] = {
    {290, {{2048, 70}, {1530, 85}, {0, 88}}, 200, 50, 250, 25},
    {320, {{1400, 80}, {1400, 90}, {1400, 95}}, 200, 50, 100, 30},
    {200, {{1200, 80}, {1000, 80}, {800, 80}}, 200, 50, 400, 15},
    {350, {{1600, 80}, {1100, 80}, {800, 80}}, 80, 200, 200, 15},
    {200, {{0, 95}, {0, 100}, {0, 108}}, 200, 50, 250, 15},
    {550, {{1100, 90}, {1100, 85}, {1100, 80}}, 80, 80, 160, 40},
};

// Rows below the colour title render in black and white.
bool OldPhotoGreyRow(int32_t style) { return style < kOldPhotoColourTitleRow; }

// The curves of a row: the titles and values beyond the list take the last
// style of their group.
const OldPhotoStyle& CurvesOf(int32_t style)
{
    if (OldPhotoGreyRow(style))
        return kGreyStyles[style >= 1 && style <= 6 ? style - 1 : 5];
    return kColourStyles[style >= 8 && style <= 13 ? style - 8 : 5];
}

// The kernel's constants of a row; rows that name no style have their own.
struct KernelConstants {
    int32_t grainBase, liftCap, colourShare;
};
KernelConstants KernelConstantsOf(int32_t style)
{
    if (OldPhotoGreyRow(style))
        return style >= 1 && style <= 6
                   ? KernelConstants{kGreyStyles[style - 1].grainBase, kGreyStyles[style - 1].liftCap, 0}
                   : KernelConstants{30, 600, 0};
    if (style >= 8 && style <= 13) {
        const OldPhotoStyle& s = kColourStyles[style - 8];
        return {s.grainBase, s.liftCap, s.colourShare};
    }
    return {30, 350, 15};
}

void BuildLine(ToneCurve& curve, Line line, int32_t smoothing)
{
    curve.Reset();
    curve.SetLinear(line.pivot, line.slope);
    curve.Clamp();
    curve.Smooth(smoothing);
}

}  // namespace

// ---- parameter update -----------------------------------------------------------

int32_t OldPhoto::Prepare(UpdateRequest*)
{
    BuildProtectionCurve(protection_, shadows_, highlights_, kOldPhotoProtection);
    const OldPhotoStyle& s = CurvesOf(style_);
    // The colour rows move the pivot down by 90 a row from the first colour
    // style on; a stored row far beyond the list stops where the curve does.
    const int64_t rowShift = OldPhotoGreyRow(style_) ? 0 : 90 * (static_cast<int64_t>(style_) - 8);
    const int32_t pivot =
        static_cast<int32_t>(std::clamp<int64_t>(2048 - 15 * brightnessAmount_ - rowShift, -100000, 100000));
    BuildLine(brightness_, {pivot, s.brightnessSlope}, s.smoothing);
    for (int i = 0; i < 3; ++i)
        BuildLine(toning_[i], s.toning[i], s.smoothing);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// trunc(x) for the grain sizes; a scale that is no finite number gives 0,
// and the result stays well inside 32 bits.
int32_t Trunc(double x)
{
    if (!std::isfinite(x))
        return 0;
    return static_cast<int32_t>(std::clamp(x, -1e8, 1e8));
}

// The grain's modulus M and offset O.
struct GrainSize {
    int32_t modulus, offset;
};

GrainSize GrainSizeOf(bool grey, int32_t base, int32_t grain, double scale)
{
    if (grey) {
        const int32_t n = Trunc(static_cast<double>(Trunc(base * scale)) * grain / 50) + 6;
        return {std::max(2, 2 * n), std::max(2, n)};
    }
    const double m = static_cast<double>(grain) * std::max(2, 2 * base) * 0.02 * scale;
    return {std::max(2, Trunc(m)), std::max(2, Trunc((grain * std::max(2, base) / 50) * scale))};
}

// Lookups far outside the working range go back to fixed values.
inline int32_t OldPhotoBounded(int32_t v) { return v > 3000 ? 2000 : (v < -1000 ? -10 : v); }

template <bool Grey>
struct OldPhotoPixel {
    const int32_t* protection;
    const int32_t* brightness;
    const int32_t* toning[3];
    KernelConstants k;
    GrainSize grain;
    fxcommon::StandardRandom draws;  // the grain generator, three steps a pixel in row order

    void SkipPixels(int64_t n) { draws.Discard(3 * static_cast<uint64_t>(n)); }
    void operator()(const KernelPixel<1>& px, int32_t o[3])
    {
        const int32_t* s = px.source;
        const int32_t bq = std::max(1, (px.buffer[0][1] + px.buffer[0][2]) / 2);
        const int32_t l = (s[0] + 2 * s[1] + s[2]) / 4;
        const int32_t r = std::min(std::max((l * 2048 / bq) * 100 / (l + 4), 100), k.liftCap);
        const int32_t f = (100 * l + (2048 - l) * r) / 2048;
        const int32_t n = 3 * (draws.NextThree() % grain.modulus - grain.offset);
        int32_t c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = f * s[i] / 100 + n;
        const int32_t y = (c[0] + 2 * c[1] + c[2]) / 4;
        for (int i = 0; i < 3; ++i) {
            const int32_t v = Grey ? y : (c[i] * k.colourShare + y * (100 - k.colourShare)) / 100;
            o[i] = toning[i][brightness[protection[OldPhotoBounded(v)]]];
        }
    }
};

}  // namespace

int32_t OldPhoto::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, 20, request->scale))
        return result;
    const IPMHostInterface* host = Host().GetHost();
    const std::array<IPMImage*, 1> buffers{blurred.Image()};
    const bool grey = OldPhotoGreyRow(style_);
    const KernelConstants k = KernelConstantsOf(style_);
    const GrainSize grain = GrainSizeOf(grey, k.grainBase, grain_, request->scale);
    // Rectangles with the same x + y share a grain sequence.
    const uint32_t seed = static_cast<uint32_t>(request->rect.x) + static_cast<uint32_t>(request->rect.y);
    const int32_t* toning[3] = {toning_[0].Table(), toning_[1].Table(), toning_[2].Table()};
    if (grey) {
        const OldPhotoPixel<true> pixel{
            protection_.Table(),           brightness_.Table(), {toning[0], toning[1], toning[2]}, k, grain,
            fxcommon::StandardRandom(seed)};
        return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, pixel);
    }
    const OldPhotoPixel<false> pixel{
        protection_.Table(),           brightness_.Table(), {toning[0], toning[1], toning[2]}, k, grain,
        fxcommon::StandardRandom(seed)};
    return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, pixel);
}

}  // namespace qvr3
