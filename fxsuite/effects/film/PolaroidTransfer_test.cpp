#include "PolaroidTransfer.h"

#include "FilmEffects.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qvr3 {
namespace {

class PolaroidTransferTest : public EffectTest<PolaroidTransfer> {
protected:
    explicit PolaroidTransferTest(Blurs blurs = Blurs::kReal)
        : EffectTest("qvr3::PolaroidTransfer", FilmEffectRegistrations(), blurs)
    {
    }

    // rect of src on one path, into a fresh destination.
    ImagePtr RenderRect(IPMImage* src, const IPMRect& rect, int32_t path = 0, double scale = 1.0)
    {
        ImagePtr dst = MakeImage(kIPMImageRGB, BytesPerSample(src), src->width, src->height);
        ProcessRequest request{src, dst.get(), rect, scale, kProcessModeTile, 0};
        PolaroidTransfer& effect = TheEffect();
        const int32_t result = path == 1   ? effect.DispatchSSE(&request)
                               : path == 2 ? effect.DispatchSSE2(&request)
                                           : effect.DispatchANSIC(&request);
        EXPECT_EQ(result, 0) << path;
        return dst;
    }
    ImagePtr Render(IPMImage* src, int32_t path = 0, double scale = 1.0)
    {
        return RenderRect(src, {0, 0, src->width, src->height}, path, scale);
    }
    // The six sliders and the two protections, in that order.
    void SetSliders(const int32_t (&values)[8])
    {
        const char* const keys[] = {"slider1val", "slider2val", "slider3val", "slider4val",
                                    "slider5val", "slider6val", "slider1adv", "slider2adv"};
        for (int i = 0; i < 8; ++i)
            Set(keys[i], values[i]);
    }
};

class PolaroidTransferCopyingTest : public PolaroidTransferTest {
protected:
    PolaroidTransferCopyingTest() : PolaroidTransferTest(Blurs::kCopying) {}

    // A uniform grey of the 8-bit value v at 1 or 2 bytes a sample.
    static ImagePtr Uniform(int32_t bytes, uint32_t v, int32_t w, int32_t h)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, w, h);
        FillValue(src.get(), bytes == 1 ? v : v << 8);
        return src;
    }
    // The working values written at (x, y).
    static std::array<int32_t, 3> WorkingAt(const IPMImage* dst, int32_t x, int32_t y)
    {
        std::array<int32_t, 3> v{};
        for (int k = 0; k < 3; ++k) {
            const uint32_t s = GetSample(dst, x, y, k);
            v[k] = static_cast<int32_t>(BytesPerSample(dst) == 1 ? s << 3 : s >> 5);
        }
        return v;
    }
};

using Working = std::array<int32_t, 3>;

// Working values as an image of the sample width keeps them.
Working Stored(int32_t bytes, Working v)
{
    if (bytes == 1)
        for (int32_t& c : v)
            c = c >> 3 << 3;
    return v;
}

TEST(PolaroidTransferBorder, EdgeDistance)
{
    // Border 70: o = -20, q = 1, so L = 17 (d + 1) at full size; Border 0
    // adds 5 pixels and Border 100 none.
    const struct {
        int32_t border, d;
        double scale;
        int32_t l;
    } cases[] = {{70, 0, 1.0, 17}, {70, 79, 1.0, 1360}, {70, 10, 0.5, 374},
                 {0, 0, 1.0, 225}, {100, 0, 1.0, 0},    {100, 4, 0.25, 80}};
    for (const auto& c : cases)
        EXPECT_EQ(PolaroidTransfer::EdgeDistance(c.border, c.d, c.scale), c.l) << c.border << " " << c.d;
}

// Mid grey at the defaults without relief, on blurs that keep a uniform
// image: along the middle row the outer colour 1868 (2047 - 1024 x 35 /
// 200) holds while the border plane stays below 1024, from the left edge
// to column 71 and from the right edge in to 71 pixels (the distance is 1
// at the last column); between, the picture (972, 1024, 819) with the
// weights 19/20, 1 and 16/20.
TEST_F(PolaroidTransferCopyingTest, BorderAndPictureOnMidGrey)
{
    Set("slider2val", 0);
    ASSERT_EQ(Update(), 0);
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = Uniform(bytes, 128, 200, 200);
        for (int32_t path = 0; path < 3; ++path) {
            const ImagePtr dst = Render(src.get(), path);
            for (int32_t x = 0; x < 200; ++x) {
                const bool picture = x >= 72 && x <= 128;
                const Working expected = picture ? Working{972, 1024, 819} : Working{1868, 1868, 1868};
                ASSERT_EQ(WorkingAt(dst.get(), x, 100), Stored(bytes, expected))
                    << bytes << " bytes, path " << path << ", x " << x;
            }
            EXPECT_EQ(WorkingAt(dst.get(), 100, 0), Stored(bytes, {1868, 1868, 1868}));
            EXPECT_EQ(WorkingAt(dst.get(), 100, 199), Stored(bytes, {1868, 1868, 1868}));
            for (int32_t y = 81; y < 119; ++y)
                ASSERT_EQ(WorkingAt(dst.get(), 81, y), Stored(bytes, {972, 1024, 819})) << y;
        }
    }
}

