#include "Sunshine.h"

#include "TonalEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/UiDescriptionValidator.h"
#include "host/effect/ModuleResources.h"
#include "testing/TonalEffectTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// ---- prefilter ------------------------------------------------------------------

TEST(SunshinePrefilter, MethodsGiveTheirWorkedValues)
{
    const struct {
        int32_t method;
        Sunshine::Values v;
        int32_t ramp;
        Sunshine::Values out;
    } cases[] = {
        // A grey pixel: the excess and deficit methods leave it alone.
        {2, {1024, 1024, 1024}, 4000, {1024, 1024, 1024}},
        {3, {1024, 1024, 1024}, 4000, {1024, 1024, 1024}},
        {4, {1024, 1024, 1024}, 4000, {1024, 1024, 1024}},
        {5, {1024, 1024, 1024}, 4000, {1146, 1026, 990}},
        // (200, 100, 50) at 8 bits on a row with ramp 4000.
        {0, {1600, 800, 400}, 4000, {2047, 1507, 1107}},
        {1, {1600, 800, 400}, 4000, {1837, 1045, 677}},
        {2, {1600, 800, 400}, 4000, {2047, 1467, 1067}},
        {3, {1600, 800, 400}, 4000, {1467, 667, 267}},
        {4, {1600, 800, 400}, 4000, {2047, 1866, 1466}},
        {5, {1600, 800, 400}, 4000, {1971, 753, 29}},
        {6, {1600, 800, 400}, 4000, {2047, 1624, 1108}},
        {7, {1600, 800, 400}, 4000, {2047, 1153, 581}},
        // The same pixel on the first row.
        {0, {1600, 800, 400}, 0, {2047, 1307, 907}},
        {1, {1600, 800, 400}, 0, {1357, 605, 397}},
        // (60, 120, 220): clamped at black.
        {4, {480, 960, 1760}, 0, {0, 0, 372}},
        {4, {480, 960, 1760}, 7999, {0, 0, 372}},
        {3, {480, 960, 1760}, 2500, {374, 854, 1654}},
        // Beyond the methods: black.
        {8, {1600, 800, 400}, 4000, {0, 0, 0}},
        {-1, {1600, 800, 400}, 4000, {0, 0, 0}},
        {INT32_MAX, {1024, 1024, 1024}, 0, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sunshine::Prefilter(c.method, c.v[0], c.v[1], c.v[2], c.ramp), c.out)
            << "method " << c.method << " at ramp " << c.ramp;
}

// Methods 1 and 7 stop changing at 60 % of the height; 2 to 6 never
// depend on the row.
TEST(SunshinePrefilter, RampReachesOnlyTheMethodsThatUseIt)
{
    const Sunshine::Values v{1600, 800, 400};
    for (int32_t m : {1, 7})
        EXPECT_EQ(Sunshine::Prefilter(m, v[0], v[1], v[2], 4800), Sunshine::Prefilter(m, v[0], v[1], v[2], 7999)) << m;
    for (int32_t m = 2; m <= 6; ++m)
        EXPECT_EQ(Sunshine::Prefilter(m, v[0], v[1], v[2], 0), Sunshine::Prefilter(m, v[0], v[1], v[2], 7999)) << m;
    EXPECT_NE(Sunshine::Prefilter(0, v[0], v[1], v[2], 4800), Sunshine::Prefilter(0, v[0], v[1], v[2], 7999));
}

// ---- the later passes, one pixel ------------------------------------------------

// Working values of 8-bit samples, and 8-bit samples of working values.
Sunshine::Values SunshineWorkingOf8(Sunshine::Values s) { return {s[0] * 8, s[1] * 8, s[2] * 8}; }
Sunshine::Values SunshineEightBitOf(Sunshine::Values w) { return {w[0] >> 3, w[1] >> 3, w[2] >> 3}; }

TEST(SunshinePasses, LightFormsGiveTheirWorkedValues)
{
    // Sharp 128 under a blur of 128 at Light Intensity 25.
    const int32_t k = 3 * 25;
    const int32_t expected[Sunshine::kLightCount] = {146, 165, 150, 128};
    for (int32_t light = 0; light < Sunshine::kLightCount; ++light)
        EXPECT_EQ(Sunshine::Lit(light, k, 1024, 1024) >> 3, expected[light]) << light;
    // At full intensity a white blur makes every form white over a sharp
    // 128 or brighter (the screened form's factor turns negative).
    for (int32_t light = 0; light < 3; ++light)
        for (int32_t b : {1024, 2040})
            EXPECT_EQ(Sunshine::Lit(light, 300, b, 2040), 2047) << light << " over " << b;
    // A stored value beyond the choices is no light.
    for (int32_t light : {4, 7, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(Sunshine::Lit(light, 300, 777, 2040), 777) << light;
}

// The dodged form divides in double precision: every quotient it can meet
// is the integer division's, over every sharp value and every divisor
// (k = 256 makes the divisor 2047 - l, down to the floor of 1).
TEST(SunshinePasses, DodgedQuotientIsTheIntegerQuotient)
{
    for (int32_t l = 0; l < 2048; ++l)
        for (int32_t b = 0; b < 2048; ++b) {
            const int32_t expected = std::min(2047, b * 2048 / std::max(1, 2047 - l));
            ASSERT_EQ(Sunshine::Lit(Sunshine::kDodgedLight, 256, b, l), expected) << b << " under " << l;
        }
}

TEST(SunshinePasses, CoolReductionAndSaturationGiveTheirWorkedValues)
{
    EXPECT_EQ(SunshineEightBitOf(Sunshine::CoolReduction(30, SunshineWorkingOf8({200, 200, 200}))),
              (Sunshine::Values{211, 208, 200}));
    EXPECT_EQ(Sunshine::CoolReduction(100, {2040, 2040, 2040}), (Sunshine::Values{2047, 2047, 2040}));
    const struct {
        int32_t amount;
        Sunshine::Values in, out;
    } saturation[] = {
        {40, {250, 240, 230}, {255, 240, 225}},
        {40, {250, 200, 100}, {250, 200, 100}},  // grey 1466, below 1750
        {0, {250, 240, 230}, {250, 240, 230}},
        {100, {255, 0, 0}, {255, 0, 0}},
    };
    for (const auto& c : saturation)
        EXPECT_EQ(SunshineEightBitOf(Sunshine::SaturationCorrection(c.amount, SunshineWorkingOf8(c.in))), c.out)
            << c.amount;
    // The factor rises above 1024 from grey 1750 at the default and from
    // 790 at 100.
    EXPECT_EQ(Sunshine::SaturationCorrection(40, {1849, 1749, 1649}), (Sunshine::Values{1849, 1749, 1649}));
    EXPECT_EQ(Sunshine::SaturationCorrection(40, {1850, 1750, 1650}), (Sunshine::Values{1850, 1750, 1649}));
    EXPECT_EQ(Sunshine::SaturationCorrection(100, {889, 789, 689}), (Sunshine::Values{889, 789, 689}));
    EXPECT_NE(Sunshine::SaturationCorrection(100, {890, 790, 690}), (Sunshine::Values{890, 790, 690}));
}

TEST(SunshinePasses, RadiusRoundsAsWritten)
{
    const struct {
        int32_t radius;
        double scale;
        int32_t r;
    } cases[] = {
        {40, 1.0, 40},       {40, 0.5, 20}, {40, 0.3, 12},          {0, 1.0, 0},
        {1, 0.5, 0},         {3, 0.6, 1},   {100, 0.0299999999, 3},  // a hair below 3 rounds up
        {100, 0.0299999, 2}, {40, -1.0, 0}, {40, std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sunshine::BlurRadius(c.radius, c.scale), c.r) << c.radius << " x " << c.scale;
}

// ---- the effect -----------------------------------------------------------------

// Blurred samples equal to the sharp copy, as the worked values assume.
class SunshineTest : public EffectTest<Sunshine> {
protected:
    SunshineTest() : EffectTest("qvr3::Sunshine", TonalEffectRegistrations(), Blurs::kCopying) {}

    // Only the prefilter pass shows: no light, no cool reduction, no
    // saturation correction.
    void PrefilterOnly()
    {
        Set("popupA", Sunshine::kNoLight);
        Set("slider6val", 0);
        Set("slider7val", 0);
    }

    // What each 8-bit grey leaves the run as, on one row of all 256 greys.
    std::vector<Rgb> GreyRamp()
    {
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 256, 1);
        for (int32_t g = 0; g < 256; ++g)
            for (int k = 0; k < 3; ++k)
                SetSample(src.get(), g, 0, k, static_cast<uint32_t>(g));
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 256, 1);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 256, 1}), 0);
        std::vector<Rgb> out;
        for (int32_t g = 0; g < 256; ++g)
            out.push_back(
                {GetSample(dst.get(), g, 0, 0), GetSample(dst.get(), g, 0, 1), GetSample(dst.get(), g, 0, 2)});
        return out;
    }

    // An 8-bit grey that leaves the prefilter pass at value, with no
    // prefilter strength (the protection curve alone).
    uint32_t GreyLeavingPassOneAt(uint32_t value)
    {
        PrefilterOnly();
        Set("slider1val", 0);
        EXPECT_EQ(Update(), 0);
        const std::vector<Rgb> ramp = GreyRamp();
        for (uint32_t g = 0; g < ramp.size(); ++g)
            if (ramp[g] == Rgb{value, value, value})
                return g;
        ADD_FAILURE() << "no grey leaves the first pass at " << value;
        return 0;
    }

    // A random image at 1 or 2 bytes a sample through the record, into a
    // destination filled with fill first.
    std::vector<uint32_t> RandomRun(int32_t bytes, uint32_t fill, IPMRect rect = {3, 2, 20, 9})
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 26, 13);
        FillRandom(src.get(), 11, bytes == 1 ? 255 : 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 26, 13);
        FillValue(dst.get(), fill);
        EXPECT_EQ(Process(src.get(), dst.get(), rect), 0);
        std::vector<uint32_t> out;
        for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.w; ++x)
                for (int k = 0; k < 3; ++k)
                    out.push_back(GetSample(dst.get(), x, y, k));
        return out;
    }
};

