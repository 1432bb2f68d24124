/*
 * Tests the preview's geometry, fetches, drawn pixels and pointer handling, and the dialog's zoom
 * and acceleration commands. Two hosts feed it: SamplingHost, whose callbacks compute samples from
 * their position and count calls, and fxhost's in-process host, whose log is read back step by
 * step. The effect inverts the visible part, so a processed pixel can be told from its raw sample.
 * The callbacks find their fixture or host through a static current pointer, and a preview has to
 * be destroyed before the host data it refers to. The cases run for a general and a sharpening
 * plug-in.
 */
#include "SkinPreview.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "EffectDialog.h"
#include "HeadlessPlatform.h"
#include "ModulePlatform.h"
#include "RectHelpers.h"
#include "SkinImageButton.h"
#include "SkinLabel.h"
#include "SkinWindow.h"
#include "filterhost/FilterHost.h"

namespace singlefx {
namespace {

// The standard layout's preview area.
constexpr int32_t kAreaX = 232;
constexpr int32_t kAreaY = 71;
// With this size an axis becomes windowed above 3 * 252 = 756 samples across and 3 * 218 = 654
// down; the sizes used below fall on either side of that.
constexpr int32_t kAreaWidth = 252;
constexpr int32_t kAreaHeight = 218;

// Sample of the test image at image position (x, y), RGB.
uint8_t SampleOf(int32_t x, int32_t y, int32_t plane)
{
    // Red follows the column and green the row, so a shifted or transposed view shows up as a
    // wrong colour. Values wrap at 256: column 126 gives 378 - 256 = 122.
    switch (plane) {
    case 0: return static_cast<uint8_t>(x * 3);
    case 1: return static_cast<uint8_t>(y * 5);
    default: return 40;
    }
}

// The preview's effect: inverts the visible part in place, as a real
// effect would process it.
void InvertInPlace(const PlaneBuffer& out)
{
    // The step is the distance between neighbouring samples in the buffer's coordinates, so a
    // buffer with step 2 is walked as x, x + 2, x + 4. Inverting twice restores the sample, which
    // would expose an effect run on pixels it had already processed.
    for (int32_t y = out.innerRect.top; y < out.innerRect.bottom; y += out.step)
        for (int32_t x = out.innerRect.left; x < out.innerRect.right; x += out.step) {
            uint8_t* p = PixelAddress(out, x, y);
            for (int32_t i = 0; i < out.bytesPerPixel; ++i)
                p[i] = static_cast<uint8_t>(255 - p[i]);
        }
}

// A host that samples an RGB image at the requested rate, with an optional
// selection (left half of the image selected), and records its calls.
struct SamplingHost {
    // The record's callbacks are plain functions that get no pointer to this object, so they find
    // the running host here.
    static SamplingHost* current;

    SamplingHost(int32_t width, int32_t height, bool sharpening) : width(width), height(height), block(sharpening)
    {
        current = this;
        std::memset(&record, 0, sizeof record);
        // Point and Rect list the vertical value first, hence height before width.
        record.imageSize = Point{static_cast<int16_t>(height), static_cast<int16_t>(width)};
        record.filterRect = Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
        record.planes = 3;
        record.imageMode = plugInModeRGBColor;
        record.advanceState = &Advance;
        record.displayPixels = &Display;
        FillModeTables(globals);
        globals.record = &record;
        globals.result = &result;
        globals.sharpening = sharpening;
        block.globals = &globals;
        block.zoom = 1;
    }
    ~SamplingHost()
    {
        // When Open replaces a host, the new one is constructed before the old one is destroyed.
        // Without this check the old destructor would clear the pointer that the new host has just
        // set.
        if (current == this)
            current = nullptr;
    }

    static OSErr Advance()
    {
        SamplingHost& h = *current;
        // Logged before the failure check, so a refused request counts as well.
        h.requests.push_back(h.record.inRect);
        h.rates.push_back(h.record.inputRate);
        if (h.failNext)
            return -108;
        const Rect r = h.record.inRect;
        // The rate is 16.16 fixed point: 131072 gives a step of 2, and column 10 of the request
        // then samples image column 20.
        const int32_t step = h.record.inputRate >> 16;
        const int32_t w = r.right - r.left;
        const int32_t rows = r.bottom - r.top;
        // Rows are longer than their pixels and the gap holds 0xEE: 100 samples take 305 bytes. A
        // reader that assumed a stride of 300 would drift by five bytes per row and show wrong
        // colours.
        h.record.inRowBytes = w * 3 + 5;
        h.in.assign(static_cast<size_t>(h.record.inRowBytes) * rows, 0xEE);
        h.record.maskRowBytes = w + 3;
        h.maskBytes.assign(static_cast<size_t>(h.record.maskRowBytes) * rows, 0);
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t ix = (r.left + x) * step;
                const int32_t iy = (r.top + y) * step;
                for (int32_t p = 0; p < 3; ++p)
                    h.in[static_cast<size_t>(y) * h.record.inRowBytes + x * 3 + p] = SampleOf(ix, iy, p);
                // 255 means selected. In an image 200 wide these are columns 0 to 99 at any ratio,
                // because ix is an image column.
                h.maskBytes[static_cast<size_t>(y) * h.record.maskRowBytes + x] = ix < h.width / 2 ? 255 : 0;
            }
        // These point into the host's vectors and hold until the next call refills them, so the
        // preview has to copy the samples before it asks again.
        h.record.inData = h.in.data();
        h.record.maskData = h.haveMask ? h.maskBytes.data() : nullptr;
        h.record.haveMask = h.haveMask ? 1 : 0;
        return noErr;
    }

