#include "BurntSienna.h"

#include "ColourEffects.h"
#include "DynamicParameters.h"
#include "IPMHost.h"
#include "ModuleInterface.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <array>

namespace qvr3 {
namespace {

constexpr const char* kClass = "qvr3::BurntSienna";
using Rgb = std::array<uint32_t, 3>;

class BurntSiennaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        record = CreateEffect(host.GetInterface(), kClass);
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override
    {
        if (record)
            record->Release(record);
    }

    BurntSienna& Effect() { return static_cast<BurntSienna&>(*record->context); }
    void Set(const char* key, int value) { params.SetInt(wxString(kClass) + "." + key, value, false); }
    int Get(const char* key) const { return params.GetIntOrZero(wxString(kClass) + "." + key); }
    int32_t Update()
    {
        UpdateRequest request{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        return record->UpdateParameters(record, &request);
    }
    Rgb Pixel(int32_t bytes, Rgb in)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 1, 1);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 1, 1);
        for (int k = 0; k < 3; ++k)
            SetSample(src.get(), 0, 0, k, in[k]);
        ProcessRequest request{src.get(), dst.get(), {0, 0, 1, 1}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(record->Process(record, &request), 0);
        return {GetSample(dst.get(), 0, 0, 0), GetSample(dst.get(), 0, 0, 1), GetSample(dst.get(), 0, 0, 2)};
    }
    // The 8-bit result, and the same pixel given as 16 bits must come out as
    // the same working value: its upper 8 bits equal the 8-bit result and
    // its lowest 5 bits are clear.
    Rgb PixelAtBothWidths(Rgb in8)
    {
        const Rgb out8 = Pixel(1, in8);
        const Rgb out16 = Pixel(2, {in8[0] << 8, in8[1] << 8, in8[2] << 8});
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out16[k] >> 8, out8[k]) << "plane " << k;
            EXPECT_EQ(out16[k] & 31u, 0u) << "plane " << k;
        }
        return out8;
    }

    EffectRegistrar registrar{ColourEffectRegistrations()};
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, kClass, &params};
    IPMEffectInterface* record = nullptr;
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

TEST_F(BurntSiennaTest, ThreePathsGiveIdenticalBytes)
{
    Set("slider1val", 63);
    Set("slider2val", 91);
    Set("slider1adv", 17);
    Set("slider2adv", 44);
    ASSERT_EQ(Update(), 0);
    const IPMRect rects[] = {{1, 1, 131, 5}, {3, 0, 64, 6}, {0, 2, 257, 3}};
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 250, 6);
        FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
        for (const IPMRect& r : rects) {
            ImagePtr out[3];
            int32_t (ColourEffect::*const dispatch[])(ProcessRequest*) = {
                &ColourEffect::DispatchANSIC, &ColourEffect::DispatchSSE, &ColourEffect::DispatchSSE2};
            for (int p = 0; p < 3; ++p) {
                out[p] = MakeImage(kIPMImageRGB, bytes, 260, 6);
                FillValue(out[p].get(), 3);
                ProcessRequest request{src.get(), out[p].get(), r, 1.0, kProcessModePreview, 0};
                ASSERT_EQ((Effect().*dispatch[p])(&request), 0);
            }
            EXPECT_TRUE(SameSamples(out[0].get(), out[1].get(), {0, 0, 260, 6}, 3)) << bytes << " " << r.x;
            EXPECT_TRUE(SameSamples(out[0].get(), out[2].get(), {0, 0, 260, 6}, 3)) << bytes << " " << r.x;
        }
    }
}

// Stored or replayed values beyond the sliders act as the nearest end.
TEST_F(BurntSiennaTest, ValuesOutsideTheSlidersActAsTheirEnds)
{
    const Rgb probe = {200, 120, 60};
    Set("slider1val", 100);
    Set("slider2val", 0);
    Set("slider1adv", 100);
    Set("slider2adv", 0);
    ASSERT_EQ(Update(), 0);
    const Rgb ends = Pixel(1, probe);
    Set("slider1val", INT32_MAX);
    Set("slider2val", INT32_MIN);
    Set("slider1adv", 5000);
    Set("slider2adv", -7);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Pixel(1, probe), ends);
}

}  // namespace
}  // namespace qvr3
