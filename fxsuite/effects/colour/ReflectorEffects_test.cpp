/*
 * Checks the reflector light by the steps a host takes: parameters are stored, an update reads
 * them, and a process call writes one rectangle. The fixture wraps these steps and remembers the
 * kind, because Gold and Soft Gold read a blurred copy and Silver does not, which decides the
 * sample widths that can be compared. Worked pixels and rows pin the arithmetic. Later tests
 * replace single host functions to bring about a missing buffer, a failed blur or an early stop,
 * and the last ones cover the buttons, the margin and the interface description. An update has to
 * follow a change of parameters before processing.
 */
#include "ReflectorEffects.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/UiDescriptionValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

constexpr const char* kReflectorClass = "qvr3::ReflectorEffects";

// The tests fill this by position, so {90, 50, 1, 50, 80} means Silver with an intensity of 80.
struct ReflectorSettings {
    int direction, position, kind, falloff, intensity;
};

// A one-colour image, so the blurred copy holds the same colour. 16-bit
// samples sit mid-way in their working step, as the blur may drop a unit.
ImagePtr ReflectorUniformImage(int32_t bytes, int32_t width, int32_t height, Rgb in8)
{
    ImagePtr image = MakeImage(kIPMImageRGB, bytes, width, height);
    // A working step is 32 wide at 16 bits, so 128 becomes 32768 + 16. Losing one unit keeps it in
    // the same step, where a plain 32768 would fall into the step below.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                SetSample(image.get(), x, y, k, bytes == 1 ? in8[k] : in8[k] << 8 | 16);
    return image;
}

class ReflectorEffectsTest : public EffectTest<ReflectorEffects> {
protected:
    ReflectorEffectsTest() : EffectTest(kReflectorClass, ColourEffectRegistrations()) {}

    // Stores all five settings, so that none is left over from an earlier case, and keeps the kind
    // for LitRow. A test that sets "popup" directly leaves kind_ stale and must not rely on LitRow
    // afterwards.
    int32_t Update(const ReflectorSettings& s)
    {
        Set("slider1val", s.direction);
        Set("slider2val", s.position);
        Set("popup", s.kind);
        Set("slider3val", s.falloff);
        Set("slider4val", s.intensity);
        kind_ = s.kind;
        return EffectTest::Update();
    }
    // Lights the row of n pixels from (x, y) of a one-colour image and gives
    // the results in 8-bit terms. The run is at 16 bits, where the blurred
    // copy keeps the working values; the 8-bit blur may drop a level, so 8
    // bits are compared only for Silver, which has no blurred copy.
    std::vector<Rgb> LitRow(int32_t width, int32_t height, int32_t x, int32_t y, int32_t n, Rgb in8, double scale = 1.0)
    {
        // Indexed by bytes - 1; out[0] stays empty unless the 8-bit run takes place.
        std::vector<Rgb> out[2];
        // 16 bits come first, so the break below skips only the 8-bit run.
        for (int32_t bytes : {2, 1}) {
            if (bytes == 1 && kind_ != ReflectorEffects::kSilver)
                break;
            ImagePtr src = ReflectorUniformImage(bytes, width, height, in8);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, width, height);
            // EXPECT rather than ASSERT, since gtest's fatal checks return without a value and do
            // not compile in a function that returns a vector.
            EXPECT_EQ(Process(src.get(), dst.get(), {x, y, n, 1}, scale), 0);
            std::vector<Rgb>& o = out[bytes - 1];
            o.resize(n);
            for (int32_t i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k)
                    o[i][k] = GetSample(dst.get(), x + i, y, k) >> (bytes == 1 ? 0 : 8);
        }
        // For Silver the upper byte of each 16-bit result has to equal the 8-bit result.
        if (!out[0].empty()) {
            EXPECT_EQ(out[0], out[1]) << "8 bits at " << x << "," << y;
        }
        return out[1];
    }
    // Runs a row of length one, so the dither starts afresh at this pixel. The same pixel inside a
    // longer row can come out differently.
    Rgb LitPixel(int32_t width, int32_t height, int32_t x, int32_t y, Rgb in8, double scale = 1.0)
    {
        return LitRow(width, height, x, y, 1, in8, scale)[0];
    }

    // Gold agrees with the popup's default of 0, so this is right even before the first Update.
    int kind_ = ReflectorEffects::kGold;
};

