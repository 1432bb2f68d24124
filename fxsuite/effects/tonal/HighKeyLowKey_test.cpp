#include "HighKeyLowKey.h"

#include "TonalEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "testing/TonalEffectTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// Blurred samples equal to the source, as the worked values assume.
class KeyLightingTest : public EffectTest<KeyLighting> {
protected:
    explicit KeyLightingTest(const char* className, Blurs blurs = Blurs::kCopying)
        : EffectTest(className, TonalEffectRegistrations(), blurs)
    {
    }
    void Settings(int s1, int s2, int s3, int a, int b)
    {
        Set("slider1val", s1);
        Set("slider2val", s2);
        Set("slider3val", s3);
        Set("slider1adv", a);
        Set("slider2adv", b);
        ASSERT_EQ(Update(), 0);
    }
};
class HighKeyTest : public KeyLightingTest {
protected:
    HighKeyTest() : KeyLightingTest("qvr3::HighKey") {}
};
class LowKeyTest : public KeyLightingTest {
protected:
    LowKeyTest() : KeyLightingTest("qvr3::LowKey") {}
};

struct WorkedPixel {
    Rgb in, out;
};

TEST_F(HighKeyTest, WorkedPixelsAtTheDefaults)
{
    ASSERT_EQ(Update(), 0);
    // A grey turns slightly blue: plane 2 enters the glow a quarter heavier.
    const WorkedPixel cases[] = {{{128, 128, 128}, {164, 165, 169}},
                                 {{0, 0, 0}, {8, 8, 8}},
                                 {{255, 255, 255}, {248, 248, 248}},
                                 {{200, 100, 50}, {227, 139, 91}}};
    for (const WorkedPixel& c : cases)
        ExpectPixel(c.in, c.out, "High Key");
}

TEST_F(LowKeyTest, WorkedPixelsAtTheDefaults)
{
    ASSERT_EQ(Update(), 0);
    const WorkedPixel cases[] = {{{128, 128, 128}, {72, 72, 72}},
                                 {{0, 0, 0}, {4, 4, 4}},
                                 {{255, 255, 255}, {242, 242, 242}},
                                 {{200, 100, 50}, {146, 43, 5}}};
    for (const WorkedPixel& c : cases)
        ExpectPixel(c.in, c.out, "Low Key");
}

