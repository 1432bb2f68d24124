#include "BleachBypass.h"

#include "FilmEffects.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qvr3 {
namespace {

class BleachBypassTest : public EffectTest<BleachBypass> {
protected:
    explicit BleachBypassTest(Blurs blurs = Blurs::kReal)
        : EffectTest("qvr3::BleachBypass", FilmEffectRegistrations(), blurs)
    {
    }

    // The whole image on one path.
    ImagePtr Render(IPMImage* src, int32_t path, double scale = 1.0)
    {
        ImagePtr dst = MakeImage(kIPMImageRGB, BytesPerSample(src), src->width, src->height);
        ProcessRequest request{src, dst.get(), {0, 0, src->width, src->height}, scale, kProcessModeTile, 0};
        BleachBypass& effect = TheEffect();
        const int32_t result = path == 1   ? effect.DispatchSSE(&request)
                               : path == 2 ? effect.DispatchSSE2(&request)
                                           : effect.DispatchANSIC(&request);
        EXPECT_EQ(result, 0) << path;
        return dst;
    }
};

class BleachBypassCopyingTest : public BleachBypassTest {
protected:
    BleachBypassCopyingTest() : BleachBypassTest(Blurs::kCopying) {}
};

// The base level over the grown rectangle of rect, written into a
// three-plane image of the source's size.
ImagePtr BaseOf(IPMImage* src, const IPMRect& rect, double scale, const int32_t* noise)
{
    ImagePtr base = MakeImage(kIPMImageRGB, BytesPerSample(src), src->width, src->height);
    BleachCells cells(*src, rect, scale);
    cells.Allocate();
    const ChosenStore form{kImplPortable};
    if (BytesPerSample(src) == 1) {
        EXPECT_TRUE(cells.Count<uint8_t>(src, form, nullptr));
        EXPECT_TRUE(cells.Weight(nullptr));
        cells.Smooth();
        EXPECT_TRUE(cells.WriteBase<uint8_t>(src, base.get(), noise, form, nullptr));
    } else {
        EXPECT_TRUE(cells.Count<uint16_t>(src, form, nullptr));
        EXPECT_TRUE(cells.Weight(nullptr));
        cells.Smooth();
        EXPECT_TRUE(cells.WriteBase<uint16_t>(src, base.get(), noise, form, nullptr));
    }
    return base;
}

int32_t OwnBin16(const IPMImage* src, int32_t x, int32_t y)
{
    return BleachCells::Bin(BleachCells::Luminance(static_cast<int32_t>(GetSample(src, x, y, 0) >> 5),
                                                   static_cast<int32_t>(GetSample(src, x, y, 1) >> 5),
                                                   static_cast<int32_t>(GetSample(src, x, y, 2) >> 5)));
}

// Whether the 16-bit base at (x, y) is the level of bin b plus a dither
// of 0..219 tenths (a unit either way for the float smoothing).
bool HoldsLevelOf(const IPMImage* base, int32_t x, int32_t y, int32_t b)
{
    const int32_t t = BleachCells::Level(b);
    const int32_t q = static_cast<int32_t>(GetSample(base, x, y, 0) >> 5);
    return q >= (t - 1) / 10 && q <= (t + 220) / 10 && GetSample(base, x, y, 1) == GetSample(base, x, y, 0) &&
           GetSample(base, x, y, 2) == GetSample(base, x, y, 0);
}

// The generator seeded with 0 draws 38, 7719, 21238, 2437, ...
TEST_F(BleachBypassTest, NoiseTableComesFromTheSeededGenerator)
{
    const int32_t* noise = TheEffect().Noise();
    EXPECT_EQ(noise[0], 38);
    EXPECT_EQ(noise[1], 19);
    EXPECT_EQ(noise[2], 118);
    EXPECT_EQ(noise[3], 17);
    EXPECT_TRUE(std::all_of(noise, noise + BleachBypass::kNoiseEntries, [](int32_t n) { return n >= 0 && n < 220; }));
}

TEST(BleachBypassTones, CellSizeBinAndFinalTone)
{
    const struct {
        double scale;
        int32_t cell;
    } sizes[] = {{1.0, 64}, {0.5, 32}, {1.0 / 64, 1}, {0.01, 1}, {0.001, 1}, {0.0, 1}, {-1.0, 1}};
    for (const auto& s : sizes)
        EXPECT_EQ(BleachCells::CellSize(s.scale), s.cell) << s.scale;
    EXPECT_EQ(BleachCells::Bin(0), 1);
    EXPECT_EQ(BleachCells::Bin(1024), 384);
    EXPECT_EQ(BleachCells::Bin(2040), 764);
    EXPECT_EQ(BleachCells::Bin(2047), 767);
    // Bin 384 stands for the level 1023.5.
    EXPECT_EQ(BleachCells::Level(384.0), 10235);
    const struct {
        int32_t v, out;
    } tones[] = {{0, 0}, {1024, 1024}, {1344, 1398}, {1346, 1400}, {2047, 2047}};
    for (const auto& t : tones)
        EXPECT_EQ(BleachBypass::FinalTone(t.v), t.out) << t.v;
}

// Protections at 0 leave the protection curve the identity; the contrast
// curve at the defaults steepens by 157 % about 1024 under an exponent of 1.
TEST_F(BleachBypassTest, CurvesAtTheDefaults)
{
    ASSERT_EQ(Update(), 0);
    for (int32_t i = 0; i <= 2047; ++i)
        ASSERT_EQ(TheEffect().Protection()[i], i) << i;
    EXPECT_EQ(TheEffect().Contrast()[1217], 1344);
    EXPECT_EQ(TheEffect().Contrast()[1218], 1346);
    Set("slider1adv", 100);
    Set("slider2adv", 100);
    ASSERT_EQ(Update(), 0);
    EXPECT_GT(TheEffect().Protection()[0], 0);
    EXPECT_LT(TheEffect().Protection()[2047], 2047);
}

// Cells lie on multiples of the cell size with one more ring, clipped.
TEST(BleachBypassGeometry, CellRectangle)
{
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 300, 200);
    const struct {
        IPMRect rect;
        double scale;
        IPMRect grown, cells;
        int32_t across, down;
    } cases[] = {
        {{70, 10, 100, 50}, 1.0, {68, 8, 104, 54}, {0, 0, 256, 128}, 4, 2},
        {{200, 150, 100, 50}, 1.0, {198, 148, 102, 52}, {128, 64, 172, 136}, 3, 3},
        {{0, 0, 300, 200}, 0.5, {0, 0, 300, 200}, {0, 0, 300, 200}, 10, 7},
        {{5, 6, 3, 2}, 0.01, {3, 4, 7, 6}, {2, 3, 9, 8}, 9, 8},
    };
    for (const auto& c : cases) {
        const BleachCells cells(*src, c.rect, c.scale);
        const IPMRect g = cells.Grown(), k = cells.Cells();
        EXPECT_EQ((std::array{g.x, g.y, g.w, g.h}), (std::array{c.grown.x, c.grown.y, c.grown.w, c.grown.h}));
        EXPECT_EQ((std::array{k.x, k.y, k.w, k.h}), (std::array{c.cells.x, c.cells.y, c.cells.w, c.cells.h}));
        EXPECT_EQ(cells.Across(), c.across);
        EXPECT_EQ(cells.Down(), c.down);
    }
}

