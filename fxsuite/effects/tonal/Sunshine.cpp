#include "Sunshine.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/EffectMargin.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <type_traits>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kSunshineTexts[] = {
    {"Sunshine.slider1", "Prefilter Strength", "Vorfilterstärke", "Intensidad del prefiltro", "Intensité du préfiltre",
     "プレフィルターの強さ", "프리필터 강도"},
    {"Sunshine.slider2", "Prefilter", "Vorfilter", "Prefiltro", "Préfiltre", "プレフィルター", "프리필터"},
    {"Sunshine.slider3", "Radius", "Radius", "Radio", "Rayon", "半径", "반경"},
    {"Sunshine.slider4", "Light Intensity", "Lichtintensität", "Intensidad de la luz", "Intensité de la lumière",
     "光の強さ", "빛 강도"},
    {"Sunshine.slider5", "Light", "Licht", "Luz", "Lumière", "光", "빛"},
    {"Sunshine.slider6", "Cool Color Reduction", "Kalte Farben reduzieren", "Reducción de colores fríos",
     "Réduction des couleurs froides", "寒色の軽減", "차가운 색 감소"},
    {"Sunshine.slider7", "Saturation Correction", "Sättigungskorrektur", "Corrección de saturación",
     "Correction de la saturation", "彩度補正", "채도 보정"},
};

// In the order of the description's rows. The saturation slider's marked
// range runs past its end and its default is set, not described.
constexpr ParameterEntry kSunshineParameters[] = {
    {.key = "slider7val",
     .field = &SunshineSettings::saturation_,
     .text = "Sunshine.slider7",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 110,
     .defaultValue = 40,
     .defaultShown = false},
    {.key = "slider6val",
     .field = &SunshineSettings::coolReduction_,
     .text = "Sunshine.slider6",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 10,
     .maxProposed = 50,
     .defaultValue = 30},
    {.key = "popupA",
     .field = &SunshineSettings::light_,
     .text = "Sunshine.slider5",
     .control = Control::kImageChoice,
     .defaultValue = Sunshine::kAddedLight,
     .choices = Sunshine::kLightCount,
     .images = "popupa",
     .label = "popupLabelA",
     .firstPicture = 2100},
    {.key = "slider4val",
     .field = &SunshineSettings::intensity_,
     .text = "Sunshine.slider4",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 10,
     .maxProposed = 60,
     .defaultValue = 25},
    {.key = "slider3val",
     .field = &SunshineSettings::radius_,
     .text = "Sunshine.slider3",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 30,
     .maxProposed = 70,
     .defaultValue = 40},
    {.key = "popupB",
     .field = &SunshineSettings::prefilter_,
     .text = "Sunshine.slider2",
     .control = Control::kImageChoice,
     .defaultValue = 6,
     .choices = Sunshine::kPrefilterCount,
     .images = "popupb",
     .label = "popupLabelB",
     .firstPicture = 2104},
    {.key = "slider1val",
     .field = &SunshineSettings::strength_,
     .text = "Sunshine.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 110,
     .defaultValue = 50},
    ProtectShadows(0, &SunshineSettings::shadows_),
    ProtectHighlights(20, &SunshineSettings::highlights_),
};
// A failed read answers the highlights' read.
constexpr EffectParameters kSunshineTable = NumberedTable("Sunshine", kSunshineParameters, "slider2adv");

constexpr ProtectionConstants kSunshineProtection{4, 3, 3, 150, 2};

}  // namespace

const EffectRegistration kSunshineRegistration = {"qvr3::Sunshine", &CreateKernelEffect<Sunshine>, kSunshineTexts};

Sunshine::Sunshine(IPMHostInterface* host)
    : KernelEffect(host, true, kSunshineTable), SettingsOf(kSunshineTable, ReadTarget())
{
}

// Radius x scale x 5 + 1, truncated: more than the three radii the blur
// reads around the region.
IPMPoint Sunshine::GetMargin(double scale) { return ScaledMargin(1.0, radius_ * scale * 5.0 + 1.0); }

// ---- parameter update -----------------------------------------------------------

