#include "TileCacheReader.h"

#include <gtest/gtest.h>

#include "testing/TestImages.h"

namespace fxsuite {

namespace {

struct TileFixture : testing::Test {
    // A frame of 300 x 20 whose one tile starts at x = 40 and is 100 wide.
    ImagePtr MakeTiled(int32_t bps)
    {
        IPMImage ref{};
        ref.width = 300;
        ref.height = 20;
        ref.type = kIPMImageRGB;
        ref.channels = 3;
        ref.bitsPerPixel = 24 * bps;
        const IPMRect tile{40, 0, 100, 20};
        ImagePtr image(CreateBufferImage(&ref, &tile));
        FillRandom(image.get(), 3, bps == 1 ? 255 : 65535);
        return image;
    }
};

TEST_F(TileFixture, SeekAnswersSamplesToTheTileEdge)
{
    for (int32_t bps : {1, 2}) {
        ImagePtr image = MakeTiled(bps);
        const IPMRect window{40, 0, 100, 20};
        TileCacheReader reader(image.get(), &window);
        const int32_t at5 = bps == 1 ? reader.Seek8(45, 3, &window) : reader.Seek(45, 3, &window);
        EXPECT_EQ(at5, 95);
        EXPECT_EQ(reader.Pointer(), SampleAddress(image.get(), 45, 3, 0));
        const int32_t before = bps == 1 ? reader.Seek8(38, 3, &window) : reader.Seek(38, 3, &window);
        EXPECT_EQ(before, 102);
        EXPECT_EQ(reader.Pointer(), SampleAddress(image.get(), 40, 3, 0));  // column 0
    }
}

TEST_F(TileFixture, ReadsAndWritesThroughThePointer)
{
    ImagePtr image = MakeTiled(2);
    const IPMRect window{50, 5, 10, 1};
    TileCacheReader reader(image.get(), &window);
    reader.Seek(50, 5, &window);
    for (int32_t i = 0; i < 10; ++i) {
        const uint16_t v = static_cast<uint16_t>(1000 + i);
        std::memcpy(reader.Pointer() + 2 * reader.PlaneStride(), &v, 2);
        reader.Advance();
    }
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(GetSample(image.get(), 50 + i, 5, 2), 1000u + i);
    // Past the tile's last column the pointer stays on it.
    reader.Seek(139, 5, &window);
    uint8_t* last = reader.Pointer();
    reader.Advance();
    EXPECT_EQ(reader.Pointer(), last);
}

// Leaving the tile for a place no tile covers releases the tile held, and
// the pointer then points nowhere rather than into the released tile.
TEST_F(TileFixture, ASeekNoTileAnswersGivesNoPointer)
{
    ImagePtr image = MakeTiled(1);
    const IPMRect all{0, 0, 300, 20};
    TileCacheReader reader(image.get(), &all);
    const IPMRect inside{50, 3, 1, 1};
    reader.Seek8(50, 3, &inside);
    EXPECT_EQ(reader.Pointer(), SampleAddress(image.get(), 50, 3, 0));
    const IPMRect outside{200, 3, 1, 1};
    EXPECT_EQ(reader.Seek8(200, 3, &outside), 0);
    EXPECT_EQ(reader.Pointer(), nullptr);
    reader.Seek8(60, 4, &inside);
    EXPECT_EQ(reader.Pointer(), SampleAddress(image.get(), 60, 4, 0));
}

}  // namespace

}  // namespace fxsuite