TEST_F(SunshineTest, DefaultProtectionCurveHoldsItsWorkedEntries)
{
    ASSERT_EQ(Update(), 0);
    const ToneCurve& t = TheEffect().Protection();
    const struct {
        int32_t index, value;
    } cases[] = {{0, 0}, {512, 410}, {1024, 918}, {1536, 1373}, {2047, 1774}, {132, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(t[c.index], c.value) << c.index;
    EXPECT_GT(t[133], 0);
}

// SetDefaults writes the values in the effect's own order, twins last,
// and hands the host the twelve thumbnails, the fourth light one marked
// off.
TEST_F(SunshineTest, DefaultsAreWrittenInTheirOrderWithTheThumbnails)
{
    LoggingParameterHost logging(host);
    IPMEffectInterface* made = CreateEffect(&logging.record, "qvr3::Sunshine");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(LoggingParameterHost::written,
              (std::vector<std::string>{"slider1val", "slider3val", "slider4val", "slider6val", "slider7val", "popupA",
                                        "popupB", "slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"}));
    made->Release(made);

    const struct {
        const char* name;
        int32_t id;
    } thumbnails[] = {{"popupa1", 2100}, {"popupa2", 2101}, {"popupa3", 2102}, {"popupa4", 2103},
                      {"popupb1", 2104}, {"popupb2", 2105}, {"popupb3", 2106}, {"popupb4", 2107},
                      {"popupb5", 2108}, {"popupb6", 2109}, {"popupb7", 2110}, {"popupb8", 2111}};
    for (const auto& t : thumbnails) {
        BitmapHandle handle = nullptr;
        ASSERT_TRUE(params.GetBitmapHandle(Key(t.name), &handle)) << t.name;
        EXPECT_EQ(handle, FindModuleBitmap(t.id)) << t.name;
    }
    const ModuleBitmapRange* off = nullptr;
    for (const ModuleBitmapRange& range : ModuleBitmapRanges())
        if (range.first == 2103)
            off = &range;
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->art, ModuleArt::kOffEntry);
}

// The rows as the dialog shows them: the saturation slider first, with a
// marked range past its end and no default of its own.
TEST_F(SunshineTest, DescriptionRowsAreInTheirOrder)
{
    const char* text = nullptr;
    ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
    const UiDescriptionReport report = ValidateUiDescription(text);
    EXPECT_TRUE(report.Valid());
    EXPECT_EQ(report.title, "Sunshine");
    std::vector<std::string> names;
    for (const UiBinding& b : report.bindings)
        if (b.kind == "slider" || b.kind == "combobox")
            names.push_back(b.name);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7),
              (std::vector<std::string>{"slider7val", "slider6val", "popupA", "slider4val", "slider3val", "popupB",
                                        "slider1val"}));
    const UiBinding* saturation = report.Find("slider", "slider7val");
    ASSERT_NE(saturation, nullptr);
    EXPECT_FALSE(saturation->defaultValue.has_value());
    EXPECT_EQ(saturation->maxValue, 100);
    EXPECT_EQ(saturation->maxProposed, 110);
    std::vector<std::string> images;
    for (const std::string& image : report.imageNames)
        if (image.rfind("popup", 0) == 0)
            images.push_back(image);
    EXPECT_EQ(images, (std::vector<std::string>{"popupa1", "popupa2", "popupa3", "popupa4", "popupb1", "popupb2",
                                                "popupb3", "popupb4", "popupb5", "popupb6", "popupb7", "popupb8"}));
    EXPECT_NE(std::string(text).find("<textitem name=\"popupLabelA\" text=\"@zelQV.Sunshine.slider5\"/>"),
              std::string::npos);
    EXPECT_NE(std::string(text).find("<textitem name=\"popupLabelB\" text=\"@zelQV.Sunshine.slider2\"/>"),
              std::string::npos);
}

