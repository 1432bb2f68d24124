#include "Solarization.h"

#include "FilmEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <climits>

namespace qvr3 {
namespace {

class SolarizationTest : public EffectTest<Solarization> {
protected:
    SolarizationTest() : EffectTest("qvr3::Solarization", FilmEffectRegistrations()) {}

    // The pixels each rendered with the method row.
    std::vector<Rgb> Render(int32_t row, std::span<const Rgb> pixels)
    {
        Set("popup", row);
        EXPECT_EQ(Update(), 0);
        std::vector<Rgb> out;
        for (const Rgb& p : pixels)
            out.push_back(PixelAtBothWidths(p, "row " + std::to_string(row)));
        return out;
    }
};

const Rgb kSolarizationPixels[] = {{0, 0, 0},       {255, 255, 255}, {200, 100, 50}, {13, 240, 77},
                                   {128, 128, 128}, {90, 20, 250},   {255, 0, 0}};

// Rows that name no method render as a neighbour: the colour title and
// stored values below it as the first colour method, the black-and-white
// title as the first black-and-white method.
TEST_F(SolarizationTest, TitleRowsAndStrayValuesRenderAsAMethod)
{
    const struct {
        int32_t row, as;
    } cases[] = {{0, 1}, {-1, 1}, {-2, 1}, {-3, 1}, {INT32_MIN, 1}, {7, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(Render(c.row, kSolarizationPixels), Render(c.as, kSolarizationPixels)) << "row " << c.row;
}

// Without saturation the colour methods give grey images; black reads the
// curves at their dark end, and the inverted methods turn it white.
TEST_F(SolarizationTest, WorkedPixels)
{
    Set("slider2val", 0);
    for (int32_t row : {1, 2, 3, 4, 5, 6, 8, 13}) {
        for (const Rgb& out : Render(row, kSolarizationPixels)) {
            EXPECT_EQ(out[1], out[0]) << "row " << row;
            EXPECT_EQ(out[2], out[0]) << "row " << row;
        }
    }
    Set("slider2val", 50);
    const struct {
        int32_t row;
        uint32_t black;
    } cases[] = {{1, 0}, {4, 255}, {8, 0}, {9, 0}, {11, 255}, {13, 255}};
    for (const auto& c : cases) {
        Set("popup", c.row);
        ASSERT_EQ(Update(), 0);
        ExpectPixel({0, 0, 0}, {c.black, c.black, c.black}, "black, row " + std::to_string(c.row));
    }
}

// The tent's peak moves with the elapsed time: at 100 it lies beyond the
// working range, so brighter greys stay brighter; at 0 most of the range
// comes out reversed.
TEST_F(SolarizationTest, ElapsedTimeMovesTheReversal)
{
    Set("popup", 8);
    Set("slider1val", 100);
    ASSERT_EQ(Update(), 0);
    uint32_t last = 0;
    for (uint32_t v = 0; v <= 255; v += 15) {
        const uint32_t out = PixelAtBothWidths({v, v, v})[0];
        EXPECT_GE(out, last) << v;
        last = out;
    }
    EXPECT_GT(last, 200u);
    Set("slider1val", 0);
    ASSERT_EQ(Update(), 0);
    EXPECT_GT(PixelAtBothWidths({60, 60, 60})[0], PixelAtBothWidths({200, 200, 200})[0]);
}

// A stored saturation far beyond the slider renders as its end in every
// colour method, the unbounded index included.
TEST_F(SolarizationTest, SaturationBeyondTheSliderActsAsItsEnd)
{
    for (int32_t row : {1, 2, 4}) {
        Set("slider2val", 100);
        const std::vector<Rgb> atEnd = Render(row, kSolarizationPixels);
        Set("slider2val", 500);
        EXPECT_EQ(Render(row, kSolarizationPixels), atEnd) << "row " << row;
    }
}

// Each thumbnail of the module's pictures 4500.. under its item's name.
TEST_F(SolarizationTest, TheMethodsShowTheirPictures)
{
    for (int i = 0; i < 12; ++i) {
        BitmapHandle handle = nullptr;
        ASSERT_TRUE(
            params.GetBitmapHandle(Key(std::string("popupa") + (i < 9 ? "0" : "") + std::to_string(i + 1)), &handle))
            << i;
        EXPECT_NE(handle, nullptr) << i;
        EXPECT_EQ(handle, LoadEffectBitmap(4500 + i)) << i;
    }
}

}  // namespace
}  // namespace qvr3
