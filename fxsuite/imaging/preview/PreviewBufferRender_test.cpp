/*
 * Checks what Render and ExtractChannel write by filling small buffers from a pattern function and
 * reading single pixels or bytes back. Images and planes start out with a known value, so anything
 * the drawing must leave alone can be told from what it drew. Colour rules are tried on a single
 * pixel, while positions are tested with a buffer whose colours spell out their own coordinates.
 * Where a test writes pixels by hand it refreshes the buffer first, because drawing an unprocessed
 * buffer would process it.
 */
#include <gtest/gtest.h>
#include <wx/image.h>

#include <array>
#include <vector>

#include "PreviewBuffer.h"
#include "testing/PreviewTestDoubles.h"

namespace fxsuite {

namespace {

using Rgb = std::array<int, 3>;

// A w x h image of one colour, so untouched pixels show.
wxImage Canvas(int w, int h, uint8_t fill = 7)
{
    // The third argument skips wxImage's own clearing, which the memset makes needless.
    wxImage image(w, h, false);
    std::memset(image.GetData(), fill, static_cast<size_t>(w) * h * 3);
    return image;
}

// Relies on wxImage packing its rows without padding, three bytes to a pixel. The position is not
// checked, so it must lie inside the image. Values are widened to int so that a failed comparison
// prints numbers, not characters.
Rgb At(const wxImage& image, int x, int y)
{
    const uint8_t* p = image.GetData() + (static_cast<size_t>(y) * image.GetWidth() + x) * 3;
    return Rgb{p[0], p[1], p[2]};
}

// One pixel of `mode` holding `samples`, drawn 1:1 with display type t.
Rgb DrawOne(int32_t mode, std::array<uint32_t, 4> samples, int32_t t, int32_t layout = 0)
{
    PatternBuffer b(IPMRect{0, 0, 1, 1}, 1, layout, mode);
    // Only stored here; the pattern runs when Render asks for processed pixels.
    b.pattern = [samples](int32_t, int32_t, int32_t c) { return samples[c]; };
    wxImage image = Canvas(1, 1);
    b.Render(image, IPMRect{0, 0, 1, 1}, 1, 1, t);
    return At(image, 0, 0);
}

TEST(PreviewBufferRender, ColourRulesPerModeAndDisplayType)
{
    struct Case {
        const char* name;
        int32_t mode;
        // Samples left out of a case's braces are zero.
        std::array<uint32_t, 4> samples;
        int32_t type;
        Rgb want;
    } cases[] = {
        {"rgb colour", 3, {60, 120, 30}, 0, {60, 120, 30}},
        {"rgb channel 1", 3, {60, 120, 30}, 2, {120, 120, 120}},
        {"rgb raw cmyk type", 3, {60, 120, 30}, 5, {60, 120, 30}},
        {"rgb lab type", 3, {60, 120, 30}, 9, {60, 120, 30}},
        {"rgb brightness", 3, {60, 120, 30}, 11, {85, 85, 85}},
        {"rgb effect type", 3, {60, 120, 30}, 18, {60, 120, 30}},
        {"white brightness", 3, {255, 255, 255}, 11, {255, 255, 255}},
        {"green blue-green", 3, {0, 255, 0}, 12, {0, 0, 0}},
        {"blue blue-green", 3, {0, 0, 255}, 12, {255, 255, 255}},
        {"red red-green", 3, {200, 10, 0}, 13, {255, 255, 255}},
        {"grey distance", 3, {77, 77, 77}, 14, {30, 30, 30}},
        {"colour distance", 3, {100, 40, 0}, 14, {135, 135, 135}},
        {"rgb48", 11, {32768, 16384, 0}, 0, {255, 127, 0}},
        {"rgb48 channel 2", 11, {32768, 16384, 0}, 3, {0, 0, 0}},
        {"cmyk products", 4, {200, 100, 50, 128}, 0, {100, 50, 25}},
        {"cmyk product 0", 4, {200, 100, 50, 128}, 1, {100, 100, 100}},
        {"cmyk raw 1", 4, {200, 100, 50, 128}, 5, {100, 100, 100}},
        {"cmyk raw 3", 4, {200, 100, 50, 128}, 7, {128, 128, 128}},
        {"cmyk lab type", 4, {200, 100, 50, 128}, 9, {100, 50, 25}},
        {"cmyk formula", 4, {200, 100, 50, 128}, 11, {62, 62, 62}},
        {"cmyk difference type", 4, {200, 100, 50, 128}, 21, {100, 50, 25}},
        {"cmyk64 products", 13, {32768, 16384, 0, 16384}, 0, {127, 63, 0}},
        {"cmyk64 raw", 13, {32768, 16384, 0, 16384}, 4, {255, 255, 255}},
        {"lab direct", 9, {200, 100, 30}, 0, {200, 100, 30}},
        {"lab a", 9, {200, 100, 30}, 9, {100, 100, 100}},
        {"lab b as channel", 9, {200, 100, 30}, 3, {30, 30, 30}},
        {"lab raw type", 9, {200, 100, 30}, 6, {200, 100, 30}},
        {"lab48 L", 12, {32768, 0, 0}, 8, {255, 255, 255}},
        {"grey any type", 1, {90}, 13, {90, 90, 90}},
        {"grey colour", 1, {90}, 0, {90, 90, 90}},
        {"grey16 difference", 10, {16384}, 21, {127, 127, 127}},
        {"grey16 channel", 10, {16384}, 7, {127, 127, 127}},
    };
    // The formulas work on the colour after multiplication: "cmyk formula" first gets 100, 50, 25
    // and then (3 * 50 + 2 * 100 + 25) / 6 = 62. In "cmyk64 products" the second channel is 16384
    // * 16384 >> 15 = 8192, shown as 63.
    for (const Case& c : cases) {
        // Layout 0 keeps a pixel's samples side by side and layout 5 keeps each channel in its own
        // plane, so equal results show that the colour rules do not depend on storage.
        for (int32_t layout : {0, 5})
            EXPECT_EQ(DrawOne(c.mode, c.samples, c.type, layout), c.want) << c.name;
    }
    // A layout the routines do not know draws nothing.
    EXPECT_EQ(DrawOne(3, {1, 2, 3}, 0, 3), (Rgb{7, 7, 7}));
}

TEST(PreviewBufferRender, DisplayCopyServesItsTypesOnly)
{
    RecordingConverter conv;  // fills the copy with 11
    PatternBuffer b(IPMRect{0, 0, 2, 2}, 1, 5, 4);
    // With channel 3 at 255 the products stay 40 * 255 / 255 = 40. The pixels therefore draw as 40
    // and the copy as 11, which tells the two sources apart.
    b.pattern = [](int32_t, int32_t, int32_t c) { return c == 3 ? 255u : 40u; };
    b.AllocateDisplay(&conv);
    // Comes before the conversion, so that there are processed pixels to convert.
    ASSERT_TRUE(b.Refresh(true));
    b.ConvertToDisplay();
    struct Case {
        int32_t type;
        Rgb want;
    } cases[] = {
        {0, {11, 11, 11}},  {2, {11, 11, 11}},  {12, {128, 128, 128}},
        {17, {11, 11, 11}}, {21, {11, 11, 11}},  // not a filtered buffer: drawn as type 0
        {4, {40, 40, 40}},                       // raw channel from the pixels
        {18, {40, 40, 40}},                      // effect types above 17 always from the pixels
    };
    // Type 12 is computed from the copy's equal channels: 11 - 11 + 128 = 128.
    for (const Case& c : cases) {
        wxImage image = Canvas(2, 2);
        b.Render(image, IPMRect{0, 0, 2, 2}, 1, 1, c.type);
        EXPECT_EQ(At(image, 1, 1), c.want) << c.type;
    }
}

TEST(PreviewBufferRender, DifferenceWithTheSource)
{
    RecordingFilter f(4, 1, 3, 0);
    PatternBuffer source(IPMRect{0, 0, 4, 1}, 1, 0, 3);
    source.pattern = [](int32_t, int32_t, int32_t) { return 100u; };
    FilterData data(1);
    PreviewBufferFiltered result(IPMRect{0, 0, 4, 1}, 1, 0, 3, IPMRect{0, 0, 4, 1}, &source, &f, &data, 4, 1);
    // Marks the buffer processed, so that Render does not run the filter again over the pixels
    // written below.
    ASSERT_TRUE(result.Refresh(true));
    // Pixel 0 equal to the source, pixel 1 one channel 200 higher, pixel 2 off by 10 in two channels.
    uint8_t* p;
    ASSERT_TRUE(result.GetPixelAddress(result.GetRect(), 1, &p, nullptr, nullptr, nullptr, false));
    // Four RGB pixels in interleaved order; the fourth is filler and is not compared.
    const uint8_t pixels[] = {100, 100, 100, 100, 100, 255, 110, 90, 100, 0, 0, 0};
    std::memcpy(p, pixels, sizeof pixels);
    // 1 has d = min(2 * 155, 255) = 255; 2 has d = 40.
    struct Case {
        int32_t type;
        Rgb want0, want1, want2;
    } cases[] = {
        {21, {0, 0, 0}, {255, 255, 255}, {40, 40, 40}},
        {22, {100, 100, 100}, {255, 0, 0}, {124, 84, 84}},
        {23, {100, 100, 100}, {255, 0, 0}, {132, 75, 84}},
    };
    // For pixel 2, type 22 fades the source: 100 * 215 / 255 = 84 in each channel, plus 40 in red.
    // Type 23 fades the result's own 110, 90, 100 to 92, 75, 84 and adds the same 40. At d = 255
    // nothing of either colour is left but red.
    for (const Case& c : cases) {
        wxImage image = Canvas(4, 1);
        result.Render(image, IPMRect{0, 0, 4, 1}, 1, 1, c.type);
        EXPECT_EQ(At(image, 0, 0), c.want0) << c.type;
        EXPECT_EQ(At(image, 1, 0), c.want1) << c.type;
        EXPECT_EQ(At(image, 2, 0), c.want2) << c.type;
    }
    // A source that cannot answer: drawn as the colour image.
    PreviewBufferFiltered orphan(IPMRect{0, 0, 4, 1}, 1, 0, 3, IPMRect{0, 0, 4, 1}, nullptr, &f, &data, 4, 1);
    ASSERT_TRUE(orphan.Refresh(true));
    ASSERT_TRUE(orphan.GetPixelAddress(orphan.GetRect(), 1, &p, nullptr, nullptr, nullptr, false));
    std::memcpy(p, pixels, sizeof pixels);
    wxImage image = Canvas(4, 1);
    // With a null source there is nothing to compare, so type 22 shows pixel 1 as it is stored,
    // without any red.
    orphan.Render(image, IPMRect{0, 0, 4, 1}, 1, 1, 22);
    EXPECT_EQ(At(image, 1, 0), (Rgb{100, 100, 255}));
}

// Buffer pixel (x, y) shows as (x, y, 0) so positions can be read back.
PatternBuffer* Grid(const IPMRect& rect, int32_t scale)
{
    // The caller owns the buffer; the tests put it in a unique_ptr. Layout 2 stores the channels
    // of each row one after another, so a mix-up of pixel and channel steps would show in the
    // coordinates.
    auto* b = new PatternBuffer(rect, scale, 2, 3);
    b->pattern = [](int32_t x, int32_t y, int32_t c) { return c == 0 ? static_cast<uint32_t>(x) : c == 1 ? y : 0u; };
    return b;
}

TEST(PreviewBufferRender, SamplingAtReducedAndMagnifiedZoom)
{
    struct Case {
        const char* name;
        int32_t scale;
        IPMRect rect;
        int32_t n, d;
        int w, h;
        // The colours name positions in the buffer, not in the rectangle or in host pixels.
        std::vector<std::pair<std::array<int, 2>, Rgb>> expect;  // image pixel -> colour
    } cases[] = {
        {"copy", 1, {0, 0, 16, 8}, 1, 1, 16, 8, {{{0, 0}, {0, 0, 0}}, {{15, 7}, {15, 7, 0}}}},
        {"half", 1, {0, 0, 16, 8}, 1, 2, 8, 4, {{{3, 2}, {6, 4, 0}}, {{7, 3}, {14, 6, 0}}}},
        {"copy at scale 2", 2, {0, 0, 16, 8}, 1, 2, 8, 4, {{{3, 2}, {3, 2, 0}}}},
        {"third at scale 2", 2, {0, 0, 16, 8}, 1, 3, 5, 2, {{{1, 0}, {1, 0, 0}}, {{3, 1}, {4, 1, 0}}}},
        {"inner rect", 1, {4, 2, 8, 4}, 1, 2, 4, 2, {{{0, 0}, {4, 2, 0}}, {{3, 1}, {10, 4, 0}}}},
        {"triple", 1, {0, 0, 16, 8}, 3, 1, 10, 7, {{{0, 0}, {0, 0, 0}}, {{5, 4}, {1, 1, 0}}, {{8, 5}, {2, 1, 0}}}},
        {"magnified scale 2", 2, {0, 0, 16, 8}, 1, 1, 6, 4, {{{1, 0}, {0, 0, 0}}, {{2, 3}, {1, 1, 0}}}},
        {"offset magnified", 2, {6, 2, 8, 4}, 2, 1, 8, 4, {{{0, 0}, {3, 1, 0}}, {{7, 3}, {4, 1, 0}}}},
    };
    // "third at scale 2" steps by 1.5, so image column 3 reads 4. In "inner rect" column 3 reads 4
    // + 3 * 2 = 10. In "offset magnified" column 7 lies in cell 3, which is host x = 6 + 3 = 9 and
    // so buffer column 4.
    for (const Case& c : cases) {
        std::unique_ptr<PatternBuffer> b(Grid(IPMRect{0, 0, 16, 8}, c.scale));
        wxImage image = Canvas(c.w, c.h);
        b->Render(image, c.rect, c.n, c.d, 0);
        for (const auto& [pos, colour] : c.expect)
            EXPECT_EQ(At(image, pos[0], pos[1]), colour) << c.name;
    }
    // Cells that do not fit whole are left alone.
    std::unique_ptr<PatternBuffer> b(Grid(IPMRect{0, 0, 16, 8}, 1));
    wxImage image = Canvas(10, 7);
    b->Render(image, IPMRect{0, 0, 16, 8}, 3, 1, 0);
    // 10 / 3 and 7 / 3 leave 3 by 2 whole cells, covering columns 0 to 8 and rows 0 to 5.
    EXPECT_EQ(At(image, 9, 0), (Rgb{7, 7, 7}));
    EXPECT_EQ(At(image, 0, 6), (Rgb{7, 7, 7}));
}

TEST(PreviewBufferRender, DrawingStaysInsideTheBuffer)
{
    std::unique_ptr<PatternBuffer> b(Grid(IPMRect{0, 0, 16, 8}, 2));  // 8 x 4 buffer pixels
    // An image far larger than the rectangle at this zoom: the part beyond
    // the buffer stays untouched and nothing is read past it.
    wxImage big = Canvas(40, 30);
    b->Render(big, IPMRect{4, 2, 12, 6}, 1, 2, 0);
    // The rectangle starts at buffer pixel (2, 1), leaving 6 columns and 3 rows. Image pixel (5,
    // 2) is therefore the last one drawn, and column 6 and row 3 are the first left alone.
    EXPECT_EQ(At(big, 0, 0), (Rgb{2, 1, 0}));
    EXPECT_EQ(At(big, 5, 2), (Rgb{7, 3, 0}));
    EXPECT_EQ(At(big, 6, 0), (Rgb{7, 7, 7}));
    EXPECT_EQ(At(big, 0, 3), (Rgb{7, 7, 7}));
    // A rectangle not inside the buffer draws nothing.
    wxImage none = Canvas(4, 4);
    // Reaches to x = 18, past the buffer's right edge at 16, so the address request is refused.
    b->Render(none, IPMRect{14, 0, 4, 4}, 1, 2, 0);
    EXPECT_EQ(At(none, 0, 0), (Rgb{7, 7, 7}));
    // An unprocessed buffer is processed first.
    EXPECT_EQ(b->processCalls, 1);
}

TEST(PreviewBufferRender, ExtractChannelSamplesLikeRender)
{
    PatternBuffer mask(IPMRect{0, 0, 8, 4}, 2, 0, 1);  // 4 x 2 buffer pixels
    // Gives each buffer pixel its own value, with the row in the tens, so the expected lists can
    // be read as positions.
    mask.pattern = [](int32_t x, int32_t y, int32_t) { return static_cast<uint32_t>(10 * y + x); };
    struct Case {
        const char* name;
        IPMRect rect;
        int32_t n, d;
        int w, h;
        std::vector<int> want;  // row by row, 0xEE where untouched
    } cases[] = {
        {"copy", {0, 0, 8, 4}, 1, 2, 4, 2, {0, 1, 2, 3, 10, 11, 12, 13}},
        {"reduced", {0, 0, 8, 4}, 1, 4, 2, 1, {0, 2}},
        {"magnified", {2, 0, 4, 2}, 2, 1, 8, 4, {1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2,
                                                 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2}},
        {"finer than the buffer", {4, 0, 4, 4}, 1, 1, 4, 4, {2, 2, 3, 3, 2, 2, 3, 3, 12, 12, 13, 13, 12, 12, 13, 13}},
    };
    // "reduced" steps by 4 / 2 = 2 and takes columns 0 and 2. In "magnified" host x runs from 2 to
    // 5, which is buffer columns 1, 1, 2, 2, each written twice.
    for (const Case& c : cases) {
        // Three spare bytes per line, so that confusing the stride with the width would shift the
        // later rows.
        const int stride = c.w + 3;
        // The bytes after the last line are there to show a write past the end.
        std::vector<uint8_t> plane(static_cast<size_t>(stride) * c.h + 8, 0xEE);
        mask.ExtractChannel(plane.data(), 1, stride, c.rect, 0, c.n, c.d);
        std::vector<int> got;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                got.push_back(plane[static_cast<size_t>(y) * stride + x]);
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(plane[static_cast<size_t>(stride) * c.h], 0xEE) << c.name << ": wrote past the plane";
    }

    // 16-bit samples copy as they are, and only into two-byte planes.
    PatternBuffer rgb48(IPMRect{0, 0, 2, 1}, 1, 5, 11);
    // Too large for 8 bits, so any reduction on the way would show. Channel 2 holds 30000 + 200 +
    // x.
    rgb48.pattern = [](int32_t x, int32_t, int32_t c) { return static_cast<uint32_t>(30000 + 100 * c + x); };
    uint16_t out[2] = {1, 1};
    rgb48.ExtractChannel(out, 2, 4, IPMRect{0, 0, 2, 1}, 2, 1, 1);
    EXPECT_EQ(out[0], 30200);
    EXPECT_EQ(out[1], 30201);
    uint16_t untouched[2] = {1, 1};
    // One-byte depth against two-byte samples, then channel 3 where only 0 to 2 exist. Both calls
    // must return without writing.
    rgb48.ExtractChannel(untouched, 1, 4, IPMRect{0, 0, 2, 1}, 0, 1, 1);
    rgb48.ExtractChannel(untouched, 2, 4, IPMRect{0, 0, 2, 1}, 3, 1, 1);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[1], 1);
}

}  // namespace

}  // namespace fxsuite