// The protection, S- and gamma curves at their worked entries; the S-curve
// is left unclamped.
TEST_F(HighKeyTest, TablesHoldTheirWorkedEntries)
{
    ASSERT_EQ(Update(), 0);
    const KeyLighting& e = TheEffect();
    const struct {
        const ToneCurve& curve;
        int32_t index, value;
        const char* what;
    } cases[] = {
        {e.Protection(), 0, 0, "P"},       {e.Protection(), 1024, 1024, "P"},
        {e.Protection(), 2047, 1965, "P"}, {e.SCurve(), 650, 275, "S"},
        {e.SCurve(), 1674, 2049, "S"},     {e.SCurve(), 1300, 1300, "S"},
        {e.SCurve(), -5, -5, "S"},         {e.Gamma(), 0, 8, "G"},
        {e.Gamma(), 1024, 750, "G"},       {e.Gamma(), 2047, 2047, "G"},
        {e.Gamma(), -50, 0, "G"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.curve[c.index], c.value) << c.what << "[" << c.index << "]";
}

TEST_F(LowKeyTest, ProtectionCurveHoldsItsWorkedEntries)
{
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(TheEffect().Protection()[0], 75);
    EXPECT_EQ(TheEffect().Protection()[1024], 1024);
    EXPECT_EQ(TheEffect().Protection()[2047], 1958);
}

// A grey whose surroundings are the same grey stays grey in Low Key; the
// ends of the luminance: below 3 it divides by 3, above 3000 it is 3000.
TEST_F(LowKeyTest, GreyStaysGreyAndTheLuminanceEndsHold)
{
    for (uint32_t v : {1u, 37u, 128u, 201u}) {
        ASSERT_EQ(Update(), 0);
        const Rgb out = PixelAtBothWidths({v, v, v});
        EXPECT_EQ(out[0], out[1]) << v;
        EXPECT_EQ(out[1], out[2]) << v;
    }
    // No strength: the protected input alone, whatever the rest does.
    Settings(0, 100, 100, 0, 0);
    ExpectPixel({0, 0, 0}, {0, 0, 0}, "black, no strength");
    ExpectPixel({255, 90, 3}, {255, 90, 3}, "no strength");
    // Full strength and saturation on black: the luminance is 0, divided by 3.
    Settings(100, 100, 0, 0, 0);
    ExpectPixel({0, 0, 0}, {0, 0, 0}, "black, full strength");
}

// On the real blur a uniform grey 128 comes back a unit lower at 8 bits
// (working value 1016) and 16 bits (1023); each effect gives its formula at
// that level (worked by hand), which here rounds to the same 8-bit result
// as the copying blur's.
TEST_F(HighKeyTest, UniformImageOnTheRealBlur)
{
    const struct {
        const char* cls;
        int32_t bytes;
        uint32_t blurred;
        Rgb out;
    } cases[] = {
        {"qvr3::HighKey", 1, 127, {164, 165, 169}},
        {"qvr3::HighKey", 2, 32767, {1317 << 5, 1320 << 5, 1354 << 5}},
        {"qvr3::LowKey", 1, 127, {72, 72, 72}},
        {"qvr3::LowKey", 2, 32767, {577 << 5, 577 << 5, 577 << 5}},
    };
    for (const auto& c : cases) {
        IPMEffectInterface* made = CreateEffect(host.GetInterface(), c.cls);
        ASSERT_NE(made, nullptr);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(made->UpdateParameters(made, &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, c.bytes, 40, 30);
        FillValue(src.get(), c.bytes == 1 ? 128 : 128 << 8);
        const IPMRect rect{5, 4, 30, 20};
        ImagePtr blurred = MakeImage(kIPMImageRGB, c.bytes, 40, 30);
        ASSERT_EQ(HostImageSuite()->boxBlur(src.get(), blurred.get(), 20.0, &rect), 0);
        EXPECT_EQ(GetSample(blurred.get(), 20, 14, 1), c.blurred) << c.cls << ", " << c.bytes << " byte(s)";
        ImagePtr dst = MakeImage(kIPMImageRGB, c.bytes, 40, 30);
        ProcessRequest request{src.get(), dst.get(), rect, 1.0, kProcessModeTile, 0};
        ASSERT_EQ(made->Process(made, &request), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(GetSample(dst.get(), 20, 14, k), c.out[k]) << c.cls << ", " << c.bytes << " byte(s), plane " << k;
        made->Release(made);
    }
}

// The formula worked from the effect's own tables, pixel by pixel, for the
// chunk forms to meet; it counts the divisions it met with a negative
// dividend, so the cases can be seen to reach them.
struct KeyFormula {
    const KeyLighting& effect;
    bool high;
    int strength, saturation, glow;
    int negative[4] = {};  // glow product, spread, lit product, mix

    int32_t Oriented(int32_t p) const { return high ? 2047 - p : p; }
    int32_t Divided(int32_t a, int32_t b, int kind)
    {
        negative[kind] += a < 0;
        return a / b;
    }
    void Turn(const int32_t s[3], const int32_t b[3], int32_t o[3])
    {
        const ToneCurve& protection = effect.Protection();
        int32_t plain[3], c[3];
        for (int k = 0; k < 3; ++k) {
            plain[k] = Oriented(protection[s[k]]);
            const int32_t in = high && k == 2 ? 2047 - 5 * protection[s[2]] / 4 : plain[k];
            const int32_t blurred = Oriented(protection[b[k]]);
            const int32_t mixed = (glow * Divided(blurred * in, 2048, 0) + (100 - glow) * in) / 100;
            c[k] = effect.Gamma()[std::clamp(mixed, -2048, 4094)];
        }
        const int32_t l = std::clamp((2 * c[0] + c[1] + c[2]) >> 2, -1000, 3000);
        const int32_t lit = effect.SCurve()[l] * 140 / 155;
        const int32_t divisors[3] = {high ? 22 : 30, 30, 30};
        for (int p = 0; p < 3; ++p) {
            const int32_t e = l + Divided((c[p] - l) * (saturation + 35), divisors[p], 1);
            const int32_t f = Divided(lit * e, std::max(l, 3), 2);
            o[p] = std::clamp(Oriented(Divided(strength * f + (100 - strength) * plain[p], 100, 3)), 0, 2047);
        }
    }
    void Image(const IPMImage* src, const IPMImage* blurred, const IPMRect& r, IPMImage* dst)
    {
        const bool wide = BytesPerSample(src) == 2;
        const auto working = [&](const IPMImage* image, int32_t x, int32_t y, int k) {
            const uint32_t v = GetSample(image, x, y, k);
            return int32_t(wide ? v >> 5 : v << 3);
        };
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) {
                int32_t s[3], b[3], o[3];
                for (int k = 0; k < 3; ++k) {
                    s[k] = working(src, x, y, k);
                    b[k] = working(blurred, x, y, k);
                }
                Turn(s, b, o);
                for (int k = 0; k < 3; ++k)
                    SetSample(dst, x, y, k, wide ? uint32_t(o[k]) << 5 : uint32_t(o[k]) >> 3);
            }
    }
};

// On the real blur, so the blurred copy differs from the source.
class KeyFormsTest : public KeyLightingTest, public ::testing::WithParamInterface<const char*> {
protected:
    KeyFormsTest() : KeyLightingTest(GetParam(), Blurs::kReal) {}
};

// Each CPU form the machine has against the formula: settings at the
// sliders' ends and between (the protection, gamma and glow tables at
// their extremes), 8 and 16 bits, every grey level and random colours, and
// widths that end a chunk and an eight-pixel group early or exactly
// (2045 = 7 x 256 + 31 x 8 + 5, 264 = 256 + 8, 7).
TEST_P(KeyFormsTest, EveryCpuFormGivesTheFormula)
{
    const bool high = std::string(GetParam()) == "qvr3::HighKey";
    const struct {
        bool update;
        int strength, saturation, glow, shadows, highlights;
    } settings[] = {
        // First, before any update: the defaults on the constructor's identity
        // tables, where High Key's heavier plane 2 packs a glow below 0.
        {false, high ? 33 : 50, 50, 50, 0, 0},
        {true, 33, 50, 50, 0, 25},
        {true, 100, 100, 100, 0, 100},
        {true, 100, 0, 0, 100, 0},
        {true, 0, 100, 100, 100, 100},
        {true, 57, 13, 81, 42, 7},
        {true, 100, 100, 0, 0, 0},
    };
    const IPMRect rects[] = {{1, 0, 2045, 6}, {700, 1, 264, 4}, {2040, 2, 7, 3}};
    struct Best {
        KeyLighting& effect;
        ~Best() { effect.UseCpuForm(BestKernelCpuForm()); }
    } best{TheEffect()};
    int negative[4] = {};
    for (const auto& c : settings) {
        if (c.update)
            Settings(c.strength, c.saturation, c.glow, c.shadows, c.highlights);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = GreysAndColours(bytes, 6, 11 + bytes);
            for (const IPMRect& r : rects) {
                ImagePtr blurred = MakeImage(kIPMImageRGB, bytes, 2048, 6);
                ASSERT_EQ(HostImageSuite()->boxBlur(src.get(), blurred.get(), 20.0, &r), 0);
                KeyFormula formula{TheEffect(), high, c.strength, c.saturation, c.glow};
                ImagePtr expected = MakeImage(kIPMImageRGB, bytes, 2048, 6);
                formula.Image(src.get(), blurred.get(), r, expected.get());
                for (int kind = 0; kind < 4; ++kind)
                    negative[kind] += formula.negative[kind];
                for (KernelCpuForm form : {KernelCpuForm::kPortable, KernelCpuForm::kAvx2}) {
                    if (!KernelCpuHas(form))
                        continue;
                    TheEffect().UseCpuForm(form);
                    ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 2048, 6);
                    ASSERT_EQ(Process(src.get(), dst.get(), r), 0);
                    EXPECT_TRUE(SameSamples(expected.get(), dst.get(), r, 3))
                        << "settings " << c.strength << "/" << c.saturation << "/" << c.glow << "/" << c.shadows << "/"
                        << c.highlights << ", " << bytes << " byte(s), " << r.w << " wide, form " << int(form);
                }
            }
        }
    }
    // Low Key's glow product has no negative factor.
    for (int kind = high ? 0 : 1; kind < 4; ++kind)
        EXPECT_GT(negative[kind], 0) << "no negative dividend of kind " << kind;
}