// A uniform grey of 128 puts every pixel into bin 384: every cell's value
// there is 384, and the base holds (10235 + noise) / 10, 1023..1045; the
// first pixel of the first row reads the first noise entry, 38.
TEST_F(BleachBypassTest, UniformImageCellsAndBaseLevels)
{
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 150, 100);
        FillValue(src.get(), bytes == 1 ? 128 : 128u << 8);
        const IPMRect rect{2, 2, 146, 96};
        BleachCells cells(*src, rect, 1.0);
        cells.Allocate();
        ASSERT_TRUE(bytes == 1 ? cells.Count<uint8_t>(src.get(), ChosenStore{0}, nullptr)
                               : cells.Count<uint16_t>(src.get(), ChosenStore{0}, nullptr));
        ASSERT_TRUE(cells.Weight(nullptr));
        cells.Smooth();
        for (int32_t k = 0; k < cells.Across() * cells.Down(); ++k)
            EXPECT_NEAR(cells.Value(k, 384), 384.0, 1e-3) << k;

        const ImagePtr base = BaseOf(src.get(), rect, 1.0, TheEffect().Noise());
        const uint32_t shift = bytes == 1 ? 0 : 5;
        auto level = [&](int32_t x, int32_t y) {
            return bytes == 1 ? static_cast<int32_t>(GetSample(base.get(), x, y, 0)) << 3
                              : static_cast<int32_t>(GetSample(base.get(), x, y, 0) >> shift);
        };
        EXPECT_EQ(level(0, 0), bytes == 1 ? 1024 : 1027) << bytes;
        int32_t low = 4096, high = -1;
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 150; ++x) {
                low = std::min(low, level(x, y));
                high = std::max(high, level(x, y));
            }
        if (bytes == 2) {
            EXPECT_EQ(low, 1023);
            EXPECT_EQ(high, 1045);
        } else {
            EXPECT_EQ(low, 1016);
            EXPECT_EQ(high, 1040);
        }
    }
}

