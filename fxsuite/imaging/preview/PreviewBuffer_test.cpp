/*
 * Checks the buffer itself: its stride arithmetic, modes, addresses, processing state and links,
 * and the two converted copies it can keep of its pixels. Much of it turns on the generation
 * number, which rises with each successful run and tells the second view whether it is out of
 * date. The test doubles record the calls they get, so the tests can assert that work was not
 * repeated as well as that it was done. Addresses are refused until there are pixels, so the
 * sequences allocate or refresh before they read.
 */
#include "PreviewBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "testing/PreviewTestDoubles.h"

namespace fxsuite {

namespace {

// Rows are padded to 16 bytes in each layout, but the channel step depends on it. The size refused
// at the end would need 40000 * 80000 bytes, 3.2 billion, for one plane alone, more than a signed
// 32-bit stride can hold.
TEST(PreviewBuffer, StridesPerLayout)
{
    struct Case {
        int32_t w, h, c, b, layout;
        int32_t pixel, row, channel, size;
    } cases[] = {
        {5, 2, 3, 1, 0, 3, 16, 1, 32},   {5, 2, 3, 1, 1, 3, 16, 1, 32},  {5, 2, 3, 1, 2, 1, 16, 5, 32},
        {5, 2, 3, 1, 5, 1, 16, 32, 96},  {5, 2, 3, 2, 0, 6, 32, 2, 64},  {5, 2, 3, 2, 2, 2, 32, 10, 64},
        {9, 3, 4, 2, 5, 2, 32, 96, 384}, {16, 1, 1, 1, 0, 1, 16, 1, 16}, {0, 4, 3, 1, 5, 1, 0, 0, 0},
    };
    // Five 3-byte pixels take 15 bytes, padded to 16. Layout 2 puts a row's channels 5 bytes apart
    // and pads after the last one. Layout 5 pads each plane's rows on their own, so its planes lie
    // 2 * 16 = 32 bytes apart. A width of zero is valid and gives a size of zero.
    for (const Case& c : cases) {
        // Starting from -1 shows an output that was never written.
        int32_t pixel = -1, row = -1, channel = -1, size = -1;
        ASSERT_TRUE(PreviewBuffer::ComputeStrides(c.w, c.h, c.c, c.b, c.layout, &pixel, &row, &channel, &size));
        EXPECT_EQ(pixel, c.pixel) << c.w << "x" << c.h << " layout " << c.layout;
        EXPECT_EQ(row, c.row) << c.w << "x" << c.h << " layout " << c.layout;
        EXPECT_EQ(channel, c.channel) << c.w << "x" << c.h << " layout " << c.layout;
        EXPECT_EQ(size, c.size) << c.w << "x" << c.h << " layout " << c.layout;
    }
    // A refused layout must leave the outputs as they were. Outputs the caller does not want may
    // be null.
    int32_t untouched = 77;
    EXPECT_FALSE(PreviewBuffer::ComputeStrides(5, 2, 3, 1, 3, &untouched, nullptr, nullptr, nullptr));
    EXPECT_EQ(untouched, 77);
    // Sizes the 32-bit strides cannot describe are refused.
    EXPECT_FALSE(PreviewBuffer::ComputeStrides(40000, 40000, 4, 2, 5, nullptr, nullptr, nullptr, nullptr));
}

TEST(PreviewBuffer, ModeTable)
{
    struct Case {
        int32_t mode, model, channels, bytes;
    } cases[] = {{1, 2, 1, 1},  {3, 0, 3, 1},  {4, 1, 4, 1},  {9, 3, 3, 1},
                 {10, 2, 1, 2}, {11, 0, 3, 2}, {12, 3, 3, 2}, {13, 1, 4, 2}};
    // Modes 10 to 13 have the same model and channel count as 1, 3, 9 and 4, in that order, with
    // two bytes per sample in place of one. Models 0 and 3 both have three channels, so the count
    // alone does not identify a model.
    for (const Case& c : cases) {
        int32_t model, channels, bytes;
        ASSERT_TRUE(PreviewBuffer::ModeInfo(c.mode, &model, &channels, &bytes));
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(bytes, c.bytes);
    }
    // Values below, between and above the known modes. The 99 shows that a refusal does not touch
    // the output.
    for (int32_t mode : {-1, 0, 2, 5, 7, 8, 14}) {
        int32_t model = 99;
        EXPECT_FALSE(PreviewBuffer::ModeInfo(mode, &model, nullptr, nullptr)) << mode;
        EXPECT_EQ(model, 99);
    }
}

TEST(PreviewBuffer, BufferRectAndAlignedPixels)
{
    // The origin is divided by the scale and rounded down, the size rounded up: 1 / 4 gives 0 and
    // 10 / 4 gives 3.
    PatternBuffer b(IPMRect{1, 1, 10, 10}, 4, 0, 3);
    const IPMRect r = b.GetBufferRect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 3);
    EXPECT_EQ(r.h, 3);
    // Construction only fixes the geometry; memory comes later.
    EXPECT_FALSE(b.HasPixels());
    EXPECT_FALSE(b.IsClean());

