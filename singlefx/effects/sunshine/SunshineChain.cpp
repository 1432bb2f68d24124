#include "SunshineChain.h"

#include <algorithm>
#include <array>
#include <utility>

#include "ChannelContrast.h"
#include "CompanionBuffer.h"
#include "RectHelpers.h"
#include "SampleWalk.h"
#include "SunshineKernel.h"
#include "SunshineKeys.h"

namespace singlefx::sunshine {
namespace {

// The prefilter reaches this far beyond the tile so the blur reads
// prefiltered pixels.
constexpr int32_t kPrefilterOutset = 100;

// The quick chain's fixed settings.
constexpr int32_t kQuickChannel = 1;  // green
constexpr int32_t kQuickContrast = 50;
constexpr int32_t kQuickRadius = 15;

// One row of the prefilter pass, the prefilter fixed at compile time so
// that its steps inline into the loop; -1 is none.
template <int32_t P>
void PrefilterRow(const SampleRun& run, int32_t v, const PrefilterBlendTable& blend)
{
    const uint8_t* s = run.in;
    uint8_t* d = run.out;
    for (int32_t i = 0; i < run.count; ++i, s += run.inStride, d += run.outStride) {
        const RgbLevels t = LoadRgb(s);
        RgbLevels q = t;
        if constexpr (P >= 0) {
            constexpr PrefilterFn kApply = kPrefilters[P].apply;
            const RgbLevels f = kApply(PrefilterInputOf(t, v));
            q = {ClampLevel(f.r), ClampLevel(f.g), ClampLevel(f.b)};
        }
        StoreRgb(d, {blend(t.r, q.r), blend(t.g, q.g), blend(t.b, q.b)});
    }
}

using PrefilterRowFn = void (*)(const SampleRun&, int32_t, const PrefilterBlendTable&);

template <size_t... P>
constexpr std::array<PrefilterRowFn, sizeof...(P)> PrefilterRows(std::index_sequence<P...>)
{
    return {&PrefilterRow<int32_t(P)>...};
}

constexpr std::array<PrefilterRowFn, kPrefilterCount> kPrefilterRows =
    PrefilterRows(std::make_index_sequence<size_t(kPrefilterCount)>());

// The prefilter reaches as far beyond the tile as the blur reads, and never
// beyond kPrefilterOutset: what lies farther the blur reads unfiltered.
int32_t PrefilterOutset(double radius, int32_t step)
{
    const int32_t reach = PlaneBuffer::GaussianBlurReach(radius, step);
    return std::min<int64_t>(kPrefilterOutset, int64_t(reach) + std::max(step, 1));
}

void PrefilterPass(const PluginGlobals& globals, PlaneBuffer& tile, PlaneBuffer& prefiltered, int32_t prefilter,
                   int32_t strength, int32_t outset)
{
    // Both inner rectangles are restored before the light casting walks
    // the tile again.
    WidenedInnerRects widened(tile, prefiltered, outset, outset);
    const int32_t height = globals.record->imageSize.v;
    const PrefilterBlendTable blend(strength);
    const PrefilterRowFn row =
        prefilter >= 0 && prefilter < kPrefilterCount ? kPrefilterRows[size_t(prefilter)] : &PrefilterRow<-1>;
    ForEachSampleRow(tile, prefiltered, [&](const SampleRun& run) { row(run, RowPosition(run.y, height), blend); });
}

void CastLightOnto(PlaneBuffer& prefiltered, PlaneBuffer& blurred, PlaneBuffer& output, int32_t algorithm,
                   int32_t intensity)
{
    ForEachSampleWithCompanion(prefiltered, blurred, output, [&](const uint8_t* q1, const uint8_t* q2, uint8_t* o) {
        for (int k = 0; k < 3; ++k) {
            int32_t level = 0;
            if (CastLight(algorithm, intensity, q1[k], q2[k], level))
                o[k] = uint8_t(level);
        }
    });
}

void Warm(PlaneBuffer& output, int32_t warmth)
{
    ForEachSample(output, output, [warmth](const uint8_t* s, uint8_t* d) { StoreRgb(d, Warmed(warmth, LoadRgb(s))); });
}

void CorrectSaturation(PlaneBuffer& output, int32_t saturation)
{
    ForEachSample(output, output, [saturation](const uint8_t* s, uint8_t* d) {
        StoreRgb(d, SaturationCorrected(saturation, LoadRgb(s)));
    });
}

// The light casting, the warming and (optionally) the saturation
// correction of each output sample in one walk, the algorithm fixed at
// compile time (0: one outside the four, which leaves the output's levels).
template <int32_t Algorithm, bool Saturate>
void FinishWalk(PlaneBuffer& prefiltered, PlaneBuffer& blurred, PlaneBuffer& output, const SunshineSettings& settings)
{
    const int32_t intensity = settings.intensity;
    const FinishTables tables(intensity, settings.warmth, settings.saturation);
    // The tables travel in the function, where no pixel store can reach them.
    ForEachSampleWithCompanion(prefiltered, blurred, output,
                               [tables, intensity](const uint8_t* q1, const uint8_t* q2, uint8_t* o) {
                                   int32_t lit[3] = {o[0], o[1], o[2]};
                                   for (int k = 0; k < 3; ++k) {
                                       if constexpr (Algorithm == kAdd)
                                           lit[k] = tables.Add(q1[k], q2[k]);
                                       else if constexpr (Algorithm != 0)
                                           CastLight(Algorithm, intensity, q1[k], q2[k], lit[k]);
                                   }
                                   RgbLevels c = tables.Warmed({lit[0], lit[1], lit[2]});
                                   if constexpr (Saturate)
                                       c = tables.SaturationCorrected(c);
                                   StoreRgb(o, c);
                               });
}

bool SameGeometry(const PlaneBuffer& a, const PlaneBuffer& b)
{
    return SameRect(a.rect, b.rect) && SameRect(a.innerRect, b.innerRect) && a.step == b.step;
}

// The steps after the blur. Where the output has the prefiltered tile's
// geometry, the walks of the three steps visit the same samples in the
// same order, and one walk does all three on each; otherwise each walks
// on its own.
template <bool Saturate>
void Finish(PlaneBuffer& prefiltered, PlaneBuffer& blurred, PlaneBuffer& output, const SunshineSettings& settings)
{
    if (!SameGeometry(prefiltered, output) || !SameGeometry(prefiltered, blurred)) {
        CastLightOnto(prefiltered, blurred, output, settings.algorithm, settings.intensity);
        Warm(output, settings.warmth);
        if constexpr (Saturate)
            CorrectSaturation(output, settings.saturation);
        return;
    }
    switch (settings.algorithm) {
    case kAdd: FinishWalk<kAdd, Saturate>(prefiltered, blurred, output, settings); break;
    case kScreen: FinishWalk<kScreen, Saturate>(prefiltered, blurred, output, settings); break;
    case kDodge: FinishWalk<kDodge, Saturate>(prefiltered, blurred, output, settings); break;
    case kNone: FinishWalk<kNone, Saturate>(prefiltered, blurred, output, settings); break;
    default: FinishWalk<0, Saturate>(prefiltered, blurred, output, settings); break;
    }
}

}  // namespace

SunshineSettings SettingsOf(ParameterBlock& block)
{
    return {Read(block, kPrefilter), Read(block, kPrefilterStrength), Read(block, kRadius),
            Read(block, kIntensity), Read(block, kAlgorithm),         Read(block, kWarmth),
            Read(block, kSaturation)};
}

void RunSunshine(PluginGlobals& globals, ParameterBlock& block, PlaneBuffer& input, PlaneBuffer& output,
                 const SunshineSettings& settings)
{
    CompanionBuffer prefiltered(globals, block, input);
    CompanionBuffer blurred(globals, block, input);
    if (!prefiltered.Ready() || !blurred.Ready())
        return;
    const double radius = double(settings.radius);
    PrefilterPass(globals, input, *prefiltered, settings.prefilter, settings.prefilterStrength,
                  PrefilterOutset(radius, input.step));
    if (!blurred.BlurFrom(*prefiltered, radius))
        return;
    Finish<true>(*prefiltered, *blurred, output, settings);
}

void RunSunshineQuick(PluginGlobals& globals, ParameterBlock& block, PlaneBuffer& input, PlaneBuffer& output,
                      int32_t intensity, int32_t warmth)
{
    CompanionBuffer contrasted(globals, block, input);
    CompanionBuffer blurred(globals, block, input);
    if (!contrasted.Ready() || !blurred.Ready())
        return;
    // Outsets of the blur's margin: the contrast also covers what it reads.
    ChannelContrastParams contrast{0, 0, kQuickChannel, kQuickContrast};
    ApplyChannelContrast(contrast, input, *contrasted, kQuickRadius, kQuickRadius);
    if (!blurred.BlurFrom(*contrasted, double(kQuickRadius)))
        return;
    SunshineSettings settings{};
    settings.algorithm = kAdd;
    settings.intensity = intensity;
    settings.warmth = warmth;
    Finish<false>(*contrasted, *blurred, output, settings);
}

}  // namespace singlefx::sunshine