// Outer Color 0 makes the border white; Tear Off lightens a dark grey
// (working 128) that at Tear Off 0 the shadow cut takes to black.
TEST_F(PolaroidTransferCopyingTest, OuterColourAndTearOff)
{
    Set("slider2val", 0);
    const struct {
        int32_t outer, tear;
        uint32_t grey;
        Working border, picture;
    } cases[] = {
        {0, 0, 128, {2047, 2047, 2047}, {972, 1024, 819}},
        {35, 0, 16, {2025, 2025, 2025}, {0, 0, 0}},
        {35, 100, 16, {2025, 2025, 2025}, {608, 810, 648}},
    };
    for (const auto& c : cases) {
        Set("slider3val", c.outer);
        Set("slider6val", c.tear);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = Uniform(bytes, c.grey, 180, 180);
            const ImagePtr dst = Render(src.get());
            EXPECT_EQ(WorkingAt(dst.get(), 0, 90), Stored(bytes, c.border)) << c.outer << " " << c.tear << " " << bytes;
            EXPECT_EQ(WorkingAt(dst.get(), 90, 90), Stored(bytes, c.picture))
                << c.outer << " " << c.tear << " " << bytes;
        }
    }
}

// The relief is the texture against itself two columns left and a row up,
// x Texture / 150; in the request's first row and columns the displaced
// read stays on the request's edge, so its first pixel has none.
TEST_F(PolaroidTransferCopyingTest, ReliefAgainstTheDisplacedTexture)
{
    Set("slider2val", 100);
    ASSERT_EQ(Update(), 0);
    const NoiseTable& table = TheEffect().Noise();
    ImagePtr src = Uniform(2, 128, 200, 200);
    const IPMRect rect{90, 90, 20, 20};
    const ImagePtr dst = RenderRect(src.get(), rect);
    auto texture = [&](int32_t x, int32_t y) {
        return std::clamp(PolaroidTransfer::NoiseAt(table, x, y) + 1024, 0, 2047);
    };
    const struct {
        int32_t x, y, ux, uy;
    } cases[] = {{90, 90, 90, 90}, {95, 97, 93, 96}, {90, 95, 90, 94},
                 {91, 95, 90, 94}, {93, 90, 91, 90}, {109, 109, 107, 108}};
    for (const auto& c : cases) {
        const int32_t relief = (texture(c.x, c.y) - texture(c.ux, c.uy)) * 100 / 150;
        EXPECT_EQ(WorkingAt(dst.get(), c.x, c.y)[1], std::clamp(1024 + relief, 0, 2047)) << c.x << "," << c.y;
    }
    EXPECT_EQ(WorkingAt(dst.get(), 90, 90), (Working{972, 1024, 819}));
}

// The noise depends on the position alone: it wraps its index in 32 bits
// and keeps the sign of each entry in the remainders.
TEST_F(PolaroidTransferTest, NoiseDependsOnThePositionAlone)
{
    const NoiseTable& table = TheEffect().Noise();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 3}, std::pair{100000, 70000}, std::pair{5, 46341}}) {
        const uint32_t r = static_cast<uint32_t>(y);
        const uint32_t i = (r * r * 214013u + 3u * static_cast<uint32_t>(x) + 1u) & 16383u;
        EXPECT_EQ(PolaroidTransfer::NoiseAt(table, x, y),
                  table[i] % 200 + table[i + 1] % 200 + table[i + 2] % 200 - 300);
    }
    // The first entry: draws 38, 7719, 21238 give 38 + 119 + 38 - 300.
    EXPECT_EQ(table[0], -105);
}

// The sliders at the defaults and at their ends, the two protections last.
const int32_t kSliderEnds[][8] = {
    {70, 70, 35, 70, 70, 0, 0, 0}, {0, 100, 100, 100, 0, 100, 100, 100}, {100, 0, 0, 0, 100, 50, 0, 60}};

// Random images at both widths on the real blurs: the three paths agree
// and a second request repeats the first, at full size and at 1/100, with
// every slider at an end.
TEST_F(PolaroidTransferTest, PathsAgreeAndRunsRepeat)
{
    for (const auto& s : kSliderEnds) {
        SetSliders(s);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 61, 47);
            FillRandom(src.get(), 21, bytes == 1 ? 255 : 65535);
            for (double scale : {1.0, 0.01}) {
                const IPMRect rect{3, 5, 50, 40};
                const ImagePtr first = RenderRect(src.get(), rect, 0, scale);
                for (int32_t path : {0, 1, 2})
                    EXPECT_TRUE(SameSamples(first.get(), RenderRect(src.get(), rect, path, scale).get(), rect, 3))
                        << bytes << " bytes, path " << path << ", scale " << scale;
            }
        }
    }
}

