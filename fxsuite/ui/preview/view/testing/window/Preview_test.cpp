// The preview in a real window over fxhost's host, in process: the coarse
// result first, tiles sharpening as their blocks are filtered, the layout
// following zoom and scrolling, buffers in flight left to the queue.
#include "ui/preview/view/Preview.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "effects/colour/ColourEffects.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "host/services/IPMHost.h"
#include "imaging/hostservices/ColourConverterPS.h"
#include "imaging/preview/PreviewBuffer.h"
#include "imaging/preview/PreviewBufferFiltered.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/queue/testing/HeldPassThroughEffect.h"
#include "ui/preview/view/testing/PreviewEffectScene.h"

namespace fxsuite {

namespace previewtest {

// Hands what a buffer tells it to a function.
class CallbackLink : public PreviewBufferLink {
public:
    // Constructing a link attaches it to nothing. The test calls AddLink itself, and has to call
    // RemoveLink before a link on its stack goes out of scope, unless the buffer went first.
    explicit CallbackLink(std::function<void(PreviewBuffer*, int32_t)> heard) : heard_(std::move(heard)) {}
    void BufferChanged(PreviewBuffer* buffer, int32_t kind) override
    {
        // The function hears the deletion notice too, so it has to look at the kind before it uses
        // the buffer's content. The link takes itself off afterwards, while the buffer can still
        // be called.
        heard_(buffer, kind);
        if (kind == kAboutToBeDeleted)
            buffer->RemoveLink(this);
    }

private:
    std::function<void(PreviewBuffer*, int32_t)> heard_;
};

}  // namespace previewtest

namespace preview_window_test {

namespace fs = std::filesystem;

const char* const kWarmth = "qvr3::BrillianceWarmth";
// Previews get this table by address, so it has to outlive them. Zoom steps follow its entries: in
// the first test they go from the fitted 1:2 to 1:1 and then straight to 3:1, as there is no 2:1
// here.
const std::vector<PreviewZoom> kTable{{0, 0}, {1, 1}, {3, 1}};

// Notes the cost the queue reported for each buffer a tile queued.
class RecordingPreview : public Preview {
public:
    using Preview::Preview;
    int32_t QueueBuffer(PreviewBuffer* buffer) override
    {
        // The base class does the queuing, and the override just keeps the returned cost. Buffers
        // queued while the Preview constructor itself runs are not noted, because a virtual call
        // made there does not reach this class yet.
        const int32_t cost = Preview::QueueBuffer(buffer);
        costs[buffer] = cost;
        return cost;
    }
    // Keyed by address and never dereferenced, so an entry may outlast its buffer. Reading an
    // unknown buffer with operator[] adds it with cost 0, which passes for a result that is not
    // behind.
    std::map<PreviewBuffer*, int32_t> costs;
};

// The preview borrows the record, converter, filter, render and manager by pointer. A test
// therefore calls Destroy on it while these still exist, and does not delete it directly.
RecordingPreview* MakePreview(wxWindow* parent, FilterRecord& r, ColourConverter* converter,
                              FilterObjectPreview* filter, WholeImageRender* render, FilterThreadManager* manager,
                              const wxSize& size)
{
    return new RecordingPreview(parent, 1001,
                                {.record = &r,
                                 .converter = converter,
                                 .filter = filter,
                                 .render = render,
                                 .manager = manager,
                                 .position = wxPoint(0, 0),
                                 .size = size,
                                 .zoomTable = &kTable});
}

// The buffer drawn as a tile over `rect` would draw it.
wxImage Drawn(PreviewBuffer* buffer, const IPMRect& rect, int32_t n, int32_t d)
{
    // The size is rounded up before it is multiplied, so a partly covered last pixel still counts:
    // 100 image pixels at 1:3 give (100 + 2) / 3 = 34, and at 3:1 they give 300. The image starts
    // out black, so whatever Render leaves alone compares as zero.
    wxImage image(int((rect.w + d - 1) / d * n), int((rect.h + d - 1) / d * n), true);
    buffer->Render(image, rect, n, d, 0);
    return image;
}

bool Same(const wxImage* a, const wxImage& b)
{
    // A null image compares as different instead of crashing the test. Sizes are compared first,
    // because memcmp reads as many bytes as b holds from both. Only the three colour bytes per
    // pixel count here; alpha is not compared.
    return a && a->GetSize() == b.GetSize() &&
           std::memcmp(a->GetData(), b.GetData(), size_t(b.GetWidth()) * b.GetHeight() * 3) == 0;
}

bool AllFiltered(const Preview& preview, const FilterThreadManager& manager)
{
    // A buffer that is running or still queued is not finished, so the queue is asked first and
    // the blocks are looked at only when it has come to rest.
    if (manager.IsBusy() || !manager.GetQueue().empty())
        return false;
    // Ready alone is not enough: a result that went stale after a parameter change has to be clean
    // again as well. With no block results at all the answer is true, so callers check separately
    // that there are tiles.
    for (PreviewBuffer* b : preview.GetBlockResults())
        if (!b->IsReady() || !b->IsClean())
            return false;
    return true;
}

// Only tiles near the visible area exist, each meeting it grown by a tile.
void ExpectOnlyTheVisibleAreaLaidOut(const Preview& preview, const char* what)
{
    const PreviewGeometry& g = preview.GetGeometry();
    // Rectangles here are in image pixels, while a tile's size is fixed in screen pixels. At 1:2 a
    // tile therefore reaches over twice kBlockPixels of the image, and the visible area is grown
    // by that much on both axes.
    const int32_t edge = g.GetDenominator() * PreviewGeometry::kBlockPixels;
    const IPMRect near = g.GrownVisibleArea(edge, edge);
    // Without this check an empty layout would pass, since the loops below would have nothing to
    // compare.
    EXPECT_FALSE(preview.GetTiles().empty()) << what;
    for (const PreviewTile* tile : preview.GetTiles())
        EXPECT_TRUE(RectsMeet(tile->GetRect(), near)) << what;
    for (const PreviewBuffer* b : preview.GetBlockResults())
        EXPECT_TRUE(RectsMeet(b->GetRect(), near)) << what;
}

// What the X server shows of the preview, into the gallery's folder.
void SaveScreenshot(wxWindow* window, const std::string& name)
{
    const fs::path folder = fs::path(FX_GALLERY_DIR);
    fs::create_directories(folder);
    // The pixels are read from the screen and not from the window, so the window must have been
    // painted before. The tests call WaitForPaint first.
    EXPECT_TRUE(SaveScreenRect(window->GetScreenRect(), (folder / (name + ".png")).string())) << name;
    // The index lists every picture in the folder, whichever test made it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().stem().string());
    // A directory is listed in no particular order. Sorting keeps the index the same from run to
    // run, whichever test wrote last, and the file is written anew each time.
    std::sort(names.begin(), names.end());
    std::ofstream index(folder / "index.html");
    index << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Preview</title></head>\n"
             "<body style=\"background:#888\">\n<h1>Preview</h1>\n";
    for (const std::string& n : names)
        index << "<h2>" << n << "</h2>\n<img src=\"" << n << ".png\" alt=\"" << n << "\">\n";
    index << "</body></html>\n";
}

// Waits for a paint of the window after everything pending was handled.
void WaitForPaint(wxWindow* window)
{
    int paints = 0;
    // Skip passes the event on to the window's own paint handler. Without it this counter would
    // swallow the event and the window would draw nothing.
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, count);
    window->Refresh();
    EXPECT_TRUE(WaitUntil([&] { return paints > 0; }));
    WaitUntilIdle();
    // Unbind finds a functor by its identity, which is why the lambda has a name and is not
    // written out twice. It must go before the function returns, because it holds a reference to
    // the local counter.
    window->Unbind(wxEVT_PAINT, count);
}

using PreviewWindowTest = GuiTest;

TEST_F(PreviewWindowTest, ShowsTheCoarseResultFirstAndSharpensTileByTile)
{
    const fxhost::HostImage image = previewhost::MakeImage(600, 400, plugInModeRGBColor);
    const auto warm = [](DynamicParametersHostIPM& params) {
        params.SetInt(wxString(kWarmth) + ".slider1val", 90, false);
        params.SetInt(wxString(kWarmth) + ".slider2val", 70, false);
    };
    previewhost::RunEffectScene(image, kWarmth, warm, [&](previewhost::EffectScene& s) {
        DynamicParametersHostIPM& params = s.params;
        FilterThreadManager& manager = s.manager;
        WholeImageRender* render = &s.render;
        Frame()->SetClientSize(400, 300);
        RecordingPreview* preview =
            MakePreview(Frame(), s.record, nullptr, s.filter, render, &manager, wxSize(400, 300));
        // Held by pointer so that it can be ended before the preview it listens to is destroyed,
        // at the end of the test.
        auto recorder =
            std::make_unique<EventRecorder>(preview, std::initializer_list<wxEventType>{wxEVT_COMMAND_ENTER});

        // At once, before any block was filtered: the render's pixels.
        ASSERT_FALSE(preview->GetTiles().empty());
        // These checks run straight after construction, before the test waits for anything, so a
        // tile can have nothing but the render's pixels to show. The render's result is drawn over
        // the tile's own rectangle to get the picture to compare with.
        for (PreviewTile* tile : preview->GetTiles()) {
            ASSERT_FALSE(tile->GetBlockResult()->IsReady());
            EXPECT_TRUE(Same(tile->GetFilteredImage(), Drawn(render->GetFiltered(), tile->GetRect(), 1, 1)));
        }
        // Then each tile shows its own block's result.
        ASSERT_TRUE(WaitUntil([&] { return AllFiltered(*preview, manager); }, 30000));
        // At least one tile must differ from the coarse picture. If block results and render were
        // identical everywhere, the comparisons above could not tell which of the two a tile
        // shows.
        bool sharper = false;
        for (PreviewTile* tile : preview->GetTiles()) {
            const wxImage own = Drawn(tile->GetBlockResult(), tile->GetRect(), 1, 1);
            EXPECT_TRUE(Same(tile->GetFilteredImage(), own));
            sharper |= !Same(&own, Drawn(render->GetFiltered(), tile->GetRect(), 1, 1));
        }
        EXPECT_TRUE(sharper);
        WaitForPaint(preview);
        SaveScreenshot(preview, "preview-1to1");

        // A parameter change: the render is filtered again first; a tile
        // shows its new coarse content only when its own result is far
        // enough behind, and sharpens again when that is filtered.
        // Told after the tiles (links hear in order) when the new coarse
        // result is ready: what each tile shows then.
        int coarseChecks = 0;
        previewtest::CallbackLink afterTiles([&](PreviewBuffer* buffer, int32_t kind) {
            if (kind != PreviewBufferLink::kContentChanged)
                return;
            for (PreviewTile* tile : preview->GetTiles()) {
                // The comparison is strict: a cost equal to kFallbackCost leaves the tile with its
                // old picture. The expectation holds in both directions, so a tile that is not
                // behind, or whose own result is already ready, must not show the coarse content.
                const bool behind = preview->costs[tile->GetBlockResult()] > PreviewTile::kFallbackCost;
                const bool coarse = Same(tile->GetFilteredImage(), Drawn(buffer, tile->GetRect(), 1, 1));
                EXPECT_EQ(coarse, behind && !tile->GetBlockResult()->IsReady());
                ++coarseChecks;
            }
        });
        render->GetFiltered()->AddLink(&afterTiles);
        params.SetInt(wxString(kWarmth) + ".slider1val", 10, false);
        render->Invalidate();
        // Cleared before InvalidateFiltered, which queues the blocks again and so records the new
        // costs. Clearing afterwards would wipe them, and the callback would read 0 for every
        // tile.
        preview->costs.clear();
        preview->InvalidateFiltered(true);
        // Uses count because operator[] would insert the missing entry and hide that a result was
        // not queued.
        for (PreviewTile* tile : preview->GetTiles())
            EXPECT_TRUE(preview->costs.count(tile->GetBlockResult())) << "every result queued again";
        ASSERT_TRUE(WaitUntil([&] { return AllFiltered(*preview, manager); }, 30000));
        // The link and the counter it writes to are locals of this scene, so the link comes off as
        // soon as the results are in.
        render->GetFiltered()->RemoveLink(&afterTiles);
        // Shows that the callback ran at all; its expectations prove nothing if the render never
        // reported new content.
        EXPECT_GT(coarseChecks, 0);
        for (PreviewTile* tile : preview->GetTiles())
            EXPECT_TRUE(Same(tile->GetFilteredImage(), Drawn(tile->GetBlockResult(), tile->GetRect(), 1, 1)));

        // Zoom steps and scrolling lay out only what is visible.
        recorder->Clear();
        preview->ZoomToFit();
        // The 600 x 400 image in a 400 x 300 control needs a reduction of at least 1.5 across and
        // 1.34 down, and the next whole denominator is 2.
        EXPECT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{1, 2}));
        ASSERT_EQ(recorder->Events().size(), 1u);
        EXPECT_EQ(recorder->Events()[0].integer, 1);
        EXPECT_EQ(recorder->Events()[0].extraLong, 1) << "fit mode";
        ExpectOnlyTheVisibleAreaLaidOut(*preview, "fit");
        ASSERT_TRUE(WaitUntil([&] { return AllFiltered(*preview, manager); }, 30000));
        WaitForPaint(preview);
        SaveScreenshot(preview, "preview-fit");
        preview->ZoomStep(true, {450, 300});
        EXPECT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{1, 1}));
        preview->ZoomStep(true, {450, 300});
        EXPECT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{3, 1}));
        ExpectOnlyTheVisibleAreaLaidOut(*preview, "3:1");
        struct Navigator : PreviewNavigatorLink {
            void OnPreviewVisibleArea(const IPMRect& visible) override { areas.push_back(visible); }
            std::vector<IPMRect> areas;
        } navigator;
        preview->SetNavigator(&navigator);
        preview->ScrollToAndLayout(20, 20, PreviewGeometry::kCentreBoth);
        // Unlinked at once, as the later fit and resize lay out again and would report further
        // areas to a local object. The first area came with SetNavigator itself, the second from
        // the scroll.
        preview->ClearNavigator();
        ExpectOnlyTheVisibleAreaLaidOut(*preview, "3:1 scrolled");
        ASSERT_EQ(navigator.areas.size(), 2u) << "when linked and after the scroll";
        EXPECT_EQ(navigator.areas[1].x, preview->GetVisibleRect().x);
        EXPECT_EQ(navigator.areas[1].w, preview->GetVisibleRect().w);
        ASSERT_TRUE(WaitUntil([&] { return AllFiltered(*preview, manager); }, 30000));
        for (PreviewTile* tile : preview->GetTiles())
            EXPECT_TRUE(Same(tile->GetFilteredImage(), Drawn(tile->GetBlockResult(), tile->GetRect(), 3, 1)));
        EXPECT_EQ(recorder->Events().size(), 3u);

        // A smaller control in fit mode fits again, around the same centre.
        preview->ZoomToFit();
        preview->SetSize(200, 150);
        EXPECT_EQ(preview->GetGeometry().GetDisplayWidth(), 200);
        // 600 / 200 is 3 and 400 / 150 is about 2.67, so the width decides and the fit goes from
        // 1:2 to 1:3.
        EXPECT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{1, 3}));
        ExpectOnlyTheVisibleAreaLaidOut(*preview, "resized");

        recorder.reset();
        preview->Destroy();
    });
}

