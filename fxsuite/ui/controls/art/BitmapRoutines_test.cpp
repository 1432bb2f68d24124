/*
 * Checks the three bitmap routines on small pictures that are drawn in memory, turned to XPM lines
 * and decoded again by the routine under test. Solid colours make the expected pixel a matter of
 * arithmetic, and single pixels or columns are painted differently where position matters. Failure
 * cases use a malformed picture or sizes that do not fit together.
 */
#include "BitmapRoutines.h"

#include "XpmArt.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Lets a failed comparison print the four samples in readable form.
std::ostream& operator<<(std::ostream& out, const Rgba& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Rgba At(const BitmapImage& image, int x, int y)
{
    const uint8_t* p = image.GetPixels() + (static_cast<size_t>(y) * image.GetWidth() + x) * image.GetChannels();
    // A picture without an alpha channel counts as opaque.
    return {p[0], p[1], p[2], image.GetChannels() == 4 ? p[3] : 255};
}

// A picture of w x h pixels all of one colour.
XpmText Solid(int w, int h, ArtColour colour)
{
    XpmArt art(w, h, colour);
    return art.Text();
}

// The header announces two rows of two pixels and one colour, but the last row uses x, which the
// colour table does not define.
const char* const kBroken[] = {"2 2 1 1", ". c #000000", "..", ".x"};

TEST(LoadAlphaBitmapTest, DecodesGreyAndTransparency)
{
    struct Case {
        ArtColour in;
        double factor;
        Rgba out;
    };
    // The third case has alpha 255 + 100 - 160 = 195; the fifth halves 255 to 127.5, which is cut
    // to 127.
    const Case cases[] = {
        {{0, 0, 255}, 1.0, {0, 0, 0, 0}},
        {{128, 128, 128}, 1.0, {128, 128, 128, 255}},
        {{100, 100, 160}, 1.0, {100, 100, 100, 195}},
        {{100, 7, 160}, 1.0, {100, 100, 100, 195}},  // green is not read
        {{200, 200, 200}, 0.5, {100, 100, 100, 127}},
        {{200, 200, 100}, 1.0, {200, 200, 200, 255}},  // red above blue is opaque
    };
    for (const Case& c : cases) {
        BitmapImage out;
        LoadAlphaBitmap(out, Solid(2, 3, c.in).Lines(), c.factor);
        // These stop the test on a wrong size or channel count before At reads pixel (1, 2)
        // without a bounds check.
        ASSERT_EQ(out.GetWidth(), 2);
        ASSERT_EQ(out.GetHeight(), 3);
        ASSERT_EQ(out.GetChannels(), 4);
        EXPECT_EQ(At(out, 1, 2), c.out) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << " x " << c.factor;
    }
}

TEST(LoadAlphaBitmapTest, OddFactorsStayInRange)
{
    for (double factor : {-1.0, 3.0, 1e300, std::nan("")}) {
        BitmapImage out;
        LoadAlphaBitmap(out, Solid(1, 1, {200, 200, 210}).Lines(), factor);
        const Rgba p = At(out, 0, 0);
        // Grey above alpha would not be a premultiplied pixel. The input codes grey 200 and alpha
        // 245: -1 and not-a-number take both to 0, 3 and 1e300 take both to 255.
        EXPECT_LE(p.r, p.a) << factor;
    }
}

TEST(LoadAlphaBitmapTest, BrokenPictureGivesNothing)
{
    // The output starts as a valid picture, so the check also fails if the routine returns without
    // replacing it.
    BitmapImage out = BitmapImage(1, 1, 3, {1, 2, 3});
    LoadAlphaBitmap(out, kBroken, 1.0);
    EXPECT_FALSE(out.IsOk());
}

TEST(ComposeAlphaBitmapTest, RepeatsTheMiddleColumnBetweenTheEdges)
{
    XpmArt left(6, 4, {10, 10, 10}), middle(3, 4, {50, 50, 80}), right(6, 4, {0, 0, 255});
    middle.Rect(1, 0, 2, 4, {200, 200, 200});  // only column 0 is used
    left.Pixel(0, 3, {30, 30, 40});
    BitmapImage out;
    // Edges of 6 and 6 leave 30 - 12 = 18 middle columns, x 6 to 23. The middle colour decodes to
    // grey 50 with alpha 255 + 50 - 80 = 225.
    ComposeAlphaBitmap(out, 30, left.Text().Lines(), middle.Text().Lines(), right.Text().Lines());
    ASSERT_EQ(out.GetWidth(), 30);
    ASSERT_EQ(out.GetHeight(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 6; x < 24; ++x)
            ASSERT_EQ(At(out, x, y), (Rgba{50, 50, 50, 225})) << x << "," << y;
        EXPECT_EQ(At(out, 5, y), (Rgba{10, 10, 10, 255}));
        EXPECT_EQ(At(out, 24, y), (Rgba{0, 0, 0, 0}));
    }
    EXPECT_EQ(At(out, 0, 3), (Rgba{30, 30, 30, 245}));
}

TEST(ComposeAlphaBitmapTest, ExactWidthHasNoMiddle)
{
    XpmArt left(2, 3, {10, 10, 10}), middle(1, 3, {50, 50, 50}), right(2, 3, {90, 90, 90});
    BitmapImage out;
    ComposeAlphaBitmap(out, 4, left.Text().Lines(), middle.Text().Lines(), right.Text().Lines());
    ASSERT_EQ(out.GetWidth(), 4);
    // Columns 1 and 2 are neighbours from different edges, with no pixel of grey 50 between them.
    EXPECT_EQ(At(out, 1, 0).r, 10);
    EXPECT_EQ(At(out, 2, 0).r, 90);
}

// Inputs the callers never give: the output keeps its size, nothing is
// written and nothing outside a picture is read.
TEST(ComposeAlphaBitmapTest, UnusableInputsWriteNoPixel)
{
    const XpmText edge = Solid(6, 5, {90, 90, 90}), middle = Solid(1, 5, {90, 90, 90}),
                  shortEdge = Solid(6, 2, {90, 90, 90});
    struct Case {
        std::string name;
        int width;
        XpmLines left, right;
    };
    // The edges together take 12 columns, so a width of 11 is one too few.
    const Case cases[] = {
        {"narrower than the edges", 11, edge.Lines(), edge.Lines()},
        {"left edge does not decode", 30, kBroken, edge.Lines()},
        {"right edge lower than the middle", 30, edge.Lines(), shortEdge.Lines()},
    };
    for (const Case& c : cases) {
        BitmapImage out;
        ComposeAlphaBitmap(out, c.width, c.left, middle.Lines(), c.right);
        ASSERT_EQ(out.GetWidth(), c.width) << c.name;
        ASSERT_EQ(out.GetHeight(), 5) << c.name;
        for (size_t i = 0; i < out.GetByteCount(); ++i)
            ASSERT_EQ(out.GetPixels()[i], 0) << c.name;
    }
}

TEST(LoadMaskedBitmapTest, TakesAlphaFromTheMaskRed)
{
    struct Case {
        ArtColour colour;
        ArtColour mask;
        Rgba out;
    };
    const Case cases[] = {
        {{255, 100, 0}, {255, 0, 0}, {255, 100, 0, 255}},
        {{255, 100, 0}, {0, 255, 255}, {0, 0, 0, 0}},
        {{255, 100, 0}, {128, 128, 128}, {128, 50, 0, 128}},
    };
    for (const Case& c : cases) {
        BitmapImage out;
        // A 4 x 4 mask over a 3 x 2 picture is accepted; only its top left part is read.
        LoadMaskedBitmap(out, Solid(3, 2, c.colour).Lines(), Solid(4, 4, c.mask).Lines());
        ASSERT_EQ(out.GetWidth(), 3);
        ASSERT_EQ(out.GetHeight(), 2);
        EXPECT_EQ(At(out, 2, 1), c.out) << int(c.mask.r);
    }
}

TEST(LoadMaskedBitmapTest, SmallOrBrokenMaskWritesNoPixel)
{
    // The narrow mask has full red over white, so a pixel written by mistake would show up as
    // non-zero.
    const XpmText colour = Solid(3, 3, {255, 255, 255}), narrow = Solid(2, 3, {255, 0, 0});
    for (XpmLines mask : {narrow.Lines(), XpmLines(kBroken)}) {
        BitmapImage out;
        LoadMaskedBitmap(out, colour.Lines(), mask);
        ASSERT_EQ(out.GetWidth(), 3);
        for (size_t i = 0; i < out.GetByteCount(); ++i)
            ASSERT_EQ(out.GetPixels()[i], 0);
    }
}

}  // namespace

}  // namespace fxsuite
