// The three film-type effects: what their choices write and in which
// order, what the defaults and the fallbacks write, the channel rules,
// curve tables worked from the presets' points, and renders that agree on
// every CPU path.
#include "CrossBalanceFT.h"
#include "CrossProcessingFT.h"
#include "FilmEffects.h"
#include "FilmEffectsFT.h"

#include "effects/frame/testing/EffectTesting.h"
#include "params/testing/RecordingListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace qvr3 {
namespace {

using Points = std::vector<std::pair<int, int>>;

// A preset's figures as the tables list them: hues in the order red,
// yellow, green, cyan, blue, magenta; curves luminance, red, green, blue.
struct Figures {
    int32_t sensitivity[6];
    int32_t saturation[6];
    int32_t grainType;
    int32_t opacity[3];
    int32_t grainSaturation;
    int32_t gamma, contrast;
    Points curves[4];
};

const Points kIdentity = {{0, 160}, {160, 0}};

// "key=value" in the order a choice writes them; points as "x,y".
std::vector<std::string> WriteOrder(const Figures& f, bool tone)
{
    const char* hues[6] = {"red", "yellow", "green", "cyan", "blue", "magenta"};
    std::vector<std::string> out;
    for (int i = 0; i < 6; ++i)
        out.push_back(std::string("sensitivity") + hues[i] + "=" + std::to_string(f.sensitivity[i]));
    for (int i = 0; i < 6; ++i)
        out.push_back(std::string("saturation") + hues[i] + "=" + std::to_string(f.saturation[i]));
    out.push_back("graintype=" + std::to_string(f.grainType));
    out.push_back("opacityhilights=" + std::to_string(f.opacity[0]));
    out.push_back("opacitymidtones=" + std::to_string(f.opacity[1]));
    out.push_back("opacityshadows=" + std::to_string(f.opacity[2]));
    out.push_back("grainsaturation=" + std::to_string(f.grainSaturation));
    if (tone) {
        out.push_back("gammaslider=" + std::to_string(f.gamma));
        out.push_back("contrastslider=" + std::to_string(f.contrast));
    }
    for (int c = 0; c < 4; ++c) {
        const std::string base = std::string("curves.") + FilmTypeDesigner::kChannelNames[c];
        out.push_back(base + ".curvePointCount=" + std::to_string(f.curves[c].size()));
        for (size_t i = 0; i < f.curves[c].size(); ++i)
            out.push_back(base + ".curvePoint[" + std::to_string(i + 1) + "]=" + std::to_string(f.curves[c][i].first) +
                          "," + std::to_string(f.curves[c][i].second));
    }
    return out;
}

// Every key a choice may write, for the listener.
std::vector<std::string> PresetKeys()
{
    std::vector<std::string> keys = {"sensitivityred",   "sensitivityyellow",  "sensitivitygreen", "sensitivitycyan",
                                     "sensitivityblue",  "sensitivitymagenta", "saturationred",    "saturationyellow",
                                     "saturationgreen",  "saturationcyan",     "saturationblue",   "saturationmagenta",
                                     "graintype",        "opacityhilights",    "opacitymidtones",  "opacityshadows",
                                     "grainsaturation",  "gammaslider",        "contrastslider",   "strength",
                                     "filmtypecombobox", "curvesRGB",          "curves.channel"};
    for (const char* channel : FilmTypeDesigner::kChannelNames) {
        keys.push_back(std::string("curves.") + channel + ".curvePointCount");
        for (int i = 1; i <= 8; ++i)
            keys.push_back(std::string("curves.") + channel + ".curvePoint[" + std::to_string(i) + "]");
    }
    return keys;
}

template <class Effect>
class FilmTypeEffectTest : public EffectTest<Effect> {
protected:
    explicit FilmTypeEffectTest(const char* className) : EffectTest<Effect>(className, FilmEffectRegistrations()) {}

    // What the next calls write, "key=value", the class prefix cut.
    std::vector<std::string> Recorded(const std::function<void()>& run)
    {
        // Outlives the parameter set, which keeps no way to unbind it.
        static RecordingListener listener;
        for (const std::string& key : PresetKeys()) {
            // A listener bound to a missing key makes it an integer: give
            // the points their kind first.
            wxPoint p;
            if (key.find("curvePoint[") != std::string::npos && !this->params.GetPoint(this->Key(key), &p))
                this->params.SetPoint(this->Key(key), wxPoint(0, 0), false);
            this->params.BindListener(this->Key(key), &listener, 0);
        }
        listener.calls.clear();
        run();
        std::vector<std::string> written;
        const size_t prefix = this->Key("").size();
        for (const ListenerCall& call : listener.calls)
            written.push_back(call.name.substr(prefix) + "=" + call.value);
        listener.calls.clear();
        return written;
    }

