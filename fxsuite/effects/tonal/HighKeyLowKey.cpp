#include "HighKeyLowKey.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/EffectMargin.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <array>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// One variant's label texts under its own keys.
constexpr std::array<BuiltinText, 3> KeyTexts(const char* strength, const char* glow, const char* saturation)
{
    return {{
        {strength, "Effect Strength", "Effektstärke", "Intensidad del efecto", "Intensité de l'effet", "効果の強さ",
         "효과 강도"},
        {glow, "Add Glow", "Glühen hinzufügen", "Añadir resplandor", "Ajouter une lueur", "グローを追加",
         "글로우 추가"},
        {saturation, "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    }};
}
constexpr auto kHighKeyTexts = KeyTexts("HighKey.slider1", "HighKey.slider2", "HighKey.slider3");
constexpr auto kLowKeyTexts = KeyTexts("LowKey.slider1", "LowKey.slider2", "LowKey.slider3");

// One variant's parameters, with its label keys and the defaults that
// differ. The label keys number the sliders crosswise: "slider2" labels
// "slider3val" and "slider3" labels "slider2val".
constexpr std::array<ParameterEntry, 6> KeyParameters(const std::array<BuiltinText, 3>& texts, int32_t strength,
                                                      int32_t shadows)
{
    return {{
        {.key = "slider3val",
         .field = &KeyLightingSettings::glow_,
         .text = texts[1].key,
         .minimum = 0,
         .maximum = 100,
         .minProposed = 20,
         .maxProposed = 80,
         .defaultValue = 50},
        {.key = "slider2val",
         .field = &KeyLightingSettings::saturation_,
         .text = texts[2].key,
         .minimum = 0,
         .maximum = 100,
         .defaultValue = 50},
        {.key = "slider1val",
         .field = &KeyLightingSettings::strength_,
         .text = texts[0].key,
         .minimum = 0,
         .maximum = 100,
         .defaultValue = strength},
        ProtectShadows(shadows, &KeyLightingSettings::shadows_),
        ProtectHighlights(25, &KeyLightingSettings::highlights_),
        {.key = "popup", .control = Control::kHidden, .defaultValue = 0},
    }};
}
constexpr auto kHighKeyParameters = KeyParameters(kHighKeyTexts, 33, 0);
constexpr auto kLowKeyParameters = KeyParameters(kLowKeyTexts, 50, 25);
// Both share one title. A failed read answers the highlights' read.
constexpr EffectParameters kHighKeyTable = NumberedTable("Highkey", kHighKeyParameters, "slider2adv");
constexpr EffectParameters kLowKeyTable = NumberedTable("Highkey", kLowKeyParameters, "slider2adv");

const EffectParameters& TableOf(KeyLighting::Variant v)
{
    return v == KeyLighting::Variant::kHigh ? kHighKeyTable : kLowKeyTable;
}

constexpr ProtectionConstants kHighKeyLowKeyProtection{6, 6, 3, 0, 1};

}  // namespace

const EffectRegistration kHighKeyRegistration = {"qvr3::HighKey", &CreateKernelEffect<HighKey>, kHighKeyTexts};
const EffectRegistration kLowKeyRegistration = {"qvr3::LowKey", &CreateKernelEffect<LowKey>, kLowKeyTexts};

KeyLighting::KeyLighting(IPMHostInterface* host, Variant variant)
    : KernelEffect(host, true, TableOf(variant)), SettingsOf(TableOf(variant)), variant_(variant)
{
    BuildKernelTables();
}

IPMPoint KeyLighting::GetMargin(double scale) { return ScaledMargin(scale, 100); }

// ---- parameter update -----------------------------------------------------------

namespace {

// Any index a curve is read at stays inside its entries.
inline int32_t CurveIndex(int32_t i) { return std::clamp(i, -2048, 4094); }

// The gamma curve's index for a plane's glow: its input mixed with its
// product with the blurred copy's.
inline int32_t GlowIndex(int32_t glow, int32_t blurred, int32_t in)
{
    return CurveIndex((glow * (blurred * in / 2048) + (100 - glow) * in) / 100);
}

}  // namespace

// The tables are rebuilt whatever the reads answered; a failed read keeps
// every value.
int32_t KeyLighting::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    const int32_t result = ReadSettings(*this);
    BuildProtectionCurve(protection_, shadows_, highlights_, kHighKeyLowKeyProtection);
    sCurve_.Reset();
    sCurve_.AddSCurve(375, 1300);
    gamma_.Reset();
    gamma_.ApplyGamma(175 - glow_ / 2);
    gamma_.Clamp();
    BuildKernelTables();
    return result;
}

// The kernel's tables from the curves, the identities until the first
// update.
void KeyLighting::BuildKernelTables()
{
    const bool inverted = variant_ == Variant::kHigh;
    for (int32_t w = 0; w <= kWorkingMax; ++w) {
        oriented_[w] = inverted ? kWorkingMax - protection_[w] : protection_[w];
        heavier_[w] = inverted ? kWorkingMax - 5 * protection_[w] / 4 : oriented_[w];
    }
    for (int32_t l = kLeastLuminance; l <= kMostLuminance; ++l)
        lit_[l - kLeastLuminance] = sCurve_[l] * 140 / 155;
    glowed_.resize(256 * 256);
    glowedHeavier_.resize(inverted ? 256 * 256 : 0);
    for (int32_t s = 0; s < 256; ++s)
        for (std::vector<uint32_t>* table : {&glowed_, &glowedHeavier_}) {
            if (table->empty())
                continue;
            const int32_t plain = oriented_[WorkingIndex(static_cast<uint8_t>(s))];
            const int32_t in = table == &glowed_ ? plain : heavier_[WorkingIndex(static_cast<uint8_t>(s))];
            uint32_t* row = table->data() + 256 * s;
            for (int32_t b = 0; b < 256; ++b) {
                const int32_t blurred = oriented_[WorkingIndex(static_cast<uint8_t>(b))];
                const int32_t c = gamma_[GlowIndex(glow_, blurred, in)];
                row[b] = static_cast<uint16_t>(c) | static_cast<uint32_t>(plain) << 16;
            }
        }
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Per variant: whether the image is inverted, and the saturation divisors
// of planes 0, 1 and 2.
template <KeyLighting::Variant V>
struct KeyConstants;
template <>
struct KeyConstants<KeyLighting::Variant::kHigh> {
    static constexpr bool kInverted = true;
    static constexpr int32_t kSaturation[3] = {22, 30, 30};
};
template <>
struct KeyConstants<KeyLighting::Variant::kLow> {
    static constexpr bool kInverted = false;
    static constexpr int32_t kSaturation[3] = {30, 30, 30};
};

// Signed division by a constant d >= 2 as compilers do it: the high half of
// the product with a rounded-up reciprocal (plus the dividend where that
// reciprocal passes 2^31), shifted, and one more toward zero for a negative
// dividend. Exact for every 32-bit dividend.
struct ConstantDivisor {
    int32_t multiplier;
    int shift;
    bool addDividend;
};
constexpr ConstantDivisor DivisorOf(int32_t d)
{
    constexpr uint32_t kTwo31 = 0x80000000u;
    const uint32_t ad = static_cast<uint32_t>(d);
    const uint32_t anc = kTwo31 - 1 - kTwo31 % ad;
    int p = 31;
    uint32_t q1 = kTwo31 / anc, r1 = kTwo31 - q1 * anc;
    uint32_t q2 = kTwo31 / ad, r2 = kTwo31 - q2 * ad;
    uint32_t delta = 0;
    do {
        ++p;
        q1 *= 2;
        r1 *= 2;
        if (r1 >= anc) {
            ++q1;
            r1 -= anc;
        }
        q2 *= 2;
        r2 *= 2;
        if (r2 >= ad) {
            ++q2;
            r2 -= ad;
        }
        delta = ad - r2;
    } while (q1 < delta || (q1 == delta && r1 == 0));
    const uint32_t m = q2 + 1;
    return {static_cast<int32_t>(m), p - 32, m >= kTwo31};
}

#define FX_KEY_AVX2 __attribute__((target("avx2")))

// Eight quotients x / D, truncated toward zero.
template <int32_t D>
FX_KEY_AVX2 inline __m256i DivideAvx2(__m256i x)
{
    if constexpr (D == 2048) {
        // A negative dividend is raised by 2047 first, so the shift truncates.
        return _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(_mm256_srai_epi32(x, 31), 21)), 11);
    } else {
        constexpr ConstantDivisor k = DivisorOf(D);
        const __m256i m = _mm256_set1_epi32(k.multiplier);
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(x, m), 32);
        const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(x, 32), m);
        __m256i q = _mm256_blend_epi32(even, odd, 0xAA);
        if constexpr (k.addDividend)
            q = _mm256_add_epi32(q, x);
        q = _mm256_srai_epi32(q, k.shift);
        return _mm256_sub_epi32(q, _mm256_srai_epi32(x, 31));
    }
}

