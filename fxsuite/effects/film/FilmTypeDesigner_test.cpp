#include "FilmTypeDesigner.h"

#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"
#include "effects/film/testing/TestFilmType.h"
#include "params/testing/RecordingListener.h"
#include "imaging/tables/SplineCurve.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

using FilmChannel = FilmTypeDesigner::Channel;

class FilmTypeTest : public EffectTest<TestFilmType> {
protected:
    FilmTypeTest() : EffectTest("qvr3::TestFilmType", kTestFilmTypeFamily) {}

    void SetCurve(const char* channel, std::vector<std::pair<int, int>> points, int32_t count = -1)
    {
        for (size_t i = 0; i < points.size(); ++i)
            params.SetPoint(Key("curves." + std::string(channel) + ".curvePoint[" + std::to_string(i + 1) + "]"),
                            wxPoint(points[i].first, points[i].second), false);
        Set("curves." + std::string(channel) + ".curvePointCount",
            count < 0 ? static_cast<int32_t>(points.size()) : count);
    }

    // The channel's curve as the spline gives it through the points.
    static std::vector<double> Sampled(const std::vector<std::pair<int, int>>& points)
    {
        std::vector<SplineXY> xy;
        for (const auto& [x, y] : points)
            xy.push_back({static_cast<double>(x), static_cast<double>(y)});
        std::vector<double> table(2048);
        SampleSplineCurve(static_cast<int>(xy.size()), xy.data(), 2048, table.data());
        return table;
    }

    std::vector<double> Published(const char* name)
    {
        LookupTableData lut{0, 8, nullptr};
        EXPECT_TRUE(params.GetLUT(Key(name), &lut)) << name;
        std::vector<double> values(static_cast<size_t>(lut.count));
        if (lut.data)
            std::memcpy(values.data(), lut.data, values.size() * sizeof(double));
        delete[] lut.data;
        return values;
    }

    // A random image through the record, read back.
    std::vector<uint32_t> Render(int32_t bytes, int32_t w, int32_t h, IPMRect rect, double scale = 1.0)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, w, h);
        FillRandom(src.get(), 11, bytes == 1 ? 255 : 65535);
        // The destination outside the rectangle is never written: give it known samples.
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, w, h);
        FillValue(dst.get(), 3);
        EXPECT_EQ(Process(src.get(), dst.get(), rect, scale), 0);
        return SamplesOf(dst.get());
    }

    static std::vector<uint32_t> SamplesOf(const IPMImage* image)
    {
        std::vector<uint32_t> s;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t y = 0; y < image->height; ++y)
                for (int32_t x = 0; x < image->width; ++x)
                    s.push_back(GetSample(image, x, y, k));
        return s;
    }

    // Grain in all three tone ranges, colour in it, and every hue moved.
    void SetGrainAndHues()
    {
        Set("opacityhilights", 35);
        Set("opacitymidtones", 50);
        Set("opacityshadows", 12);
        Set("grainsaturation", 65);
        Set("graintype", 3);
        const char* hues[] = {"red", "green", "blue", "cyan", "yellow", "magenta"};
        for (int h = 0; h < 6; ++h) {
            Set(std::string("sensitivity") + hues[h], -60 + 23 * h);
            Set(std::string("saturation") + hues[h], 40 - 17 * h);
        }
    }
};

// ---- parameters and curves ------------------------------------------------------

// The defaults give identity curves, published and composed, and the
// stored curves of two end points.
TEST_F(FilmTypeTest, DefaultsGiveIdentityTables)
{
    ASSERT_EQ(Update(), 0);
    const FilmTypeDesigner& e = TheEffect();
    const char* published[] = {"curves.luminance.curve", "curves.red.curve", "curves.green.curve", "curves.blue.curve"};
    for (int c = 0; c < 4; ++c) {
        const std::vector<double> lut = Published(published[c]);
        ASSERT_EQ(lut.size(), 2048u);
        for (int32_t i = 0; i < 2048; ++i) {
            ASSERT_NEAR(e.Curve(static_cast<FilmChannel>(c)).Values()[i], i / 2047.0, 1e-9) << c << " at " << i;
            ASSERT_EQ(lut[static_cast<size_t>(i)], e.Curve(static_cast<FilmChannel>(c)).Values()[i]);
            if (c != FilmTypeDesigner::kLuminance) {
                ASSERT_NEAR(e.Composed(static_cast<FilmChannel>(c)).Values()[i], i / 2047.0, 1e-9) << c << " at " << i;
            }
        }
    }
    for (const char* channel : FilmTypeDesigner::kChannelNames) {
        const std::string base = std::string("curves.") + channel;
        EXPECT_EQ(Get(base + ".curvePointCount"), 2);
        EXPECT_EQ(params.GetPointOrZero(Key(base + ".curvePoint[1]")), wxPoint(0, 160));
        EXPECT_EQ(params.GetPointOrZero(Key(base + ".curvePoint[2]")), wxPoint(160, 0));
    }
    EXPECT_EQ(Get("grainsaturation"), 80);
    EXPECT_EQ(Get("strength"), 100);
    for (int32_t i = 0; i < 2048; i += 89)
        EXPECT_EQ(e.Protection()[i], i);
}