INSTANTIATE_TEST_SUITE_P(Variants, KeyFormsTest, ::testing::Values("qvr3::HighKey", "qvr3::LowKey"));

TEST_F(HighKeyTest, MarginIsAHundredPixelsScaled)
{
    const struct {
        double scale;
        int32_t margin;
    } cases[] = {{1.0, 100}, {0.5, 50}, {1.0 / 3.0, 33}, {0.004, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TheEffect().GetMargin(c.scale).x, c.margin) << c.scale;
        EXPECT_EQ(TheEffect().GetMargin(c.scale).y, c.margin) << c.scale;
    }
}

// SetDefaults writes the values in the effects' own order, twins last.
TEST_F(HighKeyTest, DefaultsAreWrittenInTheirOrder)
{
    for (const char* cls : {"qvr3::HighKey", "qvr3::LowKey"}) {
        LoggingParameterHost logging(host);
        IPMEffectInterface* made = CreateEffect(&logging.record, cls);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(LoggingParameterHost::written,
                  (std::vector<std::string>{"slider1val", "slider2val", "slider3val", "popup", "slider1adv",
                                            "slider2adv", "slider1adv_2", "slider2adv_2"}))
            << cls;
        made->Release(made);
    }
}

// "popup" has no control and changes nothing.
TEST_F(HighKeyTest, PopupChangesNothing)
{
    ASSERT_EQ(Update(), 0);
    const Rgb before = Pixel(1, {200, 100, 50});
    Set("popup", 3);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Pixel(1, {200, 100, 50}), before);
}

