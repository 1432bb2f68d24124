#include "Midnight.h"

#include "StylizeEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/EffectFrameChecks.h"
#include "effects/tonal/testing/TonalEffectTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvr3 {
namespace {

// Blurred samples equal to the source, as the worked values assume.
class MidnightTest : public EffectTest<Midnight> {
protected:
    MidnightTest() : EffectTest("qvr3::Midnight", StylizeEffectRegistrations(), Blurs::kCopying) {}
};

struct MidnightCase {
    int style, colour;
    Rgb in, out;
};

TEST_F(MidnightTest, WorkedPixels)
{
    const MidnightCase cases[] = {
        {0, 60, {128, 128, 128}, {47, 47, 47}},
        {0, 60, {0, 0, 0}, {1, 1, 1}},
        {0, 60, {255, 255, 255}, {241, 241, 241}},
        // Midnight Blue: the blurred copy becomes its tinted grey.
        {1, 100, {128, 128, 128}, {26, 36, 73}},
    };
    for (const MidnightCase& c : cases) {
        Set("colorstylecombobox", c.style);
        Set("slider1val", c.colour);
        ASSERT_EQ(Update(), 0);
        ExpectPixel(c.in, c.out, "style " + std::to_string(c.style));
    }
    EXPECT_EQ(TheEffect().Protection()[0], 100);
    EXPECT_EQ(TheEffect().Protection()[1024], 1049);
}

// A style the combo box cannot give, above or below its entries, renders
// as the neutral style.
TEST_F(MidnightTest, StylesOutsideTheEntriesAreNeutral)
{
    ASSERT_EQ(Update(), 0);
    const Rgb neutral = PixelAtBothWidths({200, 90, 30});
    for (int style : {5, 9, -1, -3, INT32_MIN, INT32_MAX}) {
        Set("colorstylecombobox", style);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(TheEffect().Style(), 0) << style;
        EXPECT_EQ(PixelAtBothWidths({200, 90, 30}), neutral) << style;
    }
}

// Every parameter affects the result, the channel integrals too.
TEST_F(MidnightTest, EveryNameAffectsTheResult)
{
    for (const char* name : {"RedIntegral", "GreenIntegral", "slider1val", "anything"}) {
        AffectsResultQuery query{name, false};
        EXPECT_EQ(record->AffectsResult(record, &query), 0);
        EXPECT_TRUE(query.affects) << name;
    }
}

// The three blurring stylizers: a buffer that cannot be made, or a blur
// that fails, ends the run with -108 and the destination untouched.
TEST_F(MidnightTest, BlurredStylizersWriteNothingWithoutTheirCopy)
{
    SwappedImageHost noBuffer(host), noBlur(host);
    noBuffer.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    noBlur.suite.boxBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    for (IPMHostInterface* r : {&noBuffer.record, &noBlur.record}) {
        for (const char* cls : {"qvr3::Midnight", "qvr3::MondayMorning", "qvr3::Pastel"}) {
            IPMEffectInterface* made = CreateEffect(r, cls);
            ASSERT_NE(made, nullptr);
            UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
            ASSERT_EQ(made->UpdateParameters(made, &update), 0);
            for (int32_t bytes : {1, 2}) {
                ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 7);
                FillRandom(src.get(), 3, bytes == 1 ? 255 : 65535);
                ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 7);
                FillValue(dst.get(), 77);
                ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
                EXPECT_EQ(made->Process(made, &request), -108) << cls;
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(GetSample(dst.get(), 4, 3, k), 77u) << cls;
            }
            made->Release(made);
        }
    }
}

// SetDefaults writes each blurring stylizer's values in its own order.
TEST_F(MidnightTest, BlurredStylizersWriteTheirDefaultsInOrder)
{
    const struct {
        const char* cls;
        std::vector<std::string> order;
    } cases[] = {
        {"qvr3::Midnight",
         {"slider1val", "slider2val", "slider3val", "slider4val", "colorstylecombobox", "slider2adv", "slider1adv",
          "slider2adv_2", "slider1adv_2"}},
        {"qvr3::MondayMorning",
         {"slider1val", "slider2val", "slider3val", "slider4val", "slider1adv", "slider2adv", "slider1adv_2",
          "slider2adv_2", "popup"}},
        {"qvr3::Pastel",
         {"slider1val", "slider2val", "slider3val", "popup", "slider1adv", "slider2adv", "slider1adv_2",
          "slider2adv_2"}},
    };
    for (const auto& c : cases) {
        LoggingParameterHost logging(host);
        IPMEffectInterface* made = CreateEffect(&logging.record, c.cls);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(LoggingParameterHost::written, c.order) << c.cls;
        made->Release(made);
    }
}

// The stylizers that build from their settings whatever the read answered
// build from the defaults when their first read fails: the settings start
// there.
TEST_F(MidnightTest, AFailedFirstReadBuildsFromTheDefaults)
{
    for (const char* cls : {"qvr3::Midnight", "qvr3::Pastel"}) {
        frame_checks::Subject read(cls), failed(cls);
        ASSERT_EQ(read.Update(), 0);
        failed.Break("slider2adv");
        failed.Update();
        EXPECT_EQ(failed.Render(), read.Render()) << cls;
    }
}

TEST_F(MidnightTest, MarginIs150PixelsScaled)
{
    EXPECT_EQ(TheEffect().GetMargin(1.0).x, 150);
    EXPECT_EQ(TheEffect().GetMargin(0.25).y, 37);
}

}  // namespace
}  // namespace qvr3
