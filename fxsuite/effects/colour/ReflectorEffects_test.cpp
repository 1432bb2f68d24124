#include "ReflectorEffects.h"

#include "imaging/blur/BlurService.h"
#include "testing/ColourEffectTesting.h"
#include "fxcommon/StandardRandom.h"
#include "testing/UiDescriptionValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

constexpr const char* kClass = "qvr3::ReflectorEffects";
using Working = std::array<int32_t, 3>;

struct Settings {
    int direction, position, kind, falloff, intensity;
};

int32_t WorkingAt(const IPMImage* image, int32_t x, int32_t y, int32_t plane)
{
    const uint32_t v = GetSample(image, x, y, plane);
    return BytesPerSample(image) == 1 ? int32_t(v) * 8 : int32_t(v >> 5);
}

// The light written out pixel by pixel as the effect is meant to compute it,
// for rectangles inside the source: what each pixel of rect should become,
// in working values, row by row.
std::vector<Working> ExpectedLight(const ReflectorEffects& effect, const IPMImage* source, const IPMImage* blurred,
                                   const IPMRect& rect, double scale, const Settings& s)
{
    const int32_t cx = (source->width - 1) / 2;
    const int32_t cy = (source->height - 1) / 2;
    const int32_t k = std::max(cx + cy, 1);
    const double angle = ((s.direction - 50) * 0.26222222222222225 + 36.7) * 0.06666666666666667;
    const int32_t sine = int32_t(1000 * std::sin(angle));
    const int32_t cosine = int32_t(1000 * std::cos(angle));
    const int32_t v = 7 * s.intensity + 100;
    const int32_t d = std::max((s.falloff + 10) * k / 110, 1);
    const int32_t offset = int32_t((s.position - 50) / scale * (cx + cy) / (s.falloff + 10));
    auto curve = [&](int i, int32_t index) { return effect.Curve(i)[index]; };

    std::vector<Working> out;
    fxcommon::StandardRandom dither(uint32_t(rect.x + rect.y));
    for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
        for (int32_t x = rect.x; x < rect.x + rect.w; ++x) {
            const int32_t n = dither.Next();
            const int32_t p = (x - cx) * cosine + (y - cy) * sine;
            const int32_t r = WorkingAt(source, x, y, 0), g = WorkingAt(source, x, y, 1),
                          b = WorkingAt(source, x, y, 2);
            Working o{};
            if (s.kind == 1) {
                const int32_t f = curve(4, std::clamp(n % 6 + p / k + 1021, 0, 2047));
                const int32_t lift = curve(5, (r + g + b) / 3);
                o = {r + s.intensity * (lift * curve(6, f) / 200) / 80,
                     g + s.intensity * (lift * curve(7, f) / 200) / 80,
                     b + s.intensity * (lift * curve(8, f) / 200) / 80};
            } else {
                const int32_t bl = blurred ? WorkingAt(blurred, x, y, 2) : 0;
                const int32_t l = (r + 2 * g + b) / 4;
                const int32_t c = std::max((l * 1400 / (bl + (s.kind == 0 ? 1 : 4))) * 100 / (l + 4), 100);
                const int32_t m = std::min(v, c);
                const int32_t t = curve(0, l);
                const int32_t gain = ((2048 - t) * m + 100 * t) / 2048;
                const int32_t pos = std::clamp(p / d + n % 4 + offset + 1022, 0, 2048);
                const int32_t w = s.intensity * pos / 100;
                if (s.kind == 0) {
                    const int32_t h = gain / 2;
                    const int32_t ir = std::min((h + 50) * r / 100 + v / 7, 2047);
                    const int32_t ig = std::min(((2 * h - 100) / 3 + 100) * g / 100 + v / 11, 2047);
                    o = {((2048 - w) * r + w * curve(1, ir)) / 2048, ((2048 - w) * g + w * curve(2, ig)) / 2048,
                         ((2048 - w) * b + w * curve(3, std::min(b, 2047))) / 2048};
                } else {
                    const int32_t lr = std::clamp(gain * r / 100 + v / 9, -1000, 3000);
                    const int32_t lg = std::clamp(gain * g / 110 + v / 8, -1000, 3000);
                    const int32_t lb = std::clamp(gain * b / 120 + v / 6, -1000, 3000);
                    o = {(curve(9, lr) * w + r * (2048 - w)) / 2048, (curve(9, lg) * w + g * (2048 - w)) / 2048,
                         (curve(9, lb) * w + b * (2048 - w)) / 2048};
                }
            }
            for (int32_t& c : o)
                c = std::clamp(c, 0, 2047);
            out.push_back(o);
        }
    return out;
}