TEST_F(SunshineTest, MarginIsFiveRadiiScaledPlusOne)
{
    const struct {
        int32_t radius;
        double scale;
        int32_t margin;
    } cases[] = {{40, 1.0, 201}, {40, 0.5, 101}, {40, 0.25, 51}, {0, 1.0, 1}, {100, 0.001, 1}, {25, 0.1, 13}};
    for (const auto& c : cases) {
        Set("slider3val", c.radius);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(TheEffect().GetMargin(c.scale).x, c.margin) << c.radius << " x " << c.scale;
        EXPECT_EQ(TheEffect().GetMargin(c.scale).y, c.margin) << c.radius << " x " << c.scale;
    }
}

// With the defaults, white leaves the first pass as 221 (prefilter and
// blend give 2047, the curve 1774), black as 0, mid-grey tinted warm.
TEST_F(SunshineTest, PrefilterPassGivesItsWorkedPixels)
{
    PrefilterOnly();
    ASSERT_EQ(Update(), 0);
    const struct {
        Rgb in, out;
    } cases[] = {{{255, 255, 255}, {221, 221, 221}}, {{0, 0, 0}, {0, 0, 0}}, {{128, 128, 128}, {132, 114, 109}}};
    for (const auto& c : cases)
        EXPECT_EQ(Pixel(1, c.in), c.out);

    // No strength: the protection curve alone, channel by channel.
    Set("slider1val", 0);
    ASSERT_EQ(Update(), 0);
    const ToneCurve& t = TheEffect().Protection();
    EXPECT_EQ(Pixel(1, {200, 100, 50}), (Rgb{uint32_t(t[1600] >> 3), uint32_t(t[800] >> 3), uint32_t(t[400] >> 3)}));
}

