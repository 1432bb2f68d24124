#include "GraduatedFilters.h"

#include "GradientEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr3 {
namespace {

class GraduatedFiltersTest : public EffectTest<GraduatedFilters> {
protected:
    GraduatedFiltersTest() : EffectTest("qvr3::GraduatedFilters", GradientEffectRegistrations()) {}

    // A pixel of a uniform 16-bit 9 x 9 image through the record; for a
    // whole 8-bit level the 8-bit image gives the same working values.
    Rgb Filtered(uint32_t v)
    {
        const Rgb out16 = Uniform(2, v);
        if (v % 256 == 0) {
            const Rgb out8 = Uniform(1, v >> 8);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(out8[k], out16[k] >> 8) << "8 bits, plane " << k;
        }
        return out16;
    }
    Rgb Uniform(int32_t bytes, uint32_t v)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 9);
        FillValue(src.get(), v);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 9);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 9, 9}), 0);
        return {GetSample(dst.get(), 4, 2, 0), GetSample(dst.get(), 4, 2, 1), GetSample(dst.get(), 4, 2, 2)};
    }
    static bool SamePreset(const GraduatedPreset& a, const GraduatedPreset& b)
    {
        for (int k = 0; k < 3; ++k)
            if (a.a[k] != b.a[k] || a.b[k] != b.b[k])
                return false;
        return true;
    }
};

using Method = GraduatedFilters::Method;
constexpr GraduatedPreset kAllHundred = {{100, 100, 100}, {100, 100, 100}};

// With the host flag a title row stands before each colour set; without it
// the values count the presets alone. Values between and beyond the sets
// take 100 everywhere.
TEST_F(GraduatedFiltersTest, TheHostFlagNumbersThePresets)
{
    VariedHostRecord other(host);
    other.OtherHostId();
    EffectOver elsewhere(&other.record, className_);
    ASSERT_NE(elsewhere.Record(), nullptr);
    const GraduatedFilters& own = TheEffect();
    const GraduatedFilters& foreign = elsewhere.As<GraduatedFilters>();
    const struct {
        const GraduatedFilters& effect;
        int32_t popup;
        Method method;
        GraduatedPreset preset;
    } cases[] = {
        {own, 0, Method::kNone, kAllHundred},
        {own, 1, Method::kCurves, kGraduatedPresets[0]},
        {own, 5, Method::kCurves, kAllHundred},
        {own, 10, Method::kCurves, kAllHundred},
        {own, 15, Method::kCurves, kAllHundred},
        {own, 6, Method::kCurves, kGraduatedPresets[4]},
        {own, 16, Method::kTint, kGraduatedPresets[12]},
        {own, 19, Method::kTint, kGraduatedPresets[15]},
        {own, 20, Method::kTint, kAllHundred},
        {foreign, -1, Method::kNone, kAllHundred},
        {foreign, 0, Method::kCurves, kGraduatedPresets[0]},
        {foreign, 1, Method::kCurves, kGraduatedPresets[1]},
        {foreign, 11, Method::kCurves, kGraduatedPresets[11]},
        {foreign, 12, Method::kTint, kGraduatedPresets[12]},
        {foreign, 16, Method::kTint, kAllHundred},
    };
    // Both read one parameter set: the first Blue preset is 1 here, 0 there.
    Set("slider2val", 100);
    Set("popup", 1);
    ASSERT_EQ(Update(), 0);
    const Rgb blue = Filtered(32768);
    Set("popup", 0);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(elsewhere.Record()->UpdateParameters(elsewhere.Record(), &update), 0);
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 9, 9);
    FillValue(src.get(), 32768);
    ImagePtr dst = MakeImage(kIPMImageRGB, 2, 9, 9);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 9, 9}, 1.0, kProcessModeTile, 0};
    ASSERT_EQ(elsewhere.Record()->Process(elsewhere.Record(), &request), 0);
    EXPECT_EQ((Rgb{GetSample(dst.get(), 4, 2, 0), GetSample(dst.get(), 4, 2, 1), GetSample(dst.get(), 4, 2, 2)}), blue);
    EXPECT_NE(blue, (Rgb{32768, 32768, 32768}));
    for (const auto& c : cases) {
        const std::string what = std::string(&c.effect == &own ? "own " : "other ") + std::to_string(c.popup);
        EXPECT_EQ(c.effect.MethodOf(c.popup), c.method) << what;
        EXPECT_TRUE(SamePreset(c.effect.PresetOf(c.popup), c.preset)) << what;
    }
}