    Points StoredCurve(const char* channel)
    {
        Points points;
        const std::string base = std::string("curves.") + channel;
        const int count = this->Get(base + ".curvePointCount");
        for (int i = 1; i <= count; ++i) {
            const wxPoint p = this->params.GetPointOrZero(this->Key(base + ".curvePoint[" + std::to_string(i) + "]"));
            points.emplace_back(p.x, p.y);
        }
        return points;
    }

    // The stored parameters, as the figures give them.
    void ExpectFigures(const Figures& f, bool tone, const std::string& what)
    {
        const char* hues[6] = {"red", "yellow", "green", "cyan", "blue", "magenta"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(this->Get(std::string("sensitivity") + hues[i]), f.sensitivity[i]) << what << " " << hues[i];
            EXPECT_EQ(this->Get(std::string("saturation") + hues[i]), f.saturation[i]) << what << " " << hues[i];
        }
        EXPECT_EQ(this->Get("graintype"), f.grainType) << what;
        EXPECT_EQ(this->Get("opacityhilights"), f.opacity[0]) << what;
        EXPECT_EQ(this->Get("opacitymidtones"), f.opacity[1]) << what;
        EXPECT_EQ(this->Get("opacityshadows"), f.opacity[2]) << what;
        EXPECT_EQ(this->Get("grainsaturation"), f.grainSaturation) << what;
        if (tone) {
            EXPECT_EQ(this->Get("gammaslider"), f.gamma) << what;
            EXPECT_EQ(this->Get("contrastslider"), f.contrast) << what;
        }
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(StoredCurve(FilmTypeDesigner::kChannelNames[c]), f.curves[c]) << what << " curve " << c;
    }

    // An 8- or 16-bit random image rendered on the three paths and through
    // Process: all alike, and alike again on a second run.
    void ExpectPathsAgree(const std::string& what)
    {
        int32_t (KernelEffect::*const paths[])(ProcessRequest*) = {
            &KernelEffect::DispatchANSIC, &KernelEffect::DispatchSSE, &KernelEffect::DispatchSSE2};
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 40, 9);
            FillRandom(src.get(), 23, bytes == 1 ? 255 : 65535);
            std::vector<uint32_t> out[5];
            for (int p = 0; p < 5; ++p) {
                ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 40, 9);
                FillValue(dst.get(), 3);
                ProcessRequest request{src.get(), dst.get(), {2, 1, 35, 7}, 1.0, kProcessModeTile, 0};
                const int32_t result =
                    p < 3 ? (this->TheEffect().*paths[p])(&request) : this->record->Process(this->record, &request);
                ASSERT_EQ(result, 0) << what;
                for (int k = 0; k < 3; ++k)
                    for (int y = 0; y < 9; ++y)
                        for (int x = 0; x < 40; ++x)
                            out[p].push_back(GetSample(dst.get(), x, y, k));
            }
            for (int p = 1; p < 5; ++p)
                EXPECT_EQ(out[p], out[0]) << what << ", " << bytes << " byte(s), run " << p;
        }
    }

    // A uniform 8-bit image: whether every pixel came out alike.
    bool RendersUniform(Rgb colour)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 24, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                for (int k = 0; k < 3; ++k)
                    SetSample(src.get(), x, y, k, colour[k]);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 24, 24);
        EXPECT_EQ(this->Process(src.get(), dst.get(), {0, 0, 24, 24}), 0);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                for (int k = 0; k < 3; ++k)
                    if (GetSample(dst.get(), x, y, k) != GetSample(dst.get(), 0, 0, k))
                        return false;
        return true;
    }
};

// ---- Film Effects ------------------------------------------------------------------

class FilmEffectsFTTest : public FilmTypeEffectTest<FilmEffectsFT> {
protected:
    FilmEffectsFTTest() : FilmTypeEffectTest("qvr3::FilmEffectsFT") {}
};

