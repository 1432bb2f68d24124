/*
 * Checks the image model from creation to release, over external and owned memory, and the rect
 * arithmetic used for clipping. Images are built, asked for tiles through their ops table or
 * FindTileForRect, and compared with strides, addresses and rects worked out by hand. Tile
 * requests are paired with a release, even when the request found nothing. Memory passed as
 * external outlives its image, because the image does not free it; owned buffer images are held by
 * an ImagePtr instead.
 */
#include "IPMImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "testing/TestImages.h"

namespace fxsuite {

namespace {

// One row of the table below. The depth follows from the other fields as bps * channels * 8, so
// four channels of 2 bytes give 64.
struct TypeCase {
    int32_t type, bps, channels, bitsPerPixel;
};

TEST(IPMImageTest, CreateSetsChannelsAndDepthForEveryTypeAndDepth)
{
    const TypeCase cases[] = {
        {1, 1, 3, 24}, {1, 2, 3, 48}, {2, 1, 1, 8},  {2, 2, 1, 16},
        {4, 1, 4, 32}, {4, 2, 4, 64}, {5, 1, 3, 24}, {5, 2, 3, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " bps " << c.bps);
        // Wrapped (external) memory, aligned as preview buffers are.
        void* mem = std::aligned_alloc(16, 4096);
        const IPMRect rect{0, 0, 8, 8};
        // Eight samples fill only half of each row stride, and the plane stride is eight such
        // rows. The largest case, four planes of 256 bytes, stays well inside the 4096 allocated.
        IPMImage* image = CreateSingleTileImage(8, 8, rect, c.type, c.bps, 16 * c.bps, 128 * c.bps, mem, 1);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->version, 1);
        EXPECT_EQ(image->channels, c.channels);
        EXPECT_EQ(image->bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(BytesPerSample(image), c.bps);
        EXPECT_EQ(image->external[0], 1);
        // The memory is already on a 16-byte boundary, so rounding up leaves the address
        // unchanged.
        EXPECT_EQ(image->data[0], mem);

        TileHandle h;
        const IPMRect want{2, 3, 4, 5};
        // The handle describes the whole tile found, not the rect asked for: the request starts at
        // (2, 3), yet x is 0, w is 8 and data points at the tile's first sample. Callers must
        // offset from the tile's origin themselves.
        image->ops->RequestTile(image, &want, kTileModeWindow, &h);
        ASSERT_NE(h.info, nullptr);
        EXPECT_EQ(h.x, 0);
        EXPECT_EQ(h.w, 8);
        EXPECT_EQ(h.across, 1);
        EXPECT_EQ(h.down, 1);
        EXPECT_EQ(h.mode, kTileModeWindow);
        EXPECT_EQ(h.info->data, mem);
        EXPECT_EQ(h.info->rowStride, 16 * c.bps);
        EXPECT_EQ(h.info->planeStride, 128 * c.bps);
        EXPECT_EQ(image->ops->ReleaseTile(image, &h), 0);
        // Release puts the handle back to its empty state but leaves the mode as requested.
        EXPECT_EQ(h.info, nullptr);
        EXPECT_EQ(h.x, -1);
        EXPECT_EQ(h.mode, kTileModeWindow);
        FreeImage(image);
        std::free(mem);  // external memory is left to its owner

        // Owned buffer image of the same type and depth.
        ImagePtr owned = MakeImage(c.type, c.bps, 5, 3);
        ASSERT_NE(owned, nullptr);
        EXPECT_EQ(owned->external[0], 0);
        EXPECT_EQ(owned->bitsPerPixel, c.bitsPerPixel);
    }
}

TEST(IPMImageTest, UnknownTypesGiveNull)
{
    // The value 3 falls in the gap between the enum's 2 and 4; the others lie outside its range.
    for (int32_t type : {0, 3, 6, -1}) {
        int dummy = 0;
        EXPECT_EQ(CreateSingleTileImage(1, 1, IPMRect{0, 0, 1, 1}, type, 1, 16, 16, &dummy, 1), nullptr) << type;
    }
}

TEST(IPMImageTest, ImageWithoutTilesFindsNothing)
{
    // With no tiles the per-tile arrays are never needed, so null is accepted for all five.
    IPMImage* image = CreateImage(0, 10, 10, kIPMImageRGB, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->rects, nullptr);
    TileHandle h;
    const IPMRect r{0, 0, 1, 1};
    image->ops->RequestTile(image, &r, kTileModeRead, &h);
    EXPECT_EQ(h.info, nullptr);
    EXPECT_EQ(h.x, -1);
    EXPECT_EQ(h.mode, kTileModeRead);
    // Releasing an empty handle is allowed, so callers need not test info first.
    image->ops->ReleaseTile(image, &h);
    TileInfo info{};
    EXPECT_EQ(image->ops->GetTileAt(image, 0, 0, &info), 2);
    EXPECT_EQ(FindTileForRect(image, &r), -1);
    FreeImage(image);
}

TEST(IPMImageTest, FirstContainingTileWinsAndStraddlingRectFindsNone)
{
    alignas(16) static uint8_t memA[4096], memB[4096];
    // The tiles overlap in columns 5 to 9, so a rect there fits both and the lower index must win.
    const IPMRect rects[2] = {{0, 0, 10, 10}, {5, 0, 10, 10}};
    const int32_t rowStrides[2] = {16, 16};
    const int32_t planeStrides[2] = {160, 160};
    void* raw[2] = {memA, memB};
    const uint8_t external[2] = {1, 7};
    IPMImage* image = CreateImage(2, 15, 10, kIPMImageRGB, 1, rects, rowStrides, planeStrides, raw, external);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->external[1], 1);  // stored as 0/1

