/*
 * Checks the warming filter on single pixels at both sample widths, on black, where only 16 bits
 * show an effect, and on random images at zero strength. Each test stores a strength and updates
 * before it processes; the last reads the interface description and the stored default without an
 * update.
 */
#include "SkylightFilter.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "host/effect/ModuleTexts.h"
#include "effects/frame/testing/UiDescriptionValidator.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr3 {
namespace {

class SkylightFilterTest : public EffectTest<SkylightFilter> {
protected:
    SkylightFilterTest() : EffectTest("qvr3::SkylightFilter", ColourEffectRegistrations()) {}

    // The skip value is handed on as it is; the tests here leave it at 0.
    int32_t Update(int strength, int32_t skip = 0)
    {
        Set("slider1val", strength);
        return EffectTest::Update(skip);
    }
};

TEST_F(SkylightFilterTest, WarmsByTheStrengthAtBothSampleWidths)
{
    // Strength 25 goes a quarter of the way to the full result. Grey 128 has red 175 at full
    // strength, so 128 + 47 / 4 gives 139, and blue 114 gives 128 - 14 / 4, cut to 124.
    const struct {
        int strength;
        Rgb in, out8;
    } cases[] = {
        {25, {128, 128, 128}, {139, 130, 124}},
        {25, {90, 140, 220}, {92, 142, 228}},
        {25, {200, 150, 100}, {213, 154, 84}},
        {25, {255, 255, 255}, {255, 255, 251}},
        {25, {0, 0, 0}, {0, 0, 0}},
        {100, {128, 128, 128}, {175, 138, 114}},
        {100, {90, 140, 220}, {99, 149, 255}},
        {100, {200, 150, 100}, {255, 166, 37}},
        {100, {255, 255, 255}, {255, 255, 239}},
        {100, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.strength), 0);
        const std::string what = std::to_string(c.strength) + ": " + std::to_string(c.in[0]) + "," +
                                 std::to_string(c.in[1]) + "," + std::to_string(c.in[2]);
        // The first argument is the number of bytes per sample.
        EXPECT_EQ(Pixel(1, c.in), c.out8) << what;
        // Same working values at 16 bits: the 8-bit result in the upper bits.
        const Rgb out16 = Pixel(2, {c.in[0] << 8, c.in[1] << 8, c.in[2] << 8});
        if (c.in[0] == 0)
            continue;  // black: below
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out16[k] >> 8, c.out8[k]) << what << " plane " << k;
            // Output at 16 bits is a working value times 32, so a remainder would mean that finer
            // bits had leaked in.
            EXPECT_EQ(out16[k] % 32, 0u) << what << " plane " << k;
        }
    }
}

// The smoothed level table lifts black's red index to 7; only 16-bit
// output is fine enough to show it.
TEST_F(SkylightFilterTest, SixteenBitBlackTakesTheSmallWarmLift)
{
    // The weight is 32 of 128, so red's five working steps at full strength shrink to 5 * 32 >> 7
    // = 1, stored as 32, and green's single step falls to 0.
    ASSERT_EQ(Update(25), 0);
    EXPECT_EQ(Pixel(2, {0, 0, 0}), (Rgb{32, 0, 0}));
    ASSERT_EQ(Update(100), 0);
    EXPECT_EQ(Pixel(2, {0, 0, 0}), (Rgb{160, 32, 0}));
    // An 8-bit level spans eight working steps, so a lift of five is lost.
    EXPECT_EQ(Pixel(1, {0, 0, 0}), (Rgb{0, 0, 0}));
}

TEST_F(SkylightFilterTest, ZeroStrengthKeepsEightBitImagesAndTheUpperBitsOfSixteen)
{
    // The weight is 0, which leaves 128 * r >> 7, the sample itself, whatever the tables hold.
    ASSERT_EQ(Update(0), 0);
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 33, 3);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 33, 3);
        FillRandom(src.get(), 9, bytes == 1 ? 255 : 65535);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 33, 3}), 0);
        for (int k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 3; ++y)
                for (int32_t x = 0; x < 33; ++x) {
                    const uint32_t v = GetSample(src.get(), x, y, k);
                    // Eight bits come back whole; at 16 bits the five bits below a working step
                    // are cleared, so 65535 becomes 65504.
                    ASSERT_EQ(GetSample(dst.get(), x, y, k), bytes == 1 ? v : (v >> 5) << 5) << x << "," << y;
                }
    }
}

TEST_F(SkylightFilterTest, UiDescriptionHasTheProposedRange)
{
    const char* text = nullptr;
    ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
    const UiDescriptionReport report = ValidateUiDescription(text);
    EXPECT_TRUE(report.Valid());
    EXPECT_EQ(report.title, "Skylight Filter");
    // Stops the test here on failure, as bindings[0] would not exist in an empty list.
    ASSERT_EQ(report.bindings.size(), 1u);
    const UiBinding& b = report.bindings[0];
    EXPECT_EQ(b.name, "slider1val");
    EXPECT_EQ(b.defaultValue, 25);
    EXPECT_EQ(b.minProposed, 10);
    EXPECT_EQ(b.maxProposed, 45);
    EXPECT_EQ(b.unit, "%");
    // No test step has set the slider, so this reads the default that the fixture stored and holds
    // it equal to the described one.
    EXPECT_EQ(params.GetIntOrZero(Key("slider1val")), 25);
}

}  // namespace
}  // namespace qvr3
