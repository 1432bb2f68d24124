#include "PlanarRowWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "RowWriter.h"
#include "testing/TestImages.h"

namespace fxsuite {

namespace {

constexpr int32_t kRowStride = 1024;
constexpr int32_t kPlaneStride = 2048;
constexpr uint8_t kGuard = 0xAA;

// External memory aligned to 128 bytes, so x picks the destination's
// alignment within a batch.
struct Canvas {
    uint8_t* mem;
    IPMImage* image;
    Canvas(int32_t type, int32_t bps)
    {
        mem = static_cast<uint8_t*>(std::aligned_alloc(128, 3 * kPlaneStride));
        std::memset(mem, kGuard, 3 * kPlaneStride);
        const int32_t width = kRowStride / bps;
        image = CreateSingleTileImage(width, 2, IPMRect{0, 0, width, 2}, type, bps, kRowStride, kPlaneStride, mem, 1);
    }
    ~Canvas()
    {
        FreeImage(image);
        std::free(mem);
    }
};

// Sample values whose bytes never equal the guard byte.
template <class Sample>
Sample Expected(int32_t x, int32_t y, int32_t k)
{
    const uint32_t v = static_cast<uint32_t>(x * 131 + y * 7919 + k * 37 + 1);
    if constexpr (sizeof(Sample) == 1)
        return static_cast<Sample>(v % 170);
    else
        return static_cast<Sample>((v % 170) | ((v / 170 % 170) << 8));
}

// Writes rows y = 0, 1 from x for n samples and checks every byte of the
// canvas: the rect holds the samples, everything else is untouched.
template <class Path>
int32_t KindOf(const Path& path)
{
    if constexpr (std::is_same_v<Path, ChosenStore>)
        return path.kind;
    else
        return Path::kKind;
}

template <int Planes, class Sample, class Path>
void WriteAndCheck(int32_t x, int32_t n, bool bulk, Path path)
{
    constexpr int32_t bps = sizeof(Sample);
    Canvas canvas(Planes == 3 ? kIPMImageRGB : kIPMImageSingle, bps);
    {
        const IPMRect rect{x, 0, n, 2};
        BasicRowWriter<Planes, Sample, Path> writer(path);
        writer.Begin(canvas.image, &rect);
        for (int32_t y = 0; y < 2; ++y) {
            writer.Seek(x, y);
            if (bulk) {
                std::vector<Sample> rows[Planes];
                const Sample* in[Planes];
                for (int k = 0; k < Planes; ++k) {
                    for (int32_t i = 0; i < n; ++i)
                        rows[k].push_back(Expected<Sample>(x + i, y, k));
                    in[k] = rows[k].data();
                }
                // In two calls, so a call starts with a partly staged batch.
                const int first = n / 3;
                writer.PutRow(in, first);
                for (int k = 0; k < Planes; ++k)
                    in[k] += first;
                writer.PutRow(in, n - first);
            } else {
                for (int32_t i = 0; i < n; ++i) {
                    if constexpr (Planes == 3)
                        writer.Put(Expected<Sample>(x + i, y, 0), Expected<Sample>(x + i, y, 1),
                                   Expected<Sample>(x + i, y, 2));
                    else
                        writer.Put(Expected<Sample>(x + i, y, 0));
                }
            }
        }
        EXPECT_EQ(writer.Finish(), 0);
    }
    // The whole canvas as it must be, compared at once; only a mismatch walks
    // the bytes to name the first one that differs.
    uint8_t want[3 * kPlaneStride];
    std::memset(want, kGuard, sizeof want);
    for (int32_t k = 0; k < Planes; ++k)
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t i = 0; i < n; ++i) {
                const Sample s = Expected<Sample>(x + i, y, k);
                std::memcpy(want + k * kPlaneStride + y * kRowStride + (x + i) * bps, &s, bps);
            }
    if (std::memcmp(canvas.mem, want, sizeof want) == 0)
        return;
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t b = 0; b < kRowStride; ++b) {
                const int32_t at = k * kPlaneStride + y * kRowStride + b;
                ASSERT_EQ(canvas.mem[at], want[at])
                    << "kind " << KindOf(path) << " planes " << Planes << " bps " << bps << " x " << x << " n " << n
                    << " bulk " << bulk << " plane " << k << " row " << y << " byte " << b;
            }
}

template <int Planes, class Sample, class Path>
void AllStarts(Path path)
{
    constexpr int32_t starts = 128 / sizeof(Sample);
    for (int32_t x = 0; x < starts; ++x)
        for (int32_t n : {1, 7, 13, 33, 64, 100, 257})
            for (bool bulk : {false, true})
                WriteAndCheck<Planes, Sample, Path>(x, n, bulk, path);
}

template <class Path>
void AllShapes(Path path = {})
{
    AllStarts<3, uint8_t, Path>(path);
    AllStarts<3, uint16_t, Path>(path);
    AllStarts<1, uint8_t, Path>(path);
    AllStarts<1, uint16_t, Path>(path);
}