// SetDefaults writes in its fixed order, the curves' points and counts
// between the film's values and the protection and tone sliders, and
// leaves the strength to the effect built on the engine.
TEST_F(FilmTypeTest, DefaultsAreWrittenInOrder)
{
    std::vector<std::string> expected = {
        "filmtypecombobox",  "sensitivityred",     "sensitivitygreen",  "sensitivityblue", "sensitivitycyan",
        "sensitivityyellow", "sensitivitymagenta", "saturationred",     "saturationgreen", "saturationblue",
        "saturationcyan",    "saturationyellow",   "saturationmagenta", "graintype",       "opacityhilights",
        "opacitymidtones",   "opacityshadows",     "grainsaturation",   "curvesRGB",       "curves.channel"};
    for (const char* channel : FilmTypeDesigner::kChannelNames)
        for (int i = 1; i <= 2; ++i)
            expected.push_back(std::string("curves.") + channel + ".curvePoint[" + std::to_string(i) + "]");
    for (const char* channel : FilmTypeDesigner::kChannelNames)
        expected.push_back(std::string("curves.") + channel + ".curvePointCount");
    for (const char* key :
         {"slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2", "gammaslider", "contrastslider"})
        expected.push_back(key);

    // Outlives the parameter set, which keeps no way to unbind it.
    static RecordingListener listener;
    listener.calls.clear();
    for (const std::string& key : expected)
        ASSERT_TRUE(params.BindListener(Key(key), &listener, 0)) << key;
    Set("strength", 40);
    ASSERT_EQ(TheEffect().FilmTypeDesigner::SetDefaults(), 0);
    std::vector<std::string> written;
    for (const ListenerCall& call : listener.calls)
        written.push_back(call.name.substr(std::string("qvr3::TestFilmType.").size()));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(Get("strength"), 40);
}

// The contrast curve is never the identity: the gamma step always runs.
TEST_F(FilmTypeTest, ContrastCurveValues)
{
    const struct {
        int32_t contrast, gamma, index, value;
    } cases[] = {
        {0, 0, 0, 49},
        {0, 0, 1024, 1048},
        {0, 0, 2047, 2047},
        // Flat at 1024 before the gamma step, so 1048 everywhere.
        {-100, 0, 0, 1048},
        {-100, 0, 2047, 1048},
        {-100, 0, 700, 1048},
        // A replayed value beyond the slider acts as its end.
        {-5000, 0, 300, 1048},
        {0, 1, 0, 49},
        {0, -1, 0, 49},
        {0, 200, 0, 316},
        {0, 100, 0, 316},
    };
    for (const auto& c : cases) {
        Set("contrastslider", c.contrast);
        Set("gammaslider", c.gamma);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(TheEffect().Contrast()[c.index], c.value) << c.contrast << "/" << c.gamma << " at " << c.index;
    }
    // Contrast 50 steepens the middle, clips both ends and stays monotonic.
    Set("contrastslider", 50);
    Set("gammaslider", 0);
    ASSERT_EQ(Update(), 0);
    const ToneCurve& k = TheEffect().Contrast();
    EXPECT_GT(k[1124] - k[924], 250);
    EXPECT_LT(k[0], 60);
    EXPECT_EQ(k[2047], 2047);
    for (int32_t i = 1; i < 2048; ++i)
        ASSERT_LE(k[i - 1], k[i]) << i;
}

// Colour curves run through the luminance curve; each curve is the
// spline's, published for the editor.
TEST_F(FilmTypeTest, ComposedTablesFollowTheLuminanceCurve)
{
    const std::vector<std::pair<int, int>> red = {{0, 160}, {80, 69}, {160, 0}};
    const std::vector<std::pair<int, int>> luminance = {{0, 160}, {22, 143}, {131, 22}, {160, 0}};
    SetCurve("red", red);
    SetCurve("luminance", luminance);
    ASSERT_EQ(Update(), 0);
    const FilmTypeDesigner& e = TheEffect();
    const std::vector<double> redTable = Sampled(red), lumTable = Sampled(luminance);
    EXPECT_EQ(Published("curves.red.curve"), redTable);
    EXPECT_EQ(Published("curves.luminance.curve"), lumTable);
    for (int32_t i = 0; i < 2048; ++i) {
        ASSERT_EQ(e.Curve(FilmTypeDesigner::kRed).Values()[i], redTable[static_cast<size_t>(i)]);
        const int32_t idx =
            std::clamp(static_cast<int32_t>(std::trunc(redTable[static_cast<size_t>(i)] * 2047 + 0.5)), 0, 2047);
        ASSERT_EQ(e.Composed(FilmTypeDesigner::kRed).Values()[i], lumTable[static_cast<size_t>(idx)]) << i;
        // Green keeps its identity curve and takes the luminance curve alone.
        ASSERT_NEAR(e.Composed(FilmTypeDesigner::kGreen).Values()[i], lumTable[static_cast<size_t>(i)], 1e-12) << i;
    }
}

