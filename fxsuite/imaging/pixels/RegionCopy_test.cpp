/*
 * Checks region copies by filling small images, copying, and comparing samples or result codes.
 * Several tests name the CPU path themselves and vary the mask, because mask and sample size
 * decide whether rows are copied whole, in batches or plane by plane. The last two build their
 * images by hand: one lays two images over the same memory to compare the direct and staged
 * routes, the other splits the destination into four tiles. Destinations are mostly prefilled with
 * a known value, so samples left unwritten can be told from copied ones.
 */
#include "RegionCopy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "SelectImplementation.h"
#include "testing/TestImages.h"

namespace fxsuite {

namespace {

constexpr int32_t kRegionCopyKinds[] = {kImplPortable, kImplSSE, kImplSSE2, kImplAltiVec};

// Takes the rect and point by value so that tests can pass temporaries; their addresses are needed
// only during the call.
int32_t CopyTo(int32_t kind, IPMImage* s, IPMImage* d, IPMRect r, IPMPoint p, uint32_t mask)
{
    return CopyImageRegionToOnPath(kind, s, d, &r, &p, mask);
}

TEST(RegionCopyTest, CopiesAllPlanesExactlyOnEveryPath)
{
    for (int32_t bps : {1, 2})
        for (int32_t kind : kRegionCopyKinds)
            for (uint32_t mask : {7u, 1u | 2u | 4u | 8u}) {
                // Masks 7 and 15 select the same planes by different routes: 15 is not equal to
                // kAllPlanes, so it uses the plane-by-plane kernel.
                SCOPED_TRACE(testing::Message() << "bps " << bps << " kind " << kind << " mask " << mask);
                ImagePtr src = MakeImage(kIPMImageRGB, bps, 37, 11);
                ImagePtr dst = MakeImage(kIPMImageRGB, bps, 37, 11);
                FillRandom(src.get(), 11, bps == 1 ? 255 : 65535);
                FillValue(dst.get(), 3);
                EXPECT_EQ(CopyTo(kind, src.get(), dst.get(), IPMRect{0, 0, 37, 11}, IPMPoint{0, 0}, mask), 0);
                EXPECT_TRUE(SameSamples(src.get(), dst.get(), IPMRect{0, 0, 37, 11}, 3));
            }
}

TEST(RegionCopyTest, ConvertsBetweenSampleSizes)
{
    struct Case {
        int32_t srcBps, dstBps;
        uint32_t in[4], out[4];
    };
    // Widening is v * 256, so 255 gives 65280 and never 65535. Narrowing keeps the high byte, so
    // 256 gives 1 and 255 gives 0. Equal sizes must keep the value, low byte included.
    const Case cases[] = {
        {1, 2, {0, 1, 128, 255}, {0, 256, 32768, 65280}},
        {2, 1, {65535, 32768, 256, 255}, {255, 128, 1, 0}},
        {2, 2, {65535, 32768, 1, 0}, {65535, 32768, 1, 0}},
        {1, 1, {255, 128, 1, 0}, {255, 128, 1, 0}},
    };
    for (const auto& c : cases)
        for (int32_t kind : kRegionCopyKinds)
            for (uint32_t mask : {7u, 2u}) {  // the batching path and the per-plane path
                ImagePtr src = MakeImage(kIPMImageRGB, c.srcBps, 4, 1);
                ImagePtr dst = MakeImage(kIPMImageRGB, c.dstBps, 4, 1);
                FillValue(dst.get(), 7);
                for (int32_t i = 0; i < 4; ++i)
                    for (int32_t k = 0; k < 3; ++k)
                        SetSample(src.get(), i, 0, k, c.in[i]);
                ASSERT_EQ(CopyTo(kind, src.get(), dst.get(), IPMRect{0, 0, 4, 1}, IPMPoint{0, 0}, mask), 0);
                // Plane 1 is the one that both masks, 7 and 2, select.
                for (int32_t i = 0; i < 4; ++i)
                    EXPECT_EQ(GetSample(dst.get(), i, 0, 1), c.out[i])
                        << c.srcBps << "->" << c.dstBps << " kind " << kind;
            }
}

TEST(RegionCopyTest, MaskSelectsPlanes)
{
    struct Case {
        uint32_t mask;
        bool copied[3];
    };
    // Mask 5 is 1 + 4, planes 0 and 2. Masks 8 and 0 both succeed without copying: 0 returns
    // early, while 8 walks the tiles and finds no plane to copy.
    const Case cases[] = {
        {2, {false, true, false}},
        {5, {true, false, true}},
        {8, {false, false, false}},
        {0, {false, false, false}},
    };
    for (const auto& c : cases) {
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 6, 4);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 6, 4);
        FillValue(src.get(), 200);
        FillValue(dst.get(), 9);
        const IPMRect r{1, 1, 4, 2};
        EXPECT_EQ(CopyImageRegion(src.get(), dst.get(), &r, c.mask), 0);
        for (int32_t k = 0; k < 3; ++k) {
            // The rect covers columns 1 to 4 and rows 1 to 2, so (2, 2) is inside it. An
            // unselected plane must still hold the fill value 9 there.
            EXPECT_EQ(GetSample(dst.get(), 2, 2, k), c.copied[k] ? 200u : 9u) << "mask " << c.mask << " plane " << k;
            EXPECT_EQ(GetSample(dst.get(), 0, 0, k), 9u);  // outside the rect
        }
    }
}

