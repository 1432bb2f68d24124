/*
 * Checks which buffer a tile draws by giving the buffers distinct solid colours and reading pixels
 * back. The fixture offers a ready block source, an unfiltered block result and a whole-image
 * render at scale 8, while FakeOwner returns a chosen queue cost and records requests. Refill
 * stands in for a finished filter run: it processes a buffer and notifies its links, which leads
 * the tile through BufferChanged into its updates. The tests vary cost, display type, render
 * lifetime, busy state and mask.
 */
#include "PreviewTile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "imaging/preview/FilterData.h"
#include "imaging/preview/testing/PreviewTestDoubles.h"
#include "WholeImageRender.h"

namespace fxsuite {

namespace preview_tile_test {

// The preview's side: answers a set cost for every queued buffer and notes
// what it was asked.
class FakeOwner : public PreviewTileOwner {
public:
    int32_t QueueBuffer(PreviewBuffer* buffer) override
    {
        queued.push_back(buffer);
        return cost;
    }
    void RefreshTileArea(const IPMRect& rect) override { refreshed.push_back(rect); }

    // Zero is below both fallback limits, so with this default a waiting result gives way to the
    // render only when its image is new.
    int32_t cost = 0;
    std::vector<PreviewBuffer*> queued;
    std::vector<IPMRect> refreshed;
};

constexpr int32_t kRgb8 = 3;
const IPMRect kFilter{0, 0, 64, 64};

// An 8-bit RGB buffer of one colour; `ready` reads it at once.
std::unique_ptr<PatternBuffer> Solid(const IPMRect& rect, int32_t scale, uint8_t r, uint8_t g, uint8_t b, bool ready)
{
    auto buffer = std::make_unique<PatternBuffer>(rect, scale, 0, kRgb8);
    buffer->pattern = [r, g, b](int32_t, int32_t, int32_t c) { return uint32_t(c == 0 ? r : c == 1 ? g : b); };
    // Left unprocessed, the buffer stays dirty, and a tile built on it queues it and looks to the
    // render.
    if (ready) {
        buffer->BeginProcess();
        buffer->ProcessBuffer();
    }
    return buffer;
}

// Fills the buffer with a new colour and tells its links, as the queue does.
void Refill(PatternBuffer* buffer, uint8_t r, uint8_t g, uint8_t b)
{
    buffer->pattern = [r, g, b](int32_t, int32_t, int32_t c) { return uint32_t(c == 0 ? r : c == 1 ? g : b); };
    buffer->BeginProcess();
    buffer->ProcessBuffer();
    // Linked tiles redraw during this call, so a test can read their images straight afterwards.
    buffer->NotifyLinks(0);
}

// Packs a pixel as 0xRRGGBB. The value for a missing image has its top byte set, so it cannot
// equal a real pixel.
uint32_t Rgb(const wxImage* image, int x = 0, int y = 0)
{
    if (!image)
        return 0xFFFFFFFF;
    return uint32_t(image->GetRed(x, y)) << 16 | uint32_t(image->GetGreen(x, y)) << 8 | image->GetBlue(x, y);
}

class PreviewTileTest : public ::testing::Test {
protected:
    PreviewTileTest()
    {
        render = std::make_unique<WholeImageRender>(kFilter, 8, Solid(kFilter, 8, 1, 2, 3, true), nullptr,
                                                    Solid(kFilter, 8, 10, 20, 30, true), new FilterData(8), nullptr);
    }
    // The cast holds because the fixture hands the render PatternBuffer objects.
    PatternBuffer* RenderFiltered() { return static_cast<PatternBuffer*>(render->GetFiltered()); }