TEST_F(ReflectorEffectsTest, DirectionSliderTurnsTheLight)
{
    // Cutting toward zero gives 999 where the length is just short of 1000, and the other
    // component keeps a few thousandths instead of 0. Pinning these remainders shows any change in
    // how the angle is computed.
    const struct {
        int32_t degrees, sine, cosine;
    } cases[] = {{90, -4, -999}, {0, 999, -1}, {180, -999, 6}, {270, 9, 999}};
    for (const auto& c : cases) {
        const IPMPoint sc = ReflectorEffects::LightDirection(c.degrees);
        EXPECT_EQ(sc.x, c.sine) << c.degrees;
        EXPECT_EQ(sc.y, c.cosine) << c.degrees;
    }
}

// One pixel of a 41 x 41 one-colour image (centre 20,20, half-size 40), lit
// on its own, so the dither is seeded with x + y. The default direction (90)
// lights the left edge; x 40 lies on the far side.
TEST_F(ReflectorEffectsTest, WorkedPixelsOfEachKind)
{
    // On the far side the warm kinds still move a channel by a level, Gold from 200 up to 201 and
    // Soft Gold from 40 down to 39, while Silver leaves the pixel exact. The third Gold case and
    // the last case of the other two kinds hold this.
    const struct {
        ReflectorSettings settings;
        double scale;
        int32_t x, y;
        Rgb in, out8;
    } cases[] = {
        // Gold: red lifted most, green less, blue kept.
        {{90, 50, 0, 50, 50}, 1.0, 0, 20, {128, 128, 128}, {160, 145, 128}},
        {{90, 50, 0, 50, 100}, 1.0, 0, 20, {200, 150, 100}, {251, 194, 100}},
        {{90, 50, 0, 50, 100}, 1.0, 40, 20, {200, 150, 100}, {201, 151, 100}},
        {{200, 80, 0, 10, 100}, 1.0, 20, 20, {60, 90, 30}, {145, 158, 30}},
        {{0, 30, 0, 40, 60}, 0.25, 20, 40, {30, 60, 90}, {60, 84, 90}},
        // Silver: added light, blue a little more; nothing on the far side.
        {{90, 50, 1, 50, 80}, 1.0, 0, 20, {128, 128, 128}, {179, 183, 187}},
        {{30, 20, 1, 70, 90}, 1.0, 20, 20, {90, 140, 220}, {95, 145, 225}},
        {{90, 50, 1, 50, 100}, 1.0, 40, 20, {100, 100, 100}, {100, 100, 100}},
        // Soft Gold: warm gains through the S-curve.
        {{90, 50, 2, 50, 50}, 1.0, 0, 20, {128, 128, 128}, {153, 142, 134}},
        {{140, 65, 2, 100, 75}, 0.5, 10, 30, {200, 150, 100}, {220, 177, 105}},
        {{90, 50, 2, 50, 100}, 1.0, 40, 20, {40, 80, 160}, {39, 79, 160}},
    };
    for (const auto& c : cases) {
        const ReflectorSettings& s = c.settings;
        // ASSERT, as pixels lit after a failed update would be judged against the wrong settings.
        ASSERT_EQ(Update(s), 0);
        EXPECT_EQ(LitPixel(41, 41, c.x, c.y, c.in, c.scale), c.out8)
            << "kind " << s.kind << ", " << s.direction << " degrees, at " << c.x << "," << c.y;
    }
}