// Eight quotients a / d for a per-pixel divisor, in double precision: the
// correctly rounded quotient of 32-bit integers truncates to their integer
// quotient, as |a| < 2^53.
FX_KEY_AVX2 inline __m256i DivideAvx2(__m256i a, __m256d dLow, __m256d dHigh)
{
    const __m128i low = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(a)), dLow));
    const __m128i high = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(a, 1)), dHigh));
    return _mm256_set_m128i(high, low);
}

FX_KEY_AVX2 inline __m256i Clamp8(__m256i x, int32_t least, int32_t most)
{
    return _mm256_min_epi32(_mm256_max_epi32(x, _mm256_set1_epi32(least)), _mm256_set1_epi32(most));
}

FX_KEY_AVX2 inline __m256i Lookup8(const int32_t* table, __m256i index)
{
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 4);
}

template <KeyLighting::Variant V>
struct KeyPixel {
    using K = KeyConstants<V>;
    const int32_t* oriented;  // Oriented(protection[w])
    const int32_t* heavier;   // High Key's plane-2 glow input by w
    const int32_t* gamma;
    const int32_t* lit;                  // sCurve[l] * 140 / 155 at lit[l], l -1000..3000
    const uint32_t* glowed[3];           // at 8 bits, each plane's glow and protected value
    int32_t strength, saturation, glow;  // each 0..100
    bool avx2;                           // the vector form