class ReflectorEffectsTest : public ColourEffectTest<ReflectorEffects> {
protected:
    ReflectorEffectsTest() : ColourEffectTest(kClass) {}

    int32_t Update(const Settings& s)
    {
        Set("slider1val", s.direction);
        Set("slider2val", s.position);
        Set("popup", s.kind);
        Set("slider3val", s.falloff);
        Set("slider4val", s.intensity);
        return ColourEffectTest::Update();
    }
    // Compares the destination's rect with the expected working values.
    void ExpectWritten(const IPMImage* destination, const IPMRect& rect, const std::vector<Working>& expected,
                       const std::string& what)
    {
        const bool wide = BytesPerSample(destination) == 2;
        size_t i = 0;
        int mismatches = 0;
        for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.w; ++x, ++i)
                for (int k = 0; k < 3; ++k) {
                    const uint32_t want = wide ? uint32_t(expected[i][k]) << 5 : uint32_t(expected[i][k]) >> 3;
                    if (GetSample(destination, x, y, k) != want && ++mismatches <= 5)
                        ADD_FAILURE() << what << " at " << x << "," << y << " plane " << k << ": "
                                      << GetSample(destination, x, y, k) << " instead of " << want;
                }
    }
};

TEST_F(ReflectorEffectsTest, DirectionSliderTurnsTheLight)
{
    const struct {
        int32_t degrees, sine, cosine;
    } cases[] = {{90, -4, -999}, {0, 999, -1}, {180, -999, 6}, {270, 9, 999}};
    for (const auto& c : cases) {
        const IPMPoint sc = ReflectorEffects::LightDirection(c.degrees);
        EXPECT_EQ(sc.x, c.sine) << c.degrees;
        EXPECT_EQ(sc.y, c.cosine) << c.degrees;
    }
}

TEST_F(ReflectorEffectsTest, EachKindBuildsOnlyItsOwnCurves)
{
    ASSERT_EQ(Update({90, 50, 0, 50, 50}), 0);
    EXPECT_EQ(TheEffect().Curve(1)[1024], 1424);
    EXPECT_EQ(TheEffect().Curve(1)[2047], 2048);  // not clamped
    EXPECT_EQ(TheEffect().Curve(2)[1024], 1224);
    for (int32_t i : {0, 700, 2047})
        EXPECT_EQ(TheEffect().Curve(3)[i], i);
    EXPECT_EQ(TheEffect().Curve(5)[1024], 1024);  // Silver's still the identity

    ASSERT_EQ(Update({90, 50, 1, 50, 50}), 0);
    EXPECT_EQ(TheEffect().Curve(5)[0], 67);
    EXPECT_EQ(TheEffect().Curve(5)[1024], 199);
    EXPECT_EQ(TheEffect().Curve(5)[2047], 66);
    // The light colour rises in two smoothed steps, blue a little more.
    EXPECT_EQ(TheEffect().Curve(6)[0], 0);
    EXPECT_EQ(TheEffect().Curve(8)[2047], 480);
    EXPECT_LT(TheEffect().Curve(6)[1275], TheEffect().Curve(8)[1275]);
    EXPECT_EQ(TheEffect().Curve(1)[1024], 1424);  // Gold's kept

    ASSERT_EQ(Update({90, 50, 2, 50, 50}), 0);
    EXPECT_LT(TheEffect().Curve(9)[512], 512);
    EXPECT_GT(TheEffect().Curve(9)[1536], 1536);
    EXPECT_EQ(TheEffect().Curve(9)[-5], 0);
}