// Along a row the dither is drawn once per pixel, seeded once at the
// row's first pixel.
TEST_F(ReflectorEffectsTest, WorkedRowCarriesTheDitherFromPixelToPixel)
{
    // The rows start at x 14, y 20, so their one seed is 34. Lighting x 15 on its own would seed
    // with 35, which is why these values cannot be gathered pixel by pixel. The light fades away
    // from the left edge: Gold's red falls from 174 to 165 over the six pixels.
    const struct {
        int kind;
        std::vector<Rgb> out8;
    } cases[] = {
        {0, {{174, 153, 128}, {172, 152, 128}, {170, 151, 128}, {169, 150, 128}, {167, 149, 128}, {165, 148, 128}}},
        {1, {{160, 161, 165}, {157, 157, 161}, {154, 154, 158}, {151, 151, 154}, {148, 148, 151}, {145, 145, 148}}},
        {2, {{167, 154, 145}, {165, 153, 144}, {164, 152, 144}, {162, 151, 143}, {161, 150, 142}, {160, 149, 142}}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update({90, 50, c.kind, 50, 100}), 0);
        EXPECT_EQ(LitRow(41, 41, 14, 20, 6, {128, 128, 128}), c.out8) << "kind " << c.kind;
    }
}

// Ties LightDirection to places in the image: the cosine acts along x and the sine along y. At 90
// the cosine is -999 and the edge at x 0 is lit; at 0 the sine is 999 and the edge at y 40 is lit.
TEST_F(ReflectorEffectsTest, SilverLightsTheSideItComesFrom)
{
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 41, 41);
    FillValue(src.get(), 100);
    const struct {
        int direction;
        IPMPoint lit, dark;
    } cases[] = {{90, {0, 20}, {40, 20}}, {270, {40, 20}, {0, 20}}, {0, {20, 40}, {20, 0}}, {180, {20, 0}, {20, 40}}};
    for (const auto& c : cases) {
        ASSERT_EQ(Update({c.direction, 50, 1, 50, 100}), 0);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 41, 41);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 41, 41}), 0);
        for (int k = 0; k < 3; ++k) {
            // A lower bound is enough on the lit side, as the worked pixels hold exact values. The
            // opposite edge must get no light at all.
            EXPECT_GT(GetSample(dst.get(), c.lit.x, c.lit.y, k), 110u) << c.direction << " plane " << k;
            EXPECT_EQ(GetSample(dst.get(), c.dark.x, c.dark.y, k), 100u) << c.direction << " plane " << k;
        }
    }
}

// Two rules share the random images: intensity 0 changes nothing for the three kinds, and Gold at
// full intensity still keeps plane 2.
TEST_F(ReflectorEffectsTest, NoIntensityLeavesEveryKindUnchangedAndGoldNeverTouchesBlue)
{
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 37, 6);
        // The limit follows the sample width, so 16-bit samples also carry low bits that the
        // working values cannot hold.
        FillRandom(src.get(), 3, bytes == 1 ? 255 : 65535);
        for (int kind : {0, 1, 2}) {
            ASSERT_EQ(Update({90, 50, kind, 50, 0}), 0);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 37, 6);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 37, 6}), 0);
            for (int k = 0; k < 3; ++k)
                for (int32_t y = 0; y < 6; ++y)
                    for (int32_t x = 0; x < 37; ++x) {
                        const uint32_t v = GetSample(src.get(), x, y, k);
                        // Working values keep the upper 11 of 16 bits, so "unchanged" means that
                        // the low five bits are cleared: 1000 comes back as 992.
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), bytes == 1 ? v : (v >> 5) << 5)
                            << "kind " << kind << " at " << x << "," << y;
                    }
        }
        // The source is the same, but red and green are now free to move, so only blue is
        // compared.
        ASSERT_EQ(Update({90, 50, 0, 50, 100}), 0);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 37, 6);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 37, 6}), 0);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 37; ++x) {
                const uint32_t v = GetSample(src.get(), x, y, 2);
                ASSERT_EQ(GetSample(dst.get(), x, y, 2), bytes == 1 ? v : (v >> 5) << 5) << x << "," << y;
            }
    }
}

