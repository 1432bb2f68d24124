#include "Flux.h"

#include "SoftFocusEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/tonal/testing/TonalEffectTesting.h"
#include "testing/BlurredCopyChecks.h"

#include "fxcommon/testing/ThreadsSetting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

TEST(FluxSetupTest, WorkedRadiiGainsAndDisplacements)
{
    const struct {
        int32_t size, strength;
        double scale;
        float radius;
        int32_t reach, gain, fromBlack, fromWhite;
    } cases[] = {
        {25, 50, 1.0, 4.5f, 4, 655, -11, 10},      {25, 0, 1.0, 4.5f, 4, 1, -1, 0},
        {100, 100, 1.0, 12.5f, 12, 3932, -50, 50}, {0, 50, 1.0, 2.5f, 2, 328, -6, 5},
        {0, 50, 0.5, 1.5f, 1, 82, -2, 1},
    };
    for (const auto& c : cases) {
        const FluxSetup s = FluxSetupOf(c.size, c.strength, c.scale);
        const std::string at =
            std::to_string(c.size) + "/" + std::to_string(c.strength) + " at " + std::to_string(c.scale);
        EXPECT_EQ(s.radius, c.radius) << at;
        EXPECT_EQ(s.reach, c.reach) << at;
        EXPECT_EQ(s.gain, c.gain) << at;
        EXPECT_EQ(FluxDisplacement(0, s.gain), c.fromBlack) << at;
        EXPECT_EQ(FluxDisplacement(2047, s.gain), c.fromWhite) << at;
    }
    // Strength 0: values from mid grey up stay, those below move by -1.
    EXPECT_EQ(FluxDisplacement(1024, 1), 0);
    EXPECT_EQ(FluxDisplacement(1023, 1), -1);
    // Never beyond 50, however large the gain.
    EXPECT_EQ(FluxDisplacement(0, INT32_MAX), -50);
    EXPECT_EQ(FluxDisplacement(2047, INT32_MAX), 50);
}

// A host whose Gaussian blur copies the region and notes the radius.
struct GaussianNotingHost : SwappedImageHost {
    explicit GaussianNotingHost(IPMHost& host) : SwappedImageHost(host)
    {
        radii.clear();
        rects.clear();
        suite.gaussianBlur = [](IPMImage* source, IPMImage* destination, double radius,
                                const IPMRect* rect) -> int32_t {
            radii.push_back(radius);
            rects.push_back(*rect);
            return CopyImageRegion(source, destination, rect, kAllPlanes);
        };
    }
    static inline std::vector<double> radii;
    static inline std::vector<IPMRect> rects;
};

class FluxTest : public EffectTest<Flux> {
protected:
    FluxTest() : EffectTest("qvr3::Flux", SoftFocusEffectRegistrations(), Blurs::kCopying) {}

    // A 30 x 30 image of one colour, with some pixels set, run over a
    // rectangle at 1 or 2 bytes a sample (8-bit values times 256).
    static ImagePtr Image(int32_t bytes, Rgb fill, const std::vector<std::pair<std::array<int, 3>, uint32_t>>& set)
    {
        ImagePtr image = MakeImage(kIPMImageRGB, bytes, 30, 30);
        const int32_t shift = bytes == 1 ? 0 : 8;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 30; ++x)
                    SetSample(image.get(), x, y, k, fill[k] << shift);
        for (const auto& [at, v] : set)
            SetSample(image.get(), at[0], at[1], at[2], v << shift);
        return image;
    }
    // The pixel at (x, y) of a run over the 1 x 1 rectangle there, in 8
    // bits; the 16-bit run must agree.
    Rgb RunAt(int32_t x, int32_t y, Rgb fill, const std::vector<std::pair<std::array<int, 3>, uint32_t>>& set)
    {
        Rgb out[2];
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = Image(bytes, fill, set);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 30, 30);
            EXPECT_EQ(Process(src.get(), dst.get(), {x, y, 1, 1}), 0);
            for (int32_t k = 0; k < 3; ++k)
                out[bytes - 1][k] = GetSample(dst.get(), x, y, k) >> (bytes == 1 ? 0 : 8);
        }
        EXPECT_EQ(out[1], out[0]) << "16 bits differ";
        return out[0];
    }
    void Method(int32_t method)
    {
        Set("popup", method);
        ASSERT_EQ(Update(), 0);
    }
};

TEST_F(FluxTest, MarginsCoverTheDisplacement)
{
    const struct {
        int32_t size;
        double scale;
        int32_t margin;
    } cases[] = {{25, 1.0, 262}, {25, 0.5, 137}, {0, 1.0, 12}, {0, 0.25, 12}, {100, 1.0, 1012}};
    for (const auto& c : cases) {
        Set("slider1val", c.size);
        ASSERT_EQ(Update(), 0);
        const IPMPoint m = TheEffect().GetMargin(c.scale);
        EXPECT_EQ(m.x, c.margin) << c.size << " at " << c.scale;
        EXPECT_EQ(m.y, c.margin) << c.size << " at " << c.scale;
    }
}

