#include "TonalContrast.h"

#include "TonalEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "testing/TonalEffectTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// A stop test that answers stop from its stopAt-th call on (0: never),
// counting every call.
struct CountingStop {
    static inline int32_t calls = 0;
    static inline int32_t stopAt = 0;
    static bool Test(const IPMHostInterface*)
    {
        ++calls;
        return stopAt > 0 && calls >= stopAt;
    }
};

// Every sample of an image, plane by plane.
std::vector<uint32_t> AllSamples(const IPMImage* image)
{
    std::vector<uint32_t> s;
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t y = 0; y < image->height; ++y)
            for (int32_t x = 0; x < image->width; ++x)
                s.push_back(GetSample(image, x, y, k));
    return s;
}

// With the copying blur, so a box-blurred base equals the source as the
// worked values assume.
class TonalContrastTest : public EffectTest<TonalContrast> {
protected:
    explicit TonalContrastTest(Blurs blurs = Blurs::kCopying)
        : EffectTest("qvr3::TonalContrast", TonalEffectRegistrations(), blurs)
    {
    }
    void Contrasts(int hi, int mid, int sh, int saturation)
    {
        Set("slider1val", hi);
        Set("slider2val", mid);
        Set("slider3val", sh);
        Set("slider4val", saturation);
    }
    // A random image through Process over an inner rectangle, into a
    // destination of zeros (a new image's samples are undefined).
    std::vector<uint32_t> Render(int32_t bytes, double scale = 1.0, int32_t width = 150, int32_t height = 90)
    {
        EXPECT_EQ(Update(), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, width, height);
        FillRandom(src.get(), 11, bytes == 1 ? 255 : 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, width, height);
        FillValue(dst.get(), 0);
        EXPECT_EQ(Process(src.get(), dst.get(), {7, 5, width - 19, height - 13}, scale), 0);
        return AllSamples(dst.get());
    }
};

class TonalContrastRealBlurTest : public TonalContrastTest {
protected:
    TonalContrastRealBlurTest() : TonalContrastTest(Blurs::kReal) {}
};

struct ZonePixelCase {
    Rgb in, out;
    const char* what;
};

// The zone pass over a base equal to the source, worked by hand.
TEST_F(TonalContrastTest, ZonePassWorkedPixels)
{
    Set("checkbox1", 1);
    ASSERT_EQ(Update(), 0);
    const ZonePixelCase defaults[] = {
        // P = 497, wS = 84, wM = 16, G = 82, delta = 19: 531.
        {{64, 64, 64}, {66, 66, 66}, "dark grey"},
        // P = 1566, wH = 78, wM = 22, G = 82, delta = floor(-38.4) = -39: 1497.
        {{192, 192, 192}, {187, 187, 187}, "light grey"},
        // P = 897, wS = 18, wM = 82, G = 82, delta = 3; saturation 20 around 936.
        {{200, 100, 50}, {217, 97, 37}, "colour"},
    };
    for (const ZonePixelCase& c : defaults)
        ExpectPixel(c.in, c.out, c.what);

    // Negative strengths stay as they are: G = floor(-5000 / 128) = -40,
    // delta = (-30 x -40) >> 6 = 18.
    Contrasts(-50, -50, -50, 20);
    ASSERT_EQ(Update(), 0);
    ExpectPixel({192, 192, 192}, {194, 194, 194}, "negative contrasts");

    // No protection and a base of 1024: P = 1024, the midtones alone, and
    // the pixel equals its base, so nothing moves.
    Contrasts(30, 30, 30, 20);
    Set("slider1adv", 0);
    Set("slider2adv", 0);
    ASSERT_EQ(Update(), 0);
    ExpectPixel({128, 128, 128}, {128, 128, 128}, "unprotected middle grey");
}

// With no contrast the pass is the saturation step alone: 0 keeps the
// pixel, -50 halves each distance from the mean (toward zero), 100 doubles it.
TEST_F(TonalContrastTest, SaturationAloneWithoutContrast)
{
    Set("checkbox1", 1);
    const struct {
        int saturation;
        Rgb out;
    } cases[] = {{0, {200, 100, 50}}, {-50, {158, 108, 83}}, {100, {255, 83, 0}}};
    for (const auto& c : cases) {
        Contrasts(0, 0, 0, c.saturation);
        ASSERT_EQ(Update(), 0);
        ExpectPixel({200, 100, 50}, c.out, "saturation " + std::to_string(c.saturation));
    }
}

// The dither table: the standard generator from seed 0, each draw mod 220.
TEST_F(TonalContrastTest, NoiseTableStartsWithTheSeededDraws)
{
    const auto& noise = TheEffect().Noise();
    const int32_t first[] = {38, 19, 118, 17, 55, 137, 5, 165};
    for (size_t i = 0; i < std::size(first); ++i)
        EXPECT_EQ(noise[i], first[i]) << i;
    for (int32_t n : noise) {
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 220);
    }
}

