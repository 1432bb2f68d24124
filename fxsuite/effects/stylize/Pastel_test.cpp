#include "Pastel.h"

#include "StylizeEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

// Blurred samples equal to the source, as the worked values assume.
class PastelTest : public EffectTest<Pastel> {
protected:
    PastelTest() : EffectTest("qvr3::Pastel", StylizeEffectRegistrations(), Blurs::kCopying) {}
};

TEST_F(PastelTest, WorkedPixelAndCurvesAtTheDefaults)
{
    ASSERT_EQ(Update(), 0);
    // A = (1023, 1023, 767), g = (798, 798, 610), L = 751, S[751] = 531.
    ExpectPixel({128, 128, 128}, {179, 188, 223}, "grey 128");
    const Pastel& e = TheEffect();
    EXPECT_EQ(e.Protection()[0], 75);
    EXPECT_EQ(e.Protection()[1024], 1024);
    EXPECT_EQ(e.SCurve()[751], 531);
    EXPECT_EQ(e.Gamma()[767], 798);  // (50 x (1023 x 1023 / 2048) + 50 x 1023) / 100
    EXPECT_EQ(e.Gamma()[575], 610);  // (50 x (1023 x 767 / 2048) + 50 x 767) / 100
    EXPECT_EQ(e.Gamma()[-51], 0);
    EXPECT_EQ(e.Gamma()[-511], 0);
}

// Contrast 25 makes the S-curve the identity.
TEST_F(PastelTest, ContrastAtAQuarterLeavesTheSCurveStraight)
{
    Set("slider1val", 25);
    ASSERT_EQ(Update(), 0);
    for (int32_t i : {0, 3, 531, 751, 1300, 2047})
        EXPECT_EQ(TheEffect().SCurve()[i], i) << i;
}

// Methods 0 and 2 exchange the tints of channels 0 and 2; any value
// outside the three entries is method 2.
TEST_F(PastelTest, MethodsOutsideTheirEntriesActAsMethodTwo)
{
    Set("popup", 2);
    ASSERT_EQ(Update(), 0);
    const Rgb two = PixelAtBothWidths({200, 90, 30});
    for (int method : {3, 5, -1, INT32_MIN, INT32_MAX}) {
        Set("popup", method);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(TheEffect().Method(), 2) << method;
        EXPECT_EQ(PixelAtBothWidths({200, 90, 30}), two) << method;
    }
    Set("popup", 0);
    ASSERT_EQ(Update(), 0);
    EXPECT_NE(PixelAtBothWidths({200, 90, 30}), two);
}

}  // namespace
}  // namespace qvr3