    // Here 9 / 4 and 17 / 4 give the origin 2, 4, while 7 / 4 and 9 / 4 round up to the size 2 by
    // 3.
    PatternBuffer c(IPMRect{9, 17, 7, 9}, 4, 5, 11);
    EXPECT_EQ(c.GetBufferRect().x, 2);
    EXPECT_EQ(c.GetBufferRect().y, 4);
    EXPECT_EQ(c.GetBufferRect().w, 2);
    EXPECT_EQ(c.GetBufferRect().h, 3);
    ASSERT_TRUE(c.AllocatePixels());
    uint8_t* p;
    ASSERT_TRUE(c.GetPixelAddress(c.GetRect(), 4, &p, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    // Two 2-byte samples take 4 bytes, padded to 16. Three such rows make the 48 bytes between
    // planes checked next.
    EXPECT_EQ(c.GetRowStride(), 16);
    EXPECT_EQ(c.GetChannelStride(), 48);

    // A layout the buffer cannot hold gets no pixels.
    PatternBuffer bad(IPMRect{0, 0, 4, 4}, 1, 3, 3);
    EXPECT_FALSE(bad.AllocatePixels());
    // Refreshing cannot succeed either, as there is no memory to process into.
    EXPECT_FALSE(bad.Refresh(true));
}

TEST(PreviewBuffer, AddressesInsideOnlyAtItsScale)
{
    PatternBuffer b(IPMRect{10, 20, 40, 30}, 4, 2, 3);  // 10 x 8 buffer pixels
    uint8_t* base;
    EXPECT_FALSE(b.GetPixelAddress(b.GetRect(), 4, &base, nullptr, nullptr, nullptr, false)) << "no pixels yet";
    ASSERT_TRUE(b.AllocatePixels());
    // The address of the whole rectangle serves as the zero point for the offsets below.
    ASSERT_TRUE(b.GetPixelAddress(b.GetRect(), 4, &base, nullptr, nullptr, nullptr, false));
    struct Case {
        IPMRect rect;
        int32_t scale;
        bool ok;
        int64_t offset;  // from the base, in bytes
    } cases[] = {
        {{10, 20, 40, 30}, 4, true, 0},
        {{19, 25, 1, 1}, 4, true, 1 * 32 + 2 * 1},
        {{49, 49, 1, 1}, 4, true, 7 * 32 + 9 * 1},
        {{11, 20, 40, 30}, 4, false, 0},  // one pixel past the right edge
        {{10, 21, 40, 30}, 4, false, 0},  // one past the bottom
        {{9, 20, 4, 4}, 4, false, 0},
        {{10, 20, 4, 4}, 2, false, 0},
    };
    // Offsets count from the buffer's corner before dividing: (19, 25) is 9 and 5 away, so column
    // 2 and row 1. A row holds 10 pixels in three channels, 30 bytes padded to 32. The last case
    // fails only because it asks at another scale.
    for (const auto& c : cases) {
        uint8_t* p = nullptr;
        int32_t ps = 0, rs = 0, cs = 0;
        // The last argument asks for the second view. None is set up here, so the ordinary pixels
        // are returned.
        EXPECT_EQ(b.GetPixelAddress(c.rect, c.scale, &p, &ps, &rs, &cs, true), c.ok)
            << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h << " @" << c.scale;
        if (c.ok) {
            EXPECT_EQ(p - base, c.offset);
            EXPECT_EQ(ps, 1);
            EXPECT_EQ(rs, 32);
            EXPECT_EQ(cs, 10);
        }
    }
}

TEST(PreviewBuffer, GetPixelReducesSixteenBitSamples)
{
    PatternBuffer grey(IPMRect{0, 0, 4, 1}, 1, 0, 10);
    // The last sample, 128, falls just short of one step: 128 * 255 / 32768 rounds down to 0.
    grey.pattern = [](int32_t x, int32_t, int32_t) -> uint32_t {
        const uint32_t v[] = {32768, 16384, 0, 128};
        return v[x];
    };
    ASSERT_TRUE(grey.Refresh(true));
    const uint16_t want[] = {255, 127, 0, 0};
    for (int32_t x = 0; x < 4; ++x) {
        // The nines show that channels a grey buffer does not have are set to zero, not left
        // alone.
        uint16_t c0 = 9, c1 = 9, c2 = 9, c3 = 9;
        ASSERT_TRUE(grey.GetPixel(IPMPoint{x, 0}, &c0, &c1, &c2, &c3, false));
        EXPECT_EQ(c0, want[x]);
        EXPECT_EQ(c1, 0);
        EXPECT_EQ(c2, 0);
        EXPECT_EQ(c3, 0);
    }
    uint16_t c0;
    // One past the right edge is refused, and the unwanted outputs may be null.
    EXPECT_FALSE(grey.GetPixel(IPMPoint{4, 0}, &c0, nullptr, nullptr, nullptr, false));

    PatternBuffer cmyk(IPMRect{0, 0, 2, 2}, 1, 5, 4);
    // At (1, 1) this gives 3 + 10 * c, so each channel read back can be told from the others.
    cmyk.pattern = [](int32_t x, int32_t y, int32_t c) { return static_cast<uint32_t>(10 * c + x + 2 * y); };
    ASSERT_TRUE(cmyk.Refresh(true));
    uint16_t k[4];
    ASSERT_TRUE(cmyk.GetPixel(IPMPoint{1, 1}, &k[0], &k[1], &k[2], &k[3], false));
    EXPECT_EQ(k[0], 3);
    EXPECT_EQ(k[1], 13);
    EXPECT_EQ(k[2], 23);
    EXPECT_EQ(k[3], 33);
}

TEST(PreviewBuffer, RefreshAndProcessingFlags)
{
    PatternBuffer b(IPMRect{0, 0, 8, 8}, 2, 0, 3);
    // With false, an unprocessed buffer is only reported as such; nothing is run.
    EXPECT_FALSE(b.Refresh(false));
    EXPECT_FALSE(b.IsProcessed());
    EXPECT_EQ(b.GetGeneration(), 0);
    EXPECT_FALSE(b.IsClean());
    EXPECT_EQ(b.GetCost(), 5);
    EXPECT_EQ(b.processCalls, 0);

    EXPECT_TRUE(b.Refresh(true));
    EXPECT_TRUE(b.IsProcessed());
    EXPECT_TRUE(b.IsClean());
    EXPECT_EQ(b.GetGeneration(), 1);
    EXPECT_EQ(b.prepareCalls, 1);

    // A run that fails leaves the buffer unprocessed at the same generation.
    b.fail = true;
    // The steps of a run made by hand, so that the state in the middle can be looked at.
    b.BeginProcess();
    b.SetBusy(true);
    EXPECT_FALSE(b.IsReady());
    EXPECT_FALSE(b.ProcessBuffer());
    b.ClearBusy();
    EXPECT_FALSE(b.IsProcessed());
    // Clearing the busy flag is not enough to make it ready, since the run failed.
    EXPECT_FALSE(b.IsReady());
    EXPECT_EQ(b.GetGeneration(), 1);

    // The next address request processes it again, once.
    b.fail = false;
    uint8_t* p;
    EXPECT_TRUE(b.GetProcessedPixelAddress(b.GetRect(), 2, &p, nullptr, nullptr, nullptr, false));
    // The second request finds the buffer processed and runs nothing.
    EXPECT_TRUE(b.GetProcessedPixelAddress(b.GetRect(), 2, &p, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(b.GetGeneration(), 2);
    // Counts the first refresh, the failed run and the repeat. The generation stands at 2 because
    // only successful runs raise it.
    EXPECT_EQ(b.processCalls, 3);
    EXPECT_TRUE(b.IsReady());
    // Requests outside or at another scale never process.
    PatternBuffer idle(IPMRect{0, 0, 8, 8}, 2, 0, 3);
    // The rectangle and scale are checked before any processing starts, so a request that cannot
    // be met costs no run.
    EXPECT_FALSE(idle.GetProcessedPixelAddress(IPMRect{0, 0, 9, 8}, 2, &p, nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(idle.GetProcessedPixelAddress(IPMRect{0, 0, 8, 8}, 1, &p, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(idle.processCalls, 0);
}

TEST(PreviewBuffer, LinksCountNullAndDetachOnDeletion)
{
    PatternBuffer b(IPMRect{0, 0, 4, 4}, 1, 0, 3);
    RecordingLink a, self, c;
    // Makes this link remove itself from inside the notification, which changes the list while it
    // is being walked.
    self.detachOnChange = true;
    b.AddLink(&a);
    b.AddLink(nullptr);
    b.AddLink(&self);
    b.AddLink(&c);
    // The null entry counts like the others.
    EXPECT_EQ(b.GetLinkCount(), 4);

    // A link that removes itself while being told still lets the others hear.
    b.NotifyLinks(0);
    EXPECT_EQ(a.kinds, std::vector<int32_t>{0});
    EXPECT_EQ(self.kinds, std::vector<int32_t>{0});
    EXPECT_EQ(c.kinds, std::vector<int32_t>{0});
    EXPECT_EQ(b.GetLinkCount(), 3);

    // After kind 1 the links that were told are gone from the list. The null one cannot be told
    // anything, so it stays until it is removed by hand.
    b.NotifyLinks(1);
    EXPECT_EQ(a.kinds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(c.kinds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(b.GetLinkCount(), 1) << "the null link still counts";
    EXPECT_TRUE(b.HasLinks());
    b.RemoveLink(nullptr);
    EXPECT_FALSE(b.HasLinks());

    // A link that does not detach is told once and removed, not forever.
    RecordingLink stubborn(false);
    b.AddLink(&stubborn);
    // The buffer has to drop this link itself. Waiting for it to detach would never end.
    b.NotifyLinks(1);
    EXPECT_EQ(stubborn.kinds, std::vector<int32_t>{1});
    EXPECT_EQ(b.GetLinkCount(), 0);

    // Deleting a buffer tells whatever still shows it.
    RecordingLink viewer;
    // Declared after the viewer, which must still exist when the destructor notifies it.
    auto doomed = std::make_unique<PatternBuffer>(IPMRect{0, 0, 4, 4}, 1, 0, 3);
    doomed->AddLink(&viewer);
    doomed.reset();
    EXPECT_EQ(viewer.kinds, std::vector<int32_t>{1});
}

TEST(PreviewBuffer, SecondViewFollowsGeneration)
{
    RecordingConverter conv;
    PatternBuffer b(IPMRect{0, 0, 6, 4}, 2, 5, 4);  // CMYK, 3 x 2 buffer pixels
    // The second mode equals the buffer's own, so there is nothing to convert.
    b.SetSecondMode(4, &conv);
    EXPECT_FALSE(b.HasSecondView()) << "same mode needs none";

    b.SetSecondMode(11, &conv);
    ASSERT_TRUE(b.HasSecondView());
    EXPECT_EQ(b.GetColourModel(true), 0);
    EXPECT_EQ(b.GetColourModel(false), 1);
    EXPECT_EQ(b.GetBytesPerSample(true), 2);
    EXPECT_EQ(b.GetBytesPerSample(false), 1);

    uint8_t* second;
    int32_t ps, rs, cs;
    // One call does two steps: it processes the buffer and then fills the second view from the
    // pixels.
    ASSERT_TRUE(b.GetProcessedPixelAddress(b.GetRect(), 2, &second, &ps, &rs, &cs, true));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 16, 0u);
    // The second view has its own strides: three 2-byte samples take 6 bytes, padded to 16, and
    // two rows put the planes 32 bytes apart.
    EXPECT_EQ(ps, 2);
    EXPECT_EQ(rs, 16);
    EXPECT_EQ(cs, 32);
    ASSERT_EQ(conv.calls.size(), 1u);
    EXPECT_EQ(conv.calls[0].what, "to");
    EXPECT_EQ(conv.calls[0].width, 3);
    EXPECT_EQ(conv.calls[0].height, 2);
    EXPECT_EQ(conv.calls[0].model, 1);
    EXPECT_EQ(conv.calls[0].srcKind, kSampleKind8);
    EXPECT_EQ(conv.calls[0].dstKind, kSampleKind16);
    EXPECT_EQ(conv.calls[0].srcChannel, b.GetChannelStride());
    EXPECT_EQ(conv.calls[0].dst, second);

    // Up to date until the generation moves on.
    b.UpdateSecondView();
    EXPECT_EQ(conv.calls.size(), 1u);
    // Processes again although the buffer was already processed. That raises the generation, so
    // the next update has to convert.
    b.Refresh(true);
    b.UpdateSecondView();
    EXPECT_EQ(conv.calls.size(), 2u);

    // The opposite direction: the second view is the source and the buffer's pixels are written.
    b.CommitSecondView();
    ASSERT_EQ(conv.calls.size(), 3u);
    EXPECT_EQ(conv.calls[2].what, "from");
    EXPECT_EQ(conv.calls[2].model, 1);
    EXPECT_EQ(conv.calls[2].src, second);
    EXPECT_EQ(conv.calls[2].srcKind, kSampleKind16);

    // A working mode other than RGB is brought up to date without converting.
    PatternBuffer lab(IPMRect{0, 0, 2, 2}, 1, 5, 3);
    // The pixels are mode 3 and the second view mode 12, so the count of 3 below must not change
    // through update or commit.
    lab.SetSecondMode(12, &conv);
    lab.Refresh(true);
    lab.UpdateSecondView();
    lab.CommitSecondView();
    EXPECT_EQ(conv.calls.size(), 3u);
}

// A conversion the converter refuses is never taken for pixels: the second
// view stays out of date and is not handed out, the pixels keep what the
// processing wrote, and what was never filled holds zeros.
TEST(PreviewBuffer, RefusedConversionIsNotTakenForPixels)
{
    RecordingConverter conv;
    // Set before anything is processed, so neither copy has ever been filled when it is examined.
    conv.refuse = true;
    PatternBuffer b(IPMRect{0, 0, 6, 4}, 2, 5, 4);  // CMYK, 3 x 2 buffer pixels
    b.pattern = [](int32_t x, int32_t y, int32_t c) { return static_cast<uint32_t>(40 + x + 10 * y + c); };
    b.SetSecondMode(11, &conv);
    b.AllocateDisplay(&conv);
    // Compares only the bytes in use and skips each row's padding.
    const auto allZero = [](const uint8_t* p, int32_t rowStride, int32_t rows, int32_t rowBytes) {
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < rowBytes; ++x)
                if (p[int64_t{y} * rowStride + x] != 0)
                    return false;
        return true;
    };

    uint8_t* p;
    int32_t ps, rs, cs;
    // The processing succeeds and only the conversion fails, hence the processed flag is still set
    // on the next line.
    EXPECT_FALSE(b.GetProcessedPixelAddress(b.GetRect(), 2, &p, &ps, &rs, &cs, true));
    EXPECT_TRUE(b.IsProcessed());
    // Unlike the call above this one does not convert, so it gives access to the unfilled memory.
    ASSERT_TRUE(b.GetPixelAddress(b.GetRect(), 2, &p, &ps, &rs, &cs, true));
    EXPECT_TRUE(allZero(p, rs, 3 * 2, 3 * 2)) << "three planes of two rows, 2-byte samples";

    // A refused commit must not damage the pixels. Point (2, 2) at scale 2 is buffer pixel (1, 1),
    // whose samples are 40 + 1 + 10 + c, so 51 to 54.
    EXPECT_FALSE(b.CommitSecondView());
    uint16_t c0, c1, c2, c3;
    ASSERT_TRUE(b.GetPixel(IPMPoint{2, 2}, &c0, &c1, &c2, &c3, false));
    EXPECT_EQ((std::vector<uint16_t>{c0, c1, c2, c3}), (std::vector<uint16_t>{51, 52, 53, 54}));

    EXPECT_FALSE(b.ConvertToDisplay());
    // The address is still available after the failed conversion; the memory behind it holds
    // zeros.
    ASSERT_TRUE(b.GetDisplayAddress(b.GetRect(), 2, &p, &ps, &rs, &cs));
    EXPECT_TRUE(allZero(p, rs, 2, 3 * 3));

    // Out of date, so the next attempt converts once the converter is willing.
    conv.refuse = false;
    // Only the increase is compared, so the test does not depend on how many refused attempts were
    // recorded.
    const size_t before = conv.calls.size();
    ASSERT_TRUE(b.GetProcessedPixelAddress(b.GetRect(), 2, &p, &ps, &rs, &cs, true));
    ASSERT_EQ(conv.calls.size(), before + 1);
    EXPECT_EQ(conv.calls.back().what, "to");
    // Succeeds without converting, because the view now matches the generation.
    EXPECT_TRUE(b.UpdateSecondView());
    EXPECT_EQ(conv.calls.size(), before + 1);
}

TEST(PreviewBuffer, DisplayCopyOnlyForOtherModels)
{
    RecordingConverter conv;
    PatternBuffer rgb(IPMRect{0, 0, 4, 4}, 1, 0, 3);
    // These pixels are 8-bit RGB, so no display copy is made for them.
    rgb.AllocateDisplay(&conv);
    EXPECT_FALSE(rgb.HasDisplay());

    PatternBuffer grey(IPMRect{0, 0, 5, 3}, 1, 0, 10);
    grey.AllocateDisplay(&conv);
    ASSERT_TRUE(grey.HasDisplay());
    grey.Refresh(true);
    grey.ConvertToDisplay();
    ASSERT_EQ(conv.calls.size(), 1u);
    EXPECT_EQ(conv.calls[0].what, "monitor");
    EXPECT_EQ(conv.calls[0].model, 2);
    EXPECT_EQ(conv.calls[0].srcKind, kSampleKind16);
    uint8_t* d;
    int32_t ps, rs, cs;
    // A single pixel at column 1, row 2, which the address check below finds 2 * 15 + 1 * 3 bytes
    // into the copy.
    ASSERT_TRUE(grey.GetDisplayAddress(IPMRect{1, 2, 1, 1}, 1, &d, &ps, &rs, &cs));
    EXPECT_EQ(ps, 3);
    // Five pixels of three bytes, without the padding to 16 that the pixel rows have.
    EXPECT_EQ(rs, 15);
    EXPECT_EQ(cs, 1);
    EXPECT_EQ(d, static_cast<uint8_t*>(conv.calls[0].dst) + 2 * 15 + 3);
    EXPECT_EQ(*d, 11);
}

TEST(PreviewBufferFiltered, FilterFailureLeavesItUnprocessed)
{
    RecordingFilter f(20, 20, 3);
    PatternBuffer source(IPMRect{0, 0, 20, 20}, 1, 0, 3);
    FilterData data(1);
    PreviewBufferFiltered b(IPMRect{0, 0, 20, 20}, 1, 5, 3, IPMRect{0, 0, 20, 20}, &source, &f, &data, 20, 20);

    // A status other than zero from the filter makes the run fail, and the generation stays at 0.
    f.status = 80;
    EXPECT_FALSE(b.Refresh(true));
    EXPECT_FALSE(b.IsProcessed());
    EXPECT_EQ(b.GetGeneration(), 0);
    EXPECT_EQ(f.lastBuffer, &b);
    EXPECT_EQ(f.lastData, &data);

    f.status = 0;
    f.fill = 9;
    EXPECT_TRUE(b.Refresh(true));
    EXPECT_TRUE(b.IsProcessed());
    EXPECT_EQ(b.GetGeneration(), 1);
    EXPECT_EQ(b.GetCost(), 42);
    // Both runs go through the same three calls in the same order; the failed first one leaves
    // nothing out of the second.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"cost", "prepare", "process", "cost", "prepare", "process"}));

    // Goes through the filter as well, which is given the source buffer.
    b.HandOverSource();
    EXPECT_EQ(f.calls.back(), "run0");
    EXPECT_EQ(f.lastSource, &source);
}

TEST(PreviewBufferFiltered, ByClassNameOnlyAllocates)
{
    // wxWidgets builds the object from its class name with the default constructor and the caller
    // owns it, hence the unique_ptr.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("PreviewBufferFiltered"));
    auto* b = dynamic_cast<PreviewBufferFiltered*>(made.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetSource(), nullptr);
    // These calls must cope with the null source.
    b->Prepare();
    b->HandOverSource();
    // Without a mode there is nothing to hold; processing must stay harmless.
    b->ProcessBuffer();
    uint8_t* p;
    // Without pixels an address request is refused.
    EXPECT_FALSE(b->GetPixelAddress(IPMRect{0, 0, 1, 1}, 1, &p, nullptr, nullptr, nullptr, false));
}

}  // namespace

}  // namespace fxsuite