TEST_F(PreviewWindowTest, ABufferInFlightWhenItsBlockLeavesTheViewIsLeftToTheQueue)
{
    constexpr const char* kHeld = "qvr3::TestHeldPassThrough";
    // The image is four times as wide as the control, so a block near one end can lie well outside
    // the view after scrolling to the other.
    const fxhost::HostImage image = previewhost::MakeImage(1200, 200, plugInModeRGBColor);
    const auto run = previewhost::HostRun::Run(image, fxhost::HostOptions{}, [&](FilterRecord& r) {
        DynamicParametersHostIPM params;
        IPMHost host{nullptr, kHeld, &params};
        qvr3::TestHeldPassThrough effect{host.GetInterface()};
        IPMFilterObject filter{effect.GetInterface(), &params, 1200, 200, IPMRect{0, 0, 1200, 200}, 3, kHeld};
        previewhost::CompletionSink sink;
        FilterThreadManager manager(FilterThreadManager::kDefaultEventId, &sink, nullptr);
        // The manager needs the sink when it is built and the sink needs the manager, so the
        // second pointer is filled in afterwards.
        sink.manager = &manager;
        auto render = std::make_unique<WholeImageRender>(&r, nullptr, &filter, 8, &manager);
        manager.SetMainBuffer(render->GetFiltered());
        // The runs noted before the preview exists. A higher number later means that a run has
        // started since.
        const size_t renderRuns = effect.Threads().size();

        // Has to come before the preview is made, because building it queues blocks and an unheld
        // run might be over before the test looks.
        effect.HoldNextRun();
        RecordingPreview* preview = MakePreview(Frame(), r, nullptr, &filter, render.get(), &manager, wxSize(300, 200));
        ASSERT_TRUE(WaitUntil([&] { return effect.Threads().size() > renderRuns; }, 30000));
        ASSERT_TRUE(effect.WaitUntilHeld());
        PreviewBuffer* inFlight = manager.GetBufferInFlight();
        ASSERT_NE(inFlight, nullptr);
        // A reference to the preview's own list, so the same variable shows the list as it is
        // after the scroll.
        const auto& results = preview->GetBlockResults();
        ASSERT_NE(std::find(results.begin(), results.end(), inFlight), results.end());
        // Fetched now, while the result certainly exists. Once the effect is released the queue
        // deletes the result, and from then on inFlight serves only as an address.
        PreviewBuffer* source = static_cast<PreviewBufferFiltered*>(inFlight)->GetSource();

        // Far to the right: the held block is no longer near the view.
        preview->ScrollToAndLayout(1200, 0, PreviewGeometry::kRightEdge);
        EXPECT_EQ(std::find(results.begin(), results.end(), inFlight), results.end()) << "given up by the control";
        EXPECT_EQ(manager.GetBufferInFlight(), inFlight) << "and still running";
        EXPECT_TRUE(source->HasLinks()) << "the running result still counts on its source";

        // The held run keeps the manager busy, so waiting for the filtering to finish before this
        // call would only run into the timeout.
        effect.Release();
        ASSERT_TRUE(WaitUntil([&] { return AllFiltered(*preview, manager); }, 30000));
        // The queue deleted the result after its run: its count on the
        // source is gone, and the next layout prunes the source.
        const auto& sources = preview->GetBlockSources();
        // The source may already have been pruned by a layout in between, and is dereferenced only
        // if the preview still lists it.
        if (std::find(sources.begin(), sources.end(), source) != sources.end()) {
            EXPECT_FALSE(source->HasLinks());
        }
        preview->ScrollToAndLayout(1200, 0, PreviewGeometry::kRightEdge);
        EXPECT_EQ(std::find(sources.begin(), sources.end(), source), sources.end());

        preview->Destroy();
        // A run may still be going after the control is gone. The render owns the manager's main
        // buffer, so it is released only when the manager is idle, and before the filter and
        // effect leave scope.
        ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
        render.reset();
    });
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

TEST_F(PreviewWindowTest, ACmykPreviewWithoutTheColourSuiteShowsNoUnconvertedPixels)
{
    const fxhost::HostImage image = previewhost::MakeImage(300, 200, plugInModeCMYKColor);
    fxhost::HostOptions options;
    options.noColourSpaceSuite = true;
    const auto run = previewhost::HostRun::Run(image, options, [&](FilterRecord& r) {
        // Registered before the registry loads its module, and kept alive to the end of the run,
        // so that GetFilterObject can find the effect by its name.
        EffectRegistrar registrar(qvr3::ColourEffectRegistrations());
        DynamicParametersHostIPM params;
        IPMHostFilterRegistry registry(&r, &params, IPMSize{300, 200}, IPMRect{0, 0, 300, 200}, r.imageMode);
        ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
        IPMFilterObject* filter = registry.GetFilterObject(kWarmth);
        ASSERT_NE(filter, nullptr);
        ColourConverterPS converter(&r);
        previewhost::CompletionSink sink;
        FilterThreadManager manager(FilterThreadManager::kDefaultEventId, &sink, nullptr);
        sink.manager = &manager;
        auto render = std::make_unique<WholeImageRender>(&r, &converter, filter, 8, &manager);
        EXPECT_FALSE(render->GetFiltered()->IsProcessed());
        manager.SetMainBuffer(render->GetFiltered());
        RecordingPreview* preview =
            MakePreview(Frame(), r, &converter, filter, render.get(), &manager, wxSize(300, 200));
        // Waits for the queue to run dry and not for AllFiltered, since the blocks are expected to
        // end up unprocessed here.
        ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy() && manager.GetQueue().empty(); }, 30000));
        ASSERT_FALSE(preview->GetTiles().empty());
        for (PreviewTile* tile : preview->GetTiles()) {
            EXPECT_FALSE(tile->GetBlockResult()->IsProcessed());
            for (const wxImage* shown : {tile->GetSourceImage(), tile->GetFilteredImage()}) {
                ASSERT_NE(shown, nullptr);
                const unsigned char* p = shown->GetData();
                // Black is the one accepted picture. A single non-zero byte in the source or
                // filtered image means that something was shown without having been converted.
                EXPECT_TRUE(std::all_of(p, p + size_t(shown->GetWidth()) * shown->GetHeight() * 3,
                                        [](unsigned char v) { return v == 0; }));
            }
        }
        preview->Destroy();
        ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
        render.reset();
    });
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