// A failed read keeps every value and the old curve.
int32_t Sunshine::Prepare(UpdateRequest*)
{
    BuildProtectionCurve(protection_, shadows_, highlights_, kSunshineProtection);
    return 0;
}

// ---- prefilter ------------------------------------------------------------------

namespace {

// The warm contrast transform: each channel pushed away from the pixel's
// grey s, red lifted and blue lowered, then all stretched around 1024.
[[gnu::always_inline]] inline std::array<int32_t, 3> Warm(int32_t uR, int32_t uG, int32_t uB, int32_t s)
{
    const int32_t r1 = (uR - s) * 125 / 100 + s + 80;
    const int32_t r2 = r1 * 103 / 100;
    const int32_t g1 = (uG - s) * 120 / 100 + s - 8;
    const int32_t g2 = g1 * 101 / 100;
    const int32_t b1 = (uB - s) * 150 / 100 + s - 32;
    return {(r2 - 1024) * 108 / 100 + 1024, (g2 - 1024) * 108 / 100 + 1024, (b1 - 1024) * 108 / 100 + 1024};
}

// What the ramp of a row gives the ramped methods: a falls from 4800 on the
// first row to 0 at 60 % of the height; z rises from -160 to 239.
struct RowRamp {
    int32_t a, z;
};
inline RowRamp RampValues(int32_t ramp) { return {ramp <= 4800 ? 4800 - ramp : 0, (ramp - 3200) / 20}; }

// One method's values of a pixel, clamped; a method outside 0..7 (-1 here)
// gives black. A template so that the row loops carry no switch.
template <int Method>
[[gnu::always_inline]] inline std::array<int32_t, 3> PrefilterOf(int32_t vR, int32_t vG, int32_t vB, RowRamp row)
{
    const int32_t s = (vR + vG + vB) / 3;
    const int32_t a = row.a, z = row.z;
    const int32_t redExcess = vR - s;
    const int32_t d = redExcess / 2;
    std::array<int32_t, 3> o{};
    if constexpr (Method == 0)
        o = {vR + redExcess + z, vG + redExcess + z, vB + redExcess + z};
    else if constexpr (Method == 1)
        o = {vR + d - 12 * a / 100, vG + d - 11 * a / 100, vB + d - 7 * a / 100};
    else if constexpr (Method == 2)
        o = {vR + redExcess, vG + redExcess, vB + redExcess};
    else if constexpr (Method == 3)
        o = {vR + (vG - s), vG + (vG - s), vB + (vG - s)};
    else if constexpr (Method == 4)
        o = {vR + 2 * (s - vB), vG + 2 * (s - vB), vB + 2 * (s - vB)};
    else if constexpr (Method == 5)
        o = Warm(vR, vG, vB, s);
    else if constexpr (Method == 6)
        o = Warm(vR + redExcess, vG + redExcess, vB + redExcess, s);
    else if constexpr (Method == 7)
        o = Warm(vR + d - a / 15, vG + d - a / 30, vB + d + a / 100, s);
    else
        return {0, 0, 0};
    for (int32_t& v : o)
        v = ClampWorking(v);
    return o;
}

// Calls f with the method as a constant: -1 for any outside 0..7.
template <class F>
decltype(auto) WithMethod(int32_t method, F&& f)
{
    switch (method) {
    case 0: return f(std::integral_constant<int, 0>{});
    case 1: return f(std::integral_constant<int, 1>{});
    case 2: return f(std::integral_constant<int, 2>{});
    case 3: return f(std::integral_constant<int, 3>{});
    case 4: return f(std::integral_constant<int, 4>{});
    case 5: return f(std::integral_constant<int, 5>{});
    case 6: return f(std::integral_constant<int, 6>{});
    case 7: return f(std::integral_constant<int, 7>{});
    default: return f(std::integral_constant<int, -1>{});
    }
}

}  // namespace

Sunshine::Values Sunshine::Prefilter(int32_t method, int32_t vR, int32_t vG, int32_t vB, int32_t ramp)
{
    return WithMethod(method, [&](auto m) -> Values { return PrefilterOf<m()>(vR, vG, vB, RampValues(ramp)); });
}

