/*
 * Checks RegionReader against a plain oracle, GetSample on coordinates clamped to the image.
 * CheckRegion walks one region three ways, sample by sample, in bulk and in place through the
 * pointer, for each store policy and both sample sizes. Two further tests cover a buffer image
 * that holds one tile of a larger frame, and a hand-built image whose requests return two tiles in
 * one handle, so that a row has to cross from one to the other.
 */
#include "RegionReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "testing/TestImages.h"

namespace fxsuite {

namespace {

// The expected value for any position, inside or out: in an image 7 wide, x = -3 reads column 0
// and x = 9 reads column 6. The image must be at least 1x1, since std::clamp needs its lower bound
// not above its upper one.
uint32_t ClampedSample(const IPMImage* image, int32_t x, int32_t y, int32_t plane)
{
    return GetSample(image, std::clamp(x, 0, image->width - 1), std::clamp(y, 0, image->height - 1), plane);
}

// Reads every row of r sample by sample and in bulk; both must repeat the
// nearest edge sample outside the image.
template <class Path>
void CheckRegion(IPMImage* image, const IPMRect& r)
{
    // The ASSERT macros below leave only this helper, so the caller goes on with its next region;
    // the trace tells which policy, region and sample size a failure belongs to.
    SCOPED_TRACE(testing::Message() << "kind " << Path::kKind << " rect " << r.x << "," << r.y << " " << r.w << "x"
                                    << r.h << " bps " << BytesPerSample(image));
    RegionReader<Path, 3> reader(image, &r);
    for (int32_t y = r.y; y < r.y + r.h; ++y) {
        // x may be negative or past the image here; the reader gets the region's own coordinates,
        // not clamped ones.
        reader.BeginRow(r.x, y);
        for (int32_t x = r.x; x < r.x + r.w; ++x) {
            for (int32_t k = 0; k < 3; ++k) {
                const uint32_t got = BytesPerSample(image) == 1 ? reader.Sample8(k) : reader.Sample16(k);
                ASSERT_EQ(got, ClampedSample(image, x, y, k)) << "at " << x << "," << y << " plane " << k;
            }
            // One step moves all three planes together, so it comes after the plane loop.
            reader.Next();
        }
    }
    RegionReader<Path, 3> bulk(image, &r);
    // Only one of the two buffer sets is filled, the one that fits the sample size.
    std::vector<uint16_t> rows[3];
    for (auto& row : rows)
        row.resize(static_cast<size_t>(r.w));
    std::vector<uint8_t> rows8[3];
    for (auto& row : rows8)
        row.resize(static_cast<size_t>(r.w));
    for (int32_t y = r.y; y < r.y + r.h; ++y) {
        bulk.BeginRow(r.x, y);
        // Uneven pieces exercise the resumption of a run.
        int32_t done = 0;
        // The last piece is cut to what is left of the row: a region 15 wide is read as 1, 2, 5
        // and 7 samples, one 3 wide as 1 and 2. The 1000 takes the whole rest, so regions must
        // stay below 1008 columns to be filled completely.
        for (int piece : {1, 2, 5, 1000}) {
            const int n = std::min(piece, r.w - done);
            if (n <= 0)
                break;
            if (BytesPerSample(image) == 1) {
                uint8_t* out[3] = {rows8[0].data() + done, rows8[1].data() + done, rows8[2].data() + done};
                bulk.Read(out, 3, n);
            } else {
                uint16_t* out[3] = {rows[0].data() + done, rows[1].data() + done, rows[2].data() + done};
                bulk.Read(out, 3, n);
            }
            done += n;
        }
        // Compared only after the row is complete, so a piece that wrote over its neighbour's
        // samples would show up too.
        for (int32_t x = r.x; x < r.x + r.w; ++x)
            for (int32_t k = 0; k < 3; ++k) {
                const uint32_t got = BytesPerSample(image) == 1 ? rows8[k][x - r.x] : rows[k][x - r.x];
                ASSERT_EQ(got, ClampedSample(image, x, y, k)) << "bulk at " << x << "," << y << " plane " << k;
            }
    }
    // Samples read in place where they lie side by side, in pieces of up to
    // 3, and one by one through Read where an edge repeats.
    RegionReader<Path, 3> direct(image, &r);
    const int32_t bps = BytesPerSample(image);
    for (int32_t y = r.y; y < r.y + r.h; ++y) {
        direct.BeginRow(r.x, y);
        for (int32_t x = r.x; x < r.x + r.w;) {
            // Three limits apply: what lies side by side in memory, what is left of the region,
            // and 3, which makes long runs stop and resume midway.
            const int32_t run = std::min({direct.Contiguous(), r.x + r.w - x, 3});
            if (run <= 0) {
                uint16_t wide[3];
                uint8_t narrow[3];
                uint16_t* wideOut[3] = {wide, wide + 1, wide + 2};
                uint8_t* narrowOut[3] = {narrow, narrow + 1, narrow + 2};
                if (bps == 1)
                    direct.Read(narrowOut, 3, 1);
                else
                    direct.Read(wideOut, 3, 1);
                for (int32_t k = 0; k < 3; ++k) {
                    const uint32_t got = bps == 1 ? narrow[k] : wide[k];
                    ASSERT_EQ(got, ClampedSample(image, x, y, k)) << "read at " << x << "," << y << " plane " << k;
                }
                // Read has already moved the reader by one sample, so only x has to follow.
                ++x;
                continue;
            }
            for (int32_t i = 0; i < run; ++i)
                for (int32_t k = 0; k < 3; ++k) {
                    // Strides count bytes, so the sample index is scaled by the sample size; plane
                    // k starts k plane strides after plane 0.
                    const uint8_t* p = direct.Pointer() + int64_t{k} * direct.PlaneStride() + int64_t{i} * bps;
                    // Right as it stands for 1-byte samples; 2-byte ones are then copied whole
                    // with memcpy, which needs no alignment of p.
                    uint16_t v = *p;
                    if (bps == 2)
                        std::memcpy(&v, p, 2);
                    ASSERT_EQ(v, ClampedSample(image, x + i, y, k))
                        << "in place at " << x + i << "," << y << " plane " << k;
                }
            // Reading through the pointer does not move the reader, so it must be told how many
            // samples were used.
            direct.Skip(run);
            x += run;
        }
    }
}

TEST(RegionReaderTest, RepeatsEdgeSamplesOnEverySide)
{
    const IPMRect regions[] = {
        {0, 0, 7, 5},      // the whole image
        {-3, 1, 6, 2},     // starts 3 left: first four samples are column 0
        {3, 2, 6, 2},      // ends 2 right: the last column repeats twice
        {1, -2, 3, 4},     // rows above read row 0
        {2, 3, 3, 5},      // rows below read the last row
        {-4, -4, 15, 13},  // all around
        {9, 7, 3, 2},      // wholly outside, right and below
        {-9, -9, 2, 2},    // wholly outside, left and above
    };
    for (int32_t bps : {1, 2}) {
        ImagePtr image = MakeImage(kIPMImageRGB, bps, 7, 5);
        // Random content makes a wrong column, row or plane unlikely to match by chance.
        FillRandom(image.get(), 17u + bps, bps == 1 ? 255 : 65535);
        for (const auto& r : regions) {
            CheckRegion<PlainStore>(image.get(), r);
            CheckRegion<WideStore>(image.get(), r);
            CheckRegion<XmmStore>(image.get(), r);
        }
    }
}

TEST(RegionReaderTest, ReaderOverBufferTileStaysInsideTheTile)
{
    // A buffer image covers only part of its frame; reads clamp to the tile.
    IPMImage ref{};
    ref.width = 50;
    ref.height = 40;
    ref.type = kIPMImageRGB;
    ref.channels = 3;
    ref.bitsPerPixel = 24;
    // Covers columns 10 to 17 and rows 10 to 15 of the frame.
    const IPMRect tileRect{10, 10, 8, 6};
    ImagePtr image(CreateBufferImage(&ref, &tileRect));
    ASSERT_NE(image, nullptr);
    FillRandom(image.get(), 5, 255);
    const IPMRect r{12, 11, 4, 3};
    RegionReader<> reader(image.get(), &r);
    // Positions are the frame's, not the tile's: column 12 lies in the tile's column 2, row 11 in
    // its row 1.
    reader.BeginRow(12, 11);
    EXPECT_EQ(reader.Sample8(1), GetSample(image.get(), 12, 11, 1));
    reader.Next();
    EXPECT_EQ(reader.Sample8(2), GetSample(image.get(), 13, 11, 2));
}

// An image of two side-by-side tiles whose requests hand out both tiles of
// a row in one handle, as tiled hosts do.
struct TwoTileImage {
    static constexpr int32_t kW = 12, kH = 4, kSplit = 5;
    // Each tile has three planes of 4 rows, 16 bytes a row: a row stride of 16 and a plane stride
    // of 64. The left tile uses 5 bytes of a row and the right one 7; the rest is zero padding.
    alignas(16) uint8_t left[3 * 16 * kH] = {};
    alignas(16) uint8_t right[3 * 16 * kH] = {};
    IPMImageOps ops{Request, Release, nullptr};
    IPMImage image{};