// Without end points the spline keeps the outer points' outputs flat.
TEST_F(FilmTypeTest, CurvesWithoutEndPointsKeepFlatEnds)
{
    const struct {
        std::vector<std::pair<int, int>> points;
        double below, above;  // outputs left of the first and right of the last point
    } cases[] = {
        {{{20, 100}, {160, 0}}, 60.0 / 160, 1.0},
        {{{40, 120}, {120, 40}}, 0.25, 0.75},
        {{{0, 160}, {70, 90}, {100, 30}}, 0.0, 130.0 / 160},
    };
    for (const auto& c : cases) {
        SetCurve("blue", c.points);
        ASSERT_EQ(Update(), 0);
        const double* t = TheEffect().Curve(FilmTypeDesigner::kBlue).Values();
        const double first = c.points.front().first, last = c.points.back().first;
        for (int32_t i = 0; i < 2048; ++i) {
            const double x = i * 160.0 / 2047;
            if (x < first - 1e-9) {
                ASSERT_NEAR(t[i], c.below, 1e-12) << i;
            }
            if (x > last + 1e-9) {
                ASSERT_NEAR(t[i], c.above, 1e-12) << i;
            }
        }
    }
}

// A count that cannot be read, or below 1, keeps the previous table; a
// crafted huge count reads at most the editor's 20 points (unbounded, this
// update would outlast the test's timeout).
TEST_F(FilmTypeTest, StoredPointCounts)
{
    const std::vector<std::pair<int, int>> bent = {{0, 160}, {80, 40}, {160, 0}};
    SetCurve("green", bent);
    ASSERT_EQ(Update(), 0);
    const std::vector<double> kept = Sampled(bent);
    auto green = [&] {
        const double* t = TheEffect().Curve(FilmTypeDesigner::kGreen).Values();
        return std::vector<double>(t, t + 2048);
    };
    ASSERT_EQ(green(), kept);
    for (int32_t count : {0, -1, INT32_MIN}) {
        Set("curves.green.curvePointCount", count);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(green(), kept) << count;
    }
    params.RemoveParam(Key("curves.green.curvePointCount"));
    params.SetString(Key("curves.green.curvePointCount"), "3", false);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(green(), kept) << "unreadable count";

    params.RemoveParam(Key("curves.green.curvePointCount"));
    Set("curves.green.curvePointCount", INT32_MAX);
    ASSERT_EQ(Update(), 0);
    for (int32_t i = 0; i < 2048; ++i)
        ASSERT_TRUE(std::isfinite(green()[static_cast<size_t>(i)])) << i;
}

// "curvesRGB" drives the editor's channel within 0..3; "curves" and
// "curvesRGB" mirror nothing; the protection twins follow each other.
TEST_F(FilmTypeTest, ParameterChangedRules)
{
    const struct {
        const char* name;
        int32_t value;
        const char* watched;
        int32_t expected;
    } cases[] = {
        {"curvesRGB", 2, "curves.channel", 2},  {"curvesRGB", 3, "curves.channel", 3},
        {"curvesRGB", 5, "curves.channel", 3},  {"curvesRGB", -1, "curves.channel", 3},
        {"curvesRGB", 0, "curves.channel", 0},  {"slider2adv_2", 44, "slider2adv", 44},
        {"slider1adv", 17, "slider1adv_2", 17}, {"curves", 90, "slider1adv_2", 17},
        {"curves", 2, "curves.channel", 0},     {"slider1adv_2", 8, "slider1adv", 8},
    };
    for (const auto& c : cases) {
        Set(c.name, c.value);
        EXPECT_EQ(Changed(c.name, c.value), 0) << c.name;
        EXPECT_EQ(Get(c.watched), c.expected) << c.name << " = " << c.value;
    }
}

// A negative "curvesRGB" is written back as 0 by the update; a negative
// grain size renders as the finest, one beyond 4 as the coarsest.
TEST_F(FilmTypeTest, StoredChoicesBeyondTheirRanges)
{
    Set("curvesRGB", -4);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Get("curvesRGB"), 0);

    SetGrainAndHues();
    const struct {
        int32_t stored, actsAs;
    } cases[] = {{-3, 0}, {INT32_MIN, 0}, {7, 4}, {INT32_MAX, 4}};
    for (const auto& c : cases) {
        Set("graintype", c.actsAs);
        ASSERT_EQ(Update(), 0);
        const auto want = Render(2, 30, 20, {2, 3, 25, 14});
        Set("graintype", c.stored);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Render(2, 30, 20, {2, 3, 25, 14}), want) << c.stored;
    }
}

// Replayed sliders far beyond their ranges render as their ends.
TEST_F(FilmTypeTest, SlidersBeyondTheirRangesActAsTheirEnds)
{
    SetGrainAndHues();
    const struct {
        const char* key;
        int32_t beyond, end;
    } cases[] = {
        {"sensitivityred", 100000, 100},
        {"saturationcyan", INT32_MIN, -50},
        {"opacityshadows", INT32_MAX, 100},
        {"opacitymidtones", -9, 0},
        {"grainsaturation", 1000, 100},
        {"strength", 5000, 100},
        {"strength", -1, 0},
        {"gammaslider", INT32_MAX, 100},
        {"contrastslider", INT32_MIN, -100},
        {"slider1adv", 1000, 100},
    };
    for (const auto& c : cases) {
        const int32_t kept = Get(c.key);
        Set(c.key, c.end);
        ASSERT_EQ(Update(), 0);
        const auto want = Render(1, 24, 18, {0, 0, 24, 18});
        Set(c.key, c.beyond);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Render(1, 24, 18, {0, 0, 24, 18}), want) << c.key << " at " << c.beyond;
        Set(c.key, kept);
    }
}

