// Pop Art and Stairs on blurred levels, Saturation To Brightness on the
// tile's levels: the worked values, the guards at the smallest slots that
// need them, the two dialog columns, and slot values no slider gives.
#include "PopArtKernel.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "PopArtDialog.h"

namespace singlefx::popart {
namespace {

void ExpectLevels(RgbLevels o, const char* what)
{
    for (int32_t v : {o.r, o.g, o.b})
        ASSERT_TRUE(v >= 0 && v <= 255) << what;
}

TEST(PopArtKernel, FoldedSteps)
{
    const struct {
        int32_t level;
        int64_t step;
    } cases[] = {{0, 0},     {19, 0},    {20, 40},  {119, 200}, {120, 240}, {139, 240},
                 {140, 232}, {159, 232}, {239, 72}, {240, 32},  {255, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(FoldedStep(c.level), c.step) << c.level;
}

TEST(PopArtKernel, WorkedBlurredPixels)
{
    const struct {
        RgbLevels blurred;
        int32_t brightness, saturation;
        RgbLevels out;
    } cases[] = {
        {{255, 0, 0}, 20, 50, {80, 16, 16}},
        {{0, 0, 255}, 20, 50, {24, 24, 88}},
        {{200, 100, 50}, 20, 50, {106, 255, 42}},
        {{200, 100, 50}, 0, 100, {0, 255, 0}},
        {{200, 100, 50}, 0, 0, {0, 0, 0}},
        // A grey leaves no difference to map, whatever the weights.
        {{128, 128, 128}, 100, 300, {0, 0, 0}},
        {{37, 37, 37}, 20, 50, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopArtPixel(c.blurred, c.brightness, c.saturation), c.out)
            << c.blurred.r << "," << c.blurred.g << "," << c.blurred.b << " " << c.brightness << "/" << c.saturation;
}

TEST(PopArtKernel, BlurRadii)
{
    // The blur raises radius 0 (and below) to its smallest.
    EXPECT_EQ(PopArtBlurRadius(80), 16);
    EXPECT_EQ(PopArtBlurRadius(4), 0);
    EXPECT_EQ(PopArtBlurRadius(-9), -1);
    EXPECT_EQ(StairsBlurRadius(20), 2);
    EXPECT_EQ(StairsBlurRadius(9), 0);
}

TEST(StairsKernel, WorkedBlurredPixels)
{
    const struct {
        RgbLevels blurred;
        int32_t colour, contrast;
        RgbLevels out;
    } cases[] = {
        {{0, 0, 0}, 90, 80, {0, 0, 0}},
        {{0, 0, 0}, 200, 0, {0, 0, 0}},
        {{128, 128, 128}, 90, 80, {248, 248, 248}},
        {{200, 100, 50}, 90, 80, {255, 146, 76}},
        {{200, 100, 50}, 64, 80, {252, 152, 102}},
        {{200, 100, 50}, 0, 80, {168, 168, 168}},
        // Contrast 0: q = S + 3, every level 6 lower.
        {{255, 255, 255}, 90, 0, {249, 249, 249}},
        // The stair's sub-steps at n = 81: S = 75 gives q = 20, k = 110.
        {{25, 25, 25}, 64, 80, {135, 135, 135}},
        // S = 81 stands on the stair: k = 0.
        {{27, 27, 27}, 64, 80, {27, 27, 27}},
        // S = 100: k = 38.
        {{40, 30, 30}, 64, 80, {78, 68, 68}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StairsPixel(c.blurred, c.colour, c.contrast), c.out)
            << c.blurred.r << "," << c.blurred.g << "," << c.blurred.b << " " << c.colour << "/" << c.contrast;
}

// Contrast -1 would make the stair height 0 (four divisions by zero); it
// and anything lower stand for Contrast 0.
TEST(StairsKernel, ContrastBelowZeroIsContrastZero)
{
    EXPECT_EQ(StairHeight(-1), 1);
    EXPECT_EQ(StairHeight(INT32_MIN), 1);
    EXPECT_EQ(StairHeight(INT32_MAX), int64_t(INT32_MAX) + 1);
    for (int32_t contrast : {-1, -2, INT32_MIN})
        EXPECT_EQ(StairsPixel({255, 255, 255}, 90, contrast), (RgbLevels{249, 249, 249})) << contrast;
    for (int32_t colour : {INT32_MIN, -1, 0, 64, INT32_MAX})
        for (int32_t contrast : {INT32_MIN, -1, 0, 80, INT32_MAX})
            for (RgbLevels c : {RgbLevels{0, 0, 0}, RgbLevels{255, 0, 128}, RgbLevels{255, 255, 255}})
                ExpectLevels(StairsPixel(c, colour, contrast), "stairs");
}

TEST(SaturationToBrightnessKernel, WorkedPixels)
{
    const struct {
        RgbLevels in;
        int32_t brightness, saturation, nudge;
        RgbLevels out;
    } cases[] = {
        {{128, 128, 128}, 30, 40, 50, {0, 0, 0}},
        {{90, 90, 90}, 100, 100, 50, {0, 0, 0}},
        {{200, 100, 50}, 30, 40, 50, {255, 221, 141}},
        {{255, 0, 0}, 30, 40, 50, {255, 255, 255}},
        {{128, 128, 128}, 30, 40, 0, {73, 81, 161}},
        {{128, 128, 128}, 30, 40, 100, {121, 113, 33}},
        {{200, 100, 50}, 0, 100, 50, {252, 0, 0}},
        // 49 and 51 nudge nothing.
        {{128, 128, 128}, 30, 40, 49, {0, 0, 0}},
        {{128, 128, 128}, 30, 40, 51, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturationToBrightnessPixel(c.in, c.brightness, c.saturation, c.nudge), c.out)
            << c.in.r << "," << c.in.g << "," << c.in.b << " " << c.brightness << "/" << c.saturation << "/" << c.nudge;
}

// Slots no slider gives stay defined and in range: the sanitizers watch
// the 64-bit products of the widest weights and the bounded nudge.
TEST(SaturationToBrightnessKernel, AnySlotValuesStayInRange)
{
    const int32_t ends[] = {INT32_MIN, -30'000'001, -1, 0, 50, 101, 30'000'001, INT32_MAX};
    for (int32_t brightness : ends)
        for (int32_t saturation : ends)
            for (int32_t nudge : ends)
                for (RgbLevels c : {RgbLevels{0, 0, 0}, RgbLevels{255, 0, 128}, RgbLevels{255, 255, 255}}) {
                    ExpectLevels(SaturationToBrightnessPixel(c, brightness, saturation, nudge), "s2b");
                    ExpectLevels(PopArtPixel(c, brightness, saturation), "pop art");
                }
    // Beyond the bound the nudge is the bound's.
    EXPECT_EQ(SaturationToBrightnessPixel({10, 20, 30}, 0, 1, INT32_MAX),
              SaturationToBrightnessPixel({10, 20, 30}, 0, 1, int32_t(kNudgeLimit)));
}

TEST(PopArtDialog, PopArtAndStairsShareOneColumnUnderTheirOwnLabels)
{
    struct Row {
        int32_t y;
        const char* label;
        int32_t slot, count;
    };
    const struct {
        Kind kind;
        Row rows[3];
    } expected[] = {
        {Kind::kPopArt, {{215, "Saturation", 3, 300}, {245, "Brightness", 2, 100}, {275, "Size", 1, 200}}},
        {Kind::kStairs, {{215, "Contrast", 3, 150}, {245, "Stair Size", 2, 100}, {275, "Color", 1, 200}}},
        {Kind::kSaturationToBrightness,
         {{215, "Brightness", 1, 100}, {245, "Saturation", 3, 100}, {275, "Nudge Colors", 4, 100}}},
    };
    for (const auto& e : expected) {
        const auto controls = ControlsFor(e.kind);
        for (size_t i = 0; i < 3; ++i) {
            const ControlSpec& c = controls[i];
            const Row& r = e.rows[i];
            EXPECT_EQ(c.kind, ControlKind::kSlider);
            EXPECT_EQ(c.y, r.y) << r.label;
            EXPECT_EQ(std::string(c.label), r.label);
            EXPECT_EQ(c.slot, r.slot) << r.label;
            EXPECT_EQ(c.count, r.count) << r.label;
            EXPECT_EQ(c.step, 1);
            EXPECT_EQ(c.style, 2u);
            EXPECT_EQ(std::string(c.unit), " %");
        }
    }
    EXPECT_EQ(FindVariant("tonefx17").kind, Kind::kStairs);
}

}  // namespace
}  // namespace singlefx::popart