// The three renderings of a uniform colour, where no displacement shows:
// c = 933 and S = 1333 for (200, 100, 50); grey gives S = 0.
TEST_F(FluxTest, MethodsRenderHowFarTheColourLiesFromGrey)
{
    const struct {
        int32_t method;
        Rgb in, out;
    } cases[] = {
        {0, {200, 100, 50}, {200, 100, 50}},   {1, {200, 100, 50}, {200, 100, 50}},
        {2, {200, 100, 50}, {225, 154, 118}},  {3, {200, 100, 50}, {89, 89, 89}},
        {4, {200, 100, 50}, {255, 142, 71}},   {2, {128, 128, 128}, {0, 0, 0}},
        {3, {128, 128, 128}, {255, 255, 255}}, {4, {128, 128, 128}, {0, 0, 0}},
        {9, {200, 100, 50}, {200, 100, 50}},   {-1, {200, 100, 50}, {200, 100, 50}},
    };
    for (const auto& c : cases) {
        Method(c.method);
        EXPECT_EQ(RunAt(15, 15, c.in, {}), c.out) << "method " << c.method;
    }
}

// Each channel moves by its own blurred value at the pixel: red 255 moves
// (10, 10), green 0 moves (11, -11), blue 128 stays. The copy reaches 8
// pixels past the rectangle, where the fetches stop.
TEST_F(FluxTest, ChannelsMoveAlongTheirDiagonalsInsideTheCopy)
{
    Method(4);
    const std::vector<std::pair<std::array<int, 3>, uint32_t>> set = {
        {{15, 15, 0}, 255}, {{15, 15, 1}, 0}, {{15, 15, 2}, 128}, {{23, 23, 0}, 99}, {{23, 7, 1}, 77}};
    // R' = 792, G' = 616, B' = 1024: c = 810, S = 426.
    EXPECT_EQ(RunAt(15, 15, {128, 128, 128}, set), (Rgb{51, 40, 67}));
}

// Black moves the fetch by (-11, -11): from the copy it stops at the
// copy's edge 8 pixels out, from the source at the image position itself.
TEST_F(FluxTest, CopyFetchesStopAtTheCopyAndSourceFetchesAtTheImage)
{
    std::vector<std::pair<std::array<int, 3>, uint32_t>> set;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) {
            set.push_back({{i, j, 1}, static_cast<uint32_t>(i * 5)});
            set.push_back({{i, j, 2}, static_cast<uint32_t>(j * 5)});
        }
    Method(0);
    EXPECT_EQ(RunAt(20, 20, {0, 0, 0}, set), (Rgb{0, 60, 60}));
    Method(1);
    EXPECT_EQ(RunAt(20, 20, {0, 0, 0}, set), (Rgb{0, 45, 45}));
}

TEST_F(FluxTest, BlursTheRectangleGrownByTwiceTheRadius)
{
    GaussianNotingHost noting(host);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 40, 30);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 40, 30);
    EXPECT_EQ(blurred_copy_checks::RunOver(&noting.record, className_, src.get(), dst.get(), {10, 3, 20, 20}, 1.0), 0);
    EXPECT_EQ(blurred_copy_checks::RunOver(&noting.record, className_, src.get(), dst.get(), {10, 3, 20, 20}, 0.5,
                                           [&] { Set("slider1val", 0); }),
              0);
    EXPECT_EQ(GaussianNotingHost::radii, (std::vector<double>{4.5, 1.5}));
    ASSERT_EQ(GaussianNotingHost::rects.size(), 2u);
    const IPMRect first = GaussianNotingHost::rects[0], second = GaussianNotingHost::rects[1];
    EXPECT_EQ((std::array<int32_t, 4>{first.x, first.y, first.w, first.h}), (std::array<int32_t, 4>{2, 0, 36, 30}));
    EXPECT_EQ((std::array<int32_t, 4>{second.x, second.y, second.w, second.h}), (std::array<int32_t, 4>{8, 1, 24, 24}));
}

TEST_F(FluxTest, AFailedBlurredCopyAnswersNoBufferAndWritesNothing)
{
    SwappedImageHost noBuffers(host), failingBlurs(host);
    noBuffers.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    failingBlurs.suite.gaussianBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 83; };
    for (SwappedImageHost* h : {&noBuffers, &failingBlurs}) {
        ImagePtr src = MakeImage(kIPMImageRGB, 2, 9, 7);
        FillValue(src.get(), 100);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 9, 7);
        FillValue(dst.get(), 7);
        EXPECT_EQ(blurred_copy_checks::RunOver(&h->record, className_, src.get(), dst.get(), {1, 1, 7, 5}, 1.0),
                  kEffectNoBuffer);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 9; ++x)
                ASSERT_EQ(GetSample(dst.get(), x, y, 0), 7u) << x << "," << y;
    }
}