    static OSErr Display(const PSPixelMap* map, const VRect*, int32_t row, int32_t column, void*)
    {
        current->displays.push_back({map->bounds, row, column});
        return noErr;
    }

    static void Invert(PluginGlobals&, ParameterBlock& b)
    {
        // Counted so that a test can tell a view that was merely copied from one the effect has
        // run on.
        ++current->effectRuns;
        InvertInPlace(b.outBuffer);
    }

    struct DisplayCall {
        VRect bounds;
        int32_t row;
        int32_t column;
    };

    int32_t width;
    int32_t height;
    FilterRecord record;
    PluginGlobals globals{};
    HeldParameterBlock block;
    int16_t result = 0;
    std::vector<uint8_t> in;
    std::vector<uint8_t> maskBytes;
    std::vector<Rect> requests;
    std::vector<Fixed> rates;
    std::vector<DisplayCall> displays;
    bool haveMask = false;
    bool failNext = false;
    int effectRuns = 0;
};

SamplingHost* SamplingHost::current = nullptr;

// Every case for a general and a sharpening plug-in: the sharpening one's
// buffers hold the sampled pixels from the image origin.
class SkinPreviewTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ModulePlatform::Set(&platform);
        platform.DefineTemplate("MAINDIALOG", 500, 420);
        // Effect and platform are module-wide settings, so TearDown takes both back before the
        // next test.
        SkinPreview::SetEffect(&SamplingHost::Invert);
    }
    void TearDown() override
    {
        // Goes while the platform is still set and the host still lives, since the destructor
        // works through the host's globals.
        preview.reset();
        ModulePlatform::Set(nullptr);
        SkinPreview::SetEffect(nullptr);
    }

    // A host for a filter rectangle of the given size and a preview over it.
    void Open(int32_t width, int32_t height, int32_t zoom = 1, bool withWindow = false, bool withMask = false)
    {
        // The old preview goes before the host is replaced, because it refers to that host's
        // globals, block and zoom.
        preview.reset();
        host = std::make_unique<SamplingHost>(width, height, GetParam());
        host->haveMask = withMask;
        host->block.zoom = zoom;
        if (withWindow) {
            window = platform.CreateDialogParam(
                "MAINDIALOG", nullptr, [](HWindow, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 1; }, nullptr);
            // A known background marks the pixels that the preview has left alone.
            platform.CanvasOf(window)->Image().Fill(kSkin);
            host->block.dialogWindow = window;
        }
        // The constructor already fetches and runs the effect once, so the counters are not zero
        // when Open returns. Tests of later calls take a baseline first.
        preview = std::make_unique<SkinPreview>(
            SkinPlace{.x = kAreaX, .y = kAreaY, .width = kAreaWidth, .height = kAreaHeight, .flags = kSkinActive},
            &host->block.zoom, &host->globals, &host->block);
    }

    void Drag(int32_t dx, int32_t dy)
    {
        // Presses ten pixels inside the area and moves without letting go, so that a test sees the
        // drag under way. Release needs the same dx and dy to end where the move did.
        const int32_t px = kAreaX + 10;
        const int32_t py = kAreaY + 10;
        Dispatch(preview.get(), px, py, nullptr, kSkinLeftDown);
        Dispatch(preview.get(), px + dx, py + dy, nullptr, kSkinMouseMove);
    }
    void Release(int32_t dx, int32_t dy)
    {
        Dispatch(preview.get(), kAreaX + 10 + dx, kAreaY + 10 + dy, nullptr, kSkinLeftUp);
    }

    Colour PixelAt(int32_t x, int32_t y) { return platform.CanvasOf(window)->Image().Pixel(x, y); }

    static constexpr Colour kSkin = Rgb(90, 90, 90);
    HeadlessPlatform platform;
    std::unique_ptr<SamplingHost> host;
    std::unique_ptr<SkinPreview> preview;
    HWindow window = nullptr;
};

