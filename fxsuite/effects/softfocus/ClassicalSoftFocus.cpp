#include "ClassicalSoftFocus.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/GroupedChoice.h"
#include "effects/frame/KernelDither.h"
#include "effects/frame/PresetGroups.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <type_traits>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kClassicalSoftFocusTexts[] = {
    {"ClassicalSoftFocus.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"ClassicalSoftFocus.slider2", "Diffused Detail", "Diffuse Details", "Detalle difuso", "Détail diffus",
     "拡散ディテール", "확산 디테일"},
    {"ClassicalSoftFocus.slider3", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
    {"ClassicalSoftFocus.brightnessslider", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"classicalsoftfocus.option1", "Soft Focus", "Weichzeichner", "Enfoque suave", "Flou artistique",
     "ソフトフォーカス", "소프트 포커스"},
    {"classicalsoftfocus.option2", "Diffusion", "Diffusion", "Difusión", "Diffusion", "ディフュージョン", "디퓨전"},
};

constexpr int32_t kEntriesPerGroup = 3;
constexpr ChoiceGroup kMethodGroups[] = {
    {"classicalsoftfocus.option1", kEntriesPerGroup},
    {"classicalsoftfocus.option2", kEntriesPerGroup},
};
static_assert(PresetGroupStart(true, 1, kEntriesPerGroup) == GroupedChoiceRow(kMethodGroups, 1, 0));

// In the order the description shows them. The method's default is the
// own host's, where the first entry is row 1 (SetDefaults).
constexpr ParameterEntry kClassicalSoftFocusParameters[] = {
    {.key = "popup",
     .field = &ClassicalSoftFocusSettings::popup_,
     .text = "ClassicalSoftFocus.slider3",
     .control = Control::kImageChoice,
     .defaultValue = PresetGroupStart(true, 0, kEntriesPerGroup),
     .choices = GroupedRowCount(kMethodGroups),
     .groups = kMethodGroups,
     .picturesPerGroup = true,
     .firstPicture = 3500,
     .place = 4},
    WrittenAt(2,
              PercentSlider("slider2val", "ClassicalSoftFocus.slider2", 50, &ClassicalSoftFocusSettings::diffusion_)),
    WrittenAt(1, PercentSlider("slider1val", "ClassicalSoftFocus.slider1", 50, &ClassicalSoftFocusSettings::strength_,
                               25, 75)),
    {.key = "slider3val",
     .field = &ClassicalSoftFocusSettings::brightness0_,
     .text = "ClassicalSoftFocus.brightnessslider",
     .minimum = -100,
     .maximum = 100,
     .minProposed = 25,
     .maxProposed = 75,
     .defaultValue = 0,
     .place = 3},
    {.key = "popup2",
     .field = &ClassicalSoftFocusSettings::smallBlur_,
     .control = Control::kHidden,
     .defaultValue = 0,
     .place = 9},
    WrittenAt(5, ProtectShadows(0, &ClassicalSoftFocusSettings::protectShadows_), 7),
    WrittenAt(6, ProtectHighlights(0, &ClassicalSoftFocusSettings::protectHighlights_), 8),
};
// A failed read answers the blur switch's read.
constexpr EffectParameters kClassicalSoftFocusTable =
    PlacedTable("Classical Soft Focus", kClassicalSoftFocusParameters, "popup2");

constexpr EffectChoices kClassicalSoftFocusChoices{.integrals = true,
                                                   .margin = 150,
                                                   .changes = ChangeForm::kMirroring,
                                                   .affects = AffectsForm::kBase,
                                                   .advancedBlock = true};

constexpr ProtectionConstants kProtection{3, 3, 8, 180, 2};

// Jitter size and gain steepness follow the method's place in its group;
// a negative remainder acts as the third entry.
struct MethodShape {
    int32_t jitter;
    int32_t gainSteps;  // the gain rises this many percent per ten Strength
};
MethodShape ShapeOf(int64_t u)
{
    switch (u % 3) {
    case 0: return {150, 4};
    case 1: return {250, 2};
    default: return {120, 1};
    }
}
bool IsDiffusion(int64_t u) { return u > 2; }

}  // namespace