TEST_F(ReflectorEffectsTest, KernelsFollowTheLightPixelByPixel)
{
    const struct {
        Settings settings;
        double scale;
    } cases[] = {
        {{90, 50, 0, 50, 50}, 1.0},  {{200, 80, 0, 10, 100}, 1.0}, {{30, 20, 1, 70, 90}, 1.0},
        {{300, 50, 1, 0, 100}, 1.0}, {{90, 50, 2, 50, 50}, 1.0},   {{140, 65, 2, 100, 75}, 0.5},
        {{0, 30, 0, 40, 60}, 0.25},
    };
    const IPMRect rect{3, 2, 19, 7};
    for (int32_t bytes : {1, 2})
        for (const auto& c : cases) {
            const Settings& s = c.settings;
            const std::string what = std::to_string(bytes) + " bytes, kind " + std::to_string(s.kind) + ", " +
                                     std::to_string(s.direction) + " degrees";
            ASSERT_EQ(Update(s), 0);
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 27, 11);
            FillRandom(src.get(), 31 + s.direction, bytes == 1 ? 255 : 65535);
            ImagePtr blurred = MakeImage(kIPMImageRGB, bytes, 27, 11);
            ASSERT_EQ(BoxBlurImage(src.get(), blurred.get(), 20 * c.scale, &rect), 0);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 27, 11);
            ASSERT_EQ(Process(src.get(), dst.get(), rect, c.scale), 0);
            ExpectWritten(dst.get(), rect, ExpectedLight(TheEffect(), src.get(), blurred.get(), rect, c.scale, s),
                          what);
        }
}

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
            EXPECT_GT(GetSample(dst.get(), c.lit.x, c.lit.y, k), 110u) << c.direction << " plane " << k;
            EXPECT_EQ(GetSample(dst.get(), c.dark.x, c.dark.y, k), 100u) << c.direction << " plane " << k;
        }
    }
}

TEST_F(ReflectorEffectsTest, NoIntensityLeavesEveryKindUnchangedAndGoldNeverTouchesBlue)
{
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 37, 6);
        FillRandom(src.get(), 3, bytes == 1 ? 255 : 65535);
        for (int kind : {0, 1, 2}) {
            ASSERT_EQ(Update({90, 50, kind, 50, 0}), 0);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 37, 6);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 37, 6}), 0);
            for (int k = 0; k < 3; ++k)
                for (int32_t y = 0; y < 6; ++y)
                    for (int32_t x = 0; x < 37; ++x) {
                        const uint32_t v = GetSample(src.get(), x, y, k);
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), bytes == 1 ? v : (v >> 5) << 5)
                            << "kind " << kind << " at " << x << "," << y;
                    }
        }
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
    const IPMRect sizes[] = {{0, 0, 2, 2}, {0, 0, 1, 1}, {0, 0, 2, 1}, {0, 0, 3, 1}};
    for (const IPMRect& r : sizes)
        for (int kind : {0, 1, 2})
            for (int32_t bytes : {1, 2}) {
                ASSERT_EQ(Update({90, 50, kind, 0, 100}), 0);
                ImagePtr src = MakeImage(kIPMImageRGB, bytes, r.w, r.h);
                FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
                ImagePtr blurred = MakeImage(kIPMImageRGB, bytes, r.w, r.h);
                ASSERT_EQ(BoxBlurImage(src.get(), blurred.get(), 20.0, &r), 0);
                ImagePtr dst = MakeImage(kIPMImageRGB, bytes, r.w, r.h);
                ASSERT_EQ(Process(src.get(), dst.get(), r), 0);
                ExpectWritten(dst.get(), r,
                              ExpectedLight(TheEffect(), src.get(), blurred.get(), r, 1.0, {90, 50, kind, 0, 100}),
                              std::to_string(r.w) + "x" + std::to_string(r.h) + " kind " + std::to_string(kind));
            }
}

// Stored parameters can carry a kind no choice offers: its pixels pass
// through, and the update builds Soft Gold's curves.
TEST_F(ReflectorEffectsTest, AnUnofferedKindPassesPixelsThrough)
{
    for (int kind : {3, -1, 1000}) {
        ASSERT_EQ(Update({90, 50, kind, 50, 100}), 0);
        EXPECT_GT(TheEffect().Curve(9)[1536], 1536);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 4);
            FillRandom(src.get(), 8, bytes == 1 ? 255 : 65535);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 4);
            FillValue(dst.get(), 7);
            ASSERT_EQ(Process(src.get(), dst.get(), {1, 1, 7, 2}), 0);
            for (int k = 0; k < 3; ++k)
                for (int32_t y = 0; y < 4; ++y)
                    for (int32_t x = 0; x < 9; ++x) {
                        const bool inside = x >= 1 && x < 8 && y >= 1 && y < 3;
                        const uint32_t v = GetSample(src.get(), x, y, k);
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), !inside ? 7u : (bytes == 1 ? v : (v >> 5) << 5))
                            << kind << " at " << x << "," << y;
                    }
        }
    }
}

