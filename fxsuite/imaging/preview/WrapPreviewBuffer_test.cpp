/*
 * Checks the geometry, sample type and ownership of the image laid over a preview buffer, and the
 * inputs that give none. PatternBuffer makes a sample's value tell its position, so reads through
 * the image show which buffer pixel they hit. Each image is declared after its buffer and so is
 * destroyed while the pixels still exist.
 */
#include "WrapPreviewBuffer.h"

#include <gtest/gtest.h>

#include "testing/PreviewTestDoubles.h"
#include "imaging/pixels/testing/TestImages.h"

namespace fxsuite {

namespace {

TEST(WrapPreviewBuffer, ImageSpansFrameAtTheBufferScale)
{
    PatternBuffer b(IPMRect{30, 12, 40, 20}, 3, 5, 11);
    b.pattern = [](int32_t x, int32_t y, int32_t c) { return static_cast<uint32_t>(1000 * c + 10 * y + x); };
    const IPMRect frame{0, 0, 100, 50};
    ImagePtr image(WrapPreviewBuffer(&frame, &b, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(b.IsProcessed()) << "processed on the way";
    // Frame columns 0 to 99 at scale 3 give 99 / 3 + 1 = 34, and rows 0 to 49 give 49 / 3 + 1 =
    // 17.
    EXPECT_EQ(image->width, 34);
    EXPECT_EQ(image->height, 17);
    EXPECT_EQ(image->type, kIPMImageRGB);
    EXPECT_EQ(BytesPerSample(image.get()), 2);
    EXPECT_EQ(image->external[0], 1);
    const IPMRect t = image->rects[0];
    // Buffer columns 30 to 69 become 10 to 23, 14 of them; rows 12 to 31 become 4 to 10, 7 of
    // them.
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 4);
    EXPECT_EQ(t.w, 14);
    EXPECT_EQ(t.h, 7);
    // Samples are the buffer's own, in place.
    EXPECT_EQ(GetSample(image.get(), 10, 4, 0), 0u);
    // Image pixel 13, 6 is pixel 3, 2 of the tile at 10, 4, so channel 2 holds 2000 + 20 + 3.
    EXPECT_EQ(GetSample(image.get(), 13, 6, 2), 2023u);
    SetSample(image.get(), 11, 5, 1, 7);
    uint16_t c0, c1, c2, c3;
    // Frame point 33, 15 divided by 3 is pixel 11, 5, the one just written, which held 1011
    // before.
    ASSERT_TRUE(b.GetPixel(IPMPoint{33, 15}, &c0, &c1, &c2, &c3, false));
    EXPECT_EQ(c1, 0) << "7 reduced to 8 bits";
    image.reset();
    EXPECT_TRUE(b.HasPixels()) << "freeing the image leaves the buffer alone";
}

TEST(WrapPreviewBuffer, FrameStartingInsideABufferPixelSpansOneMore)
{
    // Frame pixels 7..16 at scale 8 fall into buffer pixels 0, 1 and 2.
    PatternBuffer b(IPMRect{8, 8, 9, 9}, 8, 5, 3);
    const IPMRect frame{7, 7, 10, 10};
    ImagePtr image(WrapPreviewBuffer(&frame, &b, 1));
    ASSERT_NE(image, nullptr);
    // Rounding 10 / 8 up would give 2 and lose buffer pixel 2; (7 + 9) / 8 - 7 / 8 + 1 gives 3.
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 3);
    const IPMRect t = image->rects[0];
    EXPECT_EQ(t.x + t.w, image->width) << "the buffer's last pixel lies inside the image";
    EXPECT_EQ(t.y + t.h, image->height);
}

TEST(WrapPreviewBuffer, UsesTheSecondRepresentation)
{
    RecordingConverter conv;
    PatternBuffer b(IPMRect{0, 0, 8, 8}, 1, 5, 4);
    b.SetSecondMode(11, &conv);
    const IPMRect frame{0, 0, 8, 8};
    ImagePtr image(WrapPreviewBuffer(&frame, &b, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, kIPMImageRGB);
    EXPECT_EQ(image->channels, 3);
    EXPECT_EQ(BytesPerSample(image.get()), 2);
    ASSERT_EQ(conv.calls.size(), 1u) << "second view brought up to date";
    // The image must point at what the converter was told to fill, not at the pixels of the first
    // mode.
    EXPECT_EQ(static_cast<void*>(image->data[0]), conv.calls[0].dst);
}

TEST(WrapPreviewBuffer, RefusesWhatItCannotDescribe)
{
    const IPMRect frame{0, 0, 8, 8};
    // Unprocessed and not asked to process: no pixels.
    PatternBuffer idle(IPMRect{0, 0, 8, 8}, 1, 5, 3);
    EXPECT_EQ(WrapPreviewBuffer(&frame, &idle, 0), nullptr);
    // No colour model.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("PreviewBufferFiltered"));
    EXPECT_EQ(WrapPreviewBuffer(&frame, dynamic_cast<PreviewBuffer*>(made.get()), 1), nullptr);
    // Interleaved RGB is not planar; one interleaved channel is.
    PatternBuffer rgb(IPMRect{0, 0, 8, 8}, 1, 0, 3);
    EXPECT_EQ(WrapPreviewBuffer(&frame, &rgb, 1), nullptr);
    PatternBuffer grey(IPMRect{0, 0, 8, 8}, 1, 0, 1);
    // With one channel the step between pixels equals the sample size, so layout 0 passes the
    // stride check.
    ImagePtr image(WrapPreviewBuffer(&frame, &grey, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, kIPMImageSingle);
}

}  // namespace

}  // namespace fxsuite