// At a cell size of 1 (scale 1/64, and below 1/64 too) the half cell is 0
// and each pixel takes its own cell's value: its own bin's level.
TEST_F(BleachBypassTest, CellSizeOneTakesTheOwnCell)
{
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 14, 11);
    FillRandom(src.get(), 5, 65535);
    const IPMRect rect{0, 0, 14, 11};
    const ImagePtr at64 = BaseOf(src.get(), rect, 1.0 / 64, TheEffect().Noise());
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 14; ++x)
            EXPECT_TRUE(HoldsLevelOf(at64.get(), x, y, OwnBin16(src.get(), x, y))) << x << "," << y;
    const ImagePtr at100 = BaseOf(src.get(), rect, 0.01, TheEffect().Noise());
    EXPECT_TRUE(SameSamples(at64.get(), at100.get(), rect, 3));
}

// Cells of black beside cells of white hold nothing near the other's bin:
// a pixel next to the step takes its own cell's value, so the step stays
// sharp in the base.
TEST_F(BleachBypassTest, EmptyPartnerCellsLendTheOwnValue)
{
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 48, 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 48; ++x)
            for (int k = 0; k < 3; ++k)
                SetSample(src.get(), x, y, k, x < 24 ? 4000 : 60000);
    const IPMRect rect{0, 0, 48, 20};
    const ImagePtr base = BaseOf(src.get(), rect, 0.125, TheEffect().Noise());
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 48; ++x)
            EXPECT_TRUE(HoldsLevelOf(base.get(), x, y, OwnBin16(src.get(), x, y))) << x << "," << y;
}

// A grey of 128 at the defaults, over a blur that keeps the base: at 8 bits
// the base 1027 is stored as 128, so L and the base agree and C[1218] =
// 1346 gives 1400; at 16 bits the base stays 1027, D = -1 and C[1217] =
// 1344 gives 1398. All three paths agree.
TEST_F(BleachBypassCopyingTest, MidGreyAtTheDefaults)
{
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Pixel(1, {128, 128, 128}), (Rgb{1400 >> 3, 1400 >> 3, 1400 >> 3}));
    EXPECT_EQ(Pixel(2, {128u << 8, 128u << 8, 128u << 8}), (Rgb{1398u << 5, 1398u << 5, 1398u << 5}));
}

// Grey stays grey at any setting; Saturation 0 makes every pixel grey.
// The three paths agree byte for byte, and a second run repeats the first.
TEST_F(BleachBypassTest, GreyStaysGreyAndPathsAgree)
{
    const struct {
        int32_t brightness, saturation, global, local, shadows, highlights;
    } settings[] = {
        {0, 40, 15, 50, 0, 0}, {-100, 100, -100, -100, 100, 0}, {100, 0, 100, 100, 0, 100}, {30, 0, -40, 70, 60, 60}};
    for (const auto& s : settings) {
        Set("slider1val", s.brightness);
        Set("slider2val", s.saturation);
        Set("slider3val", s.global);
        Set("slider4val", s.local);
        Set("slider1adv", s.shadows);
        Set("slider2adv", s.highlights);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            const uint32_t top = bytes == 1 ? 255 : 65535;
            ImagePtr grey = MakeImage(kIPMImageRGB, bytes, 40, 30);
            ImagePtr colour = MakeImage(kIPMImageRGB, bytes, 40, 30);
            FillRandom(colour.get(), 11, top);
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 40; ++x)
                    for (int k = 0; k < 3; ++k)
                        SetSample(grey.get(), x, y, k, GetSample(colour.get(), x, y, 0));
            const ImagePtr greyOut = Render(grey.get(), 0);
            const ImagePtr colourOut = Render(colour.get(), 0);
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 40; ++x) {
                    ASSERT_EQ(GetSample(greyOut.get(), x, y, 1), GetSample(greyOut.get(), x, y, 0));
                    ASSERT_EQ(GetSample(greyOut.get(), x, y, 2), GetSample(greyOut.get(), x, y, 0));
                    if (s.saturation == 0) {
                        ASSERT_EQ(GetSample(colourOut.get(), x, y, 1), GetSample(colourOut.get(), x, y, 0));
                        ASSERT_EQ(GetSample(colourOut.get(), x, y, 2), GetSample(colourOut.get(), x, y, 0));
                    }
                }
            const IPMRect all{0, 0, 40, 30};
            for (int32_t path : {1, 2})
                EXPECT_TRUE(SameSamples(colourOut.get(), Render(colour.get(), path).get(), all, 3)) << path;
            EXPECT_TRUE(SameSamples(colourOut.get(), Render(colour.get(), 0).get(), all, 3));
        }
    }
}