// An update whose request carries a flag changes nothing: neither the
// film's values nor the curves, whose points only a real update reads.
TEST_F(FilmTypeTest, FlaggedUpdateChangesNothing)
{
    ASSERT_EQ(Update(), 0);
    const auto before = Render(1, 20, 12, {0, 0, 20, 12});
    SetGrainAndHues();
    Set("contrastslider", -40);
    SetCurve("luminance", {{0, 160}, {60, 40}, {160, 0}});
    EXPECT_EQ(Update(1), 0);
    EXPECT_EQ(Render(1, 20, 12, {0, 0, 20, 12}), before);
    EXPECT_NEAR(TheEffect().Curve(FilmTypeDesigner::kLuminance).Values()[500], 500 / 2047.0, 1e-9);
    ASSERT_EQ(Update(), 0);
    EXPECT_NE(Render(1, 20, 12, {0, 0, 20, 12}), before);
}

TEST_F(FilmTypeTest, MarginIsEightAtEveryScale)
{
    for (double scale : {1.0, 0.5, 0.125, 3.0}) {
        const IPMPoint m = TheEffect().GetMargin(scale);
        EXPECT_EQ(m.x, 8);
        EXPECT_EQ(m.y, 8);
    }
}

// ---- rendering ------------------------------------------------------------------

TEST(FilmTypeGrain, SizesAndRowStarts)
{
    const struct {
        int32_t size;
        double fine, coarse;
        int32_t multiplier;
    } sizes[] = {{0, 0.2, 0.6, 1},  {1, 0.4, 0.9, 2},  {2, 0.65, 1.3, 3}, {3, 0.7, 1.4, 4},
                 {4, 0.8, 1.55, 5}, {7, 0.8, 1.55, 5}, {-2, 0.2, 0.6, 1}};
    for (const auto& s : sizes) {
        const FilmTypeDesigner::GrainSize g = FilmTypeDesigner::SizeOf(s.size);
        EXPECT_EQ(g.fineSigma, s.fine) << s.size;
        EXPECT_EQ(g.coarseSigma, s.coarse) << s.size;
        EXPECT_EQ(g.Multiplier(), s.multiplier) << s.size;
    }
    // Row 46341's square wraps to a negative 32-bit value whose remainders
    // are negative too.
    const struct {
        int32_t row, x0;
        uint32_t start;
    } rows[] = {{0, 0, 0}, {1, 0, 1023}, {1, 2, 1039}, {46341, 5, 11681}};
    for (const auto& r : rows)
        EXPECT_EQ(FilmTypeDesigner::GrainRowStart(r.row, r.x0), r.start) << r.row;
}