// A sharp 128 under its own copy as the blur, at Light Intensity 25.
TEST_F(SunshineTest, LightPassGivesItsWorkedPixels)
{
    const uint32_t g = GreyLeavingPassOneAt(128);
    const uint32_t expected[Sunshine::kLightCount] = {146, 165, 150, 128};
    for (int32_t light = 0; light < Sunshine::kLightCount; ++light) {
        Set("popupA", light);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Pixel(1, {g, g, g}), (Rgb{expected[light], expected[light], expected[light]})) << light;
    }

    // A white blur at full intensity: white whatever the form.
    SwappedImageHost whiteBlur(host);
    whiteBlur.suite.boxBlur = [](IPMImage*, IPMImage* destination, double, const IPMRect* rect) -> int32_t {
        for (int32_t y = rect->y; y < rect->y + rect->h; ++y)
            for (int32_t x = rect->x; x < rect->x + rect->w; ++x)
                for (int k = 0; k < 3; ++k)
                    SetSample(destination, x, y, k, 255);
        return 0;
    };
    IPMEffectInterface* made = CreateEffect(&whiteBlur.record, "qvr3::Sunshine");
    ASSERT_NE(made, nullptr);
    for (int32_t light = 0; light < 3; ++light) {
        PrefilterOnly();
        Set("slider1val", 0);
        Set("slider4val", 100);
        Set("popupA", light);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(made->UpdateParameters(made, &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 1, 1);
        FillValue(src.get(), g);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 1, 1);
        ProcessRequest request{src.get(), dst.get(), {0, 0, 1, 1}, 1.0, kProcessModeTile, 0};
        ASSERT_EQ(made->Process(made, &request), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(GetSample(dst.get(), 0, 0, k), 255u) << light;
    }
    made->Release(made);
}

