#include "BiColorFilters.h"

#include "GradientEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"
#include "host/effect/ModuleResources.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvr3 {
namespace {

class BiColorFiltersTest : public EffectTest<BiColorFilters> {
protected:
    BiColorFiltersTest() : EffectTest("qvr3::BiColorFilters", GradientEffectRegistrations()) {}

    // Every sample of a random image through the record.
    std::vector<uint32_t> Render(int32_t bytes, uint32_t fill = 7)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 23, 19);
        FillRandom(src.get(), 41, bytes == 1 ? 255 : 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 23, 19);
        FillValue(dst.get(), fill);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 23, 19}), 0);
        std::vector<uint32_t> out;
        for (int k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 19; ++y)
                for (int32_t x = 0; x < 23; ++x)
                    out.push_back(GetSample(dst.get(), x, y, k));
        return out;
    }
    static bool SameSet(const BiColourSet& a, const BiColourSet& b)
    {
        for (int k = 0; k < 3; ++k)
            if (a.lower[k] != b.lower[k] || a.middle[k] != b.middle[k] || a.upper[k] != b.upper[k])
                return false;
        return true;
    }
};

// Inside this system the stored value counts a title row before each
// group; under another host it counts the sets alone.
TEST_F(BiColorFiltersTest, TheHostFlagNumbersTheSets)
{
    VariedHostRecord other(host);
    other.OtherHostId();
    EffectOver elsewhere(&other.record, className_);
    ASSERT_NE(elsewhere.Record(), nullptr);
    const BiColorFilters& own = TheEffect();
    const BiColorFilters& foreign = elsewhere.As<BiColorFilters>();
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(own.GroupStart(g), 1 + 5 * g);
        EXPECT_EQ(foreign.GroupStart(g), 4 * g);
    }
    const struct {
        int32_t popup;
        int own, foreign;
    } cases[] = {{0, -1, 0},   {1, 0, 1},    {4, 3, 4},    {5, -1, 5},   {6, 4, 6},   {19, 15, 19},
                 {20, -1, -1}, {24, 19, -1}, {25, -1, -1}, {99, -1, -1}, {-1, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(own.SetOf(c.popup), c.own) << c.popup;
        EXPECT_EQ(foreign.SetOf(c.popup), c.foreign) << c.popup;
    }
    // Both read one parameter set: popup 2 is Brown 2 here, 1 there.
    Set("popup", 2);
    ASSERT_EQ(Update(), 0);
    const std::vector<uint32_t> brown2 = Render(1);
    Set("popup", 1);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(elsewhere.Record()->UpdateParameters(elsewhere.Record(), &update), 0);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 23, 19);
    FillRandom(src.get(), 41, 255);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 23, 19);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 23, 19}, 1.0, kProcessModeTile, 0};
    ASSERT_EQ(elsewhere.Record()->Process(elsewhere.Record(), &request), 0);
    std::vector<uint32_t> there;
    for (int k = 0; k < 3; ++k)
        for (int32_t y = 0; y < 19; ++y)
            for (int32_t x = 0; x < 23; ++x)
                there.push_back(GetSample(dst.get(), x, y, k));
    EXPECT_EQ(there, brown2);
    ASSERT_EQ(Update(), 0);
    EXPECT_NE(Render(1), brown2);
}

