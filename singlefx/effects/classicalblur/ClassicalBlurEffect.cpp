// Classical Blur: each channel mixed with a strongly blurred, lightly
// grained companion, the brighter value favoured.
#include "ClassicalBlurKernel.h"
#include "ClassicalBlurKeys.h"
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "GrainNoise.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::classicalblur {
namespace {

// Blurs the input into a companion buffer, adds grain there, then walks input and companion in
// step to write the output. The order matters, since each stage works on what the one before left
// in the companion. Strength enters only in the last step.
constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr double kBlurRadius = 15.0;
constexpr int32_t kGrainAmplitude = 10;

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        // On a false return the lambda ends before it writes any output sample.
        if (!companion.BlurFrom(in, kBlurRadius))
            return;
        GrainParams grain{0, 0, kGrainAmplitude};
        // Source and target are the same buffer; grain added before the blur would be smoothed
        // away.
        AddGrainNoise(grain, *companion, *companion, 0, 0);
        const int32_t strength = Read(b, kStrength);
        ForEachSampleWithCompanion(in, *companion, out, [strength](const uint8_t* s, const uint8_t* c, uint8_t* d) {
            const uint8_t r = s[0], gr = s[1], bl = s[2];
            // Strength 35, pixel 0, companion 255: the soft focus is 212, and 35 * 212 / 80 gives
            // 92.
            d[0] = uint8_t(ClassicalBlurChannel(strength, r, c[0]));
            d[1] = uint8_t(ClassicalBlurChannel(strength, gr, c[1]));
            d[2] = uint8_t(ClassicalBlurChannel(strength, bl, c[2]));
        });
    });
}

constexpr ControlSpec kControls[] = {Control(kStrength, 275)};

}  // namespace
}  // namespace singlefx::classicalblur

SINGLEFX_STANDARD_EFFECT(classicalblur::kInfo, classicalblur::ProcessTile, classicalblur::kControls)