const EffectRegistration kClassicalSoftFocusRegistration = {
    "qvr3::ClassicalSoftFocus", &CreateKernelEffect<ClassicalSoftFocus>, kClassicalSoftFocusTexts};

ClassicalSoftFocus::ClassicalSoftFocus(IPMHostInterface* host)
    : FrameEffect(host, kClassicalSoftFocusChoices, kClassicalSoftFocusTable),
      SettingsOf(kClassicalSoftFocusTable, ReadTarget())
{
}

int64_t ClassicalSoftFocus::MethodIndex(int32_t popup, bool titlesCounted)
{
    if (!titlesCounted)
        return popup;
    // Rows 0 and 4 are the titles: each leans on the entry before it.
    return int64_t{popup} - 1 - (popup > PresetGroupStart(true, 1, kEntriesPerGroup) - 1 ? 1 : 0);
}

// The table's order, with the method's first entry as this host counts it.
int32_t ClassicalSoftFocus::SetDefaults()
{
    for (const char* key : DefaultsOrderOf(kClassicalSoftFocusTable)) {
        int32_t value = 0;
        for (const ParameterEntry& p : kClassicalSoftFocusParameters)
            if (std::string_view(key) == p.key || (p.twin && std::string_view(key) == p.twin))
                value = p.defaultValue;
        if (std::string_view(key) == "popup")
            value = PresetGroupStart(IsOwnHost(), 0, kEntriesPerGroup);
        Host().SetInt(key, value);
    }
    RegisterPictures();
    return 0;
}

// ---- parameter update -----------------------------------------------------------

int32_t ClassicalSoftFocus::Prepare(UpdateRequest*)
{
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kProtection);
    const int32_t q = 100 + ShapeOf(MethodIndex(popup_, IsOwnHost())).gainSteps * (strength_ / 10);
    gain_.Reset();
    gain_.SetLinear(0, q);
    gain_.Clamp();
    gain_.Smooth(4 * std::abs(q - 100));
    brightness_.Reset();
    brightness_.ApplyGamma(100 - brightness0_ / 2);
    brightness_.Clamp();
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Any index a curve is read at stays inside its entries; at full size and
// below the offsets never reach the ends.
inline int32_t ClassicalSoftFocusCurveIndex(int32_t i) { return std::clamp(i, -2048, 4094); }

#define FX_CSF_AVX2 __attribute__((target("avx2")))

// draw % range for the draws 0..32767 as a multiply and a shift: with
// l = ceil(log2(range)) and m = ceil(2^(15 + l) / range), m x range exceeds
// 2^(15 + l) by less than 2^l, so (draw x m) >> (15 + l) is draw / range
// for every draw below 2^15, and draw x m stays below 2^31. A range above
// the draws leaves them as they are (m = 0).
struct DrawRemainder {
    int32_t range;
    int32_t magic = 0, shift = 0;

    explicit DrawRemainder(int32_t r) : range(r)
    {
        if (range > fxcommon::StandardRandom::kMax)
            return;
        int32_t l = 0;
        while ((int32_t{1} << l) < range)
            ++l;
        shift = 15 + l;
        magic = static_cast<int32_t>(((int64_t{1} << shift) + range - 1) / range);
    }
};

// Signed quotients truncated toward zero, as C++ divides, of eight values
// at once: the quotient of the magnitude through a multiply and a shift,
// given the sign back. Each is exact for magnitudes below the bound named
// (the kernel's stay below 2^24 with the curves' 0..2047). A multiplier
// of (2^k + 1) / d gives x / d exactly for x below 2^k; the bounds named
// also keep its products below 2^32.
FX_CSF_AVX2 inline __m256i Halved(__m256i x)
{
    return _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 31)), 1);
}
// Below 2^16: 43691 = (2^17 + 1) / 3.
FX_CSF_AVX2 inline __m256i Thirds(__m256i x)
{
    const __m256i q = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(x), _mm256_set1_epi32(43691)), 17);
    return _mm256_sign_epi32(q, x);
}
// (x / 3) / 2048, which is |x| / 2048 / 3 with x's sign, below 2^27.
FX_CSF_AVX2 inline __m256i ThirdsOf2048ths(__m256i x)
{
    const __m256i m = _mm256_srli_epi32(_mm256_abs_epi32(x), 11);
    return _mm256_sign_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(m, _mm256_set1_epi32(43691)), 17), x);
}
// x / 80 as |x| / 16 / 5 with x's sign, below 2^20: 52429 = (2^18 + 1) / 5.
FX_CSF_AVX2 inline __m256i Eightieths(__m256i x)
{
    const __m256i m = _mm256_srli_epi32(_mm256_abs_epi32(x), 4);
    return _mm256_sign_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(m, _mm256_set1_epi32(52429)), 18), x);
}
FX_CSF_AVX2 inline __m256i CurveIndexes(__m256i i)
{
    return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_set1_epi32(-2048)), _mm256_set1_epi32(4094));
}