    // Tiles are locals of the test bodies, so they are destroyed before these members and can
    // still unlink from live buffers.
    FakeOwner owner;
    std::unique_ptr<PatternBuffer> source = Solid({0, 0, 32, 32}, 1, 40, 50, 60, true);
    std::unique_ptr<PatternBuffer> result = Solid({0, 0, 32, 32}, 1, 70, 80, 90, false);
    std::unique_ptr<WholeImageRender> render;
};

TEST_F(PreviewTileTest, ShowsTheRenderUntilItsOwnResultIsFiltered)
{
    PreviewTile tile(&owner, {16, 0, 16, 16}, 3, 1, 1.0, source.get(), result.get(), nullptr, render.get(), 0);
    ASSERT_NE(tile.GetFilteredImage(), nullptr);
    // 16 image pixels at 3/1 make 48.
    EXPECT_EQ(tile.GetFilteredImage()->GetWidth(), 48);
    EXPECT_EQ(Rgb(tile.GetSourceImage()), 0x28323Cu) << "the block source was ready";
    // Drawn although the owner's cost is 0, because a newly created image forces the fallback.
    EXPECT_EQ(Rgb(tile.GetFilteredImage()), 0x0A141Eu) << "the render's coarse result at once";
    EXPECT_EQ(owner.queued, (std::vector<PreviewBuffer*>{result.get()})) << "only the dirty result is queued";

    Refill(result.get(), 70, 80, 90);
    // 0x46505A is 70, 80, 90, read at the last pixel of the 48 by 48 image.
    EXPECT_EQ(Rgb(tile.GetFilteredImage(), 47, 47), 0x46505Au);
    ASSERT_EQ(owner.refreshed.size(), 1u);
    EXPECT_EQ(owner.refreshed[0].x, 16);

    // A new render result does not cover a ready block result.
    Refill(RenderFiltered(), 99, 99, 99);
    // The block result is now clean and ready, so UpdateAfter does not enter its fallback branch
    // even though the render has a new generation.
    EXPECT_EQ(Rgb(tile.GetFilteredImage()), 0x46505Au);
}

TEST_F(PreviewTileTest, AWaitingResultShowsTheRenderOnlyWhenFarEnoughBehind)
{
    const struct {
        int32_t displayType, cost;
        // The costs sit on both sides of each limit: type 0 needs more than 80, while type 1 needs
        // at least 10. The last case shows that 10 is not enough for type 0.
        bool render;
    } cases[] = {{0, 80, false}, {0, 81, true}, {1, 10, true}, {1, 9, false}, {0, 10, false}};
    for (const auto& c : cases) {
        auto blockResult = Solid({0, 0, 32, 32}, 1, 70, 80, 90, true);
        auto coarse = Solid(kFilter, 8, 10, 20, 30, true);
        PatternBuffer* coarsePtr = coarse.get();
        WholeImageRender whole(kFilter, 8, Solid(kFilter, 8, 1, 2, 3, true), nullptr, std::move(coarse),
                               new FilterData(8), nullptr);
        // Declared last, so the tile goes first and unlinks while the buffers and the render still
        // exist.
        PreviewTile tile(&owner, {0, 0, 16, 16}, 1, 1, 1.0, source.get(), blockResult.get(), nullptr, &whole,
                         c.displayType);
        const uint32_t before = Rgb(tile.GetFilteredImage());
        // A parameter change: both results become dirty, the render is filtered first.
        owner.cost = c.cost;
        // A dirty block result and a new coarse generation are what the fallback needs besides the
        // cost. With both in place, the cost alone decides each case.
        blockResult->Refresh(false);
        Refill(coarsePtr, 11, 21, 31);
        const uint32_t shown = Rgb(tile.GetFilteredImage());
        EXPECT_EQ(shown != before, c.render) << "type " << c.displayType << " cost " << c.cost;
    }
}

TEST_F(PreviewTileTest, KeepsWorkingOnItsOwnBuffersWhenTheRenderGoes)
{
    PreviewTile tile(&owner, {0, 0, 32, 32}, 1, 2, 1.0, source.get(), result.get(), nullptr, render.get(), 0);
    EXPECT_TRUE(tile.HasRender());
    // The dying render notifies the tile, which drops its render pointers; HasRender turning false
    // shows that the notice arrived.
    render.reset();
    EXPECT_FALSE(tile.HasRender());
    // The one link left is the tile's own.
    EXPECT_EQ(source->GetLinkCount(), 1);
    Refill(result.get(), 70, 80, 90);
    // 32 image pixels at 1/2 make (32 + 1) / 2 = 16.
    EXPECT_EQ(tile.GetFilteredImage()->GetWidth(), 16);
    EXPECT_EQ(Rgb(tile.GetFilteredImage(), 15, 15), 0x46505Au);
}

TEST_F(PreviewTileTest, ADisplayTypeChangeRedrawsEveryTileFromItsBuffers)
{
    Refill(result.get(), 70, 80, 90);
    std::vector<std::unique_ptr<PreviewTile>> tiles;
    for (int32_t x : {0, 16})
        tiles.push_back(std::make_unique<PreviewTile>(&owner, IPMRect{x, 0, 16, 16}, 1, 1, 1.0, source.get(),
                                                      result.get(), nullptr, render.get(), 0));
    for (auto& tile : tiles) {
        tile->SetDisplayType(2);  // the second channel as grey
        EXPECT_EQ(tile->GetFilteredImage(), nullptr);
        // The buffers' generations have not changed since the constructor drew them, so this
        // passes only if a newly made image is drawn regardless of generation.
        tile->UpdateBefore();
        tile->UpdateAfter(false);
        // 0x32 is 50 and 0x50 is 80, the green values of the source and the result.
        EXPECT_EQ(Rgb(tile->GetSourceImage()), 0x323232u);
        EXPECT_EQ(Rgb(tile->GetFilteredImage()), 0x505050u);
    }
}

TEST_F(PreviewTileTest, NeverReadsABufferTheWorkerHolds)
{
    // Without a render as with one: a busy buffer is not drawn, and a new
    // image starts cleared.
    for (bool withRender : {false, true}) {
        auto busy = Solid({0, 0, 32, 32}, 1, 70, 80, 90, true);
        busy->Refresh(false);
        // Busy keeps the processed buffer from being drawn, so the tile shows the render's
        // 0x0A141E or, without a render, the cleared image's black.
        busy->SetBusy(true);
        FakeOwner quiet;
        PreviewTile tile(&quiet, {0, 0, 16, 16}, 1, 1, 1.0, source.get(), busy.get(), nullptr,
                         withRender ? render.get() : nullptr, 0);
        const uint32_t expected = withRender ? 0x0A141Eu : 0u;
        EXPECT_EQ(Rgb(tile.GetFilteredImage()), expected) << withRender;
        busy->pattern = [](int32_t, int32_t, int32_t) { return 200u; };
        busy->ProcessBuffer();  // the worker's run
        // The new pattern is in the buffer by now, but busy is still set, so an update must leave
        // the image alone.
        tile.UpdateAfter(false);
        EXPECT_EQ(Rgb(tile.GetFilteredImage()), expected) << withRender;
        // Has to come before NotifyLinks, or the tile's update would still find the buffer busy
        // and skip it.
        busy->ClearBusy();
        busy->NotifyLinks(0);
        EXPECT_EQ(Rgb(tile.GetFilteredImage()), 0xC8C8C8u) << withRender;
    }
}

TEST_F(PreviewTileTest, AMaskFillsTheAlphaPlane)
{
    auto mask = std::make_unique<PatternBuffer>(IPMRect{0, 0, 32, 32}, 1, 0, 1);  // 8-bit grey
    // The mask steps from 0 to 255 between x = 7 and x = 8. At 1/1 from origin 0, image columns
    // match buffer columns, so the checks below read both sides of the edge.
    mask->pattern = [](int32_t x, int32_t, int32_t) { return x < 8 ? 0u : 255u; };
    mask->BeginProcess();
    mask->ProcessBuffer();
    Refill(result.get(), 70, 80, 90);
    // Without a render there is no direct mask to fall back on, so the alpha values must come from
    // the mask buffer itself.
    PreviewTile tile(&owner, {0, 0, 16, 16}, 1, 1, 1.0, source.get(), result.get(), mask.get(), nullptr, 0);
    ASSERT_TRUE(tile.GetFilteredImage()->HasAlpha());
    EXPECT_EQ(tile.GetFilteredImage()->GetAlpha(7, 3), 0);
    EXPECT_EQ(tile.GetFilteredImage()->GetAlpha(8, 3), 255);
    // The source image keeps its own mask generation, so it is checked as well as the filtered
    // one.
    EXPECT_EQ(tile.GetSourceImage()->GetAlpha(8, 3), 255);
}

}  // namespace preview_tile_test

}  // namespace fxsuite
