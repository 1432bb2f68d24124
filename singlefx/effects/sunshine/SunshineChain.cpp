#include "SunshineChain.h"

#include "ChannelContrast.h"
#include "CompanionBuffer.h"
#include "SampleWalk.h"
#include "SunshineKernel.h"

namespace singlefx::sunshine {
namespace {

// The prefilter reaches this far beyond the tile so the blur reads
// prefiltered pixels.
constexpr int32_t kPrefilterOutset = 100;

// The quick chain's fixed settings.
constexpr int32_t kQuickChannel = 1;  // green
constexpr int32_t kQuickContrast = 50;
constexpr int32_t kQuickRadius = 15;

void PrefilterPass(const PluginGlobals& globals, PlaneBuffer& tile, PlaneBuffer& prefiltered, int32_t prefilter,
                   int32_t strength)
{
    // Both inner rectangles are restored before the light casting walks
    // the tile again.
    WidenedInnerRects widened(tile, prefiltered, kPrefilterOutset, kPrefilterOutset);
    const int32_t height = globals.record->imageSize.v;
    ForEachSampleRow(tile, prefiltered, [&](const SampleRun& run) {
        const int32_t v = RowPosition(run.y, height);
        const uint8_t* s = run.in;
        uint8_t* d = run.out;
        for (int32_t i = 0; i < run.count; ++i, s += run.inStride, d += run.outStride) {
            const RgbLevels t = LoadRgb(s);
            const RgbLevels q = Prefiltered(prefilter, t, v);
            StoreRgb(d, {PrefilterBlend(strength, t.r, q.r), PrefilterBlend(strength, t.g, q.g),
                         PrefilterBlend(strength, t.b, q.b)});
        }
    });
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

}  // namespace

SunshineSettings SettingsOf(ParameterBlock& block)
{
    return {Slot(block, 1), Slot(block, 2), Slot(block, 3), Slot(block, 4),
            Slot(block, 5), Slot(block, 6), Slot(block, 7)};
}

void RunSunshine(PluginGlobals& globals, ParameterBlock& block, PlaneBuffer& input, PlaneBuffer& output,
                 const SunshineSettings& settings)
{
    CompanionBuffer prefiltered(globals, block, input);
    CompanionBuffer blurred(globals, block, input);
    if (!prefiltered.Ready() || !blurred.Ready())
        return;
    PrefilterPass(globals, input, *prefiltered, settings.prefilter, settings.prefilterStrength);
    if (!blurred.BlurFrom(*prefiltered, double(settings.radius)))
        return;
    CastLightOnto(*prefiltered, *blurred, output, settings.algorithm, settings.intensity);
    Warm(output, settings.warmth);
    const int32_t saturation = settings.saturation;
    ForEachSample(output, output, [saturation](const uint8_t* s, uint8_t* d) {
        StoreRgb(d, SaturationCorrected(saturation, LoadRgb(s)));
    });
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
    CastLightOnto(*contrasted, *blurred, output, kAdd, intensity);
    Warm(output, warmth);
}

}  // namespace singlefx::sunshine