// Every CPU form of the output stage writes the portable form's bytes, on
// rows longer than a chunk, at both widths and with the sliders at their
// ends, where the curve's index leaves its range both ways.
TEST_F(BleachBypassTest, CpuFormsAgree)
{
    for (int ends : {-100, 100}) {
        Set("slider1val", ends);
        Set("slider2val", ends < 0 ? 0 : 100);
        Set("slider3val", ends);
        Set("slider4val", -ends);
        Set("slider1adv", ends < 0 ? 100 : 0);
        Set("slider2adv", 100);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 530, 9);
            FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
            TheEffect().UseCpuForm(KernelCpuForm::kPortable);
            const ImagePtr portable = Render(src.get(), 0);
            for (KernelCpuForm form : {KernelCpuForm::kAvx2, KernelCpuForm::kAvx512}) {
                if (!KernelCpuHas(form))
                    continue;
                TheEffect().UseCpuForm(form);
                EXPECT_TRUE(SameSamples(portable.get(), Render(src.get(), 0).get(), {0, 0, 530, 9}, 3))
                    << "sliders at " << ends << ", " << bytes << " byte(s), form " << int(form);
            }
            TheEffect().UseCpuForm(BestKernelCpuForm());
        }
    }
}

// Strong local and global contrast on isolated extreme pixels, and a
// preview at 1/100 on cells of one pixel, run cleanly on all paths.
TEST_F(BleachBypassTest, ExtremePixelsAndTinyPreviews)
{
    Set("slider2val", 0);
    Set("slider3val", 100);
    Set("slider4val", 100);
    Set("slider1adv", 100);
    Set("slider2adv", 100);
    ASSERT_EQ(Update(), 0);
    for (int32_t bytes : {1, 2}) {
        const uint32_t top = bytes == 1 ? 255 : 65535;
        ImagePtr lines = MakeImage(kIPMImageRGB, bytes, 33, 33);
        FillValue(lines.get(), 0);
        for (int32_t y = 0; y < 33; ++y)
            for (int k = 0; k < 3; ++k) {
                SetSample(lines.get(), 16, y, k, top);
                SetSample(lines.get(), y, 3, k, top);
            }
        const ImagePtr out = Render(lines.get(), 0);
        for (int32_t path : {1, 2})
            EXPECT_TRUE(SameSamples(out.get(), Render(lines.get(), path).get(), {0, 0, 33, 33}, 3));
        ImagePtr random = MakeImage(kIPMImageRGB, bytes, 37, 23);
        FillRandom(random.get(), 3, top);
        const ImagePtr preview = Render(random.get(), 0, 0.01);
        for (int32_t path : {1, 2})
            EXPECT_TRUE(SameSamples(preview.get(), Render(random.get(), path, 0.01).get(), {0, 0, 37, 23}, 3));
    }
}

// A base far from the pixel (here a blur that leaves the base all black or
// all white) at the strongest contrasts carries the contrast curve's index
// past either end; it stops at the curve's ends.
ImagePtr gBleachFlatBase;

TEST_F(BleachBypassTest, ContrastIndexStopsAtTheCurveEnds)
{
    SwappedImageHost flat(host);
    flat.suite.gaussianBlur = [](IPMImage*, IPMImage* destination, double, const IPMRect* rect) -> int32_t {
        return CopyImageRegion(gBleachFlatBase.get(), destination, rect, kPlane0);
    };
    EffectOver made(&flat.record, "qvr3::BleachBypass");
    IPMEffectInterface* record = made.Record();
    ASSERT_NE(record, nullptr);
    for (const char* key : {"slider2val", "slider3val", "slider4val", "slider1adv", "slider2adv"})
        Set(key, 100);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(record->UpdateParameters(record, &update), 0);
    const ToneCurve& contrast = made.As<BleachBypass>().Contrast();
    const struct {
        uint32_t pixel, base;
        int32_t end;
    } cases[] = {{255, 0, ToneCurve::kLast}, {0, 255, ToneCurve::kFirst}};
    for (const auto& c : cases)
        for (int32_t bytes : {1, 2}) {
            const uint32_t widen = bytes == 1 ? 1 : 257;
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 5, 5);
            FillValue(src.get(), c.pixel * widen);
            gBleachFlatBase = MakeImage(kIPMImageRGB, bytes, 5, 5);
            FillValue(gBleachFlatBase.get(), c.base * widen);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 5, 5);
            ProcessRequest request{src.get(), dst.get(), {0, 0, 5, 5}, 1.0, kProcessModeTile, 0};
            ASSERT_EQ(record->Process(record, &request), 0);
            const int32_t out = BleachBypass::FinalTone(contrast[c.end]);
            EXPECT_EQ(GetSample(dst.get(), 2, 2, 0), bytes == 1 ? uint32_t(out >> 3) : uint32_t(out << 5))
                << c.pixel << " " << bytes;
        }
    gBleachFlatBase.reset();
}