// The default 30 raises red by 542/512 and green by 535/512.
TEST_F(SunshineTest, CoolReductionPassGivesItsWorkedPixel)
{
    const uint32_t g = GreyLeavingPassOneAt(200);
    Set("slider6val", 30);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Pixel(1, {g, g, g}), (Rgb{211, 208, 200}));
}

// Radius 0 blurs nothing, so added light adds (k >> 2) / 128 of the image
// to itself: the real blur gives what the copying one gives.
TEST_F(SunshineTest, RadiusZeroAddsTheImageToItself)
{
    IPMEffectInterface* made = CreateEffect(host.GetInterface(), "qvr3::Sunshine");
    ASSERT_NE(made, nullptr);
    Set("slider3val", 0);
    ASSERT_EQ(Update(), 0);
    const std::vector<uint32_t> copying = RandomRun(1, 0);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(made->UpdateParameters(made, &update), 0);
    std::swap(made, record);
    EXPECT_EQ(RandomRun(1, 0), copying);
    std::swap(made, record);
    made->Release(made);
}

// A light value beyond the choices (a replayed descriptor) acts as none:
// the result is that of entry "4", and no sample the destination held
// before reaches it.
TEST_F(SunshineTest, LightBeyondTheChoicesActsAsNone)
{
    for (int32_t bytes : {1, 2}) {
        Set("popupA", Sunshine::kNoLight);
        ASSERT_EQ(Update(), 0);
        const std::vector<uint32_t> none = RandomRun(bytes, 0);
        for (int32_t light : {4, 7, -1, INT32_MIN, INT32_MAX}) {
            Set("popupA", light);
            ASSERT_EQ(Update(), 0);
            EXPECT_EQ(RandomRun(bytes, 0), none) << light << ", " << bytes << " byte(s)";
            EXPECT_EQ(RandomRun(bytes, bytes == 1 ? 255 : 65535), none) << light << ", " << bytes << " byte(s)";
        }
    }
}

// A prefilter beyond the methods is black, which the blend then pulls
// toward: at strength 40 it is taken as it is.
TEST_F(SunshineTest, PrefilterBeyondTheMethodsPullsTowardBlack)
{
    PrefilterOnly();
    Set("slider1val", 40);
    for (int32_t method : {8, -1, INT32_MIN}) {
        Set("popupB", method);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Pixel(1, {250, 128, 3}), (Rgb{0, 0, 0})) << method;
    }
}

// Every sample a 16-bit run writes is a working value shifted up.
TEST_F(SunshineTest, SixteenBitSamplesAreMultiplesOf32)
{
    for (int32_t light = 0; light < Sunshine::kLightCount; ++light) {
        Set("popupA", light);
        ASSERT_EQ(Update(), 0);
        for (uint32_t v : RandomRun(2, 1))
            ASSERT_EQ(v % 32, 0u) << v << " with light " << light;
    }
}