// Every CPU form of the second pass writes the portable form's bytes, on
// rows longer than a chunk and with the relief read across the chunks'
// seams, at both widths and with every slider at an end.
TEST_F(PolaroidTransferTest, CpuFormsAgree)
{
    for (const auto& s : kSliderEnds) {
        SetSliders(s);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 530, 9);
            FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
            const IPMRect rect{1, 2, 527, 6};
            TheEffect().UseCpuForm(KernelCpuForm::kPortable);
            const ImagePtr portable = RenderRect(src.get(), rect);
            for (KernelCpuForm form : {KernelCpuForm::kAvx2, KernelCpuForm::kAvx512}) {
                if (!KernelCpuHas(form))
                    continue;
                TheEffect().UseCpuForm(form);
                EXPECT_TRUE(SameSamples(portable.get(), RenderRect(src.get(), rect).get(), rect, 3))
                    << bytes << " bytes, form " << int(form);
            }
            TheEffect().UseCpuForm(BestKernelCpuForm());
        }
    }
}

// The host refuses each buffer in turn, or each blur fails in turn: the
// run answers -108 with the destination untouched and every buffer made
// freed.
int gTransferBuffersLeft = 0;
int gTransferBlursLeft = 0;

TEST_F(PolaroidTransferTest, EachRefusedBufferOrBlurWritesNothing)
{
    SwappedImageHost refusing(host);
    static IPMImage* (*const create)(const IPMImage*, const IPMRect*) = refusing.suite.createBufferImage;
    static int32_t (*const blur)(IPMImage*, IPMImage*, double, const IPMRect*) = refusing.suite.gaussianBlur;
    refusing.suite.createBufferImage = [](const IPMImage* reference, const IPMRect* rect) -> IPMImage* {
        return gTransferBuffersLeft-- > 0 ? create(reference, rect) : nullptr;
    };
    refusing.suite.gaussianBlur = [](IPMImage* from, IPMImage* to, double sigma, const IPMRect* rect) -> int32_t {
        return gTransferBlursLeft-- > 0 ? blur(from, to, sigma, rect) : 80;
    };
    EffectOver made(&refusing.record, "qvr3::PolaroidTransfer");
    IPMEffectInterface* record = made.Record();
    ASSERT_NE(record, nullptr);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(record->UpdateParameters(record, &update), 0);
    for (int buffers = 0; buffers <= 5; ++buffers)
        for (int blurs = 0; blurs < (buffers == 5 ? 3 : 1); ++blurs)
            for (int32_t bytes : {1, 2}) {
                ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 7);
                FillRandom(src.get(), 3, bytes == 1 ? 255 : 65535);
                ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 7);
                FillValue(dst.get(), 77);
                gTransferBuffersLeft = buffers;
                gTransferBlursLeft = blurs;
                ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
                EXPECT_EQ(record->Process(record, &request), -108) << buffers << " " << blurs;
                for (int32_t y = 0; y < 7; ++y)
                    for (int32_t x = 0; x < 9; ++x)
                        ASSERT_EQ(GetSample(dst.get(), x, y, 0), 77u);
            }
}

// A stop in the first pass ends the run with 0 and nothing written; one in
// the second pass leaves the rows it reached. A 10 x 8 request extends over
// the whole 10 x 8 image: the first pass asks 8 times.
TEST_F(PolaroidTransferTest, StopsEndTheRun)
{
    const struct {
        int rows;
        int32_t writtenRows;
    } cases[] = {{0, 0}, {3, 0}, {8, 0}, {11, 3}, {100, 8}};
    for (const auto& c : cases) {
        VariedHostRecord stopping(host);
        stopping.StopAfterRows(c.rows);
        EffectOver made(&stopping.record, "qvr3::PolaroidTransfer");
        IPMEffectInterface* record = made.Record();
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(record->UpdateParameters(record, &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 2, 10, 8);
        FillRandom(src.get(), 8, 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 10, 8);
        FillValue(dst.get(), 3);
        ProcessRequest request{src.get(), dst.get(), {0, 0, 10, 8}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(record->Process(record, &request), 0);
        for (int32_t y = 0; y < 8; ++y)
            EXPECT_EQ(GetSample(dst.get(), 4, y, 0) == 3u, y >= c.writtenRows) << c.rows << " row " << y;
    }
}

// The margin is 150 full-size pixels; the channel texts do not count for
// the result.
TEST_F(PolaroidTransferTest, MarginAndResultQueries)
{
    for (const auto& [name, affects] : {std::pair{"RedIntegral", false}, std::pair{"slider6val", true}}) {
        AffectsResultQuery query{name, false};
        EXPECT_EQ(record->AffectsResult(record, &query), 0);
        EXPECT_EQ(query.affects, affects) << name;
    }
    const IPMPoint half = TheEffect().GetMargin(0.5);
    EXPECT_EQ(half.x, 75);
    EXPECT_EQ(half.y, 75);
    EXPECT_EQ(TheEffect().GetMargin(1.0).x, 150);
}

}  // namespace
}  // namespace qvr3