TEST_F(TonalContrastTest, MarginHasItsFloor)
{
    const struct {
        double scale;
        int32_t margin;
    } cases[] = {{1.0, 514}, {0.5, 514}, {1.0 / 300, 514}, {4.29, 514},
                 {4.3, 516}, {5.0, 600}, {0.0, 514},       {std::numeric_limits<double>::quiet_NaN(), 514}};
    for (const auto& c : cases) {
        EXPECT_EQ(TheEffect().GetMargin(c.scale).x, c.margin) << c.scale;
        EXPECT_EQ(TheEffect().GetMargin(c.scale).y, c.margin) << c.scale;
    }
}

// "popup2" and "slider4val" count as not affecting the result while the
// histogram blur makes the base; every name does with the box blur.
TEST_F(TonalContrastTest, AffectsResultFollowsTheBaseMode)
{
    const struct {
        int checkbox1;
        const char* name;
        bool affects;
    } cases[] = {
        {0, "popup2", false},     {0, "slider4val", false}, {0, "slider1val", true}, {0, "popup", true},
        {0, "RedIntegral", true}, {1, "popup2", true},      {1, "slider4val", true}, {2, "slider4val", true},
    };
    for (const auto& c : cases) {
        Set("checkbox1", c.checkbox1);
        ASSERT_EQ(Update(), 0);
        AffectsResultQuery query{c.name, !c.affects};
        EXPECT_EQ(record->AffectsResult(record, &query), 0);
        EXPECT_EQ(query.affects, c.affects) << c.name << " with checkbox1 " << c.checkbox1;
    }
}

TEST_F(TonalContrastTest, DefaultsAreWrittenInTheirOrder)
{
    LoggingParameterHost logging(host);
    IPMEffectInterface* made = CreateEffect(&logging.record, "qvr3::TonalContrast");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(LoggingParameterHost::written,
              (std::vector<std::string>{"slider1val", "slider2val", "slider3val", "slider4val", "popup", "popup2",
                                        "slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2", "checkbox1",
                                        "checkbox2"}));
    made->Release(made);
}

// A block-size choice outside 0..4 acts as 2 (64 pixels), which differs
// from the others; the unused values change nothing in either base mode;
// checkbox1 selects the box blur at any value but 0, as its box shows it.
TEST_F(TonalContrastRealBlurTest, StoredValuesActAsTheKernelReadsThem)
{
    for (int32_t bytes : {1, 2}) {
        const std::vector<uint32_t> byDefault = Render(bytes);
        for (int popup : {5, -1, INT32_MIN, INT32_MAX}) {
            Set("popup", popup);
            EXPECT_EQ(Render(bytes), byDefault) << "popup " << popup;
        }
        Set("popup", 0);
        EXPECT_NE(Render(bytes), byDefault) << "popup 0";
        Set("popup", 2);
        for (int checkbox1 : {0, 1}) {
            Set("checkbox1", checkbox1);
            const std::vector<uint32_t> mode = Render(bytes);
            Set("popup2", 3);
            Set("checkbox2", 1);
            EXPECT_EQ(Render(bytes), mode) << "checkbox1 " << checkbox1;
            Set("popup2", 0);
            Set("checkbox2", 0);
        }
        const std::vector<uint32_t> boxBlurred = Render(bytes);
        EXPECT_NE(boxBlurred, byDefault);
        for (int checkbox1 : {2, -1}) {
            Set("checkbox1", checkbox1);
            EXPECT_EQ(Render(bytes), boxBlurred) << "checkbox1 " << checkbox1;
        }
        Set("checkbox1", 0);
    }
}

// Every CPU form of the zone pass writes the portable form's bytes, on rows
// longer than a chunk, in both base modes, at both widths and with the
// sliders at their ends, where sums leave the working range both ways.
TEST_F(TonalContrastRealBlurTest, CpuFormsAgree)
{
    for (int ends : {-50, 100}) {
        Contrasts(ends, -ends / 2, ends, ends);
        for (int32_t bytes : {1, 2})
            for (int checkbox1 : {0, 1}) {
                Set("checkbox1", checkbox1);
                TheEffect().UseCpuForm(KernelCpuForm::kPortable);
                const std::vector<uint32_t> portable = Render(bytes, 1.0, 530, 20);
                for (KernelCpuForm form : {KernelCpuForm::kAvx2, KernelCpuForm::kAvx512}) {
                    if (!KernelCpuHas(form))
                        continue;
                    TheEffect().UseCpuForm(form);
                    EXPECT_EQ(Render(bytes, 1.0, 530, 20), portable)
                        << "sliders at " << ends << ", " << bytes << " byte(s), checkbox1 " << checkbox1 << ", form "
                        << int(form);
                }
                TheEffect().UseCpuForm(BestKernelCpuForm());
            }
    }
}