    TwoTileImage()
    {
        image.version = 1;
        image.width = kW;
        image.height = kH;
        image.channels = 3;
        image.type = kIPMImageRGB;
        image.bitsPerPixel = 24;
        // Points into this same object, so a copy of the struct would still refer to the first
        // one's ops.
        image.ops = &ops;
        // Values wrap at 256: x 11, y 3, plane 2 gives 313, stored as 57. The test compares with
        // the stored bytes, so the wrap does no harm.
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                for (int32_t k = 0; k < 3; ++k)
                    *At(x, y, k) = static_cast<uint8_t>(x * 10 + y + k * 100);
    }
    // For example (7, 2) in plane 1 is in the right tile at 64 + 32 + 2 = byte 98.
    uint8_t* At(int32_t x, int32_t y, int32_t k)
    {
        return x < kSplit ? left + k * 16 * kH + y * 16 + x : right + k * 16 * kH + y * 16 + (x - kSplit);
    }
    // Steps back from the image member to the struct around it, so it works only for an IPMImage
    // that is such a member, not for a copy.
    static TwoTileImage* Self(IPMImage* image)
    {
        return reinterpret_cast<TwoTileImage*>(reinterpret_cast<uint8_t*>(image) - offsetof(TwoTileImage, image));
    }
    // Ignores the requested rectangle and always describes the whole image, two tiles across and
    // one down. The info array is allocated per request and belongs to the handle until Release
    // frees it.
    static void Request(IPMImage* image, const IPMRect*, int32_t mode, TileHandle* out)
    {
        TwoTileImage* self = Self(image);
        auto* info = static_cast<TileInfo*>(std::malloc(2 * sizeof(TileInfo)));
        info[0] = TileInfo{self->left, 16 * kH, 16, 0, 0, kSplit, kH};
        info[1] = TileInfo{self->right, 16 * kH, 16, kSplit, 0, kW - kSplit, kH};
        *out = TileHandle{0, 0, kW, kH, 2, 1, mode, info};
    }
    static int32_t Release(IPMImage*, TileHandle* h)
    {
        // The handle is reset right after, so its info no longer points to freed memory.
        std::free(h->info);
        *h = TileHandle{-1, -1, 0, 0, 0, 0, h->mode, nullptr};
        return 0;
    }
};

TEST(RegionReaderTest, ContinuesIntoTheNextTileOfTheHandle)
{
    TwoTileImage img;
    // Columns -2 to 14 and rows -1 to 4: each row is two repeats of column 0, the 12 real columns,
    // then three repeats of column 11. The change of tile falls between the 7th and the 8th
    // sample.
    const IPMRect r{-2, -1, 17, 6};
    for (bool bulk : {false, true}) {
        RegionReader<> reader(&img.image, &r);
        for (int32_t y = r.y; y < r.y + r.h; ++y) {
            reader.BeginRow(r.x, y);
            std::vector<uint8_t> row[3];
            for (auto& v : row)
                v.resize(17);
            if (bulk) {
                uint8_t* out[3] = {row[0].data(), row[1].data(), row[2].data()};
                // A single call has to cover both repeated edges and the change of tile.
                reader.Read(out, 3, 17);
            } else {
                for (int32_t i = 0; i < 17; ++i) {
                    for (int32_t k = 0; k < 3; ++k)
                        row[k][i] = reader.Sample8(k);
                    reader.Next();
                }
            }
            const int32_t cy = std::clamp(y, 0, TwoTileImage::kH - 1);
            for (int32_t i = 0; i < 17; ++i) {
                const int32_t cx = std::clamp(r.x + i, 0, TwoTileImage::kW - 1);
                for (int32_t k = 0; k < 3; ++k)
                    ASSERT_EQ(row[k][i], *img.At(cx, cy, k)) << "bulk " << bulk << " x " << r.x + i << " y " << y;
            }
        }
    }
}

}  // namespace

}  // namespace fxsuite
