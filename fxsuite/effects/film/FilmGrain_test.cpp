#include "FilmGrain.h"

#include "FilmEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qvr3 {
namespace {

class FilmGrainTest : public EffectTest<FilmGrain> {
protected:
    explicit FilmGrainTest(Blurs blurs = Blurs::kReal) : EffectTest("qvr3::FilmGrain", FilmEffectRegistrations(), blurs)
    {
    }

    // The image rendered in tiles of w x h over a fresh destination.
    ImagePtr RenderTiled(const IPMImage* src, int32_t bytes, int32_t w, int32_t h)
    {
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, src->width, src->height);
        for (int32_t y = 0; y < src->height; y += h)
            for (int32_t x = 0; x < src->width; x += w) {
                const IPMRect tile{x, y, std::min(w, src->width - x), std::min(h, src->height - y)};
                EXPECT_EQ(Process(const_cast<IPMImage*>(src), dst.get(), tile), 0);
            }
        return dst;
    }
};

class FilmGrainCopyingTest : public FilmGrainTest {
protected:
    FilmGrainCopyingTest() : FilmGrainTest(Blurs::kCopying) {}
};

// The amplitude's worked values at the default sliders: midtones, near
// white (slightly negative above Y = 6072) and shadows; black gets none.
TEST(FilmGrainAmplitude, WorkedValues)
{
    const struct {
        int32_t y, q;
    } cases[] = {{3 * 1024, 238}, {3 * 2040, -12}, {3 * 400, 359}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FilmGrain::Amplitude(c.y, 10, 12, 15), c.q) << c.y;
    EXPECT_EQ(FilmGrain::Amplitude(3 * 1024, 0, 0, 0), 0);
}

// Sizes 3 and up double the grain; stray sizes take the largest set, the
// negative ones undoubled.
TEST(FilmGrainSizes, TableAndStrayValues)
{
    const struct {
        int32_t size, amplitude;
        double fine, coarse;
        bool doubled;
    } cases[] = {{0, 180, 0.2, 0.6, false}, {2, 380, 0.65, 1.3, false}, {3, 540, 0.7, 1.5, true},
                 {4, 640, 0.9, 1.7, true},  {7, 640, 0.9, 1.7, true},   {-1, 640, 0.9, 1.7, false}};
    for (const auto& c : cases) {
        const FilmGrain::GrainSize s = FilmGrain::SizeOf(c.size);
        EXPECT_EQ(s.amplitude, c.amplitude) << c.size;
        EXPECT_EQ(s.fineSigma, c.fine) << c.size;
        EXPECT_EQ(s.coarseSigma, c.coarse) << c.size;
        EXPECT_EQ(s.doubled, c.doubled) << c.size;
    }
}

// Each pixel moves eight table positions on; rows far down wrap in 32 bits
// without changing what a tile sees.
TEST(FilmGrainIndex, AdvancesByEightAndWraps)
{
    const NoiseTable noise;
    for (int32_t y : {0, 1, 90, 5000, 100000})
        for (int32_t x : {0, 1, 999})
            EXPECT_EQ(FilmGrain::GrainIndex(noise, x + 1, y), FilmGrain::GrainIndex(noise, x, y) + 8u);
    const uint32_t r = 100000;
    const uint32_t expected = static_cast<uint32_t>(std::abs(noise[r]) % 250) + 214013u * r * r + r % 91 + r % 20;
    EXPECT_EQ(FilmGrain::GrainIndex(noise, 0, 100000), expected);
}

// A grey pixel of a 1 x 1 image with grey grain (saturation 0), the blurs
// copying: the fine and coarse grain are equal, read back at the sample
// width, and add (4 f - 4096) x Q / 4096 to the grey.
TEST_F(FilmGrainCopyingTest, WorkedGreyPixels)
{
    const struct {
        int32_t size, s1, s2, s3;
        uint32_t grey8;
    } cases[] = {
        {0, 10, 12, 15, 128}, {0, 10, 12, 15, 50}, {4, 100, 100, 100, 100}, {1, 0, 40, 0, 200}, {3, 50, 50, 50, 0}};
    const NoiseTable& noise = TheEffect().Noise();
    const int32_t n1 = noise[FilmGrain::GrainIndex(noise, 0, 0) + 1];
    for (const auto& c : cases) {
        Set("popup", c.size);
        Set("slider1val", c.s1);
        Set("slider2val", c.s2);
        Set("slider3val", c.s3);
        ASSERT_EQ(Update(), 0);
        const FilmGrain::GrainSize size = FilmGrain::SizeOf(c.size);
        for (int32_t bytes : {1, 2}) {
            const int32_t s = static_cast<int32_t>(c.grey8) << 3;
            int32_t f = std::clamp(((n1 * size.amplitude) >> 7) + 1024, 0, 2047);
            if (bytes == 1)
                f = f >> 3 << 3;
            int32_t g = 4 * f - 3072;
            if (size.doubled)
                g = 2 * g - 1024;
            const int32_t q = FilmGrain::Amplitude(3 * s, c.s1, c.s2, c.s3);
            const int32_t o = std::clamp(s + ((g - 1024) * q >> 12), 0, 2047);
            const uint32_t want = bytes == 1 ? static_cast<uint32_t>(o >> 3) : static_cast<uint32_t>(o << 5);
            const uint32_t in = bytes == 1 ? c.grey8 : c.grey8 << 8;
            EXPECT_EQ(Pixel(bytes, {in, in, in}), (Rgb{want, want, want})) << c.grey8 << " size " << c.size;
        }
    }
}