TEST(FilmTypeGrain, GrownRectangleIsClippedToTheSource)
{
    IPMImage source{};
    source.width = 100;
    source.height = 50;
    const struct {
        IPMRect request, grown;
    } cases[] = {
        {{20, 20, 10, 10}, {12, 12, 26, 26}},
        {{3, 0, 10, 10}, {0, 0, 21, 18}},
        {{90, 45, 10, 5}, {82, 37, 18, 13}},
        {{0, 0, 100, 50}, {0, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        const IPMRect g = FilmTypeDesigner::GrownRect(c.request, source);
        EXPECT_EQ(g.x, c.grown.x);
        EXPECT_EQ(g.y, c.grown.y);
        EXPECT_EQ(g.w, c.grown.w);
        EXPECT_EQ(g.h, c.grown.h);
    }
}

// At the defaults black comes out as the contrast curve's 49 and a grey
// stays grey, at both widths and on every path.
TEST_F(FilmTypeTest, DefaultPixels)
{
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(PixelAtBothWidths({0, 0, 0}, "black"), (Rgb{6, 6, 6}));
    for (uint32_t grey : {40u, 128u, 230u}) {
        const Rgb out = PixelAtBothWidths({grey, grey, grey}, "grey");
        EXPECT_EQ(out[0], out[1]) << grey;
        EXPECT_EQ(out[1], out[2]) << grey;
        EXPECT_GE(out[0], grey) << grey;
    }
}

// Worked pixels without grain: the hue excesses move the luminance and
// the saturation, the composed tables give the film, and the strength mixes
// it with the untouched source. Indices worked by hand from the default
// contrast curve (0 -> 49, 800 -> 830, 1600 -> 1611).
TEST_F(FilmTypeTest, WorkedFilmPixels)
{
    const char* hues[] = {"red", "green", "blue", "cyan", "yellow", "magenta"};
    const struct {
        Rgb in8;
        int32_t sensitivity[6], saturation[6], strength;
        int32_t index[3];
    } cases[] = {
        {{200, 100, 100}, {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 100, {2047, 1304, 1304}},
        {{200, 100, 100}, {0, 0, 0, 0, 0, 0}, {50, 0, 0, 0, 0, 0}, 100, {2020, 626, 626}},
        {{50, 150, 112}, {0, 0, -40, 70, 0, -100}, {0, -30, 0, 0, 20, 45}, 100, {749, 1607, 1281}},
        {{50, 150, 112}, {0, 0, -40, 70, 0, -100}, {0, -30, 0, 0, 20, 45}, 35, {749, 1607, 1281}},
        {{200, 100, 100}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 50, {1611, 830, 830}},
    };
    for (const auto& c : cases) {
        for (int h = 0; h < 6; ++h) {
            Set(std::string("sensitivity") + hues[h], c.sensitivity[h]);
            Set(std::string("saturation") + hues[h], c.saturation[h]);
        }
        Set("strength", c.strength);
        ASSERT_EQ(Update(), 0);
        const float sf = static_cast<float>(c.strength * 0.01);
        const Rgb out16 = Pixel(2, {c.in8[0] << 8, c.in8[1] << 8, c.in8[2] << 8});
        for (int k = 0; k < 3; ++k) {
            const double film = TheEffect().Composed(static_cast<FilmChannel>(k + 1)).Values()[c.index[k]] * 2047;
            const double mixed = sf == 1.0f ? film : (c.in8[k] << 3) * static_cast<double>(1.0f - sf) + sf * film;
            EXPECT_EQ(out16[k], static_cast<uint32_t>(std::trunc(mixed)) << 5)
                << "plane " << k << " of case " << (&c - cases);
        }
    }
}

// The kernel's film response written out plainly, as it stood before the
// kernel took its tables per call and passed over grain that does not
// show: every lookup and rounding in its original order. f and k are grain
// samples, which must not matter without opacity.
Rgb PlainFilmPixel(const FilmTypeDesigner& e, const int32_t w[3], int32_t f, int32_t k, int32_t strength,
                   const int32_t sensitivity[6], const int32_t saturation[6])
{
    int32_t t[3];
    for (int c = 0; c < 3; ++c)
        t[c] = e.Contrast()[e.Protection()[w[c]]];
    const int32_t n = static_cast<int32_t>((t[0] + 2 * t[1] + 0.5) * (1.0 / 3));
    const int32_t hw = std::max(0, 100 - (2048 - n) / 6), sw = std::max(0, 100 - (n - 100) / 6);
    const int32_t mw = std::max(0, 100 - sw - hw);
    const int32_t opacity = (sw * 0 + mw * 0 + hw * 0) >> 8;
    const double u = (t[0] + 2 * t[1]) * static_cast<double>(1.0f / 3072.0f) - 1;
    const double a = static_cast<float>(opacity * (1 - u * u) * static_cast<double>(1.0f / 1500.0f));
    auto bound = [](double v) { return !(v > 0) ? 0 : (v >= 2047 ? 2047 : static_cast<int32_t>(v)); };
    double g[3];
    for (int c = 0; c < 3; ++c)
        g[c] = std::clamp(t[c] + (f + 3 * k - 4096) * a, 0.0, 2047.0);
    const double x = (g[0] + 2 * g[1] + g[2]) * 0.25;
    int32_t index[3] = {0, 0, 0};
    if (x != 0) {
        // Hues in the order red, green, blue, cyan, yellow, magenta.
        const double red = std::max(g[0] - x, 0.0), green = std::max(g[1] - x, 0.0), blue = std::max(g[2] - x, 0.0);
        const double cyan = std::max(x - g[0], 0.0), magenta = std::max(x - g[1], 0.0),
                     yellow = std::max(x - g[2], 0.0);
        double s[6], v[6];
        for (int h = 0; h < 6; ++h) {
            s[h] = sensitivity[h];
            v[h] = saturation[h] * 0.00335;
        }
        const double y =
            x + 0.01 * (s[3] * cyan + s[1] * green + s[5] * magenta + s[2] * blue + s[0] * red + s[4] * yellow);
        const double q = y / x;
        const double moved[3] = {g[0] * q, g[1] * q, g[2] * q};
        const double factor =
            1 + 0.008 * (v[5] * magenta + v[2] * blue + v[3] * cyan + v[4] * yellow + v[1] * green + v[0] * red);
        const double z = (moved[0] + 2 * moved[1]) * static_cast<double>(1.0f / 3.0f);
        for (int c = 0; c < 3; ++c)
            index[c] = bound(z + factor * (moved[c] - z) + 0.5);
    }
    const float sf = static_cast<float>(strength * 0.01), rest = 1.0f - sf;
    Rgb out;
    for (int c = 0; c < 3; ++c) {
        const double film = e.Composed(static_cast<FilmChannel>(c + 1)).Values()[index[c]] * 2047;
        out[static_cast<size_t>(c)] = static_cast<uint32_t>(
            sf == 1.0f ? bound(film) : bound(w[c] * static_cast<double>(rest) + static_cast<double>(sf) * film));
    }
    return out;
}

// Without grain, random images at both widths come out as the plain
// response gives them, pixel by pixel, for films that move every hue, bend
// the curves, protect the ends and mix at part strength; outside the
// rectangle nothing moves.
TEST_F(FilmTypeTest, GrainlessRenderMatchesThePlainResponse)
{
    const struct {
        int32_t sensitivity[6], saturation[6];
        int32_t contrast, gamma, strength, protectShadows, protectHighlights;
        const char* curve;
    } films[] = {
        {{-60, -37, -14, 9, 32, 55}, {40, 23, 6, -11, -28, -45}, 30, -20, 100, 0, 0, "red"},
        {{-60, -37, -14, 9, 32, 55}, {40, 23, 6, -11, -28, -45}, 30, -20, 65, 40, 70, "blue"},
        {{100, -100, 70, -80, 0, 45}, {-50, 50, 0, 20, -35, 10}, -45, 60, 100, 90, 20, "luminance"},
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 80, 0, 3, 0, 100, "green"},
    };
    const char* hues[] = {"red", "green", "blue", "cyan", "yellow", "magenta"};
    constexpr int32_t kW = 301, kH = 11;
    const IPMRect rect{3, 2, 290, 8};
    for (const auto& film : films) {
        for (int h = 0; h < 6; ++h) {
            Set(std::string("sensitivity") + hues[h], film.sensitivity[h]);
            Set(std::string("saturation") + hues[h], film.saturation[h]);
        }
        Set("contrastslider", film.contrast);
        Set("gammaslider", film.gamma);
        Set("strength", film.strength);
        Set("slider1adv", film.protectShadows);
        Set("slider2adv", film.protectHighlights);
        Set("graintype", 4);
        Set("grainsaturation", 100);
        SetCurve(film.curve, {{0, 150}, {40, 120}, {110, 30}, {160, 4}});
        ASSERT_EQ(Update(), 0);
        // Each CPU form of the arithmetic this machine has.
        for (const auto& [form, bytes] :
             {std::pair{KernelCpuForm::kPortable, 1}, std::pair{KernelCpuForm::kPortable, 2},
              std::pair{KernelCpuForm::kAvx2, 1}, std::pair{KernelCpuForm::kAvx2, 2}}) {
            if (!KernelCpuHas(form))
                continue;
            TheEffect().UseCpuForm(form);
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, kW, kH);
            FillRandom(src.get(), 21 + bytes, bytes == 1 ? 255 : 65535);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, kW, kH);
            FillValue(dst.get(), 3);
            ASSERT_EQ(Process(src.get(), dst.get(), rect), 0);
            int32_t wrong = 0;
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x) {
                    const bool inside = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
                    int32_t w[3];
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t in = GetSample(src.get(), x, y, c);
                        w[c] = static_cast<int32_t>(bytes == 1 ? in << 3 : in >> 5);
                    }
                    const Rgb plain = PlainFilmPixel(TheEffect(), w, (x * 37) & 2047, (y * 91) & 2047, film.strength,
                                                     film.sensitivity, film.saturation);
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t o = plain[static_cast<size_t>(c)];
                        const uint32_t want = !inside ? 3u : (bytes == 1 ? o >> 3 : o << 5);
                        if (GetSample(dst.get(), x, y, c) != want && ++wrong <= 3)
                            ADD_FAILURE() << "film " << (&film - films) << ", " << bytes << " byte(s), form "
                                          << int(form) << ", at " << x << "," << y << " plane " << c;
                    }
                }
            EXPECT_EQ(wrong, 0) << "film " << (&film - films) << ", " << bytes << " byte(s), form " << int(form);
        }
    }
}