    const IPMRect both{6, 1, 3, 3};
    EXPECT_EQ(FindTileForRect(image, &both), 0);
    // Columns 11 to 13 lie past the first tile, which ends before column 10.
    const IPMRect onlySecond{11, 1, 3, 3};
    EXPECT_EQ(FindTileForRect(image, &onlySecond), 1);
    TileInfo info{};
    ASSERT_EQ(image->ops->GetTileAt(image, 12, 0, &info), 0);
    EXPECT_EQ(info.data, memB);
    EXPECT_EQ(info.x, 5);

    // Columns 3 to 14 are covered by the two tiles together but by neither alone. A request is not
    // split over tiles, so the handle comes back empty.
    const IPMRect straddle{3, 0, 12, 2};
    TileHandle h;
    image->ops->RequestTile(image, &straddle, kTileModeWrite, &h);
    EXPECT_EQ(h.info, nullptr);
    EXPECT_EQ(h.x, -1);
    EXPECT_EQ(h.y, -1);
    EXPECT_EQ(h.w, 0);
    EXPECT_EQ(h.across, 0);
    image->ops->ReleaseTile(image, &h);
    // Column 15 is one past the second tile, which covers 5 to 14.
    EXPECT_EQ(image->ops->GetTileAt(image, 15, 0, &info), 2);
    FreeImage(image);
}

TEST(IPMImageTest, BufferImageRowsArePaddedAndAligned)
{
    struct Case {
        int32_t type, bps;
        IPMRect rect;
        int32_t rowStride, planeStride;
    };
    // Ten 2-byte samples take 20 bytes, padded to 32, and three rows make a plane of 96. Rows of
    // 16 or 2000 bytes are already multiples of 16 and gain no padding.
    const Case cases[] = {
        {kIPMImageRGB, 2, {4, 5, 10, 3}, 32, 96},
        {kIPMImageRGB, 1, {0, 0, 1, 1}, 16, 16},
        {kIPMImageSingle, 1, {0, 0, 17, 2}, 32, 64},
        {kIPMImageCMYK, 2, {0, 0, 8, 1}, 16, 16},
        // Large enough for the block to be asked for in huge pages.
        {kIPMImageRGB, 2, {0, 0, 1000, 1000}, 2000, 2000000},
    };
    for (const auto& c : cases) {
        // A zeroed reference without tiles or ops is enough, since only its size, type and depth
        // matter here.
        IPMImage ref{};
        ref.width = 40;
        ref.height = 30;
        ref.type = c.type;
        ref.channels = ChannelsOfType(c.type);
        ref.bitsPerPixel = c.bps * ref.channels * 8;
        ImagePtr image(CreateBufferImage(&ref, &c.rect));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 40);
        EXPECT_EQ(image->height, 30);
        EXPECT_EQ(image->rowStride[0], c.rowStride);
        EXPECT_EQ(image->planeStride[0], c.planeStride);
        EXPECT_EQ(image->rects[0].x, c.rect.x);
        // The tile keeps the full rect even where it exceeds the 40 by 30 image, as in the 1000 by
        // 1000 case.
        EXPECT_EQ(image->rects[0].w, c.rect.w);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image->data[0]) % 16, 0u);
        // Every sample of every plane is writable (ASan checks the bounds of
        // each row's write as a whole).
        for (int32_t k = 0; k < ref.channels; ++k)
            for (int32_t y = c.rect.y; y < c.rect.y + c.rect.h; ++y) {
                uint8_t* first = SampleAddress(image.get(), c.rect.x, y, k);
                uint8_t* last = SampleAddress(image.get(), c.rect.x + c.rect.w - 1, y, k);
                // The last address is where the final sample begins, so its own bytes are added:
                // for ten 2-byte samples, 18 + 2 = 20.
                std::memset(first, 0xff, static_cast<size_t>(last - first) + c.bps);
            }
    }
    // Samples of 4 bytes (a 96-bit reference) are not supported.
    IPMImage ref{};
    ref.width = ref.height = 4;
    ref.type = kIPMImageRGB;
    ref.channels = 3;
    // 96 / 8 / 3 channels gives 4 bytes per sample.
    ref.bitsPerPixel = 96;
    const IPMRect r{0, 0, 4, 4};
    EXPECT_EQ(CreateBufferImage(&ref, &r), nullptr);
}