// ---- kernel ---------------------------------------------------------------------

int32_t Sunshine::BlurRadius(int32_t radius, double scale)
{
    const double r = radius * scale - 0.499999985;
    // Beyond any image the blur could serve; also keeps 6r in 32 bits.
    constexpr double kLargest = 1 << 24;
    if (!(r > 0.0))
        return 0;
    return static_cast<int32_t>(std::nearbyint(std::min(r, kLargest)));
}

namespace {

// The light forms, the form fixed; a light beyond the choices is none. The
// dodged quotient of two non-negative integers, a numerator below 2^23 and
// a divisor of at most 2047, is exact in double precision or at least
// 1/2047 short of the next integer, far beyond the division's error, so
// truncation gives the integer quotient; unlike the integer division, it
// vectorises.
template <int Light>
[[gnu::always_inline]] inline int32_t LitOf(int32_t k, int32_t b, int32_t l)
{
    if constexpr (Light == Sunshine::kAddedLight) {
        return std::min(kWorkingMax, b + ((l * (k >> 2)) >> 7));
    } else if constexpr (Light == Sunshine::kScreenedLight) {
        // Past a bright blur the first factor turns negative, which ends
        // above the range and so at white.
        return ClampWorking(kWorkingMax - (((kWorkingMax - ((l * k) >> 7)) * (kWorkingMax - b)) >> 11));
    } else if constexpr (Light == Sunshine::kDodgedLight) {
        const int32_t divisor = std::max(1, kWorkingMax - ((l * k) >> 8));
        return std::min(kWorkingMax,
                        static_cast<int32_t>(static_cast<double>(b * 2048) / static_cast<double>(divisor)));
    } else {
        return b;
    }
}

template <class F>
decltype(auto) WithLight(int32_t light, F&& f)
{
    switch (light) {
    case Sunshine::kAddedLight: return f(std::integral_constant<int, Sunshine::kAddedLight>{});
    case Sunshine::kScreenedLight: return f(std::integral_constant<int, Sunshine::kScreenedLight>{});
    case Sunshine::kDodgedLight: return f(std::integral_constant<int, Sunshine::kDodgedLight>{});
    default: return f(std::integral_constant<int, Sunshine::kNoLight>{});
    }
}

[[gnu::always_inline]] inline std::array<int32_t, 3> CoolReductionOf(int32_t amount, int32_t v0, int32_t v1, int32_t v2)
{
    return {std::min(kWorkingMax, (v0 * (512 + amount)) >> 9),
            std::min(kWorkingMax, (v1 * (512 + amount - (amount >> 2))) >> 9), v2};
}

[[gnu::always_inline]] inline std::array<int32_t, 3> SaturationOf(int32_t amount, int32_t v0, int32_t v1, int32_t v2)
{
    const int32_t y = (v0 + v1 + v2) / 3;
    const int32_t q = std::max(1024, 3 * (y + 16 * amount - 2048));
    return {ClampWorking(y + (((v0 - y) * q) >> 10)), ClampWorking(y + (((v1 - y) * q) >> 10)),
            ClampWorking(y + (((v2 - y) * q) >> 10))};
}

}  // namespace

int32_t Sunshine::Lit(int32_t light, int32_t k, int32_t b, int32_t l)
{
    return WithLight(light, [&](auto form) { return LitOf<form()>(k, b, l); });
}

Sunshine::Values Sunshine::CoolReduction(int32_t amount, const Values& v)
{
    return CoolReductionOf(amount, v[0], v[1], v[2]);
}

// No change below a grey level that falls as the amount rises.
Sunshine::Values Sunshine::SaturationCorrection(int32_t amount, const Values& v)
{
    return SaturationOf(amount, v[0], v[1], v[2]);
}

