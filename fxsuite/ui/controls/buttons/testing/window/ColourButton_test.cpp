/*
 * Checks a colour swatch that is also a button: colours arrive through the parameter listener and
 * show in the fill and the tooltip, and a click sends the command string. The tests work directly
 * on the frame, without a binder.
 */
#include "ui/controls/buttons/ColourButton.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"

namespace fxsuite {

namespace {

using ColourButtonTest = GuiTest;

TEST_F(ColourButtonTest, TakesColoursAndSpellsThemOut)
{
    auto* swatch = new ColourButton(Frame(), wxID_ANY, wxColour(127, 127, 127), wxDefaultPosition, wxSize(20, 10));
    EXPECT_EQ(swatch->GetMinSize(), wxSize(20, 10));
    EXPECT_EQ(swatch->GetToolTipText(), "R127 G127 B127");

    const wxColour orange(250, 120, 10);
    EXPECT_TRUE(swatch->SetParamValue("F.colour", kValueColour, &orange));
    EXPECT_EQ(swatch->GetColour(), orange);
    EXPECT_EQ(swatch->GetToolTipText(), "R250 G120 B10");

    // The first group holds the RGB bytes and the second the model's own components. The swatch is
    // painted from the first; the tooltip spells out both.
    ColorExtValue cmyk{{12, 34, 56, 0}, {0, 255, 128, 255}, kColorModelCMYK};
    EXPECT_TRUE(swatch->SetParamValue("F.colour", kValueColorExt, &cmyk));
    EXPECT_EQ(swatch->GetColour(), wxColour(12, 34, 56));
    EXPECT_EQ(swatch->GetToolTipText(), "C100% M0% Y49% K0% \r\nR12 G34 B56");

    // With a model it does not know, the swatch still takes the RGB bytes but clears the tooltip,
    // so the CMYK text does not linger.
    ColorExtValue unknown{{1, 2, 3, 0}, {9, 9, 9, 9}, 4};
    EXPECT_TRUE(swatch->SetParamValue("F.colour", kValueColorExt, &unknown));
    EXPECT_EQ(swatch->GetColour(), wxColour(1, 2, 3));
    EXPECT_EQ(swatch->GetToolTipText(), "");

    const int32_t seven = 7;
    const uint8_t on = 1;
    // Int and Bool are refused and leave the colour alone; a Bool does not press the swatch
    // either, unlike the icon button.
    EXPECT_FALSE(swatch->SetParamValue("F.colour", kValueInt, &seven));
    EXPECT_FALSE(swatch->SetParamValue("F.colour", kValueBool, &on));
    EXPECT_EQ(swatch->GetColour(), wxColour(1, 2, 3));
    EXPECT_FALSE(swatch->IsPressed());
}

TEST_F(ColourButtonTest, FramedSwatchAndClick)
{
    auto* swatch = new ColourButton(Frame(), wxID_ANY, wxColour(10, 200, 30), wxDefaultPosition, wxSize(20, 10));
    EXPECT_EQ((new ColourButton(Frame(), wxID_ANY, *wxRED))->GetBestSize(), wxSize(10, 10));
    // On 20 by 10 the outer ring is black, the ring one pixel further in is grey, and the colour
    // starts at (2, 2).
    const wxImage image = RenderControl(*swatch);
    EXPECT_EQ(PixelAt(image, 0, 0), wxColour(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 19, 9), wxColour(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 1, 1), wxColour(159, 159, 159));
    EXPECT_EQ(PixelAt(image, 18, 8), wxColour(159, 159, 159));
    EXPECT_EQ(PixelAt(image, 10, 5), wxColour(10, 200, 30));
    EXPECT_EQ(PixelAt(image, 2, 2), wxColour(10, 200, 30));

    swatch->SetCommandString("colorpicker");
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    Click(swatch, wxPoint(5, 5));
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].string, "colorpicker");
}

}  // namespace

}  // namespace fxsuite