TEST(RegionCopyTest, SingleChannelSourceCopiesIntoPlaneZero)
{
    ImagePtr src = MakeImage(kIPMImageSingle, 1, 5, 5);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 5, 5);
    FillRandom(src.get(), 2, 255);
    FillValue(dst.get(), 1);
    const IPMRect all{0, 0, 5, 5};
    EXPECT_EQ(CopyImageRegion(src.get(), dst.get(), &all, 1), 0);
    EXPECT_TRUE(SameSamples(src.get(), dst.get(), all, 1));
    // Plane 1 of the destination keeps its fill, as the source has only plane 0 to give. Asking
    // for all three planes is refused outright, not cut down to plane 0.
    EXPECT_EQ(GetSample(dst.get(), 3, 3, 1), 1u);
    EXPECT_EQ(CopyImageRegion(src.get(), dst.get(), &all, 7), kImageRectOutside);
}

TEST(RegionCopyTest, PlacesTheRectAtThePoint)
{
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 10, 10);
    ImagePtr dst = MakeImage(kIPMImageRGB, 2, 20, 20);
    FillRandom(src.get(), 8, 65535);
    FillValue(dst.get(), 0);
    EXPECT_EQ(CopyTo(SelectImplementation(), src.get(), dst.get(), IPMRect{0, 0, 10, 10}, IPMPoint{5, 7}, 7), 0);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            // The 10 x 10 rect placed at (5, 7) covers columns 5 to 14 and rows 7 to 16.
            // Destination (5, 7) must equal source (0, 0), and everything outside must still be 0.
            const bool inside = x >= 5 && x < 15 && y >= 7 && y < 17;
            ASSERT_EQ(GetSample(dst.get(), x, y, 2), inside ? GetSample(src.get(), x - 5, y - 7, 2) : 0u)
                << x << "," << y;
        }
}