// The title row selects no filter: the source goes through in 11 bits
// instead of the destination keeping what it held.
TEST_F(GraduatedFiltersTest, TheTitleRowWritesTheSourceUnchanged)
{
    Set("popup", 0);
    ASSERT_EQ(Update(), 0);
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 17, 11);
        FillRandom(src.get(), 8, bytes == 1 ? 255 : 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 17, 11);
        FillValue(dst.get(), 7);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 17, 11}), 0);
        const uint32_t mask = bytes == 1 ? ~0u : ~31u;
        for (int k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 11; ++y)
                for (int32_t x = 0; x < 17; ++x)
                    ASSERT_EQ(GetSample(dst.get(), x, y, k), GetSample(src.get(), x, y, k) & mask)
                        << bytes << " byte(s) at " << x << "," << y << " plane " << k;
    }
}

// Opacity 0 leaves each pixel in both methods.
TEST_F(GraduatedFiltersTest, OpacityZeroLeavesThePixel)
{
    Set("slider4val", 0);
    Set("slider2val", 100);
    for (int32_t popup : {1, 16}) {
        Set("popup", popup);
        ASSERT_EQ(Update(), 0);
        for (uint32_t v : {0u, 9000u, 32768u, 65535u})
            EXPECT_EQ(Filtered(v), (Rgb{v & ~31u, v & ~31u, v & ~31u})) << popup << " on " << v;
    }
}

// Shift 100 and Blend 0 put every pixel at the top of the ramp. The tint
// method adds the luminance bell times the tint; the curves darken
// through the first and second stage, and past an Opacity of 64 they
// overshoot the filtered value.
TEST_F(GraduatedFiltersTest, TheTopOfTheRampTakesTheFullFilter)
{
    Set("slider2val", 100);
    Set("slider3val", 0);
    Set("popup", 17);  // Orange 2: b = (15, -10, -40)
    Set("slider4val", 80);
    ASSERT_EQ(Update(), 0);
    // Tints 30 x (15, -10, -40) -> (450, -297, -1197) weighed by 199:
    // 1024 + 447, 1024 - 295, 1024 - 1191 (clipped).
    EXPECT_EQ(TheEffect().Tint(0)[2047], 450);
    EXPECT_EQ(TheEffect().Tint(1)[2047], -297);
    EXPECT_EQ(Filtered(32768), (Rgb{1471 << 5, 729 << 5, 0}));

    Set("popup", 1);  // Blue 1
    const struct {
        int opacity;
        uint32_t in;
        Rgb out;
    } curves[] = {{64, 32768, {233 << 5, 301 << 5, 420 << 5}},
                  {64, 60000, {400 << 5, 727 << 5, 1326 << 5}},
                  // Past the filtered value: from 1875 further down than at 64.
                  {100, 60000, {0, 0, 950 << 5}}};
    for (const auto& c : curves) {
        Set("slider4val", c.opacity);
        ASSERT_EQ(Update(), 0);
        const Rgb out = Filtered(c.in);
        EXPECT_EQ(out, c.out) << c.opacity;
    }
}

TEST_F(GraduatedFiltersTest, SetDefaultsRegistersTheSixteenThumbnails)
{
    for (int i = 1; i <= 16; ++i) {
        const std::string name = std::string(i < 10 ? "popupa0" : "popupa") + std::to_string(i);
        BitmapHandle handle = nullptr;
        EXPECT_TRUE(params.GetBitmapHandle(Key(name), &handle) && handle) << name;
    }
    EXPECT_EQ(Get("popup"), 1);
}

}  // namespace
}  // namespace qvr3