TEST_P(SkinPreviewTest, FitZoomRoundsHalfUpAndNeverGoesBelowOne)
{
    struct Case {
        int16_t width;
        int16_t height;
        int32_t expected;
    };
    // 378 / 252 is exactly 1.5 and gives 2, while 377 / 252 = 1.496 gives 1. 654 / 218 = 3 shows
    // that the height alone can decide, and 100 x 50 would round to 0 but is raised to 1.
    const Case cases[] = {
        {5000, 4000, 20},  // 19.84 across beats 18.35 down; beyond the commands' 1:10
        {252, 218, 1},    {100, 50, 1},  {504, 218, 2}, {378, 100, 2},  // 1.5 rounds up
        {377, 100, 1},    {100, 654, 3},
    };
    for (const Case& c : cases) {
        const Rect filter{0, 0, c.height, c.width};
        EXPECT_EQ(SkinPreview::FitZoom(filter, kAreaWidth, kAreaHeight), c.expected) << c.width << "x" << c.height;
    }
}

TEST_P(SkinPreviewTest, SmallImageIsCentredWithoutScrolling)
{
    Open(100, 80);
    // Both axes fit, so the image is drawn from 232 + 76 = 308 across and 71 + 69 = 140 down.
    EXPECT_FALSE(preview->scrollableX || preview->scrollableY);
    EXPECT_FALSE(preview->windowedX || preview->windowedY);
    EXPECT_EQ(preview->originX, kAreaX + (kAreaWidth - 100) / 2);
    EXPECT_EQ(preview->originY, kAreaY + (kAreaHeight - 80) / 2);
    EXPECT_EQ(preview->shownWidth, 100);
    EXPECT_EQ(preview->shownHeight, 80);
    ASSERT_EQ(host->requests.size(), 1u);
    EXPECT_TRUE(SameRect(host->requests[0], Rect{0, 0, 80, 100}));
    EXPECT_EQ(host->rates[0], 1 << 16);
    // This run comes from the constructor; the test has not called Process.
    EXPECT_EQ(host->effectRuns, 1);
}

TEST_P(SkinPreviewTest, LayoutPerAxisScrollsOrWindows)
{
    struct Case {
        int32_t width, height, zoom;
        bool windowedX;
        int32_t fetchedWidth, fetchX, scrollX;
        bool scrollableY;
        int32_t fetchedHeight, fetchY, scrollY;
    };
    // The numbers follow from the 252 x 218 area. Whole fetches scroll by (600 - 252) / 2 = 174
    // and (400 - 218) / 2 = 91. Windows start at (1008 - 756) / 2 = 126 and (1000 - 756) / 2 =
    // 122, and scroll by (756 - 252) / 2 = 252. A height equal to the area's does not scroll.
    const Case cases[] = {
        // Larger than the area, at most three areas: all fetched, view centred.
        {600, 400, 1, false, 600, 0, 174, true, 400, 0, 91},
        // Four areas wide: a window of three areas in the middle.
        {1008, 218, 1, true, 756, 126, 252, false, 218, 0, 0},
        // The ratio samples the rectangle down first: 2000 / 2 = 1000.
        {2000, 300, 2, true, 756, 122, 252, false, 150, 0, 0},
    };
    for (const Case& c : cases) {
        Open(c.width, c.height, c.zoom);
        SCOPED_TRACE(c.width);
        EXPECT_TRUE(preview->scrollableX);
        EXPECT_EQ(preview->windowedX, c.windowedX);
        EXPECT_EQ(preview->fetched.right, c.fetchedWidth);
        EXPECT_EQ(preview->fetchX, c.fetchX);
        EXPECT_EQ(preview->scrollX, c.scrollX);
        EXPECT_EQ(preview->scrollableY, c.scrollableY);
        EXPECT_EQ(preview->fetched.bottom, c.fetchedHeight);
        EXPECT_EQ(preview->fetchY, c.fetchY);
        EXPECT_EQ(preview->scrollY, c.scrollY);
        EXPECT_EQ(preview->shownWidth, kAreaWidth);
        // The request is the fetched rectangle at the fetch origin, sampled.
        const Rect expected{static_cast<int16_t>(c.fetchY), static_cast<int16_t>(c.fetchX),
                            static_cast<int16_t>(c.fetchY + c.fetchedHeight),
                            static_cast<int16_t>(c.fetchX + c.fetchedWidth)};
        EXPECT_TRUE(SameRect(host->requests.back(), expected));
        EXPECT_EQ(host->rates.back(), c.zoom << 16);
        EXPECT_TRUE(SameRect(preview->display, Rect{static_cast<int16_t>(c.scrollY), static_cast<int16_t>(c.scrollX),
                                                    static_cast<int16_t>(c.scrollY + preview->shownHeight),
                                                    static_cast<int16_t>(c.scrollX + kAreaWidth)}));
        EXPECT_EQ(preview->centreX, c.fetchX + c.scrollX + kAreaWidth / 2);
        preview.reset();
    }
}