// Stocks 0 (the defaults), 2 (red and green curves, the green ending at
// 159), 9 (the coarsest grain) and 10 (a luminance curve of six points).
const Figures kAgfaOptima400 = {{-8, 15, -11, 16, 20, 17},
                                {-7, 8, 13, -13, -7, -4},
                                2,
                                {2, 16, 6},
                                55,
                                0,
                                0,
                                {{{0, 160}, {33, 135}, {125, 18}, {160, 0}}, kIdentity, kIdentity, kIdentity}};
const Figures kFuji160S = {{7, 17, -16, 11, 4, -12},
                           {4, 12, 12, 3, 6, -8},
                           1,
                           {8, 12, 7},
                           36,
                           0,
                           0,
                           {{{0, 160}, {34, 136}, {121, 38}, {160, 0}},
                            {{0, 160}, {27, 140}, {120, 34}, {160, 0}},
                            {{0, 160}, {159, 0}},
                            kIdentity}};
const Figures kSuperia1600 = {{10, 11, 25, 9, 16, 6},
                              {-11, -4, 3, -12, 5, -7},
                              4,
                              {7, 24, 20},
                              65,
                              0,
                              0,
                              {{{0, 160}, {38, 141}, {101, 48}, {160, 0}}, kIdentity, kIdentity, kIdentity}};
const Figures kAstia100F = {
    {11, -7, 13, 8, -13, -7},
    {8, 3, 15, -5, 8, 4},
    1,
    {4, 13, 6},
    70,
    0,
    0,
    {{{0, 160}, {27, 140}, {52, 116}, {95, 50}, {123, 24}, {160, 0}}, kIdentity, kIdentity, kIdentity}};

TEST_F(FilmEffectsFTTest, DefaultsAreTheFirstStockAtFullStrength)
{
    ExpectFigures(kAgfaOptima400, false, "after creation");
    EXPECT_EQ(Get("filmtypecombobox"), 0);
    EXPECT_EQ(Get("strength"), 100);
    Changed("filmtypecombobox", 9);
    Set("strength", 40);
    Set("gammaslider", 30);
    ASSERT_EQ(TheEffect().SetDefaults(), 0);
    ExpectFigures(kAgfaOptima400, false, "after a reset");
    EXPECT_EQ(Get("filmtypecombobox"), 0);
    EXPECT_EQ(Get("strength"), 100);
    EXPECT_EQ(Get("gammaslider"), 0);
}

// The effect made without the framework's SetDefaults already holds the
// first stock, its curves composed.
TEST_F(FilmEffectsFTTest, ConstructionAppliesTheFirstStock)
{
    DynamicParametersHostIPM fresh;
    IPMHost freshHost{nullptr, "qvr3::FilmEffectsFT", &fresh};
    FilmEffectsFT effect(freshHost.GetInterface());
    EXPECT_EQ(fresh.GetIntOrZero("qvr3::FilmEffectsFT.filmtypecombobox"), 0);
    EXPECT_EQ(fresh.GetIntOrZero("qvr3::FilmEffectsFT.sensitivityred"), -8);
    EXPECT_EQ(fresh.GetIntOrZero("qvr3::FilmEffectsFT.curves.luminance.curvePointCount"), 4);
    // Luminance (33, 135) lifts the quarter tone: the composed tables follow.
    EXPECT_NEAR(effect.Composed(FilmTypeDesigner::kRed).Values()[0], 0.0, 1e-9);
    EXPECT_NEAR(effect.Composed(FilmTypeDesigner::kRed).Values()[422], 25.0 / 160, 0.002);
}

// A choice writes the stock's values in their fixed order, then sets the
// channel choice back to RGB and the spline control's channel with it;
// brightness, contrast, the protection sliders and the strength stay.
TEST_F(FilmEffectsFTTest, ChoiceWritesTheStockInOrder)
{
    const struct {
        int32_t index;
        const Figures* figures;
    } cases[] = {{2, &kFuji160S}, {9, &kSuperia1600}, {10, &kAstia100F}, {0, &kAgfaOptima400}};
    for (const auto& c : cases) {
        Set("gammaslider", 30);
        Set("contrastslider", -20);
        Set("slider1adv", 12);
        Set("strength", 70);
        Set("curvesRGB", 3);
        Changed("curvesRGB", 3);
        ASSERT_EQ(Get("curves.channel"), 3);
        std::vector<std::string> expected = WriteOrder(*c.figures, false);
        expected.push_back("curvesRGB=0");
        expected.push_back("curves.channel=0");
        EXPECT_EQ(Recorded([&] { EXPECT_EQ(Changed("filmtypecombobox", c.index), 0); }), expected) << c.index;
        ExpectFigures(*c.figures, false, "stock " + std::to_string(c.index));
        EXPECT_EQ(Get("gammaslider"), 30);
        EXPECT_EQ(Get("contrastslider"), -20);
        EXPECT_EQ(Get("slider1adv"), 12);
        EXPECT_EQ(Get("strength"), 70);
    }
}

