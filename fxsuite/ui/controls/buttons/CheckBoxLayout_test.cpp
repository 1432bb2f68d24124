#include "CheckBoxLayout.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

const wxSize kBox(10, 10);
const wxSize kMark(9, 9);

TEST(CheckBoxLayoutTest, PlacesBoxMarkAndLabel)
{
    struct Case {
        bool labelFirst;
        wxSize client;
        LabelExtent label;
        wxRect box, mark, text;
    };
    const Case cases[] = {
        // Label first: the box 7 pixels right of the label, centred.
        {true, wxSize(60, 16), {40, 13, 3}, wxRect(47, 3, 10, 10), wxRect(49, 2, 9, 9), wxRect(0, 2, 40, 13)},
        // Box first: the label 7 pixels right of the box.
        {false, wxSize(60, 16), {40, 13, 3}, wxRect(0, 3, 10, 10), wxRect(2, 2, 9, 9), wxRect(17, 2, 40, 13)},
        // An odd spare pixel goes below the box.
        {false, wxSize(30, 13), {10, 8, 2}, wxRect(0, 1, 10, 10), wxRect(2, 0, 9, 9), wxRect(17, 2, 10, 8)},
        // No label.
        {true, wxSize(10, 12), {0, 0, 0}, wxRect(7, 1, 10, 10), wxRect(9, 0, 9, 9), wxRect(0, 6, 0, 0)},
    };
    for (const Case& c : cases) {
        const CheckBoxLayout l = LayOutCheckBox(c.client, kBox, kMark, c.label, c.labelFirst);
        EXPECT_EQ(l.box, c.box) << c.labelFirst << " " << c.client.y;
        EXPECT_EQ(l.mark, c.mark) << c.labelFirst << " " << c.client.y;
        EXPECT_EQ(l.text, c.text) << c.labelFirst << " " << c.client.y;
        EXPECT_EQ(l.area, c.box.Union(c.mark));
    }
}

TEST(CheckBoxLayoutTest, BestSize)
{
    struct Case {
        LabelExtent label;
        bool hasLabel;
        wxSize size;
    };
    const Case cases[] = {
        {{0, 0, 0}, false, wxSize(10, 12)},   // the box plus a pixel above and below
        {{40, 13, 3}, true, wxSize(57, 16)},  // (13 - 12) / 2 + 3 = 3 pixels above and below
        {{30, 9, 3}, true, wxSize(47, 14)},   // (9 - 12) / 2 truncates toward zero: -1 + 3 = 2
        {{40, 20, 5}, true, wxSize(57, 24)},  // (20 - 12) / 2 + min(5, 3) = 7
        {{40, 8, 0}, true, wxSize(57, 12)},   // a negative half keeps one pixel
        {{25, 16, 4}, true, wxSize(42, 20)},  // (16 - 12) / 2 + 3 = 5
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckBoxBestSize(kBox, c.label, c.hasLabel), c.size) << c.label.height << " " << c.label.descent;
}

}  // namespace

}  // namespace fxsuite