TEST_P(SkinPreviewTest, ShowsProcessedSamplesAtTheDisplayOrigin)
{
    Open(600, 400, 2, true);  // 300 x 200 sampled: scrolls across, centred down
    // Needed to get pixels into the window, since construction renders without painting.
    preview->Process();
    // The scroll of (300 - 252) / 2 = 24 makes the view start at (24, 0). Its first pixel is
    // therefore image column 48 with red 144, shown as 255 - 144 = 111.
    const int32_t viewX = preview->fetchX + preview->scrollX;
    const int32_t viewY = preview->fetchY + preview->scrollY;
    EXPECT_EQ(preview->originX, kAreaX);
    EXPECT_EQ(preview->originY, kAreaY + (kAreaHeight - 200) / 2);
    // The first and the last pixel of the shown 252 x 200 part, and one inside it.
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{251, 199}, std::pair{17, 33}}) {
        const int32_t ix = (viewX + dx) * 2;
        const int32_t iy = (viewY + dy) * 2;
        EXPECT_EQ(PixelAt(preview->originX + dx, preview->originY + dy),
                  Rgb(255 - SampleOf(ix, iy, 0), 255 - SampleOf(ix, iy, 1), 255 - SampleOf(ix, iy, 2)))
            << dx << "," << dy;
    }
    // Outside the shown part the skin stays.
    EXPECT_EQ(PixelAt(kAreaX + 5, preview->originY - 1), kSkin);
    // displayPixels takes the row before the column, so swapped arguments would show here.
    ASSERT_FALSE(host->displays.empty());
    EXPECT_EQ(host->displays.back().row, preview->originY);
    EXPECT_EQ(host->displays.back().column, preview->originX);
}

TEST_P(SkinPreviewTest, SelectionLimitsTheProcessedPixels)
{
    Open(200, 100, 1, true, true);  // left half selected
    preview->Process();
    // Column 10 lies in the selected half and is drawn; column 150 has mask 0 and keeps the
    // window's background.
    const int32_t x0 = preview->originX;
    const int32_t y0 = preview->originY;
    EXPECT_EQ(PixelAt(x0 + 10, y0 + 10),
              Rgb(255 - SampleOf(10, 10, 0), 255 - SampleOf(10, 10, 1), 255 - SampleOf(10, 10, 2)));
    EXPECT_EQ(PixelAt(x0 + 150, y0 + 10), kSkin);
}

TEST_P(SkinPreviewTest, DragStopsAtTheWindowEdgeAndReleaseMovesTheWindow)
{
    Open(1008, 218, 1, true);
    ASSERT_TRUE(preview->windowedX);
    // Counted after Open, so the constructor's own fetch and run stay out of the comparisons.
    const size_t fetchesBefore = host->requests.size();
    const int runsBefore = host->effectRuns;
    // The view would go to 252 - 1000 and is held at 0, so 252 of the 1000 pixels count.
    Drag(1000, 0);
    // The view stops at the window's left edge; the effect waits for the release.
    EXPECT_EQ(preview->dragX, 252);
    EXPECT_EQ(preview->display.left, 0);
    EXPECT_EQ(host->effectRuns, runsBefore);
    // Unprocessed pixels follow the pointer.
    EXPECT_EQ(PixelAt(preview->originX, preview->originY),
              Rgb(SampleOf(126, 0, 0), SampleOf(126, 0, 1), SampleOf(126, 0, 2)));
    // The view stays at 126 + 252 - 252 = 126. The window would start at -126 and is held at 0,
    // which leaves 126 for the scroll.
    Release(1000, 0);
    EXPECT_EQ(preview->dragX, 0);
    EXPECT_EQ(preview->fetchX, 0);     // the window moved as far as the image allows
    EXPECT_EQ(preview->scrollX, 126);  // and the scroll took the rest
    // One more fetch, because the window's origin changed from 126 to 0.
    EXPECT_EQ(host->requests.size(), fetchesBefore + 1);
    EXPECT_EQ(host->requests.back().left, 0);
    EXPECT_EQ(host->effectRuns, runsBefore + 1);
    EXPECT_EQ(preview->centreX, 126 + kAreaWidth / 2);
    // Processed again after the release.
    EXPECT_EQ(PixelAt(preview->originX, preview->originY),
              Rgb(255 - SampleOf(126, 0, 0), 255 - SampleOf(126, 0, 1), 255 - SampleOf(126, 0, 2)));
}

TEST_P(SkinPreviewTest, DragInAnUnwindowedAxisOnlyScrolls)
{
    Open(600, 400);
    const size_t fetches = host->requests.size();
    // Both axes are fetched whole, so the view may lie anywhere from 0 to 348 across and 0 to 182
    // down, and neither part of this drag is cut short.
    Drag(-50, 30);
    EXPECT_EQ(preview->dragX, -50);
    EXPECT_EQ(preview->dragY, 30);
    Release(-50, 30);
    // The scroll moves against the drag, to 224 and 61. The samples at hand cover the new view, so
    // the number of requests stays the same.
    EXPECT_EQ(preview->scrollX, 174 + 50);
    EXPECT_EQ(preview->scrollY, 91 - 30);
    EXPECT_EQ(host->requests.size(), fetches);
}

