/*
 * Pins down the control point's defaults, its bounds checks, how it cuts fractions, and what
 * copying and referencing keep. Each test builds its own points, so they share no state and can
 * run in any order.
 */
#include "ControlPoint.h"

#include <gtest/gtest.h>

namespace fxsuite {

TEST(ControlPoint, NewPointDefaults)
{
    ControlPoint p;
    EXPECT_EQ(p.GetScale(), 200);
    EXPECT_EQ(p.GetSize(), 0);
    EXPECT_EQ(p.GetTypeIndex(), -1);
    EXPECT_FALSE(p.HasReference());
    // The colour stays invalid until SetReference fills it, so callers can tell it from black.
    EXPECT_FALSE(p.GetReferenceColour().IsOk());
    EXPECT_EQ(p.GetValueCount(), 0);
    EXPECT_EQ(p.GetValue(0), 0.0);
    EXPECT_EQ(p.GetPosition(), wxPoint(0, 0));
}

TEST(ControlPoint, ValuesAreBoundsChecked)
{
    const int values[] = {3, -4};
    ControlPoint p(2, wxPoint(5, 6), 40, 100, values);
    EXPECT_EQ(p.GetValue(1), -4.0);
    EXPECT_EQ(p.GetValue(2), 0.0);
    EXPECT_EQ(p.GetValueRounded(2), 0);
    // Index 2 is one past the end of two values: the write must neither store nor extend.
    p.SetValue(2, 9.0);
    EXPECT_EQ(p.GetValue(2), 0.0);
    EXPECT_EQ(p.GetValueCount(), 2);

    ControlPoint zeros(3, wxPoint(0, 0), 0, 200, nullptr);
    EXPECT_EQ(zeros.GetValueCount(), 3);
    EXPECT_EQ(zeros.GetValue(2), 0.0);
}

TEST(ControlPoint, RoundedValuesTruncateTowardZero)
{
    ControlPoint p(2, wxPoint(0, 0), 0, 200, nullptr);
    p.SetValue(0, 2.9);
    // Truncation gives -2 here; rounding down or to nearest would give -3.
    p.SetValue(1, -2.9);
    EXPECT_EQ(p.GetValueRounded(0), 2);
    EXPECT_EQ(p.GetValueRounded(1), -2);
}

TEST(ControlPoint, RelativeSizeTruncates)
{
    struct Case {
        double relative;
        int size;
    };
    // At the default scale of 200, 0.2499 makes 49.98 and is cut to 49; the negative case mirrors
    // it at -49.
    const Case cases[] = {{0.25, 50}, {0.2499, 49}, {-0.2499, -49}, {1.0, 200}};
    for (const Case& c : cases) {
        ControlPoint p;
        p.SetRelativeSize(c.relative);
        EXPECT_EQ(p.GetSize(), c.size) << c.relative;
        EXPECT_DOUBLE_EQ(p.GetRelativeSize(), c.size / 200.0);
    }
}

TEST(ControlPoint, ReferenceColourTakesLowEightBits)
{
    ControlPoint p;
    // 300 does not fit a colour byte: 300 & 0xff is 44. The fourth value, 7, must not reach alpha,
    // which stays 255, yet the stored reference keeps it.
    ControlPointReference ref{{300, 20, 30, 7}, {1, 2, 3, 4}, kColorModelCMYK};
    p.SetReference(ref);
    ASSERT_TRUE(p.HasReference());
    const wxColour& c = p.GetReferenceColour();
    ASSERT_TRUE(c.IsOk());
    EXPECT_EQ(c.Red(), 44);
    EXPECT_EQ(c.Green(), 20);
    EXPECT_EQ(c.Blue(), 30);
    EXPECT_EQ(c.Alpha(), 255);
    const ControlPointReference back = p.GetReference();
    EXPECT_EQ(back.values[3], 7);
    EXPECT_EQ(back.components[3], 4);
    EXPECT_EQ(back.model, kColorModelCMYK);
}

TEST(ControlPoint, CopyOwnsItsValues)
{
    const int values[] = {1, 2, 3, 4, 5};
    ControlPoint original(5, wxPoint(1, 2), 10, 200, values);
    original.SetTypeIndex(3);
    ControlPoint copy(original);
    // Changed after the copy, so storage shared by the two would show up as 99 in the copy.
    original.SetValue(0, 99.0);
    EXPECT_EQ(copy.GetValueCount(), 5);
    EXPECT_EQ(copy.GetValue(0), 1.0);
    EXPECT_EQ(copy.GetValue(4), 5.0);
    EXPECT_EQ(copy.GetTypeIndex(), 3);
    EXPECT_EQ(copy.GetPosition(), wxPoint(1, 2));
}

}  // namespace fxsuite