// Negative indices are ignored; one past the stocks sets the defaults,
// the strength included.
TEST_F(FilmEffectsFTTest, IndicesOutsideTheStocks)
{
    Changed("filmtypecombobox", 9);
    Set("strength", 40);
    for (int32_t index : {-1, INT32_MIN}) {
        Changed("filmtypecombobox", index);
        ExpectFigures(kSuperia1600, false, "index " + std::to_string(index));
        EXPECT_EQ(Get("strength"), 40);
    }
    for (int32_t index : {33, INT32_MAX}) {
        Changed("filmtypecombobox", 9);
        Set("strength", 40);
        Set("filmtypecombobox", index);
        Changed("filmtypecombobox", index);
        ExpectFigures(kAgfaOptima400, false, "index " + std::to_string(index));
        EXPECT_EQ(Get("filmtypecombobox"), 0);
        EXPECT_EQ(Get("strength"), 100);
    }
}

// Every change, whatever its name, keeps the spline control's channel at
// the channel choice.
TEST_F(FilmEffectsFTTest, SplineChannelFollowsTheChannelChoice)
{
    Set("curvesRGB", 2);
    EXPECT_EQ(Changed("sensitivityred", 5), 0);
    EXPECT_EQ(Get("curves.channel"), 2);
    Set("curvesRGB", 1);
    EXPECT_EQ(Changed("curves", 0), 0);
    EXPECT_EQ(Get("curves.channel"), 1);
}

// A shorter curve leaves the longer one's later points stored; its count
// alone decides the table.
TEST_F(FilmEffectsFTTest, PointsBeyondTheCountStayButAreNotRead)
{
    Changed("filmtypecombobox", 10);
    Changed("filmtypecombobox", 0);
    EXPECT_EQ(params.GetPointOrZero(Key("curves.luminance.curvePoint[5]")), wxPoint(123, 24));
    EXPECT_EQ(params.GetPointOrZero(Key("curves.luminance.curvePoint[6]")), wxPoint(160, 0));
    ASSERT_EQ(Update(), 0);
    const double* after = TheEffect().Curve(FilmTypeDesigner::kLuminance).Values();
    // Through (33, 135): input 33/160 gives 25/160.
    EXPECT_NEAR(after[static_cast<int>(std::lround(33.0 / 160 * 2047))], 25.0 / 160, 0.002);
    EXPECT_NEAR(after[static_cast<int>(std::lround(125.0 / 160 * 2047))], 142.0 / 160, 0.002);
}

// Fuji 160S ends its green curve at (159, 0): full green from 159/160 on.
TEST_F(FilmEffectsFTTest, GreenCurveReachesOneBeforeTheEnd)
{
    Changed("filmtypecombobox", 2);
    ASSERT_EQ(Update(), 0);
    const double* green = TheEffect().Curve(FilmTypeDesigner::kGreen).Values();
    for (int i = 2035; i < 2048; ++i)
        EXPECT_NEAR(green[i], 1.0, 1e-9) << i;
    EXPECT_LT(green[2000], 0.99);
}

TEST_F(FilmEffectsFTTest, StocksRenderAlikeOnEveryPath)
{
    for (int32_t index : {2, 9, 15, 31}) {
        Changed("filmtypecombobox", index);
        ASSERT_EQ(Update(), 0);
        ExpectPathsAgree("stock " + std::to_string(index));
    }
}

// At strength 0 the source comes back, grain and all curves
// notwithstanding.
TEST_F(FilmEffectsFTTest, StrengthZeroReturnsTheSource)
{
    Changed("filmtypecombobox", 9);
    Set("strength", 0);
    ASSERT_EQ(Update(), 0);
    for (const Rgb& in : {Rgb{0, 0, 0}, Rgb{128, 64, 200}, Rgb{255, 255, 255}})
        EXPECT_EQ(PixelAtBothWidths(in, "strength 0"), in);
}