TEST_P(SkinPreviewTest, ZoomChangeKeepsTheViewCentre)
{
    Open(2000, 300, 1);
    // The window starts at (2000 - 756) / 2 = 622 with a scroll of 252. The drag is held at 252,
    // the release moves the window to 370 and the view to 622, and the centre is 622 + 126 = 748.
    Drag(1000, 0);
    Release(1000, 0);
    ASSERT_EQ(preview->fetchX, 370);
    ASSERT_EQ(preview->centreX, 748);
    host->block.zoom = 2;
    preview->Process();
    EXPECT_EQ(preview->zoomInEffect, 2);
    EXPECT_EQ(host->rates.back(), 2 << 16);
    // Centre 748 becomes 374: the window cannot start left of the image.
    EXPECT_EQ(preview->fetchX, 0);
    // 374 - 126 = 248 lies within 0 to 504, so the centre is kept although the window was held at
    // the image's edge.
    EXPECT_EQ(preview->scrollX, 374 - kAreaWidth / 2);
    EXPECT_EQ(preview->centreX, 374);
}

TEST_P(SkinPreviewTest, FailedFetchLeavesNothingToProcessOrPaint)
{
    host = nullptr;
    Open(600, 400, 1, true);
    // Set after Open, so the first fetch succeeds and the one caused by the zoom change fails. The
    // old buffers are freed before that fetch, so no pixels of the old ratio remain to be shown.
    host->failNext = true;
    host->block.zoom = 2;
    const int runs = host->effectRuns;
    const size_t displays = host->displays.size();
    preview->Process();
    EXPECT_EQ(host->result, -108);
    EXPECT_EQ(preview->source, nullptr);
    EXPECT_EQ(preview->output, nullptr);
    // The events that follow have to cope without buffers. The failed ratio already counts as in
    // effect, so they do not fetch again either.
    Dispatch(preview.get(), 0, 0, nullptr, kSkinRefresh);
    preview->OnPaint(0, 0, window, kSkinPaint);
    Drag(20, 0);
    Release(20, 0);
    EXPECT_EQ(host->effectRuns, runs);
    EXPECT_EQ(host->displays.size(), displays);
}

TEST_P(SkinPreviewTest, RefreshAndInitEachRunTheEffectOnce)
{
    Open(600, 400, 1, true);
    for (const int32_t code : {kSkinRefresh, kSkinInit}) {
        // Counted anew for each event. Buffers exist and the ratio is unchanged, so Process copies
        // fresh samples and runs the effect a single time.
        const int runs = host->effectRuns;
        Dispatch(preview.get(), 0, 0, nullptr, code);
        EXPECT_EQ(host->effectRuns, runs + 1) << code;
    }
}

// The zoom commands on a dialog with a label and a preview.
class ZoomCommandTest : public SkinPreviewTest {
protected:
    void Build(int32_t width, int32_t height)
    {
        Open(width, height, 1, true);
        // Open is used for its host and window. Its preview gives way to one inside the control
        // tree, where a refresh sent through the root can reach it.
        preview.reset();
        SamplingHost& h = *host;
        h.block.zoom = SkinPreview::FitZoom(h.record.filterRect, kAreaWidth, kAreaHeight);
        root = new SkinWindow({.width = 500, .height = 420, .flags = kSkinActive}, window, nullptr);
        h.block.rootControl = root;
        label = new SkinLabel(
            {.place = {.x = 427, .y = 40, .width = 50, .height = 12, .flags = kSkinActive | kSkinOwned, .parent = root},
             .face = {.typeface = "Arial", .weight = 400, .caption = "1:1"},
             .window = window});
        root->AddChild(label);
        h.block.zoomLabel = label;
        // Label and preview are handed to root with kSkinOwned, so the pointers kept in the
        // fixture are for looking only and TearDown deletes just root.
        auto* shown = new SkinPreview({.x = kAreaX,
                                       .y = kAreaY,
                                       .width = kAreaWidth,
                                       .height = kAreaHeight,
                                       .flags = kSkinActive | kSkinOwned,
                                       .parent = root},
                                      &h.block.zoom, &h.globals, &h.block);
        root->AddChild(shown);
        shownPreview = shown;
        binding.block = &h.block;
    }
    void TearDown() override
    {
        // The tree's preview works through the host's globals, so it goes before the base class
        // takes the platform away.
        delete root;
        SkinPreviewTest::TearDown();
    }
    // The commands are button callbacks that find their dialog through the last argument, so the
    // binding goes there and the first user pointer stays null.
    int32_t Command(SkinButtonCallback command) { return command(nullptr, 0, 0, nullptr, kSkinLeftUp, &binding); }

    SkinWindow* root = nullptr;
    SkinLabel* label = nullptr;
    SkinPreview* shownPreview = nullptr;
    DialogBinding binding;
};