TEST_F(PreviewWindowTest, ASelectionBecomesTheAlphaOfBothImages)
{
    const fxhost::HostImage image = previewhost::MakeImage(300, 200, plugInModeRGBColor);
    // Two levels with the border at column 150: half selected on the left, fully selected on the
    // right. A mask that is shifted or dropped then shows up as a wrong alpha value.
    fxhost::HostImage selection(300, 200, plugInModeGrayScale, false);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            selection.At(0, x, y) = x < 150 ? 128 : 255;
    const auto run = previewhost::HostRun::Run(
        image, fxhost::HostOptions{},
        [&](FilterRecord& r) {
            EffectRegistrar registrar(qvr3::ColourEffectRegistrations());
            DynamicParametersHostIPM params;
            IPMHostFilterRegistry registry(&r, &params, IPMSize{300, 200}, IPMRect{0, 0, 300, 200}, r.imageMode);
            ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
            IPMFilterObject* filter = registry.GetFilterObject(kWarmth);
            previewhost::CompletionSink sink;
            FilterThreadManager manager(FilterThreadManager::kDefaultEventId, &sink, nullptr);
            sink.manager = &manager;
            auto render = std::make_unique<WholeImageRender>(&r, nullptr, filter, 8, &manager);
            manager.SetMainBuffer(render->GetFiltered());
            RecordingPreview* preview =
                MakePreview(Frame(), r, nullptr, filter, render.get(), &manager, wxSize(400, 300));
            EXPECT_TRUE(preview->HasMaskPlane());
            ASSERT_TRUE(WaitUntil(
                [&] {
                    if (!AllFiltered(*preview, manager))
                        return false;
                    // Mask buffers are not among the block results, so AllFiltered does not cover
                    // them and they are waited for separately.
                    for (PreviewBuffer* m : preview->GetMaskBuffers())
                        if (!m->IsReady())
                            return false;
                    return true;
                },
                30000));
            EXPECT_FALSE(preview->GetMaskBuffers().empty());
            for (PreviewTile* tile : preview->GetTiles()) {
                ASSERT_NE(tile->GetMaskBuffer(), nullptr);
                for (const wxImage* shown : {tile->GetSourceImage(), tile->GetFilteredImage()}) {
                    ASSERT_TRUE(shown && shown->HasAlpha());
                    const IPMRect& t = tile->GetRect();
                    // The first, middle and last column of the tile's bottom row. At 1:1 a tile
                    // pixel is an image pixel moved by t.x: in a tile starting at 100, column 49
                    // is image column 149 and expects 128, while column 50 expects 255.
                    for (int x : {0, t.w / 2, t.w - 1}) {
                        const int expected = t.x + x < 150 ? 128 : 255;
                        EXPECT_EQ(shown->GetAlpha(x, t.h - 1), expected) << t.x + x;
                    }
                }
            }
            preview->Destroy();
            ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
            render.reset();
        },
        nullptr, &selection);
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

}  // namespace preview_window_test

}  // namespace fxsuite