// Strength 0 hands back the source at the working precision, whatever the
// film and its grain.
TEST_F(FilmTypeTest, StrengthZeroReturnsTheSource)
{
    SetGrainAndHues();
    Set("contrastslider", 40);
    Set("strength", 0);
    ASSERT_EQ(Update(), 0);
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 31, 19);
        FillRandom(src.get(), 4, bytes == 1 ? 255 : 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 31, 19);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 31, 19}), 0);
        for (int32_t y = 0; y < 19; ++y)
            for (int32_t x = 0; x < 31; ++x)
                for (int k = 0; k < 3; ++k) {
                    const uint32_t in = GetSample(src.get(), x, y, k);
                    ASSERT_EQ(GetSample(dst.get(), x, y, k), bytes == 1 ? in : in & ~31u) << x << "," << y;
                }
    }
}

// Without opacity the grain changes nothing: no size or colour of grain
// shows, and the film alone differs from the source.
TEST_F(FilmTypeTest, GrainWithoutOpacityChangesNothing)
{
    ASSERT_EQ(Update(), 0);
    const auto plain = Render(2, 26, 21, {1, 2, 24, 17});
    for (int32_t size : {0, 2, 4}) {
        Set("graintype", size);
        Set("grainsaturation", 100);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Render(2, 26, 21, {1, 2, 24, 17}), plain) << size;
    }
    Set("opacitymidtones", 60);
    ASSERT_EQ(Update(), 0);
    EXPECT_NE(Render(2, 26, 21, {1, 2, 24, 17}), plain);
}

