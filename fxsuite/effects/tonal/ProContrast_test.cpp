#include "ProContrast.h"

#include "TonalEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "fxcommon/testing/ThreadsSetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qvr3 {
namespace {

// An image whose pixel i, row by row, holds f(i) in each plane.
ImagePtr ProContrastImage(int32_t bytes, int32_t width, int32_t height, const std::function<Rgb(int32_t)>& f)
{
    ImagePtr image = MakeImage(kIPMImageRGB, bytes, width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const Rgb v = f(y * width + x);
            for (int k = 0; k < 3; ++k)
                SetSample(image.get(), x, y, k, bytes == 1 ? v[k] : v[k] << 8);
        }
    return image;
}

// The ramps of the worked example: 10000 pixels, plane 0 across the whole
// range, planes 1 and 2 over narrower, lifted ones.
Rgb Ramps(int32_t i)
{
    return {uint32_t(i * 256 / 10000), uint32_t(20 + i * 200 / 10000), uint32_t(40 + i * 150 / 10000)};
}

class ProContrastTest : public EffectTest<ProContrast> {
protected:
    ProContrastTest() : EffectTest("qvr3::ProContrast", TonalEffectRegistrations()) {}

    int32_t UpdateWith(IPMImage* image)
    {
        UpdateRequest request{image, 0, 1.0, 1, 0, {0, 0, 0}};
        return record->UpdateParameters(record, &request);
    }
};

struct Expected {
    int32_t mean[3], low15[3], high15[3], low10[3], high10[3];
};

void ExpectStatistics(const ChannelStatistics& s, const Expected& e, const std::string& what)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s.mean[k], e.mean[k]) << what << " mean, plane " << k;
        EXPECT_EQ(s.low15[k], e.low15[k]) << what << " 1.5 % low point, plane " << k;
        EXPECT_EQ(s.high15[k], e.high15[k]) << what << " 1.5 % high point, plane " << k;
        EXPECT_EQ(s.low10[k], e.low10[k]) << what << " 10 % low point, plane " << k;
        EXPECT_EQ(s.high10[k], e.high10[k]) << what << " 10 % high point, plane " << k;
    }
}

// The worked example: its statistics at both sample widths, counted on one
// thread and in bands of rows on three (80 rows: five bands), then its
// pixels at the defaults.
TEST_F(ProContrastTest, WorkedExampleOfTenThousandPixels)
{
    const Expected want{{1019, 956, 915}, {25, 177, 337}, {2015, 1735, 1495}, {201, 313, 433}, {1839, 1599, 1399}};
    ImagePtr eight = ProContrastImage(1, 125, 80, Ramps);
    ImagePtr sixteen = ProContrastImage(2, 125, 80, Ramps);
    for (int threads : {1, 3}) {
        const fxcommon::ThreadsSetting setting(threads);
        const std::string on = " on " + std::to_string(threads) + " thread(s)";
        ExpectStatistics(ProContrast::Analyze8(eight.get()), want, "Analyze8" + on);
        ExpectStatistics(ProContrast::Analyze16(sixteen.get()), want, "Analyze16" + on);
    }
    ASSERT_EQ(UpdateWith(sixteen.get()), 0);
    ExpectStatistics(TheEffect().Statistics(), want, "update at 16 bits");
    ASSERT_EQ(UpdateWith(eight.get()), 0);
    ExpectStatistics(TheEffect().Statistics(), want, "update at 8 bits");

    const struct {
        Rgb in, out;
    } pixels[] = {{{0, 0, 0}, {4, 1, 0}},
                  {{128, 128, 128}, {125, 133, 140}},
                  {{255, 255, 255}, {251, 255, 255}},
                  {{200, 100, 50}, {194, 102, 42}}};
    for (const auto& p : pixels)
        ExpectPixel(p.in, p.out, "defaults");
}

// Few pixels: below 67 the 1.5 % points are the ends, below 10 the 10 %
// points too.
TEST_F(ProContrastTest, SmallImagesUseTheEndsForTheirPoints)
{
    const struct {
        int32_t width, height;
        bool ends15, ends10;
    } cases[] = {{11, 6, true, false}, {67, 1, false, false}, {3, 3, true, true}, {10, 1, true, false}};
    for (const auto& c : cases) {
        ImagePtr image = ProContrastImage(1, c.width, c.height, [](int32_t i) {
            return Rgb{uint32_t(100 + i % 7), 100, 100};
        });
        const ChannelStatistics s = ProContrast::Analyze8(image.get());
        const std::string what = std::to_string(c.width * c.height) + " pixels";
        EXPECT_EQ(s.low15[1] == 0 && s.high15[1] == 2047, c.ends15) << what;
        EXPECT_EQ(s.low10[1] == 0 && s.high10[1] == 2047, c.ends10) << what;
    }
}

