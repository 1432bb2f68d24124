/*
 * Drives separators, the gradient bar, the shadow label and the text pictures inside a real frame,
 * checking the sizes they get and the pixels they paint. The separator and bar cases lay the
 * control out in a shared 300 x 200 panel, then call Render on a memory bitmap and read pixels
 * back. The label and text cases look at the controls' finished pictures as well.
 */
#include "ui/controls/panels/Separator.h"
#include "ui/controls/panels/ShadowLabel.h"
#include "ui/controls/panels/StaticLayoutText.h"
#include "ui/controls/panels/TopPanel.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <functional>

namespace fxsuite {

namespace {

wxColour PixelOf(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Gives the callback a 24-bit bitmap, which has no alpha, and returns what it painted as an image
// whose pixels can be read.
wxImage RenderedBy(const wxSize& size, const std::function<void(wxDC&)>& render)
{
    wxBitmap canvas(size.x, size.y, 24);
    {
        // The inner block ends the device context's life first: the bitmap has to be deselected
        // before it is converted.
        wxMemoryDC dc(canvas);
        render(dc);
    }
    return canvas.ConvertToImage();
}

class DisplayPanelsTest : public GuiTest {
protected:
    void SetUp() override
    {
        // The base class has to run first because the panel is a child of Frame(). The frame then
        // owns the panel and the panel its sizer, so the tests delete neither.
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        sizer_ = new wxBoxSizer(wxVERTICAL);
        panel_->SetSizer(sizer_);
    }
    void LayOut()
    {
        // Sizes read before this call would not yet reflect what the test put into the sizer.
        panel_->Layout();
        WaitUntilIdle();
    }

    wxPanel* panel_ = nullptr;
    wxBoxSizer* sizer_ = nullptr;
};

TEST_F(DisplayPanelsTest, TwoToneSeparatorsAreTwoPixelsThickWhateverTheSizer)
{
    struct Case {
        int look;
        wxColour first, second;
    } cases[] = {
        {Separator::kDark, {10, 10, 10}, {71, 71, 71}},
        {Separator::kLight, {200, 200, 200}, {233, 233, 233}},
        {Separator::kPale, {215, 215, 215}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        auto* line = new Separator;
        ASSERT_TRUE(line->Create(panel_, wxID_ANY, wxHORIZONTAL, c.look));
        sizer_->Add(line, 0, wxEXPAND);
        LayOut();
        EXPECT_EQ(line->GetSize(), wxSize(300, 2)) << c.look;
        const wxImage image = RenderedBy(line->GetSize(), [&](wxDC& dc) { line->Render(dc, line->GetSize()); });
        // Row 0 holds the first tone and row 1 the second; the upright line below uses columns 0
        // and 1 instead.
        EXPECT_EQ(PixelOf(image, 150, 0), c.first) << c.look;
        EXPECT_EQ(PixelOf(image, 299, 1), c.second) << c.look;
        // Destroying the line also takes it out of the sizer, so the next one, and the upright
        // line after the loop, have the whole panel to themselves.
        line->Destroy();
    }

    auto* upright = new Separator;
    ASSERT_TRUE(upright->Create(panel_, wxID_ANY, wxVERTICAL, Separator::kDark));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(upright, 0, wxEXPAND);
    sizer_->Add(row, 1, wxEXPAND);
    LayOut();
    EXPECT_EQ(upright->GetSize(), wxSize(2, 200));
    const wxImage image = RenderedBy(upright->GetSize(), [&](wxDC& dc) { upright->Render(dc, upright->GetSize()); });
    EXPECT_EQ(PixelOf(image, 0, 100), wxColour(10, 10, 10));
    EXPECT_EQ(PixelOf(image, 1, 199), wxColour(71, 71, 71));
}

TEST_F(DisplayPanelsTest, ImageSeparatorPaintsTheImageColumnsOverTheHeight)
{
    // Five different colours in a 5 x 1 image make a swapped, shifted or scaled column show up.
    wxImage strip(5, 1);
    const wxColour colours[5] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}, {130, 140, 150}};
    for (int i = 0; i < 5; ++i)
        strip.SetRGB(i, 0, colours[i].Red(), colours[i].Green(), colours[i].Blue());
    auto* strip_line =
        new Separator(panel_, wxID_ANY, wxVERTICAL, wxDefaultPosition, wxDefaultSize, wxNullColour, strip);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(strip_line, 0, wxEXPAND);
    sizer_->Add(row, 1, wxEXPAND);
    // A horizontal 1-pixel line in a colour: nothing drawn, the colour shows.
    auto* black =
        new Separator(panel_, wxID_ANY, wxHORIZONTAL, wxDefaultPosition, wxSize(-1, 1), wxColour(0, 0, 0), wxImage());
    sizer_->Add(black, 0, wxEXPAND);
    LayOut();

    // The image's width sets the thickness. The length is left to the sizer, so the last row is
    // found through size.y rather than a fixed number.
    ASSERT_EQ(strip_line->GetSize().x, 5);
    const wxSize size = strip_line->GetSize();
    const wxImage image = RenderedBy(size, [&](wxDC& dc) { strip_line->Render(dc, size); });
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(PixelOf(image, i, 0), colours[i]) << i;
        EXPECT_EQ(PixelOf(image, i, size.y - 1), colours[i]) << i;
    }
    EXPECT_EQ(black->GetSize(), wxSize(300, 1));
    const wxImage line = RenderedBy(black->GetSize(), [&](wxDC& dc) { black->Render(dc, black->GetSize()); });
    EXPECT_EQ(PixelOf(line, 0, 0), wxColour(0, 0, 0));
    EXPECT_EQ(PixelOf(line, 299, 0), wxColour(0, 0, 0));
}

TEST_F(DisplayPanelsTest, TopPanelIsAlways24PixelsHigh)
{
    auto* bar = new TopPanel(panel_, wxID_ANY);
    // Proportion 1 would stretch an ordinary child to the panel's 200 pixels, so a height of 24
    // shows that the bar's own limit wins over the sizer.
    sizer_->Add(bar, 1, wxEXPAND);
    LayOut();
    EXPECT_EQ(bar->GetSize(), wxSize(300, 24));
    bar->SetSize(wxSize(120, 60));
    EXPECT_EQ(bar->GetSize().y, 24);
    // Row y in the gradient's colour y.
    const wxImage image = RenderedBy(wxSize(50, 24), [&](wxDC& dc) { bar->Render(dc, wxSize(50, 24)); });
    const wxImage& gradient = bar->GetGradient();
    for (int y : {0, 12, 23})
        EXPECT_EQ(PixelOf(image, 49, y), PixelOf(gradient, 0, y)) << y;
    // Rules out a flat gradient, with which the row checks would pass even if rows were mixed up.
    EXPECT_NE(PixelOf(gradient, 0, 0), PixelOf(gradient, 0, 23));
}

TEST_F(DisplayPanelsTest, ShadowLabelDrawsShadowAboveTextAndCaptionOnNextRendering)
{
    wxImage gradient(1, 54);
    gradient.SetRGB(wxRect(0, 0, 1, 54), 90, 90, 90);
    // The two labels differ only in the shadow offset: (0, -1) puts the shadow one row up, and (0,
    // 0) gives the picture to compare with.
    auto make = [&](const wxPoint& offset) {
        auto* label = new ShadowLabel(panel_, wxID_ANY, "", gradient, wxColour(158, 158, 158), wxColour(28, 28, 28),
                                      offset, wxSize(300, 54));
        sizer_->Add(label, 0, wxEXPAND);
        return label;
    };
    ShadowLabel* shadowed = make(wxPoint(0, -1));
    ShadowLabel* plain = make(wxPoint(0, 0));
    LayOut();
    // The pictures are not expected straight after layout, so the test waits for both before
    // reading them.
    ASSERT_TRUE(WaitUntil([&] { return shadowed->GetPicture().IsOk() && plain->GetPicture().IsOk(); }));

    // The first row from `from` on with anything but the gradient's colour.
    auto topmostInk = [](const wxImage& image, int from) {
        for (int y = from; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (PixelOf(image, x, y) != wxColour(90, 90, 90))
                    return y;
        return -1;
    };
    shadowed->SetCaption("caption");
    EXPECT_EQ(topmostInk(shadowed->GetPicture().ConvertToImage(), 0), -1);  // not shown yet
    // SetText is what renders again, and the caption set earlier appears with it. The new pictures
    // are read with no further wait.
    shadowed->SetText("IIII");
    plain->SetText("IIII");
    const wxImage withShadow = shadowed->GetPicture().ConvertToImage();
    const wxImage without = plain->GetPicture().ConvertToImage();
    const int caption = topmostInk(withShadow, 0);
    EXPECT_GE(caption, 17);  // the caption from row 18, its shadow a row higher
    EXPECT_LT(caption, 30);
    // The plain label has neither shadow nor caption, so its first inked row is the top of the
    // letters. The search in the shadowed picture starts at row 29 to pass over the caption.
    const int text = topmostInk(without, 0);
    EXPECT_GE(text, 30);
    // The shadow is a dark edge one pixel above the letters.
    ASSERT_EQ(topmostInk(withShadow, 30 - 1), text - 1);
    // The text colour, 158, is lighter than the background's 90 and the shadow's 28 is darker, so
    // a red value under 90 can only come from the shadow.
    bool dark = false;
    for (int x = 0; x < 300; ++x)
        dark = dark || withShadow.GetRed(x, text - 1) < 90;
    EXPECT_TRUE(dark);

    // Rendered again for a new size.
    shadowed->SetSize(wxSize(200, 54));
    EXPECT_TRUE(WaitUntil([&] { return shadowed->GetPicture().IsOk() && shadowed->GetPicture().GetWidth() == 200; }));
}

TEST_F(DisplayPanelsTest, StaticLayoutTextShowsItsPictureOverTheInheritedBackground)
{
    panel_->SetBackgroundColour(wxColour(30, 40, 50));
    auto* text = new StaticLayoutText(panel_, wxID_ANY, "Description", wxColour(154, 154, 154));
    const BitmapImage& picture = text->GetTextBitmap().GetPicture();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(text->GetBestSize(), wxSize(picture.GetWidth(), picture.GetHeight()));
    // Four extra columns lie to the right of the picture, so the corner pixel is bare background
    // whatever the text covers.
    const wxSize size = text->GetBestSize() + wxSize(4, 0);
    const wxImage image = RenderedBy(size, [&](wxDC& dc) { text->Render(dc, size); });
    EXPECT_EQ(PixelOf(image, size.x - 1, 0), wxColour(30, 40, 50));
    bool inked = false;
    for (int y = 0; y < size.y && !inked; ++y)
        for (int x = 0; x < size.x && !inked; ++x)
            inked = PixelOf(image, x, y) != wxColour(30, 40, 50);
    EXPECT_TRUE(inked);
}

TEST_F(DisplayPanelsTest, TextBitmapRendersWithTheEnlargedFont)
{
    TextBitmap label("Tab", *wxWHITE, Frame()->GetFont(), true, 9, 0, 5, 5, true);
    EXPECT_EQ(label.GetFont().GetPixelSize().y, 54);  // round(9 x 6)
    EXPECT_EQ(label.GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // This is a copy, since the label is about to be recoloured and both versions are compared
    // below.
    const BitmapImage white = label.GetPicture();
    ASSERT_TRUE(white.IsOk());
    EXPECT_GT(white.GetWidth(), 5);
    EXPECT_LT(white.GetHeight(), 20);

    label.SetColour(wxColour(255, 0, 0));
    const BitmapImage& red = label.GetPicture();
    ASSERT_EQ(red.GetByteCount(), white.GetByteCount());
    int opaque = 0;
    // Pixels are four bytes with alpha last. Recolouring must keep the letters' coverage, so alpha
    // has to match throughout, while pure red leaves green at 0.
    for (size_t i = 0; i < red.GetByteCount(); i += 4) {
        EXPECT_EQ(red.GetPixels()[i + 3], white.GetPixels()[i + 3]);
        EXPECT_EQ(red.GetPixels()[i + 1], 0);
        opaque += red.GetPixels()[i + 3] == 255;
    }
    EXPECT_GT(opaque, 0);

    // RotateLeft works in place, so it gets a copy; a quarter turn makes the old height the new
    // width.
    BitmapImage turned = red;
    TextBitmap::RotateLeft(turned);
    EXPECT_EQ(turned.GetWidth(), red.GetHeight());

    label.SetText("");
    // An empty text still yields a valid 1 x 1 picture, so it can be drawn like any other.
    EXPECT_EQ(label.GetPicture().GetWidth(), 1);
    EXPECT_EQ(label.GetPicture().GetHeight(), 1);
    EXPECT_TRUE(label.GetBitmap().IsOk());
}

}  // namespace

}  // namespace fxsuite