// Images of one or two pixels a side have no half-size to divide by.
TEST_F(ReflectorEffectsTest, TinyImagesAreLitWithoutFailing)
{
    // Within a kind, the three sizes without a half-size must agree. For Silver that means no
    // light, with 200, 120, 60 kept, while Gold and Soft Gold still warm the pixel. At 3 x 1 the
    // light counts in full and red reaches 255.
    const struct {
        int32_t width, height;
        int kind;
        Rgb out8;
    } cases[] = {
        {1, 1, 0, {228, 155, 60}}, {2, 2, 0, {228, 155, 60}}, {2, 1, 0, {228, 155, 60}}, {3, 1, 0, {255, 189, 60}},
        {1, 1, 1, {200, 120, 60}}, {2, 2, 1, {200, 120, 60}}, {2, 1, 1, {200, 120, 60}}, {3, 1, 1, {255, 189, 134}},
        {1, 1, 2, {227, 186, 80}}, {2, 2, 2, {227, 186, 80}}, {2, 1, 2, {227, 186, 80}}, {3, 1, 2, {255, 251, 100}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update({90, 50, c.kind, 0, 100}), 0);
        EXPECT_EQ(LitPixel(c.width, c.height, 0, 0, {200, 120, 60}), c.out8)
            << c.width << "x" << c.height << " kind " << c.kind;
    }
}

// Stored parameters can carry a kind no choice offers: its pixels pass
// through.
TEST_F(ReflectorEffectsTest, AnUnofferedKindPassesPixelsThrough)
{
    // Just past the last kind, below the first, and far outside.
    for (int kind : {3, -1, 1000}) {
        ASSERT_EQ(Update({90, 50, kind, 50, 100}), 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 4);
            FillRandom(src.get(), 8, bytes == 1 ? 255 : 65535);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 4);
            FillValue(dst.get(), 7);
            // The rectangle covers x 1..7 and y 1..2 of a 9 x 4 image, leaving a border of one
            // pixel all round where the 7 must survive.
            ASSERT_EQ(Process(src.get(), dst.get(), {1, 1, 7, 2}), 0);
            for (int k = 0; k < 3; ++k)
                for (int32_t y = 0; y < 4; ++y)
                    for (int32_t x = 0; x < 9; ++x) {
                        const bool inside = x >= 1 && x < 8 && y >= 1 && y < 3;
                        const uint32_t v = GetSample(src.get(), x, y, k);
                        // Even a pixel that passes through goes by way of the working values, so
                        // 16-bit samples lose their low five bits here too.
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), !inside ? 7u : (bytes == 1 ? v : (v >> 5) << 5))
                            << kind << " at " << x << "," << y;
                    }
        }
    }
}

TEST_F(ReflectorEffectsTest, NoBufferIsAnsweredAsAFailureWithNothingWritten)
{
    SwappedImageHost failing(host);
    failing.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    // The fixture's own effect works with the unaltered host, so a second one is made for the
    // altered record. It reads the same stored parameters, which is why Set reaches it.
    ReflectorEffects effect(&failing.record);
    effect.SetDefaults();
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 8, 8);
    FillRandom(src.get(), 2, 255);
    for (int kind : {0, 2}) {
        Set("popup", kind);
        ASSERT_EQ(effect.UpdateParameters(&update), 0);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 8, 8);
        FillValue(dst.get(), 9);
        ProcessRequest request{src.get(), dst.get(), {0, 0, 8, 8}, 1.0, kProcessModeTile, 0};
        // The buffer call answers only with null, so the code -108 comes from the effect.
        EXPECT_EQ(effect.Process(&request), -108);
        EXPECT_EQ(GetSample(dst.get(), 3, 3, 0), 9u);
    }
    // Silver needs no copy.
    Set("popup", 1);
    // The popup changed after the last update, so the effect has to read it again before it runs
    // as Silver.
    ASSERT_EQ(effect.UpdateParameters(&update), 0);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 8, 8);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 8, 8}, 1.0, kProcessModeTile, 0};
    EXPECT_EQ(effect.Process(&request), 0);
}