// A uniform image has its low points above its high points; at the
// defaults its tables descend at 800 and every pixel comes out mid-grey.
TEST_F(ProContrastTest, UniformImageTurnsMidGrey)
{
    ImagePtr image = ProContrastImage(1, 20, 10, [](int32_t) { return Rgb{100, 100, 100}; });
    const ChannelStatistics s = ProContrast::Analyze8(image.get());
    EXPECT_EQ(s.low15[0], 801);
    EXPECT_EQ(s.low10[2], 801);
    EXPECT_EQ(s.high15[1], 799);
    EXPECT_EQ(s.high10[0], 799);
    ASSERT_EQ(UpdateWith(image.get()), 0);
    EXPECT_GT(TheEffect().Plane(0)[700], TheEffect().Plane(0)[900]);
    ExpectPixel({100, 100, 100}, {128, 128, 128}, "uniform");
}

// Planes one level apart with the cast correction at 75 make a plane's
// white point meet its black point: each keeps the identity stretch, then
// is smoothed and bent as usual.
TEST_F(ProContrastTest, PointsThatMeetKeepTheIdentityStretch)
{
    Set("slider2val", 75);
    for (int contrast : {50, 100}) {
        Set("slider1val", contrast);
        ImagePtr image = ProContrastImage(1, 20, 10, [](int32_t) { return Rgb{100, 101, 100}; });
        ASSERT_EQ(UpdateWith(image.get()), 0);
        if (contrast == 50)
            ExpectPixel({100, 101, 100}, {100, 100, 100}, "points met");
        else
            PixelAtBothWidths({100, 101, 100}, "points met at full contrast");
    }
}

// With no correction and no protection every table is the identity, so
// every pixel comes back as it was; 16-bit white keeps its working value.
TEST_F(ProContrastTest, IdentitySettingsChangeNothing)
{
    Set("slider1val", 0);
    Set("slider2val", 0);
    Set("slider1adv", 0);
    Set("slider2adv", 0);
    ImagePtr image = ProContrastImage(1, 125, 80, Ramps);
    ASSERT_EQ(UpdateWith(image.get()), 0);
    for (const Rgb& in : {Rgb{0, 0, 0}, Rgb{1, 2, 3}, Rgb{200, 100, 50}, Rgb{255, 255, 255}})
        EXPECT_EQ(Pixel(1, in), in);
    EXPECT_EQ(Pixel(2, {65535, 65535, 65535}), (Rgb{65504, 65504, 65504}));
    // It reads no pixels around its rectangle.
    EXPECT_EQ(TheEffect().GetMargin(1.0).x, 0);
    EXPECT_EQ(TheEffect().GetMargin(1.0).y, 0);
}

// An update without pixels to study, or whose image the analysis cannot
// read, keeps the statistics and tables; a failed read of the highlights
// answers at once and keeps them too.
TEST_F(ProContrastTest, UpdatesWithoutAnImageOrAReadKeepTheTables)
{
    ImagePtr image = ProContrastImage(1, 125, 80, Ramps);
    ASSERT_EQ(UpdateWith(image.get()), 0);
    const Rgb before = Pixel(1, {200, 100, 50});
    const int32_t mean = TheEffect().Statistics().mean[0];
    ImagePtr cmyk = MakeImage(kIPMImageCMYK, 1, 4, 4);
    ImagePtr other = ProContrastImage(1, 9, 9, [](int32_t) { return Rgb{30, 60, 90}; });
    for (IPMImage* nothing : {static_cast<IPMImage*>(nullptr), cmyk.get()}) {
        // The cast correction reaches the pixels through the tables alone.
        Set("slider2val", 10);
        ASSERT_EQ(UpdateWith(nothing), 0);
        EXPECT_EQ(TheEffect().Statistics().mean[0], mean);
        EXPECT_EQ(Pixel(1, {200, 100, 50}), before);
        Set("slider2val", 50);
    }
    Set("slider2val", 10);
    params.RemoveParam(Key("slider2adv"));
    EXPECT_EQ(UpdateWith(other.get()), 16);
    EXPECT_EQ(TheEffect().Statistics().mean[0], mean);
    EXPECT_EQ(Pixel(1, {200, 100, 50}), before);
}

}  // namespace
}  // namespace qvr3
