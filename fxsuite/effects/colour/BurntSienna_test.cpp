#include "BurntSienna.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qvr3 {
namespace {

class BurntSiennaTest : public EffectTest<BurntSienna> {
protected:
    BurntSiennaTest() : EffectTest("qvr3::BurntSienna", ColourEffectRegistrations()) {}
};

TEST_F(BurntSiennaTest, TonesAtTheDefaults)
{
    ASSERT_EQ(Update(), 0);
    const struct {
        Rgb in, out;
    } cases[] = {
        {{128, 128, 128}, {176, 104, 19}},
        {{255, 255, 255}, {255, 213, 81}},
        {{0, 0, 0}, {42, 0, 0}},  // red is pivoted at the top, so never black
        {{200, 120, 60}, {228, 97, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelAtBothWidths(c.in), c.out) << c.in[0] << "," << c.in[1] << "," << c.in[2];
}

TEST_F(BurntSiennaTest, BrightnessMovesThePivotOfTheContrastCurves)
{
    Set("slider1val", 0);
    ASSERT_EQ(Update(), 0);
    const Rgb dark = Pixel(1, {128, 128, 128});
    Set("slider1val", 100);
    ASSERT_EQ(Update(), 0);
    const Rgb bright = Pixel(1, {128, 128, 128});
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(bright[k], dark[k]) << "plane " << k;
}

// The big dialog slider drives the one the effect reads, and the protection
// lifts the shadows of every channel before the toning.
TEST_F(BurntSiennaTest, ProtectingShadowsThroughTheBigSliderLiftsAllChannels)
{
    ASSERT_EQ(Update(), 0);
    const Rgb plain = Pixel(1, {20, 20, 20});
    const int32_t value = 100;
    Set("slider1adv_2", value);
    ParameterChange change{"slider1adv_2", nullptr, &value};
    EXPECT_EQ(record->ParameterChanged(record, &change), 0);
    EXPECT_EQ(Get("slider1adv"), 100);
    ASSERT_EQ(Update(), 0);
    const Rgb lifted = Pixel(1, {20, 20, 20});
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(lifted[k], plain[k]) << "plane " << k;
}

// Each instruction set the CPU has writes the portable form's bytes. The
// first row is grey at every working value, which reaches every protection
// entry and, through the mean, the toning entries; the rest are random
// colours, far apart and near each other, for the rounding of the mean, the
// muted chroma and the divisions. The width ends a chunk part way through a
// vector.
TEST_F(BurntSiennaTest, EveryCpuFormWritesThePortableBytes)
{
    const struct {
        const char* what;
        int brightness, contrast, shadows, highlights;
    } settings[] = {
        {"defaults", 40, 50, 0, 0},      {"dark, flat", 0, 0, 0, 0},           {"bright, steep", 100, 100, 0, 0},
        {"protected", 60, 80, 100, 100}, {"shadows protected", 20, 30, 70, 0},
    };
    constexpr int32_t kWidth = 301;
    constexpr int32_t kHeight = 9;
    constexpr KernelCpuForm kForms[] = {KernelCpuForm::kPortable, KernelCpuForm::kAvx2, KernelCpuForm::kAvx512};
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = GreysAndColours(bytes, kHeight, 17);
        for (const auto& setting : settings) {
            Set("slider1val", setting.brightness);
            Set("slider2val", setting.contrast);
            Set("slider1adv", setting.shadows);
            Set("slider2adv", setting.highlights);
            ASSERT_EQ(Update(), 0);
            // Row by row across the image in rectangles of the odd width.
            ExpectEveryCpuFormAlike(src.get(), kWidth, kForms,
                                    std::string(setting.what) + ", " + std::to_string(bytes) + " bytes");
        }
    }
}

}  // namespace
}  // namespace qvr3