// A blur that fails is a failed run: nothing is written and no buffer is
// left behind.
TEST_F(ReflectorEffectsTest, AFailedBlurIsAnsweredAsAFailureWithNothingWritten)
{
    SwappedImageHost failing(host);
    // The blur's own code, 80, must not come through: the caller gets -108, as for a missing
    // buffer.
    failing.suite.boxBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    ReflectorEffects effect(&failing.record);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ImagePtr src = ReflectorUniformImage(1, 12, 5, {120, 90, 200});
    for (int kind : {0, 2}) {
        // This stores the settings and updates the fixture's effect; the line after it makes the
        // second effect read them as well.
        ASSERT_EQ(Update({90, 50, kind, 50, 100}), 0);
        ASSERT_EQ(effect.UpdateParameters(&update), 0);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 12, 5);
        FillValue(dst.get(), 9);
        // Covers x 0..2 and y 2..3, so the sample checked below at (1, 3) lies inside and would
        // show a write.
        ProcessRequest request{src.get(), dst.get(), {0, 2, 3, 2}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(effect.Process(&request), -108) << "kind " << kind;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(GetSample(dst.get(), 1, 3, k), 9u) << "kind " << kind << ", plane " << k;
    }
}

TEST_F(ReflectorEffectsTest, AStopBeforeTheFirstRowWritesNothing)
{
    SwappedImageHost stopping(host);
    // Says yes the first time it is asked, before a row has been written.
    stopping.record.stopTest = [](const IPMHostInterface*) { return true; };
    ReflectorEffects effect(&stopping.record);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    for (int kind : {0, 1, 2}) {
        Set("popup", kind);
        ASSERT_EQ(effect.UpdateParameters(&update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 2, 6, 6);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 6, 6);
        FillValue(dst.get(), 555);
        ProcessRequest request{src.get(), dst.get(), {0, 0, 6, 6}, 1.0, kProcessModeTile, 0};
        // A stop is not a failure: the answer is 0, and the untouched first and last pixels are
        // what shows that the run ended early.
        EXPECT_EQ(effect.Process(&request), 0);
        EXPECT_EQ(GetSample(dst.get(), 0, 0, 0), 555u);
        EXPECT_EQ(GetSample(dst.get(), 5, 5, 2), 555u);
    }
}

TEST_F(ReflectorEffectsTest, PreviousAndNextStepThroughTheKinds)
{
    // Stepping wraps at both ends, from 0 back to 2 and from 2 on to 0. A stored 7, outside the
    // list, goes to 0 on "next", and an unknown command leaves the popup alone yet still answers
    // 0.
    const struct {
        const char* command;
        int from, to;
    } cases[] = {{"prevbutton", 0, 2}, {"prevbutton", 2, 1}, {"prevbutton", 1, 0}, {"nextbutton", 0, 1},
                 {"nextbutton", 1, 2}, {"nextbutton", 2, 0}, {"nextbutton", 7, 0}, {"otherbutton", 1, 1}};
    for (const auto& c : cases) {
        Set("popup", c.from);
        ParameterChange change{c.command, nullptr, nullptr};
        EXPECT_EQ(record->ParameterChanged(record, &change), 0);
        EXPECT_EQ(Get("popup"), c.to) << c.command << " from " << c.from;
    }
    // No kind to step: nothing is written.
    params.RemoveParam(Key("popup"));
    ParameterChange next{"nextbutton", nullptr, nullptr};
    EXPECT_EQ(record->ParameterChanged(record, &next), 0);
    // GetInt returns false for a missing key, so this catches a step that creates the popup anew.
    int value = 0;
    EXPECT_FALSE(params.GetInt(Key("popup"), &value));
    // The base meaning stays: "Reset" writes the defaults.
    Set("slider4val", 3);
    // The slider was moved to 3 and the popup removed above, so 50 and 0 can only come from this
    // command.
    ParameterChange reset{"Reset", nullptr, nullptr};
    EXPECT_EQ(record->ParameterChanged(record, &reset), 0);
    EXPECT_EQ(Get("slider4val"), 50);
    EXPECT_EQ(Get("popup"), 0);
}