namespace {

// rect grown by n on every side and clipped to the image.
IPMRect Grown(const IPMRect& rect, int32_t n, const IPMImage& image)
{
    int64_t x = int64_t{rect.x} - n, y = int64_t{rect.y} - n;
    int64_t w = int64_t{rect.w} + 2 * int64_t{n}, h = int64_t{rect.h} + 2 * int64_t{n};
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    w = std::min<int64_t>(w, image.width - x);
    h = std::min<int64_t>(h, image.height - y);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

bool Covers(const IPMRect& outer, const IPMRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && int64_t{inner.x} + inner.w <= int64_t{outer.x} + outer.w &&
           int64_t{inner.y} + inner.h <= int64_t{outer.y} + outer.h;
}

// A working value as the next pass reads it back from a sample.
template <class Sample>
[[gnu::always_inline]] inline int32_t Stored(int32_t v)
{
    return WorkingIndex(OutputSample<Sample>(v));
}

// The chunk forms: planes[b][k] are the n samples of plane k of image b
// (the source, then each buffer), y the row. Each runs its arithmetic over
// whole arrays, compiled once as is and once for AVX2 from the same body,
// so both write the same bytes.

// Pass 1, source to sharp copy: the prefilter of the row's ramp, blended by
// strength (40 takes it as it is) and protected. protected_ holds each
// working value's protected output sample.
template <class Sample>
struct PrefilterChunk {
    const Sample* protected_;
    int32_t strength, imageHeight;
    void (*run)(const PrefilterChunk&, RowRamp, const Sample* const*, Sample (*)[kKernelChunk], int);

    void operator()(int32_t y, const Sample* const (*planes)[3], Sample (*out)[kKernelChunk], int n) const
    {
        const int32_t ramp = static_cast<int32_t>(int64_t{y} * 8000 / imageHeight);
        run(*this, RampValues(ramp), planes[0], out, n);
    }
};

template <int Method, class Sample>
[[gnu::always_inline]] inline void PrefilterBody(const PrefilterChunk<Sample>& c, RowRamp row, const Sample* const* in,
                                                 Sample (*out)[kKernelChunk], int n)
{
    alignas(32) int32_t index[3][kKernelChunk];
    const Sample* __restrict r = in[0];
    const Sample* __restrict g = in[1];
    const Sample* __restrict b = in[2];
    const int32_t strength = c.strength;
    for (int i = 0; i < n; ++i) {
        const int32_t v[3] = {WorkingIndex(r[i]), WorkingIndex(g[i]), WorkingIndex(b[i])};
        const std::array<int32_t, 3> f = PrefilterOf<Method>(v[0], v[1], v[2], row);
        for (int k = 0; k < 3; ++k)
            index[k][i] = ClampWorking(v[k] + (f[k] - v[k]) * 2 * strength / 80);
    }
    const Sample* __restrict table = c.protected_;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < n; ++i)
            out[k][i] = table[index[k][i]];
}

template <int Method, class Sample>
void PrefilterPortable(const PrefilterChunk<Sample>& c, RowRamp row, const Sample* const* in,
                       Sample (*out)[kKernelChunk], int n)
{
    PrefilterBody<Method>(c, row, in, out, n);
}

template <int Method, class Sample>
FX_COMPILED_V3 void PrefilterAvx2(const PrefilterChunk<Sample>& c, RowRamp row, const Sample* const* in,
                                  Sample (*out)[kKernelChunk], int n)
{
    PrefilterBody<Method>(c, row, in, out, n);
}

// Passes 2 to 4 in one, sharp copy and its blur to the destination: the
// light, red and green raised against blue, and the saturation boost. Each
// pass's results go through the samples they were stored as.
template <class Sample>
struct FinishChunk {
    int32_t k, coolReduction, saturation;
    void (*run)(const FinishChunk&, const Sample* const (*)[3], Sample (*)[kKernelChunk], int);