// ---- Cross Balance -----------------------------------------------------------------

class CrossBalanceFTTest : public FilmTypeEffectTest<CrossBalanceFT> {
protected:
    CrossBalanceFTTest() : FilmTypeEffectTest("qvr3::CrossBalanceFT") {}
};

const Figures kDaylightToTungsten1 = {{0, 0, 0, 0, 0, 0},
                                      {0, 0, 0, 0, 0, 0},
                                      2,
                                      {0, 0, 0},
                                      0,
                                      0,
                                      0,
                                      {{{0, 160}, {22, 143}, {131, 22}, {160, 0}},
                                       {{0, 160}, {80, 69}, {160, 0}},
                                       {{0, 160}, {79, 91}, {160, 0}},
                                       {{0, 160}, {81, 106}, {160, 0}}}};
const Figures kTungstenToDaylight3 = {{0, 0, 0, 0, 0, 0},
                                      {-6, -6, -8, -10, -8, -6},
                                      2,
                                      {0, 0, 0},
                                      0,
                                      0,
                                      0,
                                      {{{0, 155}, {34, 126}, {130, 29}, {160, 6}},
                                       {{0, 160}, {85, 116}, {160, 0}},
                                       {{0, 160}, {29, 108}, {82, 44}, {160, 0}},
                                       {{0, 160}, {24, 108}, {80, 38}, {160, 0}}}};

TEST_F(CrossBalanceFTTest, DefaultsAreTheFirstPresetAtEightyPercent)
{
    ExpectFigures(kDaylightToTungsten1, true, "after creation");
    EXPECT_EQ(Get("filmtypecombobox"), 0);
    EXPECT_EQ(Get("strength"), 80);
}

// A choice writes brightness and contrast too, and nothing after its
// curves: the engine's channel rules do not run for it.
TEST_F(CrossBalanceFTTest, ChoiceWritesThePresetInOrder)
{
    Set("gammaslider", 30);
    Set("strength", 55);
    EXPECT_EQ(Recorded([&] { EXPECT_EQ(Changed("filmtypecombobox", 5), 0); }), WriteOrder(kTungstenToDaylight3, true));
    ExpectFigures(kTungstenToDaylight3, true, "preset 5");
    EXPECT_EQ(Get("strength"), 55);
    for (int32_t index : {6, -1}) {
        Changed("filmtypecombobox", 5);
        Set("strength", 55);
        Changed("filmtypecombobox", index);
        ExpectFigures(kDaylightToTungsten1, true, "index " + std::to_string(index));
        EXPECT_EQ(Get("strength"), 80);
    }
}

// Tungsten To Daylight (3): the luminance curve runs from (0, 155) to
// (160, 6), and every colour curve from black to white, so each composed
// table starts at 5/160 and ends at 154/160.
TEST_F(CrossBalanceFTTest, ComposedTablesOfTheLastPreset)
{
    Changed("filmtypecombobox", 5);
    ASSERT_EQ(Update(), 0);
    for (auto c : {FilmTypeDesigner::kRed, FilmTypeDesigner::kGreen, FilmTypeDesigner::kBlue}) {
        EXPECT_NEAR(TheEffect().Composed(c).Values()[0], 5.0 / 160, 1e-9) << c;
        EXPECT_NEAR(TheEffect().Composed(c).Values()[2047], 154.0 / 160, 1e-9) << c;
    }
}

// At full strength a grey turns warm under Daylight To Tungsten (1): the
// red curve rises above the diagonal, green and blue fall below it, blue
// the most. At 80 percent the output lies four fifths of the way from the
// source to that result; at 0 it is the source.
TEST_F(CrossBalanceFTTest, GreyLeavesTheDiagonal)
{
    Set("strength", 100);
    ASSERT_EQ(Update(), 0);
    const Rgb full = PixelAtBothWidths({128, 128, 128}, "full strength");
    EXPECT_GT(full[0], full[1]);
    EXPECT_GT(full[1], full[2]);
    EXPECT_GT(full[0], 128u);
    EXPECT_LT(full[2], 128u);
    Set("strength", 80);
    ASSERT_EQ(Update(), 0);
    const Rgb mixed = Pixel(1, {128, 128, 128});
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(static_cast<double>(mixed[k]), 128 + 0.8 * (static_cast<double>(full[k]) - 128), 1.0) << k;
    Set("strength", 0);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Pixel(1, {128, 64, 200}), (Rgb{128, 64, 200}));
}