TEST_P(ZoomCommandTest, FitRatioBeyondTenCanOnlyZoomIn)
{
    Build(5000, 4000);
    // The fitted ratio of 20 lies above the limit of 10 for zooming out, so that command answers 0
    // and changes nothing, while zooming in still goes down by one.
    ASSERT_EQ(host->block.zoom, 20);
    EXPECT_EQ(Command(EffectDialog::OnZoomOut), 0);
    EXPECT_EQ(host->block.zoom, 20);
    EXPECT_EQ(Command(EffectDialog::OnZoomIn), 1);
    EXPECT_EQ(host->block.zoom, 19);
    EXPECT_STREQ(label->Text(), "1:19");
    // The refresh relayouted the preview at the new ratio.
    EXPECT_EQ(shownPreview->zoomInEffect, 19);
    EXPECT_EQ(host->rates.back(), 19 << 16);
}

TEST_P(ZoomCommandTest, LimitsAtOneAndTen)
{
    Build(600, 400);
    // 600 / 252 = 2.38 beats 400 / 218 = 1.83, and 2.38 rounds to 2.
    ASSERT_EQ(host->block.zoom, 2);
    struct Step {
        SkinButtonCallback command;
        int32_t answer;
        int32_t zoom;
        const char* label;
    };
    // An answer of 0 goes with an unchanged ratio and label. The order matters, since each step
    // starts from the ratio that the one before left.
    const Step steps[] = {
        {EffectDialog::OnZoomIn, 1, 1, "1:1"},         {EffectDialog::OnZoomIn, 0, 1, "1:1"},
        {EffectDialog::OnZoomActualSize, 0, 1, "1:1"}, {EffectDialog::OnZoomOut, 1, 2, "1:2"},
        {EffectDialog::OnZoomActualSize, 1, 1, "1:1"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Command(s.command), s.answer);
        EXPECT_EQ(host->block.zoom, s.zoom);
        EXPECT_STREQ(label->Text(), s.label);
    }
    // Nine steps lead from 1 to 10; the next one is refused.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(Command(EffectDialog::OnZoomOut), 1);
    EXPECT_EQ(host->block.zoom, 10);
    EXPECT_EQ(Command(EffectDialog::OnZoomOut), 0);
    EXPECT_EQ(host->block.zoom, 10);
    EXPECT_STREQ(label->Text(), "1:10");
}

TEST_P(ZoomCommandTest, AccelerationTogglesFlagLookAndRefreshes)
{
    Build(600, 400);
    HBitmap off = reinterpret_cast<HBitmap>(0x10);
    HBitmap on = reinterpret_cast<HBitmap>(0x20);
    SkinImageButton button({.place = {.x = 173, .y = 331, .width = 37, .height = 18, .flags = kSkinActive},
                            .normalBitmap = off,
                            .pressedBitmap = off});
    host->block.accelerationButton = &button;
    host->block.accelerationOffBitmap = off;
    host->block.accelerationOnBitmap = on;
    const int runs = host->effectRuns;
    EXPECT_EQ(Command(EffectDialog::OnToggleAcceleration), 1);
    EXPECT_EQ(host->globals.accelerationFlag, 1);
    EXPECT_EQ(button.normalBitmap, on);
    EXPECT_EQ(button.pressedBitmap, on);
    // The toggle refreshes the tree, so its preview runs the effect once more.
    EXPECT_EQ(host->effectRuns, runs + 1);
    EXPECT_EQ(Command(EffectDialog::OnToggleAcceleration), 1);
    EXPECT_EQ(host->globals.accelerationFlag, 0);
    EXPECT_EQ(button.normalBitmap, off);
    // The button is a local, so the block must not keep its address past the end of the test.
    host->block.accelerationButton = nullptr;
}

// ---- The preview against fxhost's host, in process: its record, its
// sampling of a held image and its call log.

namespace fs = std::filesystem;

// An RGB picture whose every pixel says where it lies.
fxhost::HostImage PositionPicture(int width, int height)
{
    fxhost::HostImage image(width, height, plugInModeRGBColor, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Column 1099 and row 699 give 75, 187 and 4 * 16 + 2 = 66. The third plane tells
            // apart positions 256 pixels from each other, which the first two alone would mix up.
            image.At(0, x, y) = static_cast<uint16_t>(x & 0xFF);
            image.At(1, x, y) = static_cast<uint16_t>(y & 0xFF);
            image.At(2, x, y) = static_cast<uint16_t>((x >> 8) * 16 + (y >> 8));
        }
    return image;
}

