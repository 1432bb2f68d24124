// The graduated and bicolour filters' arithmetic on the worked values, each
// variant's end colours, the transition's divisor for a negative Blend,
// slot values no slider gives, and the dialog tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>
#include <string>

#include "GradFilterKernel.h"
#include "GradFilterVariants.h"

namespace singlefx::gradfilter {
namespace {

// The fields run top, left, bottom, right, and the last two are exclusive: rows are 0..999 and
// columns 0..1499. The cases below take row 999 as the bottom, and x = 750 is the middle column.
constexpr Area kArea{0, 0, 1000, 1500};  // 1500 x 1000 at the origin
constexpr Rgb kGrey{128, 128, 128};

// Takes one pixel through the whole chain with the slots in key order: Blend, Shift, Opacity,
// Rotate. Blend, shift and angle only place the pixel on the gradient; opacity enters afterwards,
// in the tint. A wrong result can therefore be split into a gradient level and a tint of that
// level.
Rgb Apply(const EndColours& ends, const Area& area, int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t x,
          int32_t y, const Rgb& p)
{
    const Gradient gradient(area, s1, s2, TurnOf(s4));
    return Tint(ends, s3)(gradient.At(x, y), p.r, p.g, p.b);
}

TEST(GradFilterKernel, TurnIsTruncatedSineAndCosineOfTheSlidersAngle)
{
    // The pairs are scaled to about 1000: 999 squared plus 7 squared is 998050. Slider values 90
    // apart do not give exact right angles, as 180 has a cosine of 7 but 0 has one of -197, so no
    // row can be had from another by swapping or negating.
    const struct {
        int32_t s4;
        HorizonTurn turn;
    } cases[] = {{180, {999, 7}}, {0, {-980, -197}}, {90, {-103, 994}}, {270, {-88, -996}}};
    for (const auto& c : cases) {
        const HorizonTurn t = TurnOf(c.s4);
        EXPECT_EQ(t.s, c.turn.s) << c.s4;
        EXPECT_EQ(t.c, c.turn.c) << c.s4;
    }
}

TEST(GradFilterKernel, GradientAcrossTheFilterRectangle)
{
    // With the slider at 180 the level grows down the rows. Shift moves the whole ramp: at 100
    // even the top is 255, at 0 even the bottom is 0. With Blend 0, 20 rows are 20 / 0.16 = 125
    // levels, which from 128 stays just inside the range, while 21 rows are about 131 and stop at
    // 255.
    const struct {
        const char* name;
        int32_t s1, s2, x, y, g;
    } cases[] = {
        {"top", 15, 50, 750, 0, 0},
        {"centre", 15, 50, 750, 500, 128},
        {"bottom", 15, 50, 750, 999, 255},
        {"shift 100 at the top", 15, 100, 750, 0, 255},
        {"shift 100 in a corner", 15, 100, 0, 0, 255},
        {"shift 0 at the bottom", 15, 0, 1499, 999, 0},
        {"shift 0 in the centre", 15, 0, 750, 500, 0},
        // Blend 0: d = 8, a level per 0.16 pixels of distance.
        {"blend 0, 20 rows up", 0, 50, 750, 480, 4},
        {"blend 0, 21 rows down", 0, 50, 750, 521, 255},
        {"blend 0, 20 rows down", 0, 50, 750, 520, 252},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gradient(kArea, c.s1, c.s2, TurnOf(180)).At(c.x, c.y), c.g) << c.name;
    // Blend 15 gives 833 * 15 / 100 + 8 = 124 + 8 = 132, and Blend 0 leaves the 8 alone.
    EXPECT_EQ(Gradient(kArea, 15, 50, TurnOf(180)).Divisor(), 132);
    EXPECT_EQ(Gradient(kArea, 0, 50, TurnOf(180)).Divisor(), 8);
}

// A negative Blend that makes the divisor zero, or negative, divides by 1.
TEST(GradFilterKernel, TheDivisorIsAtLeastOne)
{
    // t = 833: Blend -1 gives -833 / 100 + 8 = 0.
    for (int32_t s1 : {-1, -2, -1000, INT32_MIN}) {
        // Blend -2 gives -1666 / 100 + 8 = -8, a negative divisor that would turn the ramp upside
        // down. INT32_MIN times 833 does not fit in 32 bits, so that case also needs a wider
        // product.
        const Gradient gradient(kArea, s1, 50, TurnOf(180));
        EXPECT_EQ(gradient.Divisor(), 1) << s1;
        EXPECT_EQ(gradient.At(750, 0), 0) << s1;
        EXPECT_EQ(gradient.At(750, 999), 255) << s1;
    }
    // One row, one column: t = 0, d = 8 whatever the Blend.
    EXPECT_EQ(Gradient({5, 5, 6, 6}, -100, 50, TurnOf(180)).Divisor(), 8);
}

TEST(GradFilterKernel, DarkBlueOnGreyFromTopToBottom)
{
    // The reference stays valid because FindVariant returns an entry of the constant table. At the
    // top, red moves by a quarter of its change at opacity 120: (3 * 37 - 256 - 128) / 4 is about
    // -68, and 128 - 68 = 60.
    const EndColours& dark = FindVariant("tonefx28").colours;
    const struct {
        int32_t y;
        Rgb out;
    } cases[] = {{0, {60, 76, 95}}, {500, {94, 102, 111}}, {999, {127, 127, 127}}};
    for (const auto& c : cases)
        EXPECT_EQ(Apply(dark, kArea, 15, 50, 30, 180, 750, c.y, kGrey), c.out) << c.y;
}

// The end colours of every preset, and what each does to grey at full
// opacity: 3c - 256 - 128 added, so each side takes about its own colour.
TEST(GradFilterKernel, EveryVariantsEndColours)
{
    // The colours are written out again, not taken from kVariants, so that a slip in that table
    // shows up here. A deliberate change to a preset has to be made in both places.
    const struct {
        const char* plugin;
        EndColours ends;
    } presets[] = {
        {"tonefx31", {{70, 70, 70}, {127, 127, 127}}},   {"tonefx54", {{244, 149, 40}, {127, 127, 127}}},
        {"tonefx39", {{83, 59, 31}, {127, 127, 127}}},   {"tonefx34", {{255, 186, 67}, {127, 127, 127}}},
        {"tonefx45", {{219, 192, 34}, {127, 127, 127}}}, {"tonefx48", {{39, 65, 20}, {127, 127, 127}}},
        {"tonefx46", {{14, 80, 115}, {127, 127, 127}}},  {"tonefx28", {{37, 58, 83}, {127, 127, 127}}},
        {"tonefx40", {{0, 33, 100}, {127, 127, 127}}},   {"tonefx32", {{169, 0, 14}, {127, 127, 127}}},
        {"tonefx53", {{59, 30, 34}, {127, 127, 127}}},   {"tonefx35", {{29, 83, 95}, {127, 158, 105}}},
        {"tonefx37", {{0, 79, 85}, {152, 134, 114}}},    {"tonefx43", {{216, 192, 177}, {110, 81, 62}}},
        {"tonefx47", {{62, 29, 80}, {193, 148, 132}}},
    };
    // A preset must not read any key: one that did would get -7 in a channel and fail the
    // comparison.
    const auto unused = [](const Key&) { return -7; };
    for (const auto& p : presets) {
        const EndColours ends = EndColoursOf(FindVariant(p.plugin), unused);
        EXPECT_EQ(ends.c0, p.ends.c0) << p.plugin;
        EXPECT_EQ(ends.c256, p.ends.c256) << p.plugin;
        // g = 0 at the top, opacity 120: grey 128 becomes 3c - 256.
        const auto level = [](int32_t c) { return std::clamp(3 * c - 256, 0, 255); };
        // Opacity 120 lies above the slider's 100 and makes the factor a whole 3. For tonefx54,
        // (244, 149, 40) gives 476, 191 and -136, which clamp to (255, 191, 0).
        EXPECT_EQ(Apply(ends, kArea, 15, 50, 120, 180, 750, 0, kGrey),
                  (Rgb{level(p.ends.c0.r), level(p.ends.c0.g), level(p.ends.c0.b)}))
            << p.plugin;
    }
    // The user-defined filters read their colours from slots 5 to 10.
    const auto slots = [](const Key& k) { return 10 * k.slot; };
    // Ten times the slot number makes every channel different, so a swapped or repeated key cannot
    // pass.
    EXPECT_EQ(EndColoursOf(FindVariant("tonefx25"), slots).c0, (Rgb{50, 60, 70}));
    // The graduated filter's far end is the exactly neutral 128, not the 127 that the preset hues
    // end in.
    EXPECT_EQ(EndColoursOf(FindVariant("tonefx25"), slots).c256, kGrey);
    EXPECT_EQ(EndColoursOf(FindVariant("tonefx27"), slots).c0, (Rgb{50, 60, 70}));
    EXPECT_EQ(EndColoursOf(FindVariant("tonefx27"), slots).c256, (Rgb{80, 90, 100}));
}

TEST(GradFilterKernel, NeutralColoursAndNoOpacityLeaveTheImage)
{
    const Rgb pixels[] = {{0, 0, 0}, {255, 255, 255}, {200, 100, 50}, {3, 250, 128}};
    const int32_t rows[] = {0, 300, 500, 700, 999};
    for (const Rgb& p : pixels)
        for (int32_t y : rows) {
            // The colours come straight from the table, so the two user-defined filters run with
            // their empty entries; at opacity 0 the end colours must not matter.
            for (const Variant& v : kVariants)
                EXPECT_EQ(Apply(v.colours, kArea, 15, 50, 0, 180, 100, y, p), p) << v.deliverable;
            // For a colour of 128 the change is 3 * 128 - 256 - 128 = 0, so neither the opacity
            // nor the place on the gradient can show. The next line repeats this with a tilted
            // horizon and other slots.
            EXPECT_EQ(Apply({kGrey, kGrey}, kArea, 15, 50, 30, 180, 100, y, p), p);
            EXPECT_EQ(Apply({kGrey, kGrey}, kArea, 26, 10, 100, 77, 1400, y, p), p);
        }
    // Bicolor with (37, 58, 83) and (127, 127, 127) is the dark blue hue.
    for (int32_t y : rows)
        EXPECT_EQ(Apply({{37, 58, 83}, {127, 127, 127}}, kArea, 15, 50, 30, 180, 300, y, {200, 100, 50}),
                  Apply(FindVariant("tonefx28").colours, kArea, 15, 50, 30, 180, 300, y, {200, 100, 50}));
}

// Any 32-bit slot value, colours included, is computed without overflow
// (the sanitizer watches) and gives levels of 0..255.
TEST(GradFilterKernel, ExtremeSlotsStayDefined)
{
    const int32_t extremes[] = {INT32_MIN, -1000, -1, 0, 50, 255, 256, 1000000, INT32_MAX};
    // The second area spans 65535 each way. The third is empty, so its right - 1 and bottom - 1
    // fall at 2, outside it, and the gradient must still give a level there.
    const Area areas[] = {kArea, {-32768, -32768, 32767, 32767}, {3, 3, 3, 3}};
    for (const Area& area : areas)
        for (int32_t a : extremes)
            for (int32_t b : extremes) {
                const Gradient gradient(area, a, b, TurnOf(a));
                // With a and b at opposite ends, the difference between the two end colours does
                // not fit in 32 bits. The range checks alone could miss such an overflow, hence
                // the sanitizer.
                const Tint tint({{a, b, 0}, {b, a, 255}}, b);
                for (int32_t x : {area.left, area.right - 1})
                    for (int32_t y : {area.top, area.bottom - 1}) {
                        const int32_t g = gradient.At(x, y);
                        ASSERT_TRUE(g >= 0 && g <= 255);
                        const Rgb o = tint(g, 0, 128, 255);
                        for (int32_t v : {o.r, o.g, o.b})
                            ASSERT_TRUE(v >= 0 && v <= 255) << a << " " << b;
                    }
            }
}

// The tables give each byte the tint's own level, at every gradient value,
// for the presets' colours and for slots at their extremes.
TEST(GradFilterKernel, TintTablesGiveTheTintOfEveryByte)
{
    struct Case {
        EndColours ends;
        int32_t opacity;
    } cases[] = {
        {FindVariant("tonefx28").colours, 30},
        {{{37, 58, 83}, {127, 127, 127}}, 100},
        {{kGrey, kGrey}, 77},
        {{{0, 255, 128}, {255, 0, 1}}, 1000000},
        {{{INT32_MIN, INT32_MAX, 0}, {INT32_MAX, INT32_MIN, 255}}, INT32_MAX},
        {{{INT32_MAX, 5, -1}, {-1000, 0, 256}}, INT32_MIN},
        {{{200, 100, 50}, {3, 250, 128}}, -1},
    };
    for (const Case& c : cases) {
        const Tint tint(c.ends, c.opacity);
        // The table is judged against the tint it was built from, so this shows only that the two
        // agree; the tests above pin the tint's own values.
        const TintTable table(tint);
        for (int32_t g = 0; g < 256; ++g)
            for (int32_t v = 0; v < 256; ++v)
                ASSERT_EQ(table(g, v, 255 - v, (v * 7) % 256), tint(g, v, 255 - v, (v * 7) % 256))
                    << "opacity " << c.opacity << " g " << g << " v " << v;
    }
}

TEST(GradFilterDialog, PresetsShowFourSlidersAndTheUserDefinedTheirColourSelectors)
{
    // Count and unit are compared for sliders only, green and blue for colour selectors only; the
    // other kind's rows hold fillers there. A selector's slot is its red one.
    struct Row {
        ControlKind kind;
        int32_t y;
        const char* label;
        int32_t slot, count;
        const char* unit;
        int32_t green, blue;
    };
    constexpr ControlKind S = ControlKind::kSlider, C = ControlKind::kColourSelector;
    // Rows stand in dialog order, 30 apart from the top down, which is the reverse of the slot
    // order. Opacity and Shift name no unit in their keys, so " %" is the key's default.
    const Row sliders[] = {
        {S, 185, "Rotate Horizon", 4, 360, "\xB0", 0, 0},
        {S, 215, "Filter Opacity", 3, 100, " %", 0, 0},
        {S, 245, "Shift Vertical", 2, 100, " %", 0, 0},
        {S, 275, "Blend", 1, 27, " mm", 0, 0},
    };
    const Row colour{C, 155, "Color", 5, 0, "", 6, 7};
    const Row colour1{C, 125, "Color 1", 5, 0, "", 6, 7};
    const Row colour2{C, 155, "Color 2", 8, 0, "", 9, 10};
    for (const Variant& v : kVariants) {
        std::vector<Row> expected;
        if (v.ends == Ends::kUserGraduated)
            expected.push_back(colour);
        if (v.ends == Ends::kUserBicolor)
            expected.insert(expected.end(), {colour1, colour2});
        expected.insert(expected.end(), std::begin(sliders), std::end(sliders));
        const auto controls = ControlsFor(v);
        // This must stop the test on a mismatch, because the loop indexes controls by the expected
        // count: four for a preset, five for the graduated filter, six for the bicolour one.
        ASSERT_EQ(controls.size(), expected.size()) << v.deliverable;
        for (size_t i = 0; i < expected.size(); ++i) {
            const ControlSpec& c = controls[i];
            const Row& r = expected[i];
            EXPECT_EQ(c.kind, r.kind) << v.deliverable << " " << i;
            EXPECT_EQ(c.y, r.y) << v.deliverable << " " << i;
            // Wrapping one side in a string compares the text; two char pointers would be compared
            // by address.
            EXPECT_EQ(std::string(c.label), r.label) << v.deliverable << " " << i;
            EXPECT_EQ(c.slot, r.slot) << v.deliverable << " " << i;
            if (r.kind == S) {
                EXPECT_EQ(c.count, r.count) << r.label;
                EXPECT_EQ(std::string(c.unit), r.unit) << r.label;
                EXPECT_EQ(c.style, 2u);
                EXPECT_EQ(c.step, 1);
            } else {
                EXPECT_EQ(c.greenSlot, r.green) << r.label;
                EXPECT_EQ(c.blueSlot, r.blue) << r.label;
            }
        }
    }
}

}  // namespace
}  // namespace singlefx::gradfilter