    void operator()(int32_t, const Sample* const (*planes)[3], Sample (*out)[kKernelChunk], int n) const
    {
        run(*this, planes, out, n);
    }
};

template <int Light, class Sample>
[[gnu::always_inline]] inline void FinishBody(const FinishChunk<Sample>& c, const Sample* const (*planes)[3],
                                              Sample (*out)[kKernelChunk], int n)
{
    const Sample* __restrict s0 = planes[0][0];
    const Sample* __restrict s1 = planes[0][1];
    const Sample* __restrict s2 = planes[0][2];
    const Sample* __restrict l0 = planes[1][0];
    const Sample* __restrict l1 = planes[1][1];
    const Sample* __restrict l2 = planes[1][2];
    Sample* __restrict o0 = out[0];
    Sample* __restrict o1 = out[1];
    Sample* __restrict o2 = out[2];
    const int32_t k = c.k, cool = c.coolReduction, saturation = c.saturation;
    for (int i = 0; i < n; ++i) {
        const int32_t x0 = Stored<Sample>(ClampWorking(LitOf<Light>(k, WorkingIndex(s0[i]), WorkingIndex(l0[i]))));
        const int32_t x1 = Stored<Sample>(ClampWorking(LitOf<Light>(k, WorkingIndex(s1[i]), WorkingIndex(l1[i]))));
        const int32_t x2 = Stored<Sample>(ClampWorking(LitOf<Light>(k, WorkingIndex(s2[i]), WorkingIndex(l2[i]))));
        const std::array<int32_t, 3> y = CoolReductionOf(cool, x0, x1, x2);
        const std::array<int32_t, 3> z =
            SaturationOf(saturation, Stored<Sample>(ClampWorking(y[0])), Stored<Sample>(ClampWorking(y[1])),
                         Stored<Sample>(ClampWorking(y[2])));
        o0[i] = OutputSample<Sample>(ClampWorking(z[0]));
        o1[i] = OutputSample<Sample>(ClampWorking(z[1]));
        o2[i] = OutputSample<Sample>(ClampWorking(z[2]));
    }
}

template <int Light, class Sample>
void FinishPortable(const FinishChunk<Sample>& c, const Sample* const (*planes)[3], Sample (*out)[kKernelChunk], int n)
{
    FinishBody<Light>(c, planes, out, n);
}

template <int Light, class Sample>
FX_COMPILED_V3 void FinishAvx2(const FinishChunk<Sample>& c, const Sample* const (*planes)[3],
                               Sample (*out)[kKernelChunk], int n)
{
    FinishBody<Light>(c, planes, out, n);
}

// The rows of band, request.source and the buffers read beside it into
// request.destination, a chunk at a time. Samples standing side by side in
// a tile are read in place.
template <class Sample, int Buffers, class Chunk>
int32_t ChunkRows(ChosenStore form, const ProcessRequest& request, const IPMRect& band,
                  const std::array<IPMImage*, Buffers>& buffers, const Chunk& chunk)
{
    PlanarRowWriter<Sample, ChosenStore> writer(form);
    writer.Begin(request.destination, &band);
    // The writer stores through its first tile only.
    if (!TileHolds(writer.Tile(), band)) {
        writer.Finish();
        return kEffectOutside;
    }
    std::array<std::optional<RegionReader<ChosenStore>>, 1 + Buffers> readers;
    readers[0].emplace(request.source, &band, form);
    for (int b = 0; b < Buffers; ++b)
        readers[1 + b].emplace(buffers[b], &band, form);
    alignas(32) Sample in[1 + Buffers][3][kKernelChunk];
    alignas(32) Sample out[3][kKernelChunk];
    const Sample* const outPlanes[3] = {out[0], out[1], out[2]};
    for (int32_t y = band.y; y < band.y + band.h; ++y) {
        for (auto& reader : readers)
            reader->BeginRow(band.x, y);
        writer.Seek(band.x, y);
        for (int32_t done = 0; done < band.w;) {
            const int n = static_cast<int>(std::min<int32_t>(kKernelChunk, band.w - done));
            const Sample* planes[1 + Buffers][3];
            for (int b = 0; b <= Buffers; ++b) {
                RegionReader<ChosenStore>& reader = *readers[b];
                if (reader.Contiguous() >= n) {
                    for (int k = 0; k < 3; ++k)
                        planes[b][k] = reinterpret_cast<const Sample*>(reader.Pointer() +
                                                                       static_cast<int64_t>(k) * reader.PlaneStride());
                    reader.Skip(n);
                } else {
                    Sample* const to[3] = {in[b][0], in[b][1], in[b][2]};
                    reader.template Read<Sample>(to, 3, n);
                    for (int k = 0; k < 3; ++k)
                        planes[b][k] = in[b][k];
                }
            }
            chunk(y, planes, out, n);
            writer.PutRow(outPlanes, n);
            done += n;
        }
    }
    writer.Finish();
    for (auto& reader : readers)
        reader->Release();
    return kEffectOk;
}

// ChunkRows over the request's rectangle in bands on the threads the budget
// gives, each band written by one thread alone. No band asks the stop test.
template <class Sample, int Buffers, class Chunk>
int32_t RunChunks(ChosenStore form, const ProcessRequest& request, const std::array<IPMImage*, Buffers>& buffers,
                  const Chunk& chunk)
{
    const IPMRect rect = request.rect;
    if (SplitsIntoBands(rect) && !DestinationHolds<Sample>(form, request.destination, rect))
        return kEffectOutside;
    std::atomic<int32_t> result{kEffectOk};
    RunRowBands(nullptr, rect, [&](const IPMRect& band, const IPMHostInterface*) {
        const int32_t r = ChunkRows<Sample, Buffers>(form, request, band, buffers, chunk);
        if (r != kEffectOk)
            result.store(r);
    });
    return result.load();
}

}  // namespace