TEST(RegionCopyTest, ResultCodes)
{
    ImagePtr rgb8 = MakeImage(kIPMImageRGB, 1, 10, 8);
    ImagePtr rgb8b = MakeImage(kIPMImageRGB, 1, 10, 8);
    ImagePtr grey = MakeImage(kIPMImageSingle, 1, 10, 8);
    ImagePtr cmyk = MakeImage(kIPMImageCMYK, 1, 10, 8);
    struct Case {
        const char* what;
        IPMImage* src;
        IPMImage* dst;
        IPMRect r;
        IPMPoint p;
        uint32_t mask;
        int32_t result;
    };
    // The images are 10 wide and 8 high. Columns 5 to 9 fit, as 5 + 5 - 1 = 9; a width of 6
    // reaches column 10 and is refused. The two cases with a CMYK source that expect 0 pin down
    // the order of checks: an empty mask or rect succeeds before the depth is looked at.
    const Case cases[] = {
        {"right edge on the last column", rgb8.get(), rgb8b.get(), {5, 0, 5, 8}, {5, 0}, 7, 0},
        {"one column more", rgb8.get(), rgb8b.get(), {5, 0, 6, 8}, {4, 0}, 7, 80},
        {"destination too narrow", rgb8.get(), rgb8b.get(), {0, 0, 5, 8}, {6, 0}, 7, 80},
        {"one row more", rgb8.get(), rgb8b.get(), {0, 1, 5, 8}, {0, 0}, 7, 80},
        {"negative source origin", rgb8.get(), rgb8b.get(), {-1, 0, 3, 3}, {0, 0}, 7, 80},
        {"negative destination origin", rgb8.get(), rgb8b.get(), {0, 0, 3, 3}, {0, -2}, 7, 80},
        {"single channel, plane 1 asked", grey.get(), rgb8.get(), {0, 0, 3, 3}, {0, 0}, 2, 80},
        {"destination lacks plane 2", rgb8.get(), grey.get(), {0, 0, 3, 3}, {0, 0}, 4, 80},
        {"destination has plane 0", rgb8.get(), grey.get(), {0, 0, 3, 3}, {0, 0}, 1, 0},
        {"mask 0 with unsupported depth", cmyk.get(), rgb8.get(), {0, 0, 3, 3}, {0, 0}, 0, 0},
        {"empty rect", cmyk.get(), rgb8.get(), {0, 0, 0, 3}, {0, 0}, 7, 0},
        {"CMYK source", cmyk.get(), rgb8.get(), {0, 0, 3, 3}, {0, 0}, 7, 83},
        {"CMYK destination", rgb8.get(), cmyk.get(), {0, 0, 3, 3}, {0, 0}, 7, 83},
    };
    // Only the codes are compared, so the images need no fill and can be shared between cases.
    for (const auto& c : cases)
        EXPECT_EQ(CopyImageRegionTo(c.src, c.dst, &c.r, &c.p, c.mask), c.result) << c.what;
}

TEST(RegionCopyTest, RefusedCopiesWriteNothing)
{
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 4, 4);
    ImagePtr cmyk = MakeImage(kIPMImageCMYK, 1, 4, 4);
    FillValue(src.get(), 50);
    FillValue(cmyk.get(), 9);
    const IPMRect r{0, 0, 4, 4};
    // The depth is refused before any destination tile is requested, so the 9s must survive.
    EXPECT_EQ(CopyImageRegion(src.get(), cmyk.get(), &r, 7), kImageBadDepth);
    EXPECT_EQ(GetSample(cmyk.get(), 1, 1, 0), 9u);
}

TEST(RegionCopyTest, SameImageIsLeftAlone)
{
    ImagePtr img = MakeImage(kIPMImageRGB, 1, 4, 4);
    FillRandom(img.get(), 1, 255);
    ImagePtr before = MakeImage(kIPMImageRGB, 1, 4, 4);
    const IPMRect r{0, 0, 4, 4};
    // Takes a snapshot in a second image, through the ordinary copy, to compare with after the
    // self-copy.
    ASSERT_EQ(CopyImageRegion(img.get(), before.get(), &r, 7), 0);
    EXPECT_EQ(CopyImageRegion(img.get(), img.get(), &r, 7), 0);
    EXPECT_TRUE(SameSamples(img.get(), before.get(), r, 3));
}

// Does just what ImageRequestTile does, but at another address. The copy compares the function
// pointer with ImageRequestTile, so an image using this wrapper is never given the direct row copy
// and goes through the kernels.
void StagedRequestTile(IPMImage* image, const IPMRect* rect, int32_t mode, TileHandle* out)
{
    ImageRequestTile(image, rect, mode, out);
}