// The ramp of the ramped methods runs down the source image, whichever
// rectangle is asked for: two halves give the whole, and the top differs
// from the bottom.
TEST_F(SunshineTest, RampFollowsTheImageRows)
{
    for (int32_t method : {0, 1, 7}) {
        Set("popupB", method);
        ASSERT_EQ(Update(), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 3, 40);
        FillValue(src.get(), 140);
        ImagePtr whole = MakeImage(kIPMImageRGB, 1, 3, 40);
        ImagePtr halves = MakeImage(kIPMImageRGB, 1, 3, 40);
        ASSERT_EQ(Process(src.get(), whole.get(), {0, 0, 3, 40}), 0);
        ASSERT_EQ(Process(src.get(), halves.get(), {0, 0, 3, 17}), 0);
        ASSERT_EQ(Process(src.get(), halves.get(), {0, 17, 3, 23}), 0);
        EXPECT_TRUE(SameSamples(whole.get(), halves.get(), {0, 0, 3, 40}, 3)) << method;
        EXPECT_NE(GetSample(whole.get(), 1, 0, 1), GetSample(whole.get(), 1, 39, 1)) << method;
    }
}

// The passes ask no stop test: a host that wants to stop still gets the
// whole rectangle.
TEST_F(SunshineTest, ARunIsNeverStopped)
{
    ASSERT_EQ(Update(), 0);
    const std::vector<uint32_t> whole = RandomRun(1, 0);
    SwappedImageHost stopping(host);
    stopping.CopyingBlurs();
    stopping.record.stopTest = [](const IPMHostInterface*) { return true; };
    IPMEffectInterface* made = CreateEffect(&stopping.record, "qvr3::Sunshine");
    ASSERT_NE(made, nullptr);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(made->UpdateParameters(made, &update), 0);
    std::swap(made, record);
    EXPECT_EQ(RandomRun(1, 0), whole);
    std::swap(made, record);
    made->Release(made);
}

// A working buffer that cannot be made, or a blur that fails, ends the run
// with -108: both buffers are released and the destination is untouched.
TEST_F(SunshineTest, FailuresWriteNothing)
{
    static int buffersMade = 0, buffersFreed = 0;
    static IPMImage* (*make)(const IPMImage*, const IPMRect*) = nullptr;
    static void (*release)(IPMImage*) = nullptr;
    SwappedImageHost noBuffer(host), noSecondBuffer(host), noBlur(host);
    make = noBuffer.suite.createBufferImage;
    release = noBuffer.suite.freeImage;
    noBuffer.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    noSecondBuffer.suite.createBufferImage = [](const IPMImage* reference, const IPMRect* rect) -> IPMImage* {
        if (buffersMade == 1)
            return nullptr;
        ++buffersMade;
        return make(reference, rect);
    };
    noSecondBuffer.suite.freeImage = [](IPMImage* image) {
        ++buffersFreed;
        release(image);
    };
    noBlur.suite.boxBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    for (IPMHostInterface* failing : {&noBuffer.record, &noSecondBuffer.record, &noBlur.record}) {
        for (int32_t bytes : {1, 2}) {
            buffersMade = buffersFreed = 0;
            IPMEffectInterface* made = CreateEffect(failing, "qvr3::Sunshine");
            ASSERT_NE(made, nullptr);
            UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
            ASSERT_EQ(made->UpdateParameters(made, &update), 0);
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 7);
            FillRandom(src.get(), 3, bytes == 1 ? 255 : 65535);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 7);
            FillValue(dst.get(), 77);
            ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
            EXPECT_EQ(made->Process(made, &request), -108);
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 9; ++x)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), 77u) << x << "," << y;
            EXPECT_EQ(buffersFreed, buffersMade);
            made->Release(made);
        }
    }
}

// Working values of samples at 1 or 2 bytes, and samples of working values.
int32_t WorkingOf(uint32_t sample, int32_t bytes) { return bytes == 1 ? int32_t(sample) << 3 : int32_t(sample) >> 5; }
uint32_t SampleOf(int32_t working, int32_t bytes)
{
    const int32_t w = std::clamp(working, 0, 2047);
    return bytes == 1 ? uint32_t(w) >> 3 : uint32_t(w) << 5;
}