// The "key=value" words of a log line; the first word is its kind.
std::map<std::string, std::string> LogWords(const std::string& line)
{
    // A line such as advance in=0,0,550,350 result=0 gives the kind advance and two entries. A
    // word without an equals sign is dropped.
    std::map<std::string, std::string> words;
    std::istringstream in(line);
    std::string word;
    in >> words["kind"];
    while (in >> word) {
        const size_t equals = word.find('=');
        if (equals != std::string::npos)
            words[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return words;
}

// Runs the preview inside a pass of fxhost's host. RunInHost stores the test's steps, the host
// calls Entry, and Entry runs them during the start selector, while the host's record is valid.
// Requests and display calls are then read from the host's log instead of from counters.
class SkinPreviewOnFxhostTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ModulePlatform::Set(&platform);
        platform.DefineTemplate("MAINDIALOG", 500, 420);
        SkinPreview::SetEffect([](PluginGlobals&, ParameterBlock& b) { InvertInPlace(b.outBuffer); });
        // A parameterised case's name holds a '/'.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // Process id and test name keep the log files of parallel runs apart.
        logPath = fs::temp_directory_path() / ("sfx-preview-" + std::to_string(getpid()) + "-" + name + ".log");
        current = this;
    }
    void TearDown() override
    {
        current = nullptr;
        ModulePlatform::Set(nullptr);
        SkinPreview::SetEffect(nullptr);
        fs::remove(logPath);
    }

    // An fxhost run on `image` whose module calls `inStart` in its Start,
    // with the globals, block and dialog window set up over the host's record.
    fxhost::RunResult RunInHost(const fxhost::HostImage& image, std::function<void()> inStart)
    {
        fxhost::HostOptions options;
        fxhost::HostLog log;
        std::string error;
        EXPECT_TRUE(log.Open(logPath.string(), &error)) << error;
        // The lines are read while the run goes on, before the log is put in place.
        livePath = log.WritingPath();
        fxhost::FilterHost host(options, log);
        EXPECT_TRUE(host.SetImage(image, &error)) << error;
        // Entry is a plain function and cannot carry a closure, so the steps wait in a member
        // until the host calls it from Run.
        start = std::move(inStart);
        return host.Run(&Entry);
    }

    static void Entry(int16_t selector, void* record, intptr_t*, int16_t*)
    {
        // Other selectors return without work, so the preview is made, used and destroyed within
        // one call.
        if (selector != filterSelectorStart)
            return;
        SkinPreviewOnFxhostTest& self = *current;
        auto& r = *static_cast<FilterRecord*>(record);
        self.globals.record = &r;
        self.globals.result = &self.result;
        self.globals.sharpening = self.GetParam();
        FillModeTables(self.globals);
        self.block.globals = &self.globals;
        self.block.zoom = 1;
        self.window = self.platform.CreateDialogParam(
            "MAINDIALOG", nullptr, [](HWindow, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 1; }, nullptr);
        self.platform.CanvasOf(self.window)->Image().Fill(Rgb(90, 90, 90));
        self.block.dialogWindow = self.window;
        self.start();
        // Destroyed before the start selector returns, while the record that globals points to is
        // still the host's live one.
        self.preview.reset();
        // Nothing is left to process: the host ends the run.
        r.inRect = r.outRect = r.maskRect = Rect{};
    }

    // The log lines written since the last call.
    std::vector<std::string> NewLogLines()
    {
        // The file is read from the top each time. linesSeen skips what earlier calls returned and
        // is raised after the loop, so that the limit compared inside does not move.
        std::ifstream in(livePath);
        std::vector<std::string> lines;
        std::string line;
        for (size_t n = 0; std::getline(in, line); ++n)
            if (n >= linesSeen)
                lines.push_back(line);
        linesSeen += lines.size();
        return lines;
    }

    void Drag(int32_t dx, int32_t dy)
    {
        Dispatch(preview.get(), kAreaX + 10, kAreaY + 10, nullptr, kSkinLeftDown);
        Dispatch(preview.get(), kAreaX + 10 + dx, kAreaY + 10 + dy, nullptr, kSkinMouseMove);
    }
    void Release(int32_t dx, int32_t dy)
    {
        Dispatch(preview.get(), kAreaX + 10 + dx, kAreaY + 10 + dy, nullptr, kSkinLeftUp);
    }

    static SkinPreviewOnFxhostTest* current;
    HeadlessPlatform platform;
    fs::path logPath;
    std::string livePath;
    size_t linesSeen = 0;
    std::function<void()> start;
    PluginGlobals globals{};
    HeldParameterBlock block{GetParam()};
    int16_t result = 0;
    HWindow window = nullptr;
    std::unique_ptr<SkinPreview> preview;
};

SkinPreviewOnFxhostTest* SkinPreviewOnFxhostTest::current = nullptr;