// Every form writes the same bytes at every alignment and length, and none
// writes outside the rect.
TEST(RowWriterTest, PlainFormAtEveryAlignment) { AllShapes<PlainStore>(); }
TEST(RowWriterTest, EightByteFormAtEveryAlignment) { AllShapes<WideStore>(); }
TEST(RowWriterTest, SixteenByteFormAtEveryAlignment) { AllShapes<XmmStore>(); }
// The form chosen at run time, for each kind and one no path has.
TEST(RowWriterTest, ChosenFormAtEveryAlignment)
{
    for (int32_t kind : {int32_t{kImplPortable}, int32_t{kImplSSE}, int32_t{kImplSSE2}, int32_t{-1}})
        AllShapes(ChosenStore{kind});
}

// How much of a row reaches memory before the next Seek or Finish.
template <class Sample, class Path>
int32_t WrittenSamples(const Canvas& canvas, int32_t x, int32_t n)
{
    int32_t written = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Sample s = Expected<Sample>(x + i, 0, 0);
        if (std::memcmp(canvas.mem + (x + i) * sizeof(Sample), &s, sizeof(Sample)) == 0)
            ++written;
    }
    return written;
}

TEST(RowWriterTest, BatchesEndOnBatchBoundariesOfTheDestination)
{
    {
        // Plain form, bytes, 16 past a 64-byte boundary: 48, then 52 at Finish.
        Canvas canvas(kIPMImageRGB, 1);
        const IPMRect rect{16, 0, 100, 1};
        PlanarRowWriter<uint8_t, PlainStore> writer(canvas.image, &rect);
        writer.Seek(16, 0);
        EXPECT_EQ(writer.Room(), 48);
        for (int32_t i = 0; i < 47; ++i)
            writer.Put(Expected<uint8_t>(16 + i, 0, 0), 0, 0);
        EXPECT_EQ((WrittenSamples<uint8_t, PlainStore>(canvas, 16, 100)), 0);
        writer.Put(Expected<uint8_t>(16 + 47, 0, 0), 0, 0);
        EXPECT_EQ((WrittenSamples<uint8_t, PlainStore>(canvas, 16, 100)), 48);
        for (int32_t i = 48; i < 100; ++i)
            writer.Put(Expected<uint8_t>(16 + i, 0, 0), 0, 0);
        EXPECT_EQ((WrittenSamples<uint8_t, PlainStore>(canvas, 16, 100)), 48);
        writer.Finish();
        EXPECT_EQ((WrittenSamples<uint8_t, PlainStore>(canvas, 16, 100)), 100);
    }
    {
        // 16-byte form: the same row is one batch of 100, written at Finish.
        Canvas canvas(kIPMImageRGB, 1);
        const IPMRect rect{16, 0, 100, 1};
        PlanarRowWriter<uint8_t, XmmStore> writer(canvas.image, &rect);
        writer.Seek(16, 0);
        EXPECT_EQ(writer.Room(), 112);
        for (int32_t i = 0; i < 100; ++i)
            writer.Put(Expected<uint8_t>(16 + i, 0, 0), 0, 0);
        EXPECT_EQ((WrittenSamples<uint8_t, XmmStore>(canvas, 16, 100)), 0);
        writer.Finish();
        EXPECT_EQ((WrittenSamples<uint8_t, XmmStore>(canvas, 16, 100)), 100);
    }
    {
        // 2-byte samples 16 bytes past a 64-byte boundary: a first batch of 24,
        // then whole batches of 32 (plain, 8-byte) or 64 (16-byte) samples.
        Canvas canvas(kIPMImageRGB, 2);
        const IPMRect rect{8, 0, 200, 1};
        PlanarRowWriter<uint16_t, WideStore> wide(canvas.image, &rect);
        wide.Seek(8, 0);
        EXPECT_EQ(wide.Room(), 24);
        for (int32_t i = 0; i < 24; ++i)
            wide.Put(1, 2, 3);
        EXPECT_EQ(wide.Room(), 32);
        wide.Finish();
        PlanarRowWriter<uint16_t, XmmStore> xmm(canvas.image, &rect);
        xmm.Seek(8, 0);
        EXPECT_EQ(xmm.Room(), 56);
        for (int32_t i = 0; i < 56; ++i)
            xmm.Put(1, 2, 3);
        EXPECT_EQ(xmm.Room(), 64);
    }
}

TEST(RowWriterTest, LeavingEarlyStillWritesTheStagedRow)
{
    Canvas canvas(kIPMImageSingle, 1);
    {
        const IPMRect rect{3, 0, 20, 1};
        RowWriter<uint8_t, WideStore> writer(canvas.image, &rect);
        writer.Seek(3, 0);
        for (int32_t i = 0; i < 20; ++i)
            writer.Put(Expected<uint8_t>(3 + i, 0, 0));
        // No Finish: the destructor flushes and releases the tile.
    }
    EXPECT_EQ((WrittenSamples<uint8_t, WideStore>(canvas, 3, 20)), 20);
}

}  // namespace

}  // namespace fxsuite