    // The protected value, inverted for High Key.
    static int32_t Oriented(int32_t p) { return K::kInverted ? kWorkingMax - p : p; }

    // A plane's gamma-curved glow of its working value and the blurred
    // copy's; High Key's plane 2 enters it a quarter heavier.
    int32_t Glowed(int k, int32_t source, int32_t buffer) const
    {
        const int32_t in = K::kInverted && k == 2 ? heavier[source] : oriented[source];
        const int32_t blurred = oriented[buffer];
        return gamma[GlowIndex(glow, blurred, in)];
    }

    // Results from the planes' glows and protected values.
    void Lit(const int32_t c[3], const int32_t plain[3], int32_t o[3]) const
    {
        const int32_t l =
            std::clamp((2 * c[0] + c[1] + c[2]) >> 2, KeyLighting::kLeastLuminance, KeyLighting::kMostLuminance);
        const int32_t d = std::max(l, 3);
        const int32_t k = saturation + 35;
        for (int p = 0; p < 3; ++p) {
            const int32_t e = l + (c[p] - l) * k / K::kSaturation[p];
            const int32_t f = lit[l] * e / d;
            o[p] = Oriented((strength * f + (100 - strength) * plain[p]) / 100);
        }
    }

    // The loop takes the chunk forms; this pixel form is what marks the
    // functor as one whose bands may run on any thread.
    void operator()(const KernelPixel<1>& px, int32_t o[3]) const
    {
        int32_t c[3], plain[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = Glowed(k, px.source[k], px.buffer[0][k]);
            plain[k] = oriented[px.source[k]];
        }
        Lit(c, plain, o);
    }

    // A chunk of pixels, in[0] the source's and in[1] the blurred copy's.
    template <class Sample>
    void BufferedRows(const Sample (*in)[3][kKernelChunk], Sample (*out)[kKernelChunk], int n) const
    {
        for (int i = avx2 ? RowsAvx2(in, out, n) : 0; i < n; ++i) {
            int32_t c[3], plain[3], o[3];
            for (int k = 0; k < 3; ++k) {
                if constexpr (sizeof(Sample) == 1) {
                    const uint32_t both = glowed[k][in[0][k][i] << 8 | in[1][k][i]];
                    c[k] = static_cast<int16_t>(both & 0xffff);
                    plain[k] = static_cast<int32_t>(both >> 16);
                } else {
                    c[k] = Glowed(k, WorkingIndex(in[0][k][i]), WorkingIndex(in[1][k][i]));
                    plain[k] = oriented[WorkingIndex(in[0][k][i])];
                }
            }
            Lit(c, plain, o);
            for (int k = 0; k < 3; ++k)
                out[k][i] = OutputSample<Sample>(ClampWorking(o[k]));
        }
    }

