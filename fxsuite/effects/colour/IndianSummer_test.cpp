#include "IndianSummer.h"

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

constexpr const char* kClass = "qvr3::IndianSummer";
using Rgb = std::array<uint32_t, 3>;

class IndianSummerTest : public ::testing::Test {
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

    IndianSummer& Effect() { return static_cast<IndianSummer&>(*record->context); }
    void Set(const char* key, int value) { params.SetInt(wxString(kClass) + "." + key, value, false); }

    int32_t Update(int32_t skip = 0)
    {
        UpdateRequest request{nullptr, 0, 1.0, 1, skip, {0, 0, 0}};
        return record->UpdateParameters(record, &request);
    }
    int32_t Update(int strength, int method)
    {
        Set("slider1val", strength);
        Set("popup", method);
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

TEST_F(IndianSummerTest, AddsTheAmountToRedAndTakesPartsFromGreenAndBlue)
{
    const struct {
        int strength, method;
        Rgb in, out;
    } cases[] = {
        // Amount 1211 before the cap, 300 after it.
        {50, 0, {100, 150, 60}, {137, 131, 60}},
        {50, 1, {100, 150, 60}, {137, 112, 41}},
        {50, 2, {100, 150, 60}, {137, 150, 60}},
        {50, 3, {100, 150, 60}, {156, 150, 60}},
        // Cap 180.
        {30, 0, {100, 150, 60}, {122, 138, 60}},
        {30, 1, {100, 150, 60}, {122, 127, 48}},
        {30, 2, {100, 150, 60}, {122, 150, 60}},
        {30, 3, {100, 150, 60}, {133, 150, 60}},
        // Blue above green: amount -409, no lower cap.
        {50, 0, {0, 125, 187}, {0, 150, 187}},
        {50, 1, {0, 125, 187}, {0, 176, 212}},
        // Pure primaries: only green moves.
        {50, 0, {0, 255, 0}, {37, 236, 0}},
        {100, 1, {255, 0, 0}, {255, 0, 0}},
        {100, 3, {0, 0, 255}, {0, 0, 255}},
        // Black, white and grey.
        {100, 0, {0, 0, 0}, {0, 0, 0}},
        {100, 1, {255, 255, 255}, {255, 255, 255}},
        {100, 3, {77, 77, 77}, {77, 77, 77}},
        {0, 3, {100, 150, 60}, {100, 150, 60}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.strength, c.method), 0);
        ExpectPixel(c.in, c.out, std::to_string(c.strength) + "/" + std::to_string(c.method));
    }
}

TEST_F(IndianSummerTest, AMethodTheComboBoxDoesNotOfferLeavesThePixel)
{
    for (int method : {4, -1, INT_MAX}) {
        ASSERT_EQ(Update(100, method), 0);
        ExpectPixel({100, 150, 60}, {100, 150, 60}, std::to_string(method));
    }
}

TEST_F(IndianSummerTest, AFailedReadKeepsTheLastSettings)
{
    ASSERT_EQ(Update(50, 3), 0);
    Set("popup", 0);
    params.RemoveParam(wxString(kClass) + ".slider1val");
    EXPECT_EQ(Update(), 16);
    EXPECT_EQ(Pixel(1, {100, 150, 60}), (Rgb{156, 150, 60}));
}

TEST_F(IndianSummerTest, DefaultsThumbnailsAndReset)
{
    for (int i = 0; i < 4; ++i) {
        BitmapHandle handle = nullptr;
        ASSERT_TRUE(params.GetBitmapHandle(wxString(kClass) + ".popupa" + std::to_string(i + 1), &handle));
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(handle, LoadEffectBitmap(3200 + i)) << i;
    }
    Set("slider1val", 7);
    Set("popup", 3);
    ParameterChange reset{"Reset", nullptr, nullptr};
    EXPECT_EQ(record->ParameterChanged(record, &reset), 0);
    EXPECT_EQ(params.GetIntOrZero(wxString(kClass) + ".slider1val"), 50);
    EXPECT_EQ(params.GetIntOrZero(wxString(kClass) + ".popup"), 0);
    ASSERT_EQ(Update(), 0);
    ExpectPixel({100, 150, 60}, {137, 131, 60}, "defaults");
}

}  // namespace
}  // namespace qvr3