// The three CPU paths and Process write the same bytes, and the same
// request twice gives the same grain, over odd rectangles, a preview scale
// and both widths.
TEST_F(FilmTypeTest, PathsAgreeAndGrainRepeats)
{
    // Made first: making an effect writes the defaults.
    EffectOver other(host.GetInterface(), "qvr3::TestFilmType");
    SetGrainAndHues();
    Set("contrastslider", 30);
    Set("gammaslider", -20);
    Set("strength", 70);
    SetCurve("red", {{0, 160}, {80, 69}, {160, 0}});
    ASSERT_EQ(Update(), 0);
    int32_t (KernelEffect::*const dispatch[])(ProcessRequest*) = {
        &KernelEffect::DispatchANSIC, &KernelEffect::DispatchSSE, &KernelEffect::DispatchSSE2};
    constexpr int32_t kW = 270, kH = 14;
    const struct {
        IPMRect rect;
        double scale;
    } requests[] = {{{1, 1, 131, 5}, 1.0}, {{0, 0, 270, 14}, 1.0}, {{5, 3, 257, 9}, 0.5}, {{200, 9, 70, 5}, 0.25}};
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, kW, kH);
        FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
        for (const auto& q : requests) {
            std::vector<uint32_t> out[5];
            for (int p = 0; p < 5; ++p) {
                ImagePtr dst = MakeImage(kIPMImageRGB, bytes, kW, kH);
                FillValue(dst.get(), 3);
                ProcessRequest request{src.get(), dst.get(), q.rect, q.scale, kProcessModePreview, 0};
                const int32_t result = p < 3 ? (TheEffect().*dispatch[p])(&request) : record->Process(record, &request);
                ASSERT_EQ(result, 0) << p;
                out[p] = SamplesOf(dst.get());
            }
            const std::string at = std::to_string(bytes) + " byte(s), rect at " + std::to_string(q.rect.x);
            EXPECT_EQ(out[1], out[0]) << "SSE differs: " << at;
            EXPECT_EQ(out[2], out[0]) << "SSE2 differs: " << at;
            EXPECT_EQ(out[3], out[0]) << "Process differs: " << at;
            EXPECT_EQ(out[4], out[3]) << "a second run differs: " << at;
            // Every CPU form of the arithmetic the machine has, grain included.
            for (KernelCpuForm form : {KernelCpuForm::kPortable, KernelCpuForm::kAvx2, KernelCpuForm::kAvx512}) {
                if (!KernelCpuHas(form))
                    continue;
                TheEffect().UseCpuForm(form);
                ImagePtr dst = MakeImage(kIPMImageRGB, bytes, kW, kH);
                FillValue(dst.get(), 3);
                ProcessRequest request{src.get(), dst.get(), q.rect, q.scale, kProcessModePreview, 0};
                ASSERT_EQ(record->Process(record, &request), 0);
                EXPECT_EQ(SamplesOf(dst.get()), out[0]) << "form " << int(form) << " differs: " << at;
            }
            TheEffect().UseCpuForm(BestKernelCpuForm());
        }
    }
    // Another object renders the same grain.
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(other.Record()->UpdateParameters(other.Record(), &update), 0);
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 40, 30);
    FillRandom(src.get(), 8, 65535);
    ImagePtr a = MakeImage(kIPMImageRGB, 2, 40, 30), b = MakeImage(kIPMImageRGB, 2, 40, 30);
    FillValue(a.get(), 3);
    FillValue(b.get(), 3);
    ASSERT_EQ(Process(src.get(), a.get(), {4, 4, 30, 20}), 0);
    ProcessRequest request{src.get(), b.get(), {4, 4, 30, 20}, 1.0, kProcessModeTile, 0};
    ASSERT_EQ(other.Record()->Process(other.Record(), &request), 0);
    EXPECT_EQ(SamplesOf(a.get()), SamplesOf(b.get()));
}

class FilmTypeCopyingTest : public EffectTest<TestFilmType> {
protected:
    FilmTypeCopyingTest() : EffectTest("qvr3::TestFilmType", kTestFilmTypeFamily, Blurs::kCopying) {}
};