// No grain and no protection copy the source into the softened image and
// add nothing: the image comes back at the working precision.
TEST_F(FilmGrainTest, NoGrainReturnsTheSource)
{
    for (const char* key : {"slider1val", "slider2val", "slider3val"})
        Set(key, 0);
    Set("slider4val", 100);
    Set("popup", 4);
    ASSERT_EQ(Update(), 0);
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 23, 17);
        FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 23, 17);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 23, 17}), 0);
        for (int32_t y = 0; y < 17; ++y)
            for (int32_t x = 0; x < 23; ++x)
                for (int k = 0; k < 3; ++k) {
                    const uint32_t in = GetSample(src.get(), x, y, k);
                    ASSERT_EQ(GetSample(dst.get(), x, y, k), bytes == 1 ? in : in & ~31u) << x << "," << y;
                }
    }
}

// The grain depends on the pixel's position alone: whole and tiled renders
// agree byte for byte, on the real blurs, at both widths and grain sizes.
TEST_F(FilmGrainTest, TilesJoinWithoutSeams)
{
    Set("slider4val", 60);
    Set("slider1val", 80);
    for (int32_t size : {0, 4}) {
        Set("popup", size);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            // Wider than the coarse blur's reach; each tiling leaves partial
            // tiles at the right and bottom edges.
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 29, 23);
            FillRandom(src.get(), 9, bytes == 1 ? 255 : 65535);
            const ImagePtr whole = RenderTiled(src.get(), bytes, 29, 23);
            for (const auto& [w, h] : {std::pair{7, 5}, std::pair{16, 16}, std::pair{13, 23}, std::pair{1, 1}})
                EXPECT_TRUE(SameSamples(whole.get(), RenderTiled(src.get(), bytes, w, h).get(), {0, 0, 29, 23}, 3))
                    << "size " << size << ", " << bytes << " bytes, tiles " << w << "x" << h;
        }
    }
}

// A one-pixel-wide source, replayed sliders far beyond their ranges and a
// preview scale run cleanly and agree on all three paths.
TEST_F(FilmGrainTest, ExtremeInputsRunCleanly)
{
    for (const char* key : {"slider1val", "slider2val", "slider3val", "slider4val", "slider1adv", "slider2adv"})
        Set(key, 100000);
    Set("popup", 9);
    ASSERT_EQ(Update(), 0);
    for (int32_t bytes : {1, 2})
        Pixel(bytes, {0, 0, 0});
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 1, 100);
    FillRandom(src.get(), 2, 65535);
    ImagePtr dst = MakeImage(kIPMImageRGB, 2, 1, 100);
    EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 1, 100}), 0);
    EXPECT_EQ(Process(src.get(), dst.get(), {0, 10, 1, 50}, 0.5), 0);
}

// A buffer the host refuses, or a blur that fails, ends the run with -108
// and the destination untouched; every buffer made is freed.
TEST_F(FilmGrainTest, FailuresWriteNothing)
{
    SwappedImageHost noBuffer(host), noBlur(host);
    noBuffer.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    noBlur.suite.gaussianBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    for (IPMHostInterface* h : {&noBuffer.record, &noBlur.record}) {
        IPMEffectInterface* made = CreateEffect(h, "qvr3::FilmGrain");
        ASSERT_NE(made, nullptr);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(made->UpdateParameters(made, &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 9, 7);
        FillRandom(src.get(), 3, 255);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 9, 7);
        FillValue(dst.get(), 77);
        ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(made->Process(made, &request), -108);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 9; ++x)
                ASSERT_EQ(GetSample(dst.get(), x, y, 0), 77u);
        made->Release(made);
    }
}

// A stop during the grain pass leaves the rest of the grain cleared: the
// blurs still run, nothing is written and the run answers 0.
TEST_F(FilmGrainTest, StopBeforeTheGrainWritesNothing)
{
    SwappedImageHost stopping(host);
    stopping.record.stopTest = [](const IPMHostInterface*) { return true; };
    IPMEffectInterface* made = CreateEffect(&stopping.record, "qvr3::FilmGrain");
    ASSERT_NE(made, nullptr);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(made->UpdateParameters(made, &update), 0);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 12, 9);
    FillRandom(src.get(), 4, 255);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 12, 9);
    FillValue(dst.get(), 33);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 12, 9}, 1.0, kProcessModeTile, 0};
    EXPECT_EQ(made->Process(made, &request), 0);
    EXPECT_EQ(GetSample(dst.get(), 5, 5, 1), 33u);
    made->Release(made);
}

}  // namespace
}  // namespace qvr3