template <bool Diffusion>
struct SoftFocusPixel {
    const int32_t* protection;
    const int32_t* gain;
    const int32_t* brightness;
    DrawRemainder remainder;
    int32_t half;    // the offset is draw % remainder.range - half
    int32_t weight;  // of the soft value, 0..66 of 80
    fxcommon::StandardRandom dither;
    bool avx2;  // the vector form

    void SkipPixels(int64_t n) { dither.Discard(2 * static_cast<uint64_t>(n)); }

    // One channel's result from its brightness-adjusted source s, its
    // blurred value v and the pixel's offset j.
    int32_t Channel(int32_t s, int32_t v, int32_t j) const
    {
        int32_t soft;
        if constexpr (Diffusion)
            soft = (v + protection[ClassicalSoftFocusCurveIndex((s * (s + 2 * v) / 3) / 2048 + j)]) / 2;
        else
            soft = protection[ClassicalSoftFocusCurveIndex(((s + 2 * v) / 3 + std::max(s, v)) / 2 + 2 * j)];
        return gain[ClassicalSoftFocusCurveIndex((weight * soft + (80 - weight) * s) / 80)];
    }

    // A chunk of source (in[0]) and blurred (in[1]) samples; two steps of
    // the generator a pixel, one offset for the three channels.
    template <class Sample>
    void BufferedRows(const Sample (*in)[3][kKernelChunk], Sample (*out)[kKernelChunk], int n)
    {
        for (int i = avx2 ? RowsAvx2(in, out, n) : 0; i < n; ++i) {
            const int32_t j = dither.NextTwo() % remainder.range - half;
            for (int k = 0; k < 3; ++k) {
                const int32_t o = Channel(brightness[WorkingIndex(in[0][k][i])], WorkingIndex(in[1][k][i]), j);
                out[k][i] = OutputSample<Sample>(ClampWorking(o));
            }
        }
    }

    // The whole eights of a chunk in the scalar form's operations, eight
    // pixels at a time; returns the pixels done, with the generator left
    // after the last of them.
    template <class Sample>
    FX_CSF_AVX2 int RowsAvx2(const Sample (*in)[3][kKernelChunk], Sample (*out)[kKernelChunk], int n);
};

