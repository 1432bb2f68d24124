/*
 * Checks the label's text buffers and its drawing on a headless platform. Before each test the
 * fixture opens a 400 by 40 dialog from the CANVAS template, and the setups from At draw into it.
 * The tests then compare Text and PreviousText, look at single pixels, or read the last text the
 * canvas logged, which is the new text because OnPaint draws the wiping one first.
 */
#include "SkinLabel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "HeadlessDialogFixture.h"
#include "NumericValue.h"

namespace singlefx {
namespace {

class SkinLabelTest : public HeadlessDialogFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the template and the dialog are made through its
        // platform.
        HeadlessDialogFixture::SetUp();
        platform.DefineTemplate("CANVAS", 400, 40);
        target = platform.CreateDialogParam(
            "CANVAS", nullptr, [](HWindow, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }, nullptr);
    }
    RasterImage& Image() { return platform.CanvasOf(target)->Image(); }
    // True when a pixel in column x differs from white for some y from top up to, but not
    // including, bottom.
    bool ColumnHasInk(int32_t x, int32_t top, int32_t bottom)
    {
        for (int32_t y = top; y < bottom; ++y)
            if (Image().Pixel(x, y) != kWhite)
                return true;
        return false;
    }
    SkinLabelSetup At(int32_t x, int32_t y, int32_t width, const char* text = "")
    {
        return {.place = {.x = x, .y = y, .width = width, .height = 12, .flags = kSkinActive},
                .face = {.typeface = "Arial", .weight = 400, .caption = text},
                .window = target};
    }

    HWindow target = nullptr;
};

TEST_F(SkinLabelTest, FormatsOfSpecifiers)
{
    SkinLabel label(At(10, 5, 100));
    label.SetText("%s%i", {"1:", 4});
    EXPECT_STREQ(label.Text(), "1:4");
    label.SetText("%f%s", {3.5, " %"});
    EXPECT_STREQ(label.Text(), "3.5 %");
    EXPECT_STREQ(label.PreviousText(), "1:4");
    label.SetText("%i%x%s", {7, "!"});  // an unknown letter takes no argument
    EXPECT_STREQ(label.Text(), "7!");
    label.SetText("%s%s", {"File: ", "a.zel"});
    EXPECT_STREQ(label.Text(), "File: a.zel");
    label.SetText("plain %i text");
    EXPECT_STREQ(label.Text(), "plain %i text");
    label.SetText("%i%i", {1});  // a missing argument ends the text
    EXPECT_STREQ(label.Text(), "1");
}

TEST_F(SkinLabelTest, LongTextsAreBounded)
{
    SkinLabel label(At(0, 0, 100, "keep"));
    const std::string longName(300, 'n');
    label.SetText(longName.c_str());  // too long without "%": unchanged
    EXPECT_STREQ(label.Text(), "keep");
    label.SetText("%s%s", {"File: ", longName.c_str()});
    // "File: " takes 6 of the 254 usable characters, which leaves 248 for the name.
    EXPECT_EQ(std::string(label.Text()), ("File: " + longName).substr(0, 254));
    // 254 characters is the longest plain text that fits beside the terminator.
    label.SetText(std::string(254, 'x').c_str());
    EXPECT_EQ(std::string(label.Text()).size(), 254u);
}

TEST_F(SkinLabelTest, ShorterTextLeavesNoRemainsOfTheLongerOne)
{
    SkinLabel label(At(10, 5, 200));
    label.SetText("a much longer text");
    // The label starts at x = 10 and "a much longer text" has 18 characters, so this is the column
    // just past its end.
    const int32_t longEnd = 10 + RasterCanvas::TextWidth(18);
    EXPECT_TRUE(ColumnHasInk(longEnd - 4, 5, 17));
    label.SetText("ab");
    EXPECT_TRUE(ColumnHasInk(10 + 1, 5, 17));
    // These columns lie beyond "ab" and were covered by the longer text, so ink here would mean
    // the wipe missed part of it.
    for (int32_t x = 10 + RasterCanvas::TextWidth(2); x < longEnd; ++x)
        EXPECT_FALSE(ColumnHasInk(x, 5, 17)) << x;
}

TEST_F(SkinLabelTest, RightAlignedLabelKeepsItsRightEdge)
{
    SkinLabelSetup setup = At(0, 0, 80);
    setup.xOffset = 300;
    setup.alignment = kAlignRight;
    SkinLabel label(setup);
    for (const char* text : {"1", "12345", "1234567890"}) {
        label.SetText(text);
        const RasterCanvas::Text& drawn = platform.CanvasOf(target)->Texts().back();
        // The left edge moves as the text grows, but left plus width stays at xOffset, 300.
        EXPECT_EQ(drawn.left + RasterCanvas::TextWidth(drawn.text.size()), 300) << text;
    }
}

// The dialog's info and zoom lines take their colours with the rest of
// their setup; a label given none draws black on white.
TEST_F(SkinLabelTest, DrawsInTheColoursOfItsSetup)
{
    struct Case {
        const char* name;
        std::optional<Colour> text, back;
        Colour drawnText, drawnBack;
    };
    const Case cases[] = {
        {"none given", std::nullopt, std::nullopt, kBlack, kWhite},
        {"both given", Rgb(90, 90, 90), Rgb(10, 20, 30), Rgb(90, 90, 90), Rgb(10, 20, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinLabelSetup setup = At(0, 0, 80);
        // An absent colour leaves the default of SkinLabelSetup in place, which is what the first
        // case checks.
        if (c.text)
            setup.textColour = *c.text;
        if (c.back)
            setup.backColour = *c.back;
        SkinLabel label(setup);
        label.SetText("info");
        const RasterCanvas::Text& drawn = platform.CanvasOf(target)->Texts().back();
        EXPECT_EQ(drawn.text, "info");
        EXPECT_EQ(drawn.textColour, c.drawnText);
        EXPECT_EQ(drawn.backColour, c.drawnBack);
    }
}

TEST_F(SkinLabelTest, NumericDisplayFormats)
{
    SkinLabel label(At(0, 0, 80));
    struct Case {
        int32_t scale, value;
        const char* shown;
    };
    // A scale of 0 shows the value as it is. Otherwise the value is divided by the scale: 95 at 10
    // reads 9.5 and 1230 at 100 reads 12.3, while 90 at 10 reads 9 without a decimal.
    const Case cases[] = {
        {0, 42, "42 pix"}, {10, 90, "9 pix"}, {10, 95, "9.5 pix"}, {100, 1230, "12.3 pix"}, {0, -3, "-3 pix"}};
    for (const Case& c : cases) {
        NumericValue model(c.value, -100, 10000, &label, nullptr, nullptr, c.scale);
        EXPECT_EQ(model.Display(" pix"), 1);
        EXPECT_STREQ(label.Text(), c.shown);
    }
    // Without a label to write to, Display returns 0 instead of 1.
    NumericValue detached(1, 0, 10, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(detached.Display(""), 0);
}

}  // namespace
}  // namespace singlefx