    // Eight pixels at a time in the operations above; returns how many
    // pixels it did.
    template <class Sample>
    FX_KEY_AVX2 int RowsAvx2(const Sample (*in)[3][kKernelChunk], Sample (*out)[kKernelChunk], int n) const
    {
        const __m256i glow8 = _mm256_set1_epi32(glow), unglowed = _mm256_set1_epi32(100 - glow);
        const __m256i strong = _mm256_set1_epi32(strength), weak = _mm256_set1_epi32(100 - strength);
        const __m256i k = _mm256_set1_epi32(saturation + 35);
        const __m256i most = _mm256_set1_epi32(kWorkingMax);
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            __m256i plain[3], c[3];
            for (int p = 0; p < 3; ++p) {
                if constexpr (sizeof(Sample) == 1) {
                    const __m256i index = _mm256_or_si256(
                        _mm256_slli_epi32(
                            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in[0][p] + i))), 8),
                        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in[1][p] + i))));
                    const __m256i both = _mm256_i32gather_epi32(reinterpret_cast<const int*>(glowed[p]), index, 4);
                    c[p] = _mm256_srai_epi32(_mm256_slli_epi32(both, 16), 16);
                    plain[p] = _mm256_srli_epi32(both, 16);
                } else {
                    const __m256i source = WorkingValues8(in[0][p] + i);
                    plain[p] = Lookup8(oriented, source);
                    const __m256i input = K::kInverted && p == 2 ? Lookup8(heavier, source) : plain[p];
                    const __m256i blurred = Lookup8(oriented, WorkingValues8(in[1][p] + i));
                    const __m256i glowing =
                        _mm256_mullo_epi32(DivideAvx2<2048>(_mm256_mullo_epi32(blurred, input)), glow8);
                    const __m256i mixed = _mm256_add_epi32(glowing, _mm256_mullo_epi32(unglowed, input));
                    c[p] = Lookup8(gamma, Clamp8(DivideAvx2<100>(mixed), -2048, 4094));
                }
            }
            const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(c[0], c[0]), _mm256_add_epi32(c[1], c[2]));
            const __m256i l =
                Clamp8(_mm256_srai_epi32(sum, 2), KeyLighting::kLeastLuminance, KeyLighting::kMostLuminance);
            const __m256i lit8 = Lookup8(lit, l);
            const __m256i d = _mm256_max_epi32(l, _mm256_set1_epi32(3));
            const __m256d dLow = _mm256_cvtepi32_pd(_mm256_castsi256_si128(d));
            const __m256d dHigh = _mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1));
            for (int p = 0; p < 3; ++p) {
                const __m256i spread = _mm256_mullo_epi32(_mm256_sub_epi32(c[p], l), k);
                const __m256i e = _mm256_add_epi32(
                    l, p == 0 ? DivideAvx2<K::kSaturation[0]>(spread) : DivideAvx2<K::kSaturation[1]>(spread));
                const __m256i f = DivideAvx2(_mm256_mullo_epi32(lit8, e), dLow, dHigh);
                __m256i o = DivideAvx2<100>(
                    _mm256_add_epi32(_mm256_mullo_epi32(strong, f), _mm256_mullo_epi32(weak, plain[p])));
                if constexpr (K::kInverted)
                    o = _mm256_sub_epi32(most, o);
                StoreOutput8(out[p] + i, Clamp8(o, 0, kWorkingMax));
            }
        }
        return i;
    }
};

static_assert(KeyConstants<KeyLighting::Variant::kHigh>::kSaturation[1] ==
                      KeyConstants<KeyLighting::Variant::kHigh>::kSaturation[2] &&
                  KeyConstants<KeyLighting::Variant::kLow>::kSaturation[1] ==
                      KeyConstants<KeyLighting::Variant::kLow>::kSaturation[2],
              "the vector form divides planes 1 and 2 alike");

#undef FX_KEY_AVX2

}  // namespace

int32_t KeyLighting::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, 20, request->scale))
        return result;
    const IPMHostInterface* host = Host().GetHost();
    const std::array<IPMImage*, 1> buffers{blurred.Image()};
    const int32_t* lit = lit_.data() - kLeastLuminance;
    const bool avx2 = TakesAvx2(form_);
    const uint32_t* plane2Glowed = variant_ == Variant::kHigh ? glowedHeavier_.data() : glowed_.data();
    if (variant_ == Variant::kHigh) {
        const KeyPixel<Variant::kHigh> pixel{
            oriented_.data(), heavier_.data(), gamma_.Table(), lit, {glowed_.data(), glowed_.data(), plane2Glowed},
            strength_,        saturation_,     glow_,          avx2};
        return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, pixel);
    }
    const KeyPixel<Variant::kLow> pixel{
        oriented_.data(), heavier_.data(), gamma_.Table(), lit, {glowed_.data(), glowed_.data(), plane2Glowed},
        strength_,        saturation_,     glow_,          avx2};
    return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, pixel);
}

}  // namespace qvr3