TEST_F(ReflectorEffectsTest, MarginGrowsWithTheScale)
{
    // The margin is 100 pixels times the scale, cut to a whole number: 0.125 gives 12.5 and so 12.
    EXPECT_EQ(TheEffect().GetMargin(1.0).x, 100);
    EXPECT_EQ(TheEffect().GetMargin(1.0).y, 100);
    EXPECT_EQ(TheEffect().GetMargin(0.125).x, 12);
    // At scale 0.5 the margin is 50 on each side: x is 300 - 50 = 250, the width 50 + 2 * 50 = 150
    // and the height 40 + 2 * 50 = 140. The region lies far enough inside 1000 x 800 that no image
    // edge cuts it.
    RegionRequest region{1000, 800, {300, 200, 50, 40}, {}, 0.5};
    ASSERT_EQ(record->SourceRegion(record, &region), 0);
    EXPECT_EQ(region.source.x, 250);
    EXPECT_EQ(region.source.y, 150);
    EXPECT_EQ(region.source.w, 150);
    EXPECT_EQ(region.source.h, 140);
}

TEST_F(ReflectorEffectsTest, UiDescriptionOffersTheThreeKinds)
{
    const char* text = nullptr;
    ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
    const UiDescriptionReport report = ValidateUiDescription(text);
    for (const std::string& e : report.errors)
        ADD_FAILURE() << e;
    EXPECT_EQ(report.title, "Reflector: Gold");
    // ASSERT, because the checks below index up to bindings[4].
    ASSERT_EQ(report.bindings.size(), 5u);
    EXPECT_EQ(report.bindings[0].kind, "combobox");
    EXPECT_EQ(report.bindings[0].name, "popup");
    // Listed in the order of the description, which runs from slider4val down to slider1val. A
    // zero in minProposed means that the proposed range of that slider is not compared.
    const struct {
        const char* name;
        int max, minProposed, maxProposed;
        const char* unit;
    } sliders[] = {{"slider4val", 100, 0, 0, "%"},
                   {"slider3val", 100, 25, 75, "%"},
                   {"slider2val", 100, 30, 70, "%"},
                   {"slider1val", 360, 20, 330, "°"}};
    for (size_t i = 0; i < 4; ++i) {
        // Binding 0 is the combobox, hence the shift by one.
        const UiBinding& b = report.bindings[i + 1];
        EXPECT_EQ(b.name, sliders[i].name);
        EXPECT_EQ(b.maxValue, sliders[i].max);
        EXPECT_EQ(b.unit, sliders[i].unit);
        if (sliders[i].minProposed) {
            EXPECT_EQ(b.minProposed, sliders[i].minProposed);
            EXPECT_EQ(b.maxProposed, sliders[i].maxProposed);
        }
    }
    EXPECT_EQ(report.bindings[1].gradientStart, "000000");
    EXPECT_EQ(report.bindings[1].gradientEnd, "ffffff");
    for (const char* key : {"@zelQV.Reflector.Option1", "@zelQV.Reflector.Option2", "@zelQV.Reflector.Option3"})
        EXPECT_NE(std::find(report.textKeys.begin(), report.textKeys.end(), key), report.textKeys.end()) << key;
    EXPECT_FALSE(TheEffect().HasIntegrals());
}

}  // namespace
}  // namespace qvr3