// Previews far out of zoom make blocks of one pixel and still run clean
// (the sanitizers watch), in both modes and at both widths.
TEST_F(TonalContrastRealBlurTest, TinyScalesRun)
{
    for (double scale : {1.0 / 257, 1e-9, 0.0})
        for (int32_t bytes : {1, 2})
            for (int checkbox1 : {0, 1}) {
                Set("checkbox1", checkbox1);
                const std::vector<uint32_t> out = Render(bytes, scale, 40, 30);
                EXPECT_FALSE(out.empty()) << scale;
            }
}

// The stop test is asked before every row of the block region, every
// block, every row of the grown rectangle and every destination row; a
// stop in the histogram blur writes nothing, one in the zone pass leaves
// the rows from there on unwritten, and both answer 0.
TEST_F(TonalContrastRealBlurTest, StopTestsSitWhereTheyShould)
{
    SwappedImageHost stopping(host);
    stopping.record.stopTest = &CountingStop::Test;
    IPMEffectInterface* made = CreateEffect(&stopping.record, "qvr3::TonalContrast");
    ASSERT_NE(made, nullptr);
    // 40 x 30 image, destination (5, 4, 30, 20): grown (3, 2, 34, 24),
    // block region the whole image.
    const struct {
        int popup;
        int32_t blocks;  // 64-pixel blocks: 1 x 1; 16-pixel: 3 x 2
    } layouts[] = {{2, 1}, {0, 6}};
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 40, 30);
        FillRandom(src.get(), 9, bytes == 1 ? 255 : 65535);
        for (const auto& l : layouts) {
            params.SetInt(Key("popup"), l.popup, false);
            UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
            ASSERT_EQ(made->UpdateParameters(made, &update), 0);
            const int32_t total = 30 + l.blocks + 24 + 20;
            ImagePtr whole = MakeImage(kIPMImageRGB, bytes, 40, 30);
            CountingStop::calls = 0;
            CountingStop::stopAt = 0;
            ProcessRequest request{src.get(), whole.get(), {5, 4, 30, 20}, 1.0, kProcessModeTile, 0};
            ASSERT_EQ(made->Process(made, &request), 0);
            EXPECT_EQ(CountingStop::calls, total) << "popup " << l.popup;

            // Stops in accumulation, weighting, interpolation, and before
            // the third destination row.
            const struct {
                int32_t at;
                int32_t rowsWritten;
            } stops[] = {{1, 0}, {31, 0}, {30 + l.blocks + 5, 0}, {total - 20 + 3, 2}};
            for (const auto& s : stops) {
                ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 40, 30);
                FillValue(dst.get(), 77);
                CountingStop::calls = 0;
                CountingStop::stopAt = s.at;
                request.destination = dst.get();
                EXPECT_EQ(made->Process(made, &request), 0);
                for (int32_t y = 0; y < 30; ++y)
                    for (int32_t x = 0; x < 40; ++x)
                        for (int k = 0; k < 3; ++k) {
                            const bool written = x >= 5 && x < 35 && y >= 4 && y < 4 + s.rowsWritten;
                            const uint32_t want = written ? GetSample(whole.get(), x, y, k) : 77u;
                            ASSERT_EQ(GetSample(dst.get(), x, y, k), want)
                                << "stop at call " << s.at << ", pixel " << x << "," << y;
                        }
            }
        }
    }
    CountingStop::stopAt = 0;
    made->Release(made);
}

// A base or grey buffer that cannot be made, or a blur that fails, ends the
// run with -108 and the destination untouched, in both base modes.
TEST_F(TonalContrastRealBlurTest, FailuresWriteNothing)
{
    SwappedImageHost noBuffer(host), noBox(host), noGaussian(host), noGrey(host);
    noBuffer.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    noBox.suite.boxBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    noGaussian.suite.gaussianBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    // The second buffer of a call (the grey one) cannot be made.
    static int32_t made = 0;
    noGrey.suite.createBufferImage = [](const IPMImage* reference, const IPMRect* rect) -> IPMImage* {
        return ++made == 2 ? nullptr : HostImageSuite()->createBufferImage(reference, rect);
    };
    const struct {
        IPMHostInterface* record;
        int checkbox1;
    } cases[] = {
        {&noBuffer.record, 0}, {&noBuffer.record, 1}, {&noBox.record, 1}, {&noGaussian.record, 0}, {&noGrey.record, 0}};
    for (const auto& c : cases) {
        IPMEffectInterface* effect = CreateEffect(c.record, "qvr3::TonalContrast");
        ASSERT_NE(effect, nullptr);
        params.SetInt(Key("checkbox1"), c.checkbox1, false);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(effect->UpdateParameters(effect, &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 9, 7);
        FillRandom(src.get(), 3, 255);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 9, 7);
        FillValue(dst.get(), 77);
        made = 0;
        ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(effect->Process(effect, &request), -108) << "checkbox1 " << c.checkbox1;
        for (uint32_t v : AllSamples(dst.get()))
            ASSERT_EQ(v, 77u);
        effect->Release(effect);
    }
}

}  // namespace
}  // namespace qvr3