// A host whose image suite cannot make the blurred copy, or cannot blur it.
struct FailingImageHost {
    explicit FailingImageHost(IPMHost& host) : record(*host.GetInterface()), suite(*HostImageSuite())
    {
        record.imageSuite = &suite;
    }
    IPMHostInterface record;
    IPMImageSuite suite;
};

TEST_F(ReflectorEffectsTest, NoBufferIsAnsweredAsAFailureWithNothingWritten)
{
    FailingImageHost failing(host);
    failing.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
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
        EXPECT_EQ(effect.Process(&request), -108);
        EXPECT_EQ(GetSample(dst.get(), 3, 3, 0), 9u);
    }
    // Silver needs no copy.
    Set("popup", 1);
    ASSERT_EQ(effect.UpdateParameters(&update), 0);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 8, 8);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 8, 8}, 1.0, kProcessModeTile, 0};
    EXPECT_EQ(effect.Process(&request), 0);
}

// A blur that fails leaves the copy black, not whatever its memory held.
TEST_F(ReflectorEffectsTest, AFailedBlurReadsAsBlack)
{
    FailingImageHost failing(host);
    failing.suite.boxBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    ReflectorEffects effect(&failing.record);
    const Settings s{90, 50, 0, 50, 100};
    Update(s);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(effect.UpdateParameters(&update), 0);
    const IPMRect rect{0, 0, 12, 5};
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 12, 5);
    FillRandom(src.get(), 4, 255);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 12, 5);
    ProcessRequest request{src.get(), dst.get(), rect, 1.0, kProcessModeTile, 0};
    ASSERT_EQ(effect.Process(&request), 0);
    ExpectWritten(dst.get(), rect, ExpectedLight(effect, src.get(), nullptr, rect, 1.0, s), "failed blur");
}

TEST_F(ReflectorEffectsTest, AStopBeforeTheFirstRowWritesNothing)
{
    FailingImageHost stopping(host);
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
        EXPECT_EQ(effect.Process(&request), 0);
        EXPECT_EQ(GetSample(dst.get(), 0, 0, 0), 555u);
        EXPECT_EQ(GetSample(dst.get(), 5, 5, 2), 555u);
    }
}

TEST_F(ReflectorEffectsTest, PreviousAndNextStepThroughTheKinds)
{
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
    int value = 0;
    EXPECT_FALSE(params.GetInt(Key("popup"), &value));
    // The base meaning stays: "Reset" writes the defaults.
    Set("slider4val", 3);
    ParameterChange reset{"Reset", nullptr, nullptr};
    EXPECT_EQ(record->ParameterChanged(record, &reset), 0);
    EXPECT_EQ(Get("slider4val"), 50);
    EXPECT_EQ(Get("popup"), 0);
}

TEST_F(ReflectorEffectsTest, MarginGrowsWithTheScale)
{
    EXPECT_EQ(TheEffect().GetMargin(1.0).x, 100);
    EXPECT_EQ(TheEffect().GetMargin(1.0).y, 100);
    EXPECT_EQ(TheEffect().GetMargin(0.125).x, 12);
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
    ASSERT_EQ(report.bindings.size(), 5u);
    EXPECT_EQ(report.bindings[0].kind, "combobox");
    EXPECT_EQ(report.bindings[0].name, "popup");
    const struct {
        const char* name;
        int max, minProposed, maxProposed;
        const char* unit;
    } sliders[] = {{"slider4val", 100, 0, 0, "%"},
                   {"slider3val", 100, 25, 75, "%"},
                   {"slider2val", 100, 30, 70, "%"},
                   {"slider1val", 360, 20, 330, "°"}};
    for (size_t i = 0; i < 4; ++i) {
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