TEST_F(BiColorFiltersTest, CoolWarmScalesBySignAndOtherGroupsShift)
{
    const BiColorFilters& e = TheEffect();
    const struct {
        int32_t popup, shadows, highlights;
        BiColourSet expected;
    } cases[] = {
        {6, 40, 0, {{25, 15, -20}, {-12, 5, 15}, {-32, -20, -8}}},
        {6, 0, 40, {{20, 12, -25}, {-15, 4, 12}, {-40, -25, -10}}},
        {6, 7, 7, {{24, 14, -24}, {-14, 4, 14}, {-38, -24, -9}}},
        {1, 0, 40, {{10, 7, -10}, {0, -10, -20}, {-20, -23, -25}}},
        {1, 7, 7, kBiColourSets[0]},
        // No set: zero offsets whatever the protections.
        {5, 40, 40, {}},
        {99, 40, 40, {}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(SameSet(e.OffsetsOf(c.popup, c.shadows, c.highlights), c.expected))
            << c.popup << " at " << c.shadows << "/" << c.highlights;
}

// With Opacity 0 only the soft clip acts.
TEST_F(BiColorFiltersTest, OpacityZeroPassesTheSoftClipAlone)
{
    Set("slider4val", 0);
    ASSERT_EQ(Update(), 0);
    const struct {
        uint32_t in, out;
    } cases[] = {{0, 4}, {1, 5}, {10, 11}, {12, 12}, {128, 128}, {237, 237}, {240, 239}, {250, 247}, {255, 250}};
    for (const auto& c : cases)
        ExpectPixel({c.in, c.in, c.in}, {c.out, c.out, c.out}, std::to_string(c.in));
}

// Shift 100 and Blend 0 put every pixel at the top of the ramp (the upper
// colour), shift 0 at its foot (the lower colour). Set 1 on mid-grey
// (1024): the weight is 133, k = 133 x 50. Upper (-20, -23, -25) x 100
// smooths to (-1997, -2297, -2497): 1024 - 830, 1024 - 954 and 1024 - 1037,
// the last two in the soft clip's lower corner. Lower (15, 12, -5) x 100:
// 1024 + 623, 1024 + 498, 1024 - 206.
TEST_F(BiColorFiltersTest, SetOneTintsTopAndBottomWithItsColours)
{
    const BiColorFilters& e = TheEffect();
    const struct {
        int32_t shift;
        Rgb out;
    } cases[] = {{100, {194, 82, 33}}, {0, {1647, 1522, 818}}};
    for (const auto& c : cases) {
        Set("slider2val", c.shift);
        Set("slider3val", 0);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 9);
            FillValue(src.get(), bytes == 1 ? 128 : 32768);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 9);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 9, 9}), 0);
            for (int32_t y = 0; y < 9; y += 4)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(GetSample(dst.get(), 3, y, k), bytes == 1 ? c.out[k] >> 3 : c.out[k] << 5)
                        << "shift " << c.shift << " row " << y << ", " << bytes << " byte(s)";
        }
    }
    EXPECT_EQ(e.Tables().clip[70], 82);
    EXPECT_EQ(e.Tables().clip[-13], 33);
}

// A value that names no set, and a title row on a fresh effect, give the
// image of zero offsets: the soft clip alone.
TEST_F(BiColorFiltersTest, ValuesWithoutASetRenderTheSoftClip)
{
    Set("slider4val", 0);
    ASSERT_EQ(Update(), 0);
    const std::vector<uint32_t> clipped8 = Render(1), clipped16 = Render(2);
    Set("slider4val", 100);
    for (int32_t popup : {99, 20, 5}) {
        Set("popup", popup);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Render(1), clipped8) << popup;
        EXPECT_EQ(Render(2), clipped16) << popup;
    }
    // A fresh effect asked for the title row keeps the tables it was made
    // with.
    record->Release(record);
    record = CreateEffect(host.GetInterface(), className_);
    ASSERT_NE(record, nullptr);
    Set("popup", 0);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Render(1), clipped8);
    EXPECT_EQ(Render(2, 9), clipped16);
}

// The thumbnails go to the host under their names, and the unused colours
// come back through the byte round trip.
TEST_F(BiColorFiltersTest, SetDefaultsRegistersTheTwentyThumbnails)
{
    for (int i = 1; i <= 20; ++i) {
        const std::string name = std::string(i < 10 ? "popupa0" : "popupa") + std::to_string(i);
        BitmapHandle handle = nullptr;
        EXPECT_TRUE(params.GetBitmapHandle(Key(name), &handle) && handle) << name;
    }
    EXPECT_EQ(Get("popup"), 1);
}

// Each thumbnail is its set: the upper colour at the top, the lower at the
// bottom, a step three levels around mid-grey, inside a grey frame.
TEST_F(BiColorFiltersTest, ThumbnailsShowTheirSetsColours)
{
    for (int i = 0; i < kBiColourSetCount; ++i) {
        const BitmapImage* picture = FindModuleBitmap(1000 + i);
        ASSERT_NE(picture, nullptr) << i;
        const int w = picture->GetWidth(), h = picture->GetHeight();
        auto at = [&](int x, int y, int k) {
            return int(picture->GetPixels()[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 + std::size_t(k)]);
        };
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(at(w / 2, 1, k), 128 + 3 * kBiColourSets[i].upper[k]) << i;
            EXPECT_EQ(at(w / 2, h - 2, k), 128 + 3 * kBiColourSets[i].lower[k]) << i;
            EXPECT_EQ(at(0, h / 2, k), at(w - 1, 0, 0)) << i;
        }
    }
}

}  // namespace
}  // namespace qvr3