// Whatever the grain size, no preset renders grain: a uniform image stays
// uniform.
TEST_F(CrossBalanceFTTest, NoPresetRendersGrain)
{
    for (int32_t index = 0; index < CrossBalanceFT::kPresets; ++index) {
        Changed("filmtypecombobox", index);
        Set("graintype", 4);
        Set("strength", 100);
        ASSERT_EQ(Update(), 0);
        EXPECT_TRUE(RendersUniform({90, 140, 200})) << index;
        ExpectPathsAgree("preset " + std::to_string(index));
    }
}

// ---- Cross Processing --------------------------------------------------------------

class CrossProcessingFTTest : public FilmTypeEffectTest<CrossProcessingFT> {
protected:
    CrossProcessingFTTest() : FilmTypeEffectTest("qvr3::CrossProcessingFT") {}
};

const Figures kB01 = {{0, 0, 0, 0, 0, 0},
                      {0, 0, 0, 0, 0, 0},
                      0,
                      {0, 0, 0},
                      80,
                      0,
                      0,
                      {{{0, 160}, {24, 144}, {120, 29}, {160, 0}},
                       {{20, 160}, {82, 99}, {134, 28}},
                       {{0, 160}, {29, 125}, {118, 50}, {160, 0}},
                       {{0, 140}, {35, 118}, {84, 37}, {141, 4}}}};
const Figures kL05 = {{0, 0, 0, 0, 0, 0},
                      {-4, -4, -4, -4, -4, -4},
                      0,
                      {0, 0, 0},
                      80,
                      26,
                      0,
                      {{{0, 160}, {36, 140}, {96, 36}, {160, 0}},
                       kIdentity,
                       {{0, 160}, {84, 71}, {160, 0}},
                       {{0, 155}, {54, 105}, {160, 40}}}};
const Figures kC04 = {{0, 0, 0, 0, 0, 0},
                      {2, 2, 0, 2, 2, 2},
                      0,
                      {0, 0, 0},
                      80,
                      0,
                      0,
                      {{{0, 160}, {73, 95}, {95, 50}, {160, 0}},
                       {{0, 160}, {84, 84}, {160, 0}},
                       {{0, 160}, {78, 81}, {160, 0}},
                       {{0, 146}, {23, 120}, {108, 54}, {160, 33}}}};
const Figures kLB04 = {{24, -22, -42, -35, -6, 25},
                       {4, 2, -2, -2, -2, 2},
                       0,
                       {0, 0, 0},
                       80,
                       0,
                       0,
                       {{{0, 160}, {36, 110}, {138, 8}, {160, 0}},
                        {{0, 160}, {101, 71}, {160, 0}},
                        kIdentity,
                        {{0, 160}, {45, 80}, {160, 0}}}};

TEST_F(CrossProcessingFTTest, DefaultsAreB01WithItsSwatches)
{
    ExpectFigures(kB01, true, "after creation");
    EXPECT_EQ(Get("filmtypecombobox"), 1);
    EXPECT_EQ(Get("strength"), 80);
    for (int i = 0; i < CrossProcessingFT::kMethods; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "popupa%02d", i);
        BitmapHandle stored = nullptr;
        ASSERT_TRUE(params.GetBitmapHandle(Key(name), &stored)) << name;
        BitmapHandle expected = LoadEffectBitmap(1599 + i);
        EXPECT_NE(stored, nullptr) << name;
        EXPECT_EQ(stored, expected) << name;
        FreeEffectBitmap(expected);
    }
}

// The constructor chooses no method: SetDefaults, which follows it, does.
TEST_F(CrossProcessingFTTest, ConstructionChoosesNoMethod)
{
    DynamicParametersHostIPM fresh;
    IPMHost freshHost{nullptr, "qvr3::CrossProcessingFT", &fresh};
    {
        CrossProcessingFT effect(freshHost.GetInterface());
        int value = 0;
        EXPECT_FALSE(fresh.GetInt("qvr3::CrossProcessingFT.filmtypecombobox", &value));
        EXPECT_FALSE(fresh.GetInt("qvr3::CrossProcessingFT.curves.red.curvePointCount", &value));
    }
}

