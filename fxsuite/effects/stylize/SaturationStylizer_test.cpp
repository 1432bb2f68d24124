#include "SaturationStylizer.h"

#include "StylizeEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

class SaturationStylizerTest : public EffectTest<SaturationStylizer> {
protected:
    SaturationStylizerTest() : EffectTest("qvr3::SaturationStylizer", StylizeEffectRegistrations()) {}
};

// Remove Brightness at its defaults (brightness 50, saturation 100): greys
// land on the flat level, colours keep their differences, placed by the
// style; a style beyond 0..4 acts as style 5.
TEST_F(SaturationStylizerTest, RemoveBrightnessWorkedPixels)
{
    const struct {
        int32_t style;
        Rgb in, out;
    } cases[] = {
        {0, {128, 128, 128}, {125, 125, 125}}, {0, {17, 17, 17}, {125, 125, 125}},
        {0, {255, 0, 0}, {255, 61, 61}},       {0, {200, 100, 50}, {212, 112, 62}},
        {1, {200, 100, 50}, {212, 62, 75}},    {2, {200, 100, 50}, {212, 112, 187}},
        {3, {200, 100, 50}, {112, 125, 187}},  {4, {200, 100, 50}, {62, 175, 187}},
        {5, {200, 100, 50}, {37, 62, 75}},     {6, {200, 100, 50}, {37, 62, 75}},
        {-1, {200, 100, 50}, {37, 62, 75}},    {INT32_MIN, {200, 100, 50}, {37, 62, 75}},
    };
    for (const auto& c : cases) {
        Set("popup", c.style);
        ASSERT_EQ(Update(), 0);
        ExpectPixel(c.in, c.out, "style " + std::to_string(c.style));
    }
    // No saturation: the flat level alone.
    Set("popup", 0);
    Set("slider2valRB", 0);
    Set("slider1valRB", 30);
    ASSERT_EQ(Update(), 0);
    ExpectPixel({200, 100, 50}, {75, 75, 75}, "saturation 0");
}

// Saturation to Brightness: greys go black, the colour sum becomes the
// level; a nudge shifts the channels against each other first.
TEST_F(SaturationStylizerTest, SaturationToBrightnessWorkedPixels)
{
    Set("QVRTab", 1);
    const struct {
        int32_t nudge;
        Rgb in, out;
    } cases[] = {
        {50, {128, 128, 128}, {0, 0, 0}},
        {50, {255, 0, 0}, {255, 127, 127}},
        {50, {200, 100, 50}, {255, 112, 12}},
        {100, {128, 128, 128}, {98, 88, 0}},
    };
    for (const auto& c : cases) {
        Set("slider1valSB", c.nudge);
        ASSERT_EQ(Update(), 0);
        ExpectPixel(c.in, c.out, "nudge " + std::to_string(c.nudge));
    }
}

// A page the effect does not have runs no kernel: the rectangle gets the
// source's samples, whatever the destination held, and the rest of the
// destination is left alone; an image its kernels cannot serve is still
// refused. A saturation far beyond the slider runs as its end.
TEST_F(SaturationStylizerTest, PagesItDoesNotHaveLeaveTheImageAsItWas)
{
    for (int32_t page : {2, -1, INT32_MAX}) {
        Set("QVRTab", page);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 3);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 3);
            FillRandom(src.get(), 3, bytes == 1 ? 255 : 65535);
            FillValue(dst.get(), 77);
            EXPECT_EQ(Process(src.get(), dst.get(), {1, 0, 7, 3}), 0) << page;
            for (int k = 0; k < 3; ++k)
                for (int32_t y = 0; y < 3; ++y)
                    for (int32_t x = 0; x < 9; ++x) {
                        const uint32_t want = x >= 1 && x < 8 ? GetSample(src.get(), x, y, k) : 77u;
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), want) << page << " at " << x << "," << y;
                    }
        }
        ImagePtr grey = MakeImage(kIPMImageSingle, 1, 2, 2);
        ImagePtr rgb = MakeImage(kIPMImageRGB, 1, 2, 2);
        EXPECT_EQ(Process(grey.get(), rgb.get(), {0, 0, 2, 2}), 83) << page;
    }
    Set("QVRTab", 0);
    Set("slider2valRB", 200);
    ASSERT_EQ(Update(), 0);
    const Rgb atEnd = PixelAtBothWidths({200, 100, 50});
    Set("slider2valRB", 500);
    ASSERT_EQ(Update(), 0);
    ExpectPixel({200, 100, 50}, atEnd, "saturation 500");
}

// Each thumbnail of the module's pictures 2700.. under its item's name.
TEST_F(SaturationStylizerTest, TheStylesShowTheirPictures)
{
    for (int i = 0; i < 6; ++i) {
        BitmapHandle handle = nullptr;
        ASSERT_TRUE(params.GetBitmapHandle(Key(std::string("popupa") + std::to_string(i + 1)), &handle)) << i;
        EXPECT_NE(handle, nullptr) << i;
        EXPECT_EQ(handle, LoadEffectBitmap(2700 + i)) << i;
    }
}

}  // namespace
}  // namespace qvr3