namespace {

// What a run reads of the settings.
struct SunshineRun {
    const int32_t* protection;
    int32_t method, strength, light, k, coolReduction, saturation;
};

// The buffers hold samples of the source's width, so between passes the
// 8-bit kernels keep 8 bits. No pass asks the stop test: a run covers the
// whole rectangle.
template <class Sample>
int32_t RunPasses(const HostAccess& host, ChosenStore form, bool avx2, const ProcessRequest& request, int32_t r,
                  const IPMRect& grown, const SunshineRun& run)
{
    IPMImage* const source = request.source;
    IPMImage* const destination = request.destination;
    const IPMRect rect = request.rect;

    WorkingBuffer sharp(host);
    if (const int32_t result = sharp.Make(source, grown))
        return result;
    std::array<Sample, kWorkingMax + 1> protectedSamples;
    for (int32_t v = 0; v <= kWorkingMax; ++v)
        protectedSamples[v] = OutputSample<Sample>(ClampWorking(run.protection[v]));
    PrefilterChunk<Sample> prefilter{protectedSamples.data(), run.strength, source->height, nullptr};
    prefilter.run = WithMethod(
        run.method, [&](auto m) { return avx2 ? &PrefilterAvx2<m(), Sample> : &PrefilterPortable<m(), Sample>; });
    ProcessRequest step{source, sharp.Image(), grown, request.scale, request.mode, 0};
    if (const int32_t result = RunChunks<Sample, 0>(form, step, {}, prefilter))
        return result;

    WorkingBuffer blurred(host);
    if (const int32_t result = blurred.MakeBoxBlurred(sharp.Image(), rect, r, 1.0))
        return result;

    FinishChunk<Sample> finish{run.k, run.coolReduction, run.saturation, nullptr};
    finish.run = WithLight(
        run.light, [&](auto light) { return avx2 ? &FinishAvx2<light(), Sample> : &FinishPortable<light(), Sample>; });
    step = {sharp.Image(), destination, rect, request.scale, request.mode, 0};
    return RunChunks<Sample, 1>(form, step, {blurred.Image()}, finish);
}

}  // namespace

int32_t Sunshine::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const int32_t r = BlurRadius(radius_, request->scale);
    // The blur reads up to three radii around the rectangle.
    const IPMRect grown = Grown(request->rect, 3 * r, *request->source);
    // The sharp copy is written over the rectangle too; a source smaller
    // than the destination would leave it without room after the
    // destination was written.
    if (!Covers(grown, request->rect))
        return kEffectOutside;
    const SunshineRun run{protection_.Table(), prefilter_,     strength_,  light_,
                          3 * intensity_,      coolReduction_, saturation_};
    const ChosenStore form{path};
    const bool avx2 = TakesAvx2(form_);
    if (pass.bytesPerSample == 1)
        return RunPasses<uint8_t>(Host(), form, avx2, *request, r, grown, run);
    return RunPasses<uint16_t>(Host(), form, avx2, *request, r, grown, run);
}

}  // namespace qvr3