// Positions count the two titles (0 and 14); a title or a position off
// the list resets everything, the strength included.
TEST_F(CrossProcessingFTTest, PositionsChooseMethodsOrReset)
{
    const struct {
        int32_t position;
        const Figures* figures;
        bool reset;
    } cases[] = {{6, &kC04, false}, {11, &kLB04, false}, {16, &kL05, false}, {1, &kB01, false},
                 {0, &kB01, true},  {14, &kB01, true},   {21, &kB01, true},  {-1, &kB01, true}};
    for (const auto& c : cases) {
        Changed("filmtypecombobox", 16);
        Set("strength", 35);
        Set("slider2adv", 20);
        Set("filmtypecombobox", c.position);
        Changed("filmtypecombobox", c.position);
        const std::string what = "position " + std::to_string(c.position);
        ExpectFigures(*c.figures, true, what);
        EXPECT_EQ(Get("strength"), c.reset ? 80 : 35) << what;
        EXPECT_EQ(Get("slider2adv"), c.reset ? 0 : 20) << what;
        if (c.reset) {
            EXPECT_EQ(Get("filmtypecombobox"), 1) << what;
        }
    }
    // L08 alone moves one sensitivity.
    Changed("filmtypecombobox", 10);
    EXPECT_EQ(Get("sensitivitygreen"), -1);
    EXPECT_EQ(Get("sensitivityred"), 0);
}

// Brightness and contrast are written after the grain; the engine's
// handler runs after the choice.
TEST_F(CrossProcessingFTTest, ChoiceWritesTheMethodInOrder)
{
    EXPECT_EQ(Recorded([&] { EXPECT_EQ(Changed("filmtypecombobox", 16), 0); }), WriteOrder(kL05, true));
    Set("slider1adv", 44);
    EXPECT_EQ(Changed("slider1adv", 44), 0);
    EXPECT_EQ(Get("slider1adv_2"), 44);
}

// B01's red curve has no end points: the spline's flat ends hold 0 up to
// 20/160 and 132/160 from 134/160 on.
TEST_F(CrossProcessingFTTest, CurveWithoutEndPointsKeepsFlatEnds)
{
    ASSERT_EQ(Update(), 0);
    const double* red = TheEffect().Curve(FilmTypeDesigner::kRed).Values();
    for (int i = 0; i <= 255; ++i)
        ASSERT_NEAR(red[i], 0.0, 1e-9) << i;
    for (int i = 1715; i < 2048; ++i)
        ASSERT_NEAR(red[i], 132.0 / 160, 1e-9) << i;
    EXPECT_GT(red[1000], 0.2);
}

// The swatches stand beside their methods in the order of the preset
// table's image column, in their two groups.
TEST_F(CrossProcessingFTTest, DescriptionShowsTheSwatchesInTableOrder)
{
    const char* text = nullptr;
    ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
    const std::string description = text;
    const std::regex item(
        "<imageitem name=\"filmtypecombobox\" image=\"popupa(\\d\\d)\" "
        "groupname=\"@zelQV.CrossProcessing.Method(\\w+)\" text=\"@zelQV.CrossProcessing.option(\\w+)\"/>");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(description.begin(), description.end(), item); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
    const std::vector<std::string> expected = {"00 c41e6 B01", "01 c41e6 B02", "02 c41e6 B04",  "03 c41e6 B05",
                                               "04 c41e6 B10", "10 c41e6 C04", "05 c41e6 G05",  "11 c41e6 L02",
                                               "12 c41e6 L03", "06 c41e6 L08", "07 c41e6 LB04", "08 c41e6 LT04",
                                               "09 c41e6 T04", "18 e6c41 C01", "13 e6c41 L05",  "14 e6c41 L07",
                                               "15 e6c41 T01", "16 e6c41 Y02", "17 e6c41 Y06"};
    EXPECT_EQ(found, expected);
}

TEST_F(CrossProcessingFTTest, StrengthZeroReturnsTheSource)
{
    Changed("filmtypecombobox", 16);
    Set("strength", 0);
    ASSERT_EQ(Update(), 0);
    for (const Rgb& in : {Rgb{0, 0, 0}, Rgb{30, 160, 90}, Rgb{255, 255, 255}})
        EXPECT_EQ(PixelAtBothWidths(in, "strength 0"), in);
}