TEST(IPMImageTest, DataIsRawRoundedUpTo16)
{
    alignas(16) static uint8_t mem[256];
    IPMImage* image = CreateSingleTileImage(4, 4, IPMRect{0, 0, 4, 4}, kIPMImageSingle, 1, 16, 64, mem + 5, 1);
    ASSERT_NE(image, nullptr);
    // An address 5 past the boundary moves up to 16, skipping 11 bytes. The raw pointer stays as
    // passed, because free() would need the original address for owned memory.
    EXPECT_EQ(image->data[0], mem + 16);
    EXPECT_EQ(image->raw[0], mem + 5);
    FreeImage(image);
}

TEST(IPMImageTest, TileFromOuterRectIsPlacedRelativeToTheOrigin)
{
    alignas(16) static uint8_t mem[1024];
    // The tile's outer position (110, 60) less the origin (100, 50) gives (10, 10); its size is
    // not changed.
    IPMImage* image = CreateSingleTileImageFromRect(100, 50, 64, 32, 110, 60, 20, 10, kIPMImageRGB, 1, 32, 320, mem, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->rects[0].x, 10);
    EXPECT_EQ(image->rects[0].y, 10);
    EXPECT_EQ(image->rects[0].w, 20);
    EXPECT_EQ(image->rects[0].h, 10);
    FreeImage(image);
}

TEST(IPMImageTest, FreeImageAcceptsNull) { FreeImage(nullptr); }

TEST(IPMRectTest, Helpers)
{
    // Moving x from -3 to 0 cuts the width to 7, and the limit of 5 then cuts it again. The
    // vertical range 2 to 12 already fits.
    IPMRect r{-3, 2, 10, 10};
    const IPMSize size{5, 20};
    ClipRectToSize(&r, &size);
    EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.w, r.h}), (std::vector<int32_t>{0, 2, 5, 10}));

    // The rect ends at -20, so the width becomes 10 - 30 = -20. It is not raised to zero, and
    // emptiness must be tested with <= 0.
    IPMRect left{-30, 0, 10, 5};
    ClipRectToSize(&left, &size);
    EXPECT_LE(left.w, 0);

    IPMRect c{12, 12, 50, 50};
    const IPMRect o{10, 10, 20, 20};
    ClipRectToRect(&c, &o);
    EXPECT_EQ((std::vector<int32_t>{c.x, c.y, c.w, c.h}), (std::vector<int32_t>{12, 12, 18, 18}));

    // A negative amount shrinks the rect: each side moves in by 2, so the width loses 4.
    IPMRect i{10, 20, 30, 40};
    const IPMPoint d{-2, -2};
    EXPECT_EQ(InflateRect(&i, &d), &i);
    EXPECT_EQ((std::vector<int32_t>{i.x, i.y, i.w, i.h}), (std::vector<int32_t>{12, 22, 26, 36}));
}

}  // namespace

}  // namespace fxsuite