// A grey pixel alone in its image, the blurs copying: its grain is that of
// row 0 from column 0 (noise entries 0..7, scaled and truncated, times the
// size's multiplier, bounded to the working range and stored at the sample
// width), added in the midtones with the parabola's amplitude. A large
// preview scale drives the grain samples to the ends of the range, where
// they must stay.
TEST_F(FilmTypeCopyingTest, WorkedGreyPixelWithGrain)
{
    const struct {
        int32_t size;
        double scale;
        uint32_t grey8;
    } cases[] = {{0, 1.0, 128}, {4, 1.0, 128}, {2, 1.0, 100}, {4, 0.5, 150}, {4, 9.0, 128}, {3, 40.0, 120}};
    Set("grainsaturation", 0);
    Set("opacitymidtones", 60);
    const NoiseTable& noise = TheEffect().Noise();
    int moved = 0;  // pixels the grain shifts
    for (const auto& c : cases) {
        Set("graintype", c.size);
        ASSERT_EQ(Update(), 0);
        const int32_t A = FilmTypeDesigner::SizeOf(c.size).Multiplier();
        for (int32_t bytes : {1, 2}) {
            auto grain = [&](int32_t entry) {
                const double scaled = std::trunc(noise[static_cast<uint32_t>(entry)] * c.scale);
                int32_t v = std::clamp(static_cast<int32_t>(std::trunc(scaled * A)) + 1024, 0, 2047);
                return bytes == 1 ? v >> 3 << 3 : v;
            };
            const int32_t f = grain(0), k = grain(4);
            const int32_t w = static_cast<int32_t>(c.grey8) << 3;
            const int32_t t = TheEffect().Contrast()[TheEffect().Protection()[w]];
            const int32_t n = static_cast<int32_t>((3 * t + 0.5) / 3);
            const int32_t hw = std::max(0, 100 - (2048 - n) / 6), sw = std::max(0, 100 - (n - 100) / 6);
            const int32_t mw = std::max(0, 100 - sw - hw);
            const int32_t o = (sw * 0 + mw * 2048 + hw * 0) >> 8;
            const double u = 3 * t * static_cast<double>(1.0f / 3072.0f) - 1;
            const double a = static_cast<float>(o * (1 - u * u) * static_cast<double>(1.0f / 1500.0f));
            const double g = std::clamp(t + (f + 3 * k - 4096) * a, 0.0, 2047.0);
            const int32_t i = std::clamp(static_cast<int32_t>(g + 0.5), 0, 2047);
            moved += i != t;
            const double* composed = TheEffect().Composed(FilmTypeDesigner::kRed).Values();
            const uint32_t want = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(composed[i] * 2047), 0, 2047));
            const uint32_t in = bytes == 1 ? c.grey8 : c.grey8 << 8;
            const uint32_t expected = bytes == 1 ? want >> 3 : want << 5;
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 1, 1);
            for (int p = 0; p < 3; ++p)
                SetSample(src.get(), 0, 0, p, in);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 1, 1);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 1, 1}, c.scale), 0);
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(GetSample(dst.get(), 0, 0, p), expected)
                    << "size " << c.size << ", scale " << c.scale << ", " << bytes << " byte(s), plane " << p;
        }
    }
    EXPECT_GE(moved, 10);
}

// A stop ends the film rows where it comes: the rows done stay written,
// the rest keep what the destination held, and the call answers 0. The
// grain is made whole before the first stop test.
TEST_F(FilmTypeTest, StopKeepsTheRowsDone)
{
    Set("opacitymidtones", 50);
    Set("strength", 100);
    for (int rows : {0, 3}) {
        VariedHostRecord stopping(host);
        stopping.StopAfterRows(rows);
        EffectOver made(&stopping.record, "qvr3::TestFilmType");
        ASSERT_NE(made.Record(), nullptr);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(made.Record()->UpdateParameters(made.Record(), &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 12, 9);
        FillValue(src.get(), 0);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 12, 9);
        FillValue(dst.get(), 33);
        ProcessRequest request{src.get(), dst.get(), {0, 0, 12, 9}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(made.Record()->Process(made.Record(), &request), 0);
        EXPECT_EQ(stopping.asked, rows + 1);
        // Black comes out far below 33 with or without grain.
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 12; ++x)
                ASSERT_EQ(GetSample(dst.get(), x, y, 1) == 33u, y >= rows) << rows << ": " << x << "," << y;
    }
}

// The host refuses the n-th buffer of a call (the rest are made as usual),
// or its blur fails.
int gFilmTypeRefusedBuffer = 0;
int gFilmTypeBuffersAsked = 0;
IPMImage* FilmTypeRefusingCreateBuffer(const IPMImage* reference, const IPMRect* rect)
{
    if (++gFilmTypeBuffersAsked == gFilmTypeRefusedBuffer)
        return nullptr;
    return HostImageSuite()->createBufferImage(reference, rect);
}

// Any buffer the host refuses, or a failed blur, ends the call with -108
// before the destination is touched; every buffer made is freed (the leak
// checker sees any that is not). Without opacity no blur runs, so a
// failing one goes unnoticed.
TEST_F(FilmTypeTest, RefusedBuffersWriteNothing)
{
    const struct {
        int refused;  // 0: every buffer is made, the blur fails
        bool blurred;
    } cases[] = {{1, false}, {2, true}, {3, true}, {4, false}, {0, true}, {0, false}};
    for (const auto& c : cases) {
        SwappedImageHost refusing(host);
        refusing.suite.createBufferImage = &FilmTypeRefusingCreateBuffer;
        if (c.refused == 0)
            refusing.suite.gaussianBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 83; };
        EffectOver made(&refusing.record, "qvr3::TestFilmType");
        ASSERT_NE(made.Record(), nullptr);
        Set("opacityshadows", c.blurred ? 40 : 0);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(made.Record()->UpdateParameters(made.Record(), &update), 0);
        for (int32_t bytes : {1, 2}) {
            gFilmTypeRefusedBuffer = c.refused;
            gFilmTypeBuffersAsked = 0;
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 7);
            FillRandom(src.get(), 3, 255);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 7);
            FillValue(dst.get(), 77);
            ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
            const bool fails = c.refused != 0 || c.blurred;
            EXPECT_EQ(made.Record()->Process(made.Record(), &request), fails ? -108 : 0) << c.refused;
            if (!fails) {
                EXPECT_NE(GetSample(dst.get(), 1, 1, 0), 77u);
                continue;
            }
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 9; ++x)
                    ASSERT_EQ(GetSample(dst.get(), x, y, 0), 77u) << c.refused;
        }
    }
    gFilmTypeRefusedBuffer = 0;
}

}  // namespace
}  // namespace qvr3