// Two images over one block, the destination eight samples to the right of
// the source in rows longer than the kernels' chunks: whole-row copies would
// read samples already overwritten, so such views must keep the staged result.
// That result depends on where the writer's batches fall against the source
// chunks, so both blocks start at the same offset from a 64-byte boundary, one
// case per 16-byte step.
TEST(RegionCopyTest, OverlappingViewsCopyAsTheStagedKernelsDo)
{
    constexpr int32_t kWidth = 600, kHeight = 3;
    for (int32_t bps : {1, 2})
        for (size_t offset : {0, 16, 32, 48}) {
            SCOPED_TRACE(testing::Message() << "bps " << bps << " offset " << offset);
            const int32_t row = kWidth * bps, plane = row * kHeight;
            // The 16 bytes after the three planes are compared as well, so a write past the end in
            // only one of the two runs shows up.
            const size_t bytes = size_t(3) * plane + 16;
            auto copyInPlace = [&](bool staged) {
                // Aligning the start uses up to 63 bytes and the offset up to 48 more, so the
                // block still fits behind them.
                std::vector<uint8_t> storage(bytes + 64 + offset);
                const auto misalign = reinterpret_cast<uintptr_t>(storage.data()) % 64;
                // The outer remainder keeps an aligned start in place: a misalignment of 16 moves
                // on by 48, one of 0 by 0 and not by 64.
                uint8_t* block = storage.data() + (64 - misalign) % 64 + offset;
                // Both runs start from the same bytes. The pattern repeats only every 256 bytes,
                // so samples eight places apart differ and a wrong copy order can show.
                for (size_t i = 0; i < bytes; ++i)
                    block[i] = static_cast<uint8_t>(i * 7 + 1);
                const IPMRect whole{0, 0, kWidth, kHeight};
                ImagePtr src(CreateSingleTileImage(kWidth, kHeight, whole, kIPMImageRGB, bps, row, plane, block, 1));
                ImagePtr dst(CreateSingleTileImage(kWidth, kHeight, whole, kIPMImageRGB, bps, row, plane, block, 1));
                if (staged)
                    dst->ops->RequestTile = StagedRequestTile;
                // Columns 0 to 591 go to columns 8 to 599, the last in the row. At one byte a
                // sample the source spans bytes 0 to 5391 of the block and the destination 8 to
                // 5399, so the overlap test must turn the direct copy down.
                EXPECT_EQ(
                    CopyTo(kImplPortable, src.get(), dst.get(), IPMRect{0, 0, kWidth - 8, kHeight}, IPMPoint{8, 0}, 7),
                    0);
                // Copies the result out while the storage, which is local to this call, still
                // exists.
                return std::vector<uint8_t>(block, block + bytes);
            };
            EXPECT_EQ(copyInPlace(false), copyInPlace(true));
        }
}

TEST(RegionCopyTest, WalksEveryTileOfTheDestination)
{
    // Destination of four tiles, 2 x 2, each 8 x 4 samples.
    constexpr int32_t kTileBytes = 3 * 16 * 4;
    void* raw[4];
    IPMRect rects[4];
    int32_t rowStrides[4], planeStrides[4];
    uint8_t external[4];
    for (int32_t i = 0; i < 4; ++i) {
        // The size, 192 bytes, is a multiple of the alignment, as aligned_alloc requires.
        raw[i] = std::aligned_alloc(16, kTileBytes);
        rects[i] = IPMRect{(i % 2) * 8, (i / 2) * 4, 8, 4};
        // Rows are 16 bytes apart though a tile is only 8 samples wide, so a copy that confuses
        // width with stride lands in the wrong place. Four such rows make the plane stride of 64.
        rowStrides[i] = 16;
        planeStrides[i] = 64;
        external[i] = 0;
    }
    ImagePtr dst(CreateImage(4, 16, 8, kIPMImageRGB, 1, rects, rowStrides, planeStrides, raw, external));
    ASSERT_NE(dst, nullptr);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 16, 8);
    FillRandom(src.get(), 4, 255);
    // Mask 7 can take the direct row copy for each tile, mask 5 cannot; both include plane 2, the
    // one checked below.
    for (uint32_t mask : {7u, 5u}) {
        // Cleared for each mask, so the second pass cannot succeed on samples left by the first.
        for (int32_t i = 0; i < 4; ++i)
            std::memset(dst->data[i], 0, kTileBytes);
        // Columns 3 to 12 and rows 1 to 6 cross both seams, at column 8 and row 4, so the copy
        // splits into four pieces of 5 x 3.
        const IPMRect r{3, 1, 10, 6};
        ASSERT_EQ(CopyImageRegion(src.get(), dst.get(), &r, mask), 0);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                // Finds the sample in raw tile memory, without the image's own accessors. For (9,
                // 5) the tile is 1 * 2 + 1 = 3 and the byte is 128 + 16 + 1 = 145, where 128 is
                // the start of plane 2.
                const int32_t t = (y / 4) * 2 + x / 8;
                const bool inside = x >= 3 && x < 13 && y >= 1 && y < 7;
                const uint8_t got = dst->data[t][64 * 2 + (y % 4) * 16 + (x % 8)];
                ASSERT_EQ(got, inside ? GetSample(src.get(), x, y, 2) : 0u)
                    << "mask " << mask << " at " << x << "," << y;
            }
    }
}

}  // namespace

}  // namespace fxsuite
