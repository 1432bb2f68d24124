#include "ContrastOnly.h"

#include "ColourEffects.h"
#include "DynamicParameters.h"
#include "IPMHost.h"
#include "ModuleInterface.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

namespace qvr3 {
namespace {

constexpr const char* kClass = "qvr3::ContrastOnly";
using Rgb = std::array<uint32_t, 3>;

class ContrastOnlyTest : public ::testing::Test {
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

    ContrastOnly& Effect() { return static_cast<ContrastOnly&>(*record->context); }
    void Set(const char* key, int value) { params.SetInt(wxString(kClass) + "." + key, value, false); }

    int32_t Update(int32_t skip = 0)
    {
        UpdateRequest request{nullptr, 0, 1.0, 1, skip, {0, 0, 0}};
        return record->UpdateParameters(record, &request);
    }
    // Contrast, brightness, saturation, protect shadows and highlights.
    int32_t Update(int contrast, int brightness, int saturation, int shadows = 0, int highlights = 0)
    {
        Set("slider1val", contrast);
        Set("slider2val", brightness);
        Set("slider3val", saturation);
        Set("slider1adv", shadows);
        Set("slider2adv", highlights);
        return Update();
    }
    // One pixel on each CPU path; the paths must agree.
    Rgb Pixel(int32_t bytes, Rgb in)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 1, 1);
        for (int k = 0; k < 3; ++k)
            SetSample(src.get(), 0, 0, k, in[k]);
        int32_t (ColourEffect::*const paths[])(ProcessRequest*) = {
            &ColourEffect::DispatchANSIC, &ColourEffect::DispatchSSE, &ColourEffect::DispatchSSE2};
        Rgb out[3];
        for (int p = 0; p < 3; ++p) {
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 1, 1);
            ProcessRequest request{src.get(), dst.get(), {0, 0, 1, 1}, 1.0, kProcessModeTile, 0};
            EXPECT_EQ((Effect().*paths[p])(&request), 0);
            out[p] = {GetSample(dst.get(), 0, 0, 0), GetSample(dst.get(), 0, 0, 1), GetSample(dst.get(), 0, 0, 2)};
        }
        EXPECT_EQ(out[1], out[0]);
        EXPECT_EQ(out[2], out[0]);
        return out[0];
    }
    // The 8-bit pixel, and the same pixel at 16 bits (the same working
    // values), whose result is the 8-bit one in the upper bits.
    void ExpectPixel(Rgb in8, Rgb out8, const std::string& what)
    {
        EXPECT_EQ(Pixel(1, in8), out8) << what;
        const Rgb out16 = Pixel(2, {in8[0] << 8, in8[1] << 8, in8[2] << 8});
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out16[k] >> 8, out8[k]) << what << " plane " << k;
            EXPECT_EQ(out16[k] % 32, 0u) << what << " plane " << k;
        }
    }

    EffectRegistrar registrar{ColourEffectRegistrations()};
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, kClass, &params};
    IPMEffectInterface* record = nullptr;
};

TEST_F(ContrastOnlyTest, ChangesTheLuminanceAndPutsTheColourBackAroundIt)
{
    const struct {
        int contrast, brightness, saturation, shadows, highlights;
        Rgb in, out;
    } cases[] = {
        // Defaults: +300, then 150 % around 1024; each channel keeps its
        // distance from the luminance.
        {50, 50, 0, 0, 0, {100, 150, 60}, {149, 199, 109}},
        {50, 50, 0, 0, 0, {128, 128, 128}, {184, 184, 184}},
        {50, 50, 0, 0, 0, {0, 0, 0}, {0, 0, 0}},
        {50, 50, 0, 0, 0, {255, 255, 255}, {255, 255, 255}},
        {50, 50, 0, 0, 0, {255, 0, 0}, {255, 24, 24}},
        // Contrast, brightness and saturation 0 change nothing.
        {0, 0, 0, 0, 0, {30, 60, 90}, {30, 60, 90}},
        // Saturation -100: grey T[L]; 100: twice the distance.
        {50, 50, -100, 0, 0, {100, 150, 60}, {164, 164, 164}},
        {50, 50, 100, 0, 0, {100, 150, 60}, {134, 234, 54}},
        // Contrast -100 flattens the luminance to 1024.
        {-100, 50, 0, 0, 0, {100, 150, 60}, {113, 163, 73}},
        {50, -100, 0, 0, 0, {100, 150, 60}, {0, 35, 0}},
        {50, 100, 0, 0, 0, {100, 150, 60}, {206, 255, 166}},
        // Odd values act through (v + 100) / 2: 51 is 50 (150 %), 52 gives
        // 154 %, 76 gives 204 %, 100 gives 300 %.
        {51, 50, 0, 0, 0, {100, 150, 60}, {149, 199, 109}},
        {52, 50, 0, 0, 0, {100, 150, 60}, {150, 200, 110}},
        {76, 50, 0, 0, 0, {100, 150, 60}, {163, 213, 123}},
        {100, 0, 0, 0, 0, {100, 150, 60}, {74, 124, 34}},
        // The protections lift the shadows and hold down the highlights.
        {50, 50, 0, 100, 0, {20, 20, 20}, {41, 41, 41}},
        {50, 50, 0, 0, 0, {20, 20, 20}, {22, 22, 22}},
        {50, 50, 0, 0, 100, {230, 230, 230}, {252, 252, 252}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.contrast, c.brightness, c.saturation, c.shadows, c.highlights), 0);
        ExpectPixel(c.in, c.out,
                    std::to_string(c.contrast) + "/" + std::to_string(c.brightness) + "/" +
                        std::to_string(c.saturation) + "/" + std::to_string(c.shadows) + "/" +
                        std::to_string(c.highlights));
    }
}

// Stored or replayed values beyond the sliders act as their ends.
TEST_F(ContrastOnlyTest, ValuesOutsideTheSlidersActAsTheirEnds)
{
    ASSERT_EQ(Update(100, -100, 100, 100, 100), 0);
    const Rgb ends = Pixel(1, {30, 200, 90});
    ASSERT_EQ(Update(INT_MAX, INT_MIN, 1000, INT_MAX, 101), 0);
    EXPECT_EQ(Pixel(1, {30, 200, 90}), ends);
}

TEST_F(ContrastOnlyTest, AFailedOrSkippedUpdateKeepsTheTable)
{
    ASSERT_EQ(Update(50, 50, 0), 0);
    Set("slider2val", -100);
    params.RemoveParam(wxString(kClass) + ".slider2adv");
    EXPECT_EQ(Update(), 16);
    EXPECT_EQ(Pixel(1, {100, 150, 60}), (Rgb{149, 199, 109}));
    Set("slider2adv", 0);
    EXPECT_EQ(Update(1), 0);
    EXPECT_EQ(Pixel(1, {100, 150, 60}), (Rgb{149, 199, 109}));
}

TEST_F(ContrastOnlyTest, TwinProtectSlidersFollowEachOther)
{
    const int32_t value = 37;
    ParameterChange change{"slider2adv_2", nullptr, &value};
    EXPECT_EQ(record->ParameterChanged(record, &change), 0);
    EXPECT_EQ(params.GetIntOrZero(wxString(kClass) + ".slider2adv"), 37);
    change.name = "slider1adv";
    EXPECT_EQ(record->ParameterChanged(record, &change), 0);
    EXPECT_EQ(params.GetIntOrZero(wxString(kClass) + ".slider1adv_2"), 37);
    EXPECT_TRUE(Effect().HasIntegrals());
}

}  // namespace
}  // namespace qvr3