TEST_P(SkinPreviewOnFxhostTest, FetchWindowingDragAndZoomAsTheHostServesThem)
{
    // 1100 x 700 is more than three areas both ways at 1:1.
    const fxhost::HostImage picture = PositionPicture(1100, 700);
    struct Step {
        const char* what;
        std::function<void()> act;
        int fetches;           // advanceState calls the step makes
        int32_t zoom;          // the sampling rate of the fetch and of the view
        const char* request;   // the last fetch as the host logs it: left,top,right,bottom
        const char* bounds;    // what displayPixels is told is shown, in the fetched area
        const char* at;        // and where: row,column
        int32_t viewX, viewY;  // the shown part's top-left in sampled image coordinates
        bool processed;
    };
    // The steps build on each other. Across, 1100 - 756 = 344 puts the window at 172 with a scroll
    // of 252; the drag is held where the view reaches 504; the release moves the view to 676, the
    // window to at most 344, and leaves a scroll of 332.
    const Step steps[] = {
        {"opens at 1:1 with a centred window of three areas each way",
         [&] {
             preview = std::make_unique<SkinPreview>(
                 SkinPlace{.x = kAreaX, .y = kAreaY, .width = kAreaWidth, .height = kAreaHeight, .flags = kSkinActive},
                 &block.zoom, &globals, &block);
             // Paints without fetching: the one request counted for this step comes from the
             // constructor.
             preview->Process();
         },
         1, 1, "172,23,928,677", "252,218,504,436", "71,232", 424, 241, true},
        {"a drag stops at the window's edges and shows unprocessed samples", [&] { Drag(-1000, -1000); }, 0, 1, nullptr,
         "504,436,756,654", "71,232", 676, 459, false},
        {"the release moves the window, clamped to the image, and processes", [&] { Release(-1000, -1000); }, 1, 1,
         "344,46,1100,700", "332,413,584,631", "71,232", 676, 459, true},
        {"1:2 keeps the view's centre; three areas now hold the image",
         [&] {
             // The centre 344 + 332 + 126 = 802 becomes 401, so the scroll is 401 - 126 = 275.
             // Down, 568 becomes 284 and asks for 175, but 350 - 218 = 132 is the most there is.
             block.zoom = 2;
             preview->Process();
         },
         1, 2, "0,0,550,350", "275,132,527,350", "71,232", 275, 132, true},
        {"1:4 fits down and is centred there",
         [&] {
             // The centre 401 becomes 401 * 2 / 4 = 200 and asks for a scroll of 74, but 275 - 252
             // = 23 is the most. Down, 175 fits into 218 and is drawn from 71 + 21 = 92.
             block.zoom = 4;
             preview->Process();
         },
         1, 4, "0,0,275,175", "23,0,275,175", "92,232", 23, 0, true},
    };

    const fxhost::RunResult run = RunInHost(picture, [&] {
        NewLogLines();  // the selector calls before Start
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            std::vector<std::map<std::string, std::string>> fetches, displays;
            for (const std::string& line : NewLogLines()) {
                auto words = LogWords(line);
                if (words["kind"] == "advance")
                    fetches.push_back(words);
                if (words["kind"] == "display")
                    displays.push_back(words);
            }
            // An exact count, so the drag step also proves that nothing is fetched before the
            // release.
            ASSERT_EQ(static_cast<int>(fetches.size()), step.fetches);
            for (auto& fetch : fetches)
                EXPECT_EQ(fetch["result"], "0");
            if (step.request != nullptr) {
                EXPECT_EQ(fetches.back()["in"], step.request);
                EXPECT_EQ(fetches.back()["inRate"], std::to_string(step.zoom << 16));
            }
            ASSERT_FALSE(displays.empty());
            // The step's last display call is the one compared, whatever was shown on the way
            // there.
            auto& shown = displays.back();
            EXPECT_EQ(shown["bounds"], step.bounds);
            EXPECT_EQ(shown["at"], step.at);
            EXPECT_EQ(shown["mode"], std::to_string(plugInModeRGBColor));

            // The pixels on screen are the host's samples of the picture there.
            int32_t left, top, right, bottom, row, column;
            ASSERT_EQ(std::sscanf(step.bounds, "%d,%d,%d,%d", &left, &top, &right, &bottom), 4);
            ASSERT_EQ(std::sscanf(step.at, "%d,%d", &row, &column), 2);
            // The top-left pixel, an inner one and the last one shown.
            const std::pair<int32_t, int32_t> offsets[] = {{0, 0}, {37, 53}, {right - left - 1, bottom - top - 1}};
            for (const auto& [dx, dy] : offsets) {
                // View positions are in sampled coordinates: at 1:4 the first column shown, 23, is
                // picture column 92.
                const int ix = (step.viewX + dx) * step.zoom;
                const int iy = (step.viewY + dy) * step.zoom;
                auto sample = [&](int plane) {
                    const auto value = static_cast<uint8_t>(picture.At(plane, ix, iy));
                    return step.processed ? static_cast<uint8_t>(255 - value) : value;
                };
                EXPECT_EQ(platform.CanvasOf(window)->Image().Pixel(column + dx, row + dy),
                          Rgb(sample(0), sample(1), sample(2)))
                    << "at " << dx << "," << dy;
            }
        }
    });
    EXPECT_TRUE(run.Ok()) << run.failedSelector << " " << run.hostError;
}

std::string KindName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Sharpening" : "General"; }
// Each fixture is a suite of its own, the derived one too, and needs its own instantiation for its
// cases to run. Bool gives false for the general kind and true for the sharpening one.
INSTANTIATE_TEST_SUITE_P(Kinds, SkinPreviewTest, ::testing::Bool(), KindName);
INSTANTIATE_TEST_SUITE_P(Kinds, ZoomCommandTest, ::testing::Bool(), KindName);
INSTANTIATE_TEST_SUITE_P(Kinds, SkinPreviewOnFxhostTest, ::testing::Bool(), KindName);

}  // namespace
}  // namespace singlefx