// The passes run as one give what the passes one at a time give, each
// pass's results stored as samples before the next reads them; the blur
// here is a copy of the sharp image.
TEST_F(SunshineTest, PassesFollowThePixelChain)
{
    const struct {
        int32_t method, light, strength, intensity, cool, saturation;
    } cases[] = {
        {6, Sunshine::kAddedLight, 50, 25, 30, 40},    {0, Sunshine::kScreenedLight, 100, 100, 100, 100},
        {1, Sunshine::kDodgedLight, 100, 100, 0, 0},   {2, Sunshine::kNoLight, 0, 0, 100, 100},
        {3, Sunshine::kScreenedLight, 70, 40, 20, 50}, {4, Sunshine::kDodgedLight, 30, 60, 50, 100},
        {5, Sunshine::kAddedLight, 100, 100, 100, 0},  {7, Sunshine::kDodgedLight, 50, 25, 30, 40},
        {8, Sunshine::kAddedLight, 40, 25, 30, 40},
    };
    const int32_t width = 300, height = 7;
    for (int32_t bytes : {1, 2})
        for (const auto& c : cases) {
            Set("popupB", c.method);
            Set("popupA", c.light);
            Set("slider1val", c.strength);
            Set("slider4val", c.intensity);
            Set("slider6val", c.cool);
            Set("slider7val", c.saturation);
            ASSERT_EQ(Update(), 0);
            const ToneCurve& protection = TheEffect().Protection();
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, width, height);
            FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, width, height);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, width, height}), 0);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    Sunshine::Values v, sharp, lit;
                    for (int k = 0; k < 3; ++k)
                        v[k] = WorkingOf(GetSample(src.get(), x, y, k), bytes);
                    const Sunshine::Values f = Sunshine::Prefilter(c.method, v[0], v[1], v[2], y * 8000 / height);
                    for (int k = 0; k < 3; ++k) {
                        const int32_t blended = std::clamp(v[k] + (f[k] - v[k]) * 2 * c.strength / 80, 0, 2047);
                        sharp[k] = WorkingOf(SampleOf(protection[blended], bytes), bytes);
                        lit[k] = WorkingOf(SampleOf(Sunshine::Lit(c.light, 3 * c.intensity, sharp[k], sharp[k]), bytes),
                                           bytes);
                    }
                    Sunshine::Values cooled = Sunshine::CoolReduction(c.cool, lit);
                    for (int32_t& w : cooled)
                        w = WorkingOf(SampleOf(w, bytes), bytes);
                    const Sunshine::Values out = Sunshine::SaturationCorrection(c.saturation, cooled);
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), SampleOf(out[k], bytes))
                            << "method " << c.method << ", light " << c.light << ", " << bytes << " byte(s) at " << x
                            << "," << y << " plane " << k;
                }
        }
}

// Every CPU form writes the portable form's bytes: each prefilter method
// with each light form, at both widths and with the sliders at their ends,
// on rectangles whose rows end inside a chunk and inside a vector.
TEST_F(SunshineTest, CpuFormsAgree)
{
    const struct {
        const char* what;
        int32_t strength, intensity, cool, saturation;
    } settings[] = {{"defaults", 50, 25, 30, 40}, {"all up", 100, 100, 100, 100}, {"all down", 0, 0, 0, 0}};
    const KernelCpuForm forms[] = {KernelCpuForm::kPortable, KernelCpuForm::kAvx2, KernelCpuForm::kAvx512};
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = GreysAndColours(bytes, 5, 17);
        for (const auto& s : settings)
            for (int32_t method = -1; method < Sunshine::kPrefilterCount; ++method) {
                Set("popupB", method);
                Set("popupA", (method + 1) % (Sunshine::kLightCount + 1));
                Set("slider1val", s.strength);
                Set("slider4val", s.intensity);
                Set("slider6val", s.cool);
                Set("slider7val", s.saturation);
                ASSERT_EQ(Update(), 0);
                ExpectEveryCpuFormAlike(src.get(), 261, forms,
                                        std::string(s.what) + ", method " + std::to_string(method) + ", " +
                                            std::to_string(bytes) + " byte(s)");
            }
    }
}

}  // namespace
}  // namespace qvr3