// A source of several tiles: bands of rows across the image, each
// band's memory its own allocation, so a pointer that leaves its band is
// seen by the address checks.
ImagePtr BandedImage(int32_t bytes, int32_t width, int32_t height, int32_t band)
{
    std::vector<IPMRect> rects;
    std::vector<int32_t> rowStrides, planeStrides;
    std::vector<void*> raw;
    std::vector<uint8_t> external;
    for (int32_t y = 0; y < height; y += band) {
        const IPMRect r{0, y, width, std::min(band, height - y)};
        rects.push_back(r);
        rowStrides.push_back(r.w * bytes);
        planeStrides.push_back(r.w * bytes * r.h);
        raw.push_back(std::malloc(static_cast<size_t>(r.w * bytes * r.h * 3 + 16)));
        external.push_back(0);
    }
    return ImagePtr(CreateImage(static_cast<int32_t>(rects.size()), width, height, kIPMImageRGB, bytes, rects.data(),
                                rowStrides.data(), planeStrides.data(), raw.data(), external.data()));
}

// A sample of whichever tile holds (x, y).
void SetTiledSample(IPMImage* image, int32_t x, int32_t y, int32_t k, uint32_t v)
{
    const int32_t bytes = BytesPerSample(image);
    for (int32_t i = 0; i < image->tileCount; ++i) {
        const IPMRect& t = image->rects[i];
        if (x < t.x || x >= t.x + t.w || y < t.y || y >= t.y + t.h)
            continue;
        uint8_t* p = image->data[i] + int64_t{y - t.y} * image->rowStride[i] + int64_t{x - t.x} * bytes +
                     int64_t{k} * image->planeStride[i];
        const uint16_t wide = static_cast<uint16_t>(v);
        if (bytes == 1)
            *p = static_cast<uint8_t>(v);
        else
            std::memcpy(p, &wide, 2);
        return;
    }
}

// Method 1 at its largest displacement (Size and Strength 100: 50 pixels)
// over stripes of black and white, so fetches cross every band edge both
// ways; the banded source gives the bytes of the same image in one tile,
// on one thread and on three, where bands of rows each read the tiles
// through a cache of their own.
TEST_F(FluxTest, LargestSourceDisplacementsAcrossTileEdgesReadInsideTheTiles)
{
    Set("slider1val", 100);
    Set("slider2val", 100);
    Method(1);
    constexpr int32_t kW = 70, kH = 150;
    for (int32_t bytes : {1, 2}) {
        ImagePtr tiled = BandedImage(bytes, kW, kH, 64);
        ASSERT_NE(tiled, nullptr);
        ImagePtr whole = MakeImage(kIPMImageRGB, bytes, kW, kH);
        const uint32_t top = bytes == 1 ? 255 : 65535;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x) {
                    // Red decides the move; the others show where from.
                    const uint32_t v = k == 0 ? (((x + y) / 3) % 2 ? top : 0) : (x * 3 + y * 5 + k) % (top + 1);
                    SetTiledSample(tiled.get(), x, y, k, v);
                    SetSample(whole.get(), x, y, k, v);
                }
        // The last one's copy lies inside one band; its fetches leave it.
        for (const IPMRect& r :
             {IPMRect{0, 0, kW, kH}, IPMRect{15, 55, 18, 18}, IPMRect{31, 1, 9, 147}, IPMRect{5, 90, 60, 2}}) {
            ImagePtr fromWhole = MakeImage(kIPMImageRGB, bytes, kW, kH);
            {
                const fxcommon::ThreadsSetting one(1);
                ASSERT_EQ(Process(whole.get(), fromWhole.get(), r), 0);
            }
            for (int threads : {1, 3}) {
                const fxcommon::ThreadsSetting setting(threads);
                ImagePtr fromTiles = MakeImage(kIPMImageRGB, bytes, kW, kH);
                ImagePtr fromWholeAgain = MakeImage(kIPMImageRGB, bytes, kW, kH);
                ASSERT_EQ(Process(tiled.get(), fromTiles.get(), r), 0);
                ASSERT_EQ(Process(whole.get(), fromWholeAgain.get(), r), 0);
                EXPECT_TRUE(SameSamples(fromTiles.get(), fromWhole.get(), r, 3))
                    << bytes << " byte(s) at " << r.x << ", tiled, " << threads << " thread(s)";
                EXPECT_TRUE(SameSamples(fromWholeAgain.get(), fromWhole.get(), r, 3))
                    << bytes << " byte(s) at " << r.x << ", " << threads << " thread(s)";
            }
        }
    }
}

TEST_F(FluxTest, SetDefaultsWritesSizeStrengthMethodAndPictures)
{
    LoggingParameterHost logging(host);
    EffectOver effect(&logging.record, className_);
    ASSERT_NE(effect.Record(), nullptr);
    EXPECT_EQ(LoggingParameterHost::written, (std::vector<std::string>{"slider1val", "slider2val", "popup"}));
    for (int i = 1; i <= 5; ++i) {
        BitmapHandle handle = nullptr;
        EXPECT_TRUE(params.GetBitmapHandle(Key("popupa" + std::to_string(i)), &handle) && handle) << i;
    }
}

}  // namespace
}  // namespace qvr3