// The curves are read one entry at a time in passes of their own over the
// chunk, between vector passes of the arithmetic: on the machine measured
// (AVX2 and AVX-512, eight cores) that took half the cycles of one loop
// that gathers its entries.
template <bool Diffusion>
template <class Sample>
FX_CSF_AVX2 int SoftFocusPixel<Diffusion>::RowsAvx2(const Sample (*in)[3][kKernelChunk], Sample (*out)[kKernelChunk],
                                                    int n)
{
    const int m = n & ~7;
    if (m == 0)
        return 0;
    // Held here: the stores could otherwise reach them.
    const int32_t* const brightnessAt = brightness;
    const int32_t* const protectionAt = protection;
    const int32_t* const gainAt = gain;
    alignas(32) int32_t s[3][kKernelChunk];      // the brightness-adjusted source
    alignas(32) int32_t entry[3][kKernelChunk];  // an index, then the entry there
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < m; ++i)
            s[k][i] = brightnessAt[WorkingIndex(in[0][k][i])];

    const __m256i magic = _mm256_set1_epi32(remainder.magic), divisor = _mm256_set1_epi32(remainder.range);
    const __m128i shift = _mm_cvtsi32_si128(remainder.shift);
    const __m256i halves = _mm256_set1_epi32(half);
    __m256i states = DitherLanes::First(dither.State()), last = states;
    for (int i = 0; i < m; i += 8) {
        const __m256i draw = DitherLanes::Draws(states);
        const __m256i quotient = _mm256_srl_epi32(_mm256_mullo_epi32(draw, magic), shift);
        __m256i j = _mm256_sub_epi32(_mm256_sub_epi32(draw, _mm256_mullo_epi32(quotient, divisor)), halves);
        if constexpr (!Diffusion)
            j = _mm256_add_epi32(j, j);
        for (int k = 0; k < 3; ++k) {
            const __m256i sk = _mm256_load_si256(reinterpret_cast<const __m256i*>(s[k] + i));
            const __m256i v = WorkingValues8(in[1][k] + i);
            const __m256i twice = _mm256_add_epi32(v, v);
            __m256i at;
            if constexpr (Diffusion)
                at = ThirdsOf2048ths(_mm256_mullo_epi32(sk, _mm256_add_epi32(sk, twice)));
            else
                at = Halved(_mm256_add_epi32(Thirds(_mm256_add_epi32(sk, twice)), _mm256_max_epi32(sk, v)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(entry[k] + i), CurveIndexes(_mm256_add_epi32(at, j)));
        }
        last = states;
        states = DitherLanes::Next(states);
    }
    dither.Seed(DitherLanes::Last(last));
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < m; ++i)
            entry[k][i] = protectionAt[entry[k][i]];

    const __m256i soft = _mm256_set1_epi32(weight), sharp = _mm256_set1_epi32(80 - weight);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < m; i += 8) {
            const __m256i sk = _mm256_load_si256(reinterpret_cast<const __m256i*>(s[k] + i));
            __m256i mixed = _mm256_load_si256(reinterpret_cast<const __m256i*>(entry[k] + i));
            if constexpr (Diffusion)
                mixed = Halved(_mm256_add_epi32(WorkingValues8(in[1][k] + i), mixed));
            const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(soft, mixed), _mm256_mullo_epi32(sharp, sk));
            _mm256_store_si256(reinterpret_cast<__m256i*>(entry[k] + i), CurveIndexes(Eightieths(sum)));
        }
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < m; ++i)
            entry[k][i] = gainAt[entry[k][i]];

    const __m256i least = _mm256_setzero_si256(), most = _mm256_set1_epi32(kWorkingMax);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < m; i += 8) {
            const __m256i o = _mm256_load_si256(reinterpret_cast<const __m256i*>(entry[k] + i));
            StoreOutput8(out[k] + i, _mm256_min_epi32(_mm256_max_epi32(o, least), most));
        }
    return m;
}

#undef FX_CSF_AVX2

// trunc(max(2, size x scale)), kept to a size an int holds.
int32_t OffsetRange(int32_t size, double scale)
{
    return static_cast<int32_t>(std::min(std::max(2.0, size * scale), 1e6));
}

}  // namespace

int32_t ClassicalSoftFocus::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const int64_t u = MethodIndex(popup_, IsOwnHost());
    const int32_t size = std::max(ShapeOf(u).jitter * diffusion_ / 50, 6);
    const int32_t range = OffsetRange(size, request->scale);
    const int32_t half = OffsetRange(size / 2, request->scale);
    const int32_t weight = 2 * strength_ / 3;
    WorkingBuffer blurred(Host());
    if (const int32_t result =
            blurred.MakeBoxBlurred(request->source, request->rect, smallBlur_ == 0 ? 30 : 15, request->scale))
        return result;
    const IPMHostInterface* host = Host().GetHost();
    const std::array<IPMImage*, 1> buffers{blurred.Image()};
    const auto run = [&](auto diffusion) {
        const SoftFocusPixel<decltype(diffusion)::value> pixel{.protection = protection_.Table(),
                                                               .gain = gain_.Table(),
                                                               .brightness = brightness_.Table(),
                                                               .remainder = DrawRemainder(range),
                                                               .half = half,
                                                               .weight = weight,
                                                               .dither = KernelDither(request->rect),
                                                               .avx2 = TakesAvx2(form_)};
        return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, pixel);
    };
    return IsDiffusion(u) ? run(std::true_type{}) : run(std::false_type{});
}

}  // namespace qvr3
