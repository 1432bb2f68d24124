// Contrast Only, Brilliance/Warmth and Polarization on their worked values,
// slot values no slider gives, and their dialog tables.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ToneCorrectionDialog.h"
#include "ToneCorrectionKernel.h"

namespace singlefx::tonecorrection {
namespace {

enum class Which { kContrastOnly, kBrillianceWarmth, kPolarization };

// Passes the two slot values to the chosen kernel in slot order and runs it on one pixel. Each
// call builds its own kernel object, so none is carried from case to case.
Rgb Apply(Which which, int32_t s1, int32_t s2, const Rgb& p)
{
    switch (which) {
    case Which::kContrastOnly: return ContrastOnlyKernel(s1, s2)(p.r, p.g, p.b);
    case Which::kBrillianceWarmth: return BrillianceWarmthKernel(s1, s2)(p.r, p.g, p.b);
    // Polarization leaves the switch for the return below it, so the function ends in a return on
    // every path.
    case Which::kPolarization: break;
    }
    return PolarizationKernel(s1, s2)(p.r, p.g, p.b);
}

// s1 and s2 follow the slot numbers: brightness and contrast for Contrast Only, warmth and
// brilliance for Brilliance/Warmth, strength and angle for Polarization.
struct Case {
    const char* name;
    Which which;
    int32_t s1, s2;
    Rgb in, expected;
};

TEST(ToneCorrectionKernels, WorkedValues)
{
    // The mean of {200, 100, 0} is 100; without contrast each channel gains 28, which puts the
    // mean at 128. Doubled contrast takes grey 100 to 128 + 2 * (100 - 128) = 72. Brightness 150
    // adds 50, so 240 stops at 255. Warmth 200 moves grey 100 by +30, +4 and -34; at brilliance 0
    // the mean of 100 moves by half that, +15, +2 and -17.
    const Case cases[] = {
        {"contrast only: defaults keep", Which::kContrastOnly, 100, 100, {200, 100, 0}, {200, 100, 0}},
        {"contrast only: no contrast centres the mean", Which::kContrastOnly, 100, 0, {200, 100, 0}, {228, 128, 28}},
        {"contrast only: brightness shifts", Which::kContrastOnly, 150, 100, {10, 240, 90}, {60, 255, 140}},
        {"contrast only: doubled contrast", Which::kContrastOnly, 100, 200, {100, 100, 100}, {72, 72, 72}},
        {"brilliance: defaults keep", Which::kBrillianceWarmth, 100, 100, {13, 200, 99}, {13, 200, 99}},
        {"brilliance: warm grey", Which::kBrillianceWarmth, 200, 100, {100, 100, 100}, {130, 104, 66}},
        {"brilliance: cold grey", Which::kBrillianceWarmth, 0, 100, {100, 100, 100}, {70, 96, 134}},
        {"brilliance: no brilliance is mean plus offset",
         Which::kBrillianceWarmth,
         200,
         0,
         {200, 100, 0},
         {115, 102, 83}},
        {"polarization: no strength keeps", Which::kPolarization, 0, 17, {50, 80, 200}, {50, 80, 200}},
        {"polarization: grey keeps its mean", Which::kPolarization, 100, 90, {128, 128, 128}, {128, 128, 128}},
        {"polarization: blue at 90", Which::kPolarization, 100, 90, {50, 80, 200}, {0, 0, 149}},
        {"polarization: blue at 0", Which::kPolarization, 100, 0, {50, 80, 200}, {37, 74, 216}},
        {"polarization: blue at 180", Which::kPolarization, 100, 180, {50, 80, 200}, {37, 74, 216}},
        // Beyond 180 the angle is held at 180: the dark pixel that would
        // give P = -1 and a division by zero takes the 180-degree result.
        {"polarization: angle 300 is 180", Which::kPolarization, 100, 300, {6, 2, 1}, {0, 0, 0}},
        {"polarization: angle -50 is 0", Which::kPolarization, 100, -50, {50, 80, 200}, {37, 74, 216}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Apply(c.which, c.s1, c.s2, c.in), c.expected) << c.name;
    // Comparing the two angles directly checks the hold at 180 without a written-out result; the
    // next line repeats it with a strength above 100.
    EXPECT_EQ(PolarizationKernel(100, 300)(6, 2, 1), PolarizationKernel(100, 180)(6, 2, 1));
    EXPECT_EQ(PolarizationKernel(150, 300)(200, 9, 240), PolarizationKernel(150, 180)(200, 9, 240));
}

// Any 32-bit slot value is computed without overflow (the sanitizer
// watches) and gives levels of 0..255.
TEST(ToneCorrectionKernels, ExtremeSlotsStayDefined)
{
    // Both ends of int32_t are mixed with values beside the slider limits, such as 181 just past
    // the 180 of Rotate Filter.
    const int32_t extremes[] = {INT32_MIN, -1000000, -91, -1, 0, 90, 100, 181, 1000000, INT32_MAX};
    const Rgb pixels[] = {{0, 0, 0}, {255, 255, 255}, {6, 2, 1}, {200, 100, 50}, {0, 255, 0}};
    for (Which which : {Which::kContrastOnly, Which::kBrillianceWarmth, Which::kPolarization})
        for (int32_t s1 : extremes)
            for (int32_t s2 : extremes)
                for (const Rgb& p : pixels) {
                    const Rgb o = Apply(which, s1, s2, p);
                    // An ASSERT ends the test at the first bad level, so 3 * 10 * 10 * 5 = 1500
                    // pixels cannot flood the log.
                    for (int32_t v : {o.r, o.g, o.b})
                        ASSERT_TRUE(v >= 0 && v <= 255) << int(which) << " " << s1 << " " << s2;
                }
}

// The dialog rows as the plug-ins' layout gives them: y, label, slot,
// positions and unit; sliders of style 2 and step 1.
TEST(ToneCorrectionDialog, EachPluginHasItsTwoSliders)
{
    struct Row {
        int32_t y;
        const char* label;
        int32_t slot, count;
        const char* unit;
    };
    // In each plug-in slot 2 sits at y 245, above slot 1 at y 275, so the rows run against the
    // slot order.
    const struct {
        const char* plugin;
        Row rows[2];
    } expected[] = {
        {"tonefx36", {{245, "Contrast", 2, 200, " %"}, {275, "Brightness", 1, 200, " %"}}},
        {"tonefx50", {{245, "Brilliance", 2, 200, " %"}, {275, "Warmth", 1, 200, " %"}}},
        {"tonefx55", {{245, "Rotate Filter", 2, 180, "\xB0"}, {275, "Strength", 1, 200, " %"}}},
    };
    for (const auto& e : expected) {
        const auto controls = ControlsFor(FindVariant(e.plugin));
        for (int i = 0; i < 2; ++i) {
            const ControlSpec& c = controls[size_t(i)];
            const Row& r = e.rows[i];
            EXPECT_EQ(c.kind, ControlKind::kSlider);
            EXPECT_EQ(c.y, r.y) << e.plugin;
            // Wrapped in std::string so that the text is compared; EXPECT_EQ on two char pointers
            // would compare addresses.
            EXPECT_EQ(std::string(c.label), r.label) << e.plugin;
            EXPECT_EQ(c.slot, r.slot) << e.plugin;
            EXPECT_EQ(c.count, r.count) << e.plugin;
            EXPECT_EQ(std::string(c.unit), r.unit) << e.plugin;
            EXPECT_EQ(c.style, 2u);
            EXPECT_EQ(c.step, 1);
        }
    }
}

}  // namespace
}  // namespace singlefx::tonecorrection
