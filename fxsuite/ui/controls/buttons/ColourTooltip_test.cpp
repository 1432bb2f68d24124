/*
 * Checks the tooltip text for each colour model, with channel values at the ends of the range and
 * just inside them, where cut percentages show.
 */
#include "ColourTooltip.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

// The default display RGB differs from the channels used in the cases, so a text built from the
// wrong array fails.
ColorExtValue Colour(int model, std::array<uint16_t, 4> channels, std::array<uint16_t, 3> rgb = {10, 20, 30})
{
    ColorExtValue v{};
    for (int i = 0; i < 4; ++i)
        v.components[i] = channels[static_cast<size_t>(i)];
    for (int i = 0; i < 3; ++i)
        v.values[i] = rgb[static_cast<size_t>(i)];
    v.model = model;
    return v;
}

TEST(ColourTooltipTest, SpellsTheColourInItsModel)
{
    struct Case {
        ColorExtValue colour;
        const char* text;
    };
    // In the second CMYK case, 254 leaves 100 / 255, cut to 0, and 1 leaves 25400 / 255, cut to
    // 99. Models 4 and -1 stand for unknown ones and expect an empty text.
    const Case cases[] = {
        {Colour(kColorModelRGB, {255, 0, 128, 0}), "R255 G0 B128"},
        {Colour(kColorModelCMYK, {0, 255, 128, 255}), "C100% M0% Y49% K0% \r\nR10 G20 B30"},
        {Colour(kColorModelCMYK, {254, 1, 255, 0}), "C0% M99% Y0% K100% \r\nR10 G20 B30"},
        {Colour(kColorModelGray, {255, 0, 0, 0}), "Gray 100%"},
        {Colour(kColorModelGray, {128, 0, 0, 0}), "Gray 50%"},
        {Colour(kColorModelGray, {254, 0, 0, 0}), "Gray 99%"},
        {Colour(kColorModelGray, {0, 0, 0, 0}), "Gray 0%"},
        {Colour(kColorModelLAB, {50, 128, 7, 0}), "L50 A128 B7\r\nR10 G20 B30"},
        {Colour(4, {1, 2, 3, 4}), ""},
        {Colour(-1, {1, 2, 3, 4}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColourTooltip(c.colour), wxString(c.text)) << c.text;
}

}  // namespace

}  // namespace fxsuite