TEST_F(CrossProcessingFTTest, MethodsRenderAlikeOnEveryPath)
{
    for (int32_t position : {1, 10, 16, 20}) {
        Changed("filmtypecombobox", position);
        ASSERT_EQ(Update(), 0);
        EXPECT_TRUE(RendersUniform({200, 120, 40})) << position;
        ExpectPathsAgree("position " + std::to_string(position));
    }
}

// ---- recorded descriptors -------------------------------------------------------------

// A replay only sets parameters, so the demo's descriptors of these effects
// carry a choice as the choice writes it: each item holds what choosing
// the descriptor's preset stores, and nothing the choice writes is left out.
TEST(FilmTypeDescriptors, CarryWhatTheirChoiceWrites)
{
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FX_DEMO_DESCRIPTORS_DIR)) {
        const std::string file = entry.path().filename().string();
        const std::string cls = file.substr(0, file.find('-'));
        if (cls != "FilmEffectsFT" && cls != "CrossBalanceFT" && cls != "CrossProcessingFT")
            continue;
        SCOPED_TRACE(file);
        ++checked;
        const std::string prefix = "qvr3::" + cls + ".";
        std::vector<std::pair<std::string, std::string>> items;  // key without prefix, "int:v" or "pt:(x,y)"
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            for (const char* kind : {"int:", "pt:"}) {
                const size_t at = line.find(std::string(kind) + prefix);
                if (at == std::string::npos)
                    continue;
                const std::string item = line.substr(at + std::strlen(kind) + prefix.size());
                const size_t eq = item.find('=');
                items.emplace_back(item.substr(0, eq), kind + item.substr(eq + 1));
            }
        }
        int32_t choice = -1;
        for (const auto& [key, value] : items)
            if (key == "filmtypecombobox")
                choice = std::stoi(value.substr(4));
        ASSERT_GE(choice, 0) << "no choice named";

        EffectRegistrar registrar{FilmEffectRegistrations()};
        DynamicParametersHostIPM params;
        IPMHost host{nullptr, "qvr3::" + cls, &params};
        IPMEffectInterface* effect = CreateEffect(host.GetInterface(), ("qvr3::" + cls).c_str());
        ASSERT_NE(effect, nullptr);
        // Whatever was there before the choice must not show through.
        params.SetInt(wxString(prefix + "gammaslider"), 9, false);
        // The dialog stores the choice, then reports it.
        params.SetInt(wxString(prefix + "filmtypecombobox"), choice, false);
        ParameterChange change{"filmtypecombobox", nullptr, &choice};
        effect->ParameterChanged(effect, &change);

        std::vector<std::string> expected = {"filmtypecombobox"};
        for (const char* hue : {"red", "yellow", "green", "cyan", "blue", "magenta"}) {
            expected.push_back(std::string("sensitivity") + hue);
            expected.push_back(std::string("saturation") + hue);
        }
        for (const char* key : {"graintype", "opacityhilights", "opacitymidtones", "opacityshadows", "grainsaturation"})
            expected.push_back(key);
        if (cls != "FilmEffectsFT") {
            expected.push_back("gammaslider");
            expected.push_back("contrastslider");
        }
        for (const char* channel : FilmTypeDesigner::kChannelNames) {
            const std::string base = std::string("curves.") + channel;
            const int count = params.GetIntOrZero(wxString(prefix + base + ".curvePointCount"));
            expected.push_back(base + ".curvePointCount");
            for (int i = 1; i <= count; ++i)
                expected.push_back(base + ".curvePoint[" + std::to_string(i) + "]");
        }
        std::vector<std::string> named;
        for (const auto& [key, value] : items) {
            named.push_back(key);
            const wxString full(prefix + key);
            if (value.rfind("int:", 0) == 0) {
                EXPECT_EQ(params.GetIntOrZero(full), std::stoi(value.substr(4))) << key;
            } else {
                const wxPoint p = params.GetPointOrZero(full);
                EXPECT_EQ("pt:(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")", value) << key;
            }
        }
        std::sort(named.begin(), named.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(named, expected);
        effect->Release(effect);
    }
    EXPECT_GE(checked, 3);
}

}  // namespace
}  // namespace qvr3