// Replayed values far beyond the sliders read every table inside its
// entries (the sanitizers watch) and act as the sliders' ends.
TEST_F(HighKeyTest, ReplayedValuesReadNoTableOutOfBounds)
{
    for (int v : {1000, -1000, INT32_MAX, INT32_MIN}) {
        Settings(v, v, v, v, v);
        const Rgb far = PixelAtBothWidths({200, 100, 50});
        const int end = v > 0 ? 100 : 0;
        Settings(end, end, end, end, end);
        EXPECT_EQ(PixelAtBothWidths({200, 100, 50}), far) << v;
    }
}

// A buffer that cannot be made, or a blur that fails, ends the run with
// -108 and the destination untouched; a source the kernels cannot read
// answers 83 before any buffer is made.
TEST_F(HighKeyTest, FailuresWriteNothing)
{
    SwappedImageHost noBuffer(host), noBlur(host);
    noBuffer.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    noBlur.suite.boxBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    const struct {
        IPMHostInterface* record;
        int32_t sourceType;
        int32_t result;
    } cases[] = {
        {&noBuffer.record, kIPMImageRGB, -108},
        {&noBlur.record, kIPMImageRGB, -108},
        {&noBuffer.record, kIPMImageCMYK, 83},
    };
    for (const auto& c : cases) {
        for (const char* cls : {"qvr3::HighKey", "qvr3::LowKey"}) {
            IPMEffectInterface* made = CreateEffect(c.record, cls);
            ASSERT_NE(made, nullptr);
            UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
            ASSERT_EQ(made->UpdateParameters(made, &update), 0);
            ImagePtr src = MakeImage(c.sourceType, 1, 9, 7);
            FillRandom(src.get(), 3, 255);
            ImagePtr dst = MakeImage(kIPMImageRGB, 1, 9, 7);
            FillValue(dst.get(), 77);
            ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
            EXPECT_EQ(made->Process(made, &request), c.result) << cls;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(GetSample(dst.get(), 4, 3, k), 77u) << cls;
            made->Release(made);
        }
    }
}

}  // namespace
}  // namespace qvr3