// The host refuses the first or the second buffer, or the blur fails: the
// run answers -108 with the destination untouched and every buffer made
// freed (the leak check sees the rest).
int gBleachBuffersLeft = 0;

TEST_F(BleachBypassTest, EachRefusedBufferWritesNothing)
{
    SwappedImageHost refusing(host);
    static IPMImage* (*const create)(const IPMImage*, const IPMRect*) = refusing.suite.createBufferImage;
    refusing.suite.createBufferImage = [](const IPMImage* reference, const IPMRect* rect) -> IPMImage* {
        return gBleachBuffersLeft-- > 0 ? create(reference, rect) : nullptr;
    };
    SwappedImageHost noBlur(host);
    noBlur.suite.gaussianBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    const struct {
        IPMHostInterface* host;
        int buffers;
    } cases[] = {{&refusing.record, 0}, {&refusing.record, 1}, {&noBlur.record, 2}};
    for (const auto& c : cases) {
        gBleachBuffersLeft = c.buffers;
        EffectOver made(c.host, "qvr3::BleachBypass");
        IPMEffectInterface* record = made.Record();
        ASSERT_NE(record, nullptr);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(record->UpdateParameters(record, &update), 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 7);
            FillRandom(src.get(), 3, bytes == 1 ? 255 : 65535);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 7);
            FillValue(dst.get(), 77);
            gBleachBuffersLeft = c.buffers;
            ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
            EXPECT_EQ(record->Process(record, &request), -108) << c.buffers;
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 9; ++x)
                    ASSERT_EQ(GetSample(dst.get(), x, y, 0), 77u);
        }
    }
}

// A stop in any stage ends the run with 0 and nothing written; a stop in
// the output stage leaves the rows it reached written. A 10 x 8 image at
// full size asks 8 times counting, once weighting its one cell and 8 times
// for the base before the output rows.
TEST_F(BleachBypassTest, StopsEndTheRun)
{
    const struct {
        int rows;
        int32_t writtenRows;
    } cases[] = {{0, 0}, {5, 0}, {8, 0}, {12, 0}, {17, 0}, {19, 2}, {100, 8}};
    for (const auto& c : cases) {
        VariedHostRecord stopping(host);
        stopping.StopAfterRows(c.rows);
        EffectOver made(&stopping.record, "qvr3::BleachBypass");
        IPMEffectInterface* record = made.Record();
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(record->UpdateParameters(record, &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 10, 8);
        FillValue(src.get(), 128);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 10, 8);
        FillValue(dst.get(), 3);
        ProcessRequest request{src.get(), dst.get(), {0, 0, 10, 8}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(record->Process(record, &request), 0);
        for (int32_t y = 0; y < 8; ++y)
            EXPECT_EQ(GetSample(dst.get(), 4, y, 0) == 3u, y >= c.writtenRows) << c.rows << " row " << y;
    }
}

// Every parameter counts for the result, the channel texts too; the
// margin is 150 full-size pixels.
TEST_F(BleachBypassTest, ResultQueriesAndMargin)
{
    for (const char* name : {"RedIntegral", "GreenIntegral", "slider4val", "slider2adv_2"}) {
        AffectsResultQuery query{name, false};
        EXPECT_EQ(record->AffectsResult(record, &query), 0);
        EXPECT_TRUE(query.affects) << name;
    }
    for (const auto& [scale, margin] : {std::pair{1.0, 150}, std::pair{0.5, 75}, std::pair{0.01, 1}}) {
        EXPECT_EQ(TheEffect().GetMargin(scale).x, margin) << scale;
        EXPECT_EQ(TheEffect().GetMargin(scale).y, margin) << scale;
    }
}

}  // namespace
}  // namespace qvr3
