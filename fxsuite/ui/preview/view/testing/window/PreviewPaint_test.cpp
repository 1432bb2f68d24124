// What the preview paints: each view composed off-screen with the tiles,
// the checkerboard under a selection, the zoom label, the loupe marker,
// the busy indicator and the split line; the skins around the views.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/region.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/colour/ColourEffects.h"
#include "fxcommon/testing/ThreadsSetting.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "imaging/preview/PreviewBuffer.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/view/PreviewArt.h"
#include "ui/preview/view/SeparatorLine.h"
#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/XpmReader.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewHostRun.h"

namespace fxsuite {

namespace preview_paint_test {

namespace fs = std::filesystem;

// The effect used unless a test names another. The slider keys are built from the effect's name,
// so another effect needs the same two slider names.
const char* const kPaintEffect = "qvr3::BrillianceWarmth";

// Tests change only the fields they need. As it stands, a 300 x 200 image at 1:1 lies whole within
// a 320 x 240 control, with its filtered side shown.
struct PaintSetup {
    const char* effect = kPaintEffect;
    int imageW = 300, imageH = 200;
    wxSize size{320, 240};
    bool frame = false;
    int32_t appearance = 0;
    int32_t viewMode = 1;
    // Borrowed, not copied: the image must live until the run is over. Null runs without a
    // selection.
    const fxhost::HostImage* selection = nullptr;
};

// Asked again and again while waiting. The queue is checked along with the busy flag because the
// manager can be idle for a moment with work still queued. Results must be ready and clean, masks
// only ready, and with no masks that loop has nothing to hold against it.
bool PaintFiltered(const Preview& preview, const FilterThreadManager& manager)
{
    if (manager.IsBusy() || !manager.GetQueue().empty())
        return false;
    for (PreviewBuffer* b : preview.GetBlockResults())
        if (!b->IsReady() || !b->IsClean())
            return false;
    for (PreviewBuffer* m : preview.GetMaskBuffers())
        if (!m->IsReady())
            return false;
    return true;
}

// A preview at 1:1 over fxhost's host with a strong warmth, every block
// filtered before `body` runs.
void WithPaintedPreview(wxFrame* frame, const PaintSetup& setup,
                        const std::function<void(Preview*, FilterThreadManager&)>& body)
{
    const fxhost::HostImage image = previewhost::MakeImage(setup.imageW, setup.imageH, plugInModeRGBColor);
    // Everything up to the end of the lambda happens inside the host's call of the effect, since
    // the record is handed in for that call. An ASSERT in there leaves only the lambda, so the
    // outcome of the run itself is checked afterwards.
    const auto run = previewhost::HostRun::Run(
        image, fxhost::HostOptions{},
        [&](FilterRecord& r) {
            // Comes before the registry loads its module, so that the effects are there to be
            // found.
            EffectRegistrar registrar(qvr3::ColourEffectRegistrations());
            DynamicParametersHostIPM params;
            IPMHostFilterRegistry registry(&r, &params, IPMSize{setup.imageW, setup.imageH},
                                           IPMRect{0, 0, setup.imageW, setup.imageH}, r.imageMode);
            ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
            IPMFilterObject* filter = registry.GetFilterObject(setup.effect);
            ASSERT_NE(filter, nullptr);
            params.SetInt(wxString(setup.effect) + ".slider1val", 100, false);
            params.SetInt(wxString(setup.effect) + ".slider2val", 100, false);
            previewhost::CompletionSink sink;
            FilterThreadManager manager(FilterThreadManager::kDefaultEventId, &sink, nullptr);
            // Sink and manager refer to each other. The manager needs the sink's address when it
            // is made, so the other direction can only be set afterwards.
            sink.manager = &manager;
            // Held by a pointer so that it can be freed by hand at the end, once the manager is
            // idle but before the manager itself goes.
            auto render = std::make_unique<WholeImageRender>(&r, nullptr, filter, 8, &manager);
            manager.SetMainBuffer(render->GetFiltered());
            frame->SetClientSize(setup.size);
            auto* preview = new Preview(frame, 1002,
                                        {.viewMode = setup.viewMode,
                                         .record = &r,
                                         .filter = filter,
                                         .render = render.get(),
                                         .manager = &manager,
                                         .position = wxPoint(0, 0),
                                         .size = setup.size,
                                         .frame = setup.frame,
                                         .separatorHandleSize = true,
                                         .appearance = setup.appearance,
                                         .caption1 = "Before",
                                         .caption2 = "After"});
            ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));
            body(preview, manager);
            preview->Destroy();
            // A job may still be running after the preview has gone. The buffers it works on
            // belong to the render, so that is freed only once the manager is no longer busy.
            ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
            render.reset();
        },
        nullptr, setup.selection);
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

wxImage Composed(Preview* preview, int32_t view)
{
    // The bitmap has the size of the view, so points in the result count from the view's corner
    // and not from the control's.
    const IPMRect& v = preview->GetGeometry().GetView(view);
    wxBitmap bitmap(v.w, v.h, 24);
    {
        // The device context has to let go of the bitmap before it is converted, hence the block
        // around it.
        wxMemoryDC dc(bitmap);
        preview->ComposeView(dc, wxSize(v.w, v.h), view);
    }
    return bitmap.ConvertToImage();
}

// Colours as text, so that failures show them.
std::string PixelOf(const wxImage& image, int x, int y)
{
    // A point off the image gives a word that matches no colour, so a wrong position fails the
    // comparison with a readable message instead of reading past the pixels.
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return "outside";
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
        .GetAsString(wxC2S_CSS_SYNTAX)
        .ToStdString();
}

// Writes a colour the way PixelOf does, for instance "rgb(60, 60, 64)", so expected and painted
// colours compare as text.
std::string Css(const wxColour& c) { return c.IsOk() ? c.GetAsString(wxC2S_CSS_SYNTAX).ToStdString() : "none"; }

// The tile image's pixel shown at view point (x, y) at 1:1.
std::string TilePixel(Preview* preview, int x, int y, bool filtered)
{
    const IPMRect& visible = preview->GetVisibleRect();
    const IPMPoint offset = preview->GetGeometry().GetDisplayOffset();
    // Adds the visible corner and the offset to get the image pixel, then below takes off the
    // tile's corner to get the pixel within the tile. There is no scaling, so the result is right
    // at 1:1 only.
    const int ix = visible.x + x + offset.x, iy = visible.y + y + offset.y;
    for (PreviewTile* tile : preview->GetTiles()) {
        const IPMRect& t = tile->GetRect();
        if (ix < t.x || iy < t.y || ix >= t.x + t.w || iy >= t.y + t.h)
            continue;
        const wxImage* image = filtered ? tile->GetFilteredImage() : tile->GetSourceImage();
        // A tile without the wanted image gives "none", which no painted pixel equals, so an
        // equality check fails rather than passing by chance.
        if (!image)
            return "none";
        return PixelOf(*image, ix - t.x, iy - t.y);
    }
    return "none";
}

// The whole control as its paint handler draws it, saved into the
// gallery's folder. Drawn off-screen, so that windows of other tests on
// the same display cannot cover it.
wxImage PaintScreenshot(Preview* preview, const std::string& name)
{
    const wxSize size = preview->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        // The region covers the whole control, so nothing is left out of the picture.
        preview->PaintTo(dc, wxRegion(0, 0, size.x, size.y), false);
    }
    const wxImage image = bitmap.ConvertToImage();
    const fs::path folder = fs::path(FX_GALLERY_DIR);
    fs::create_directories(folder);
    // A picture that can't be saved fails the test but doesn't stop it; the image still goes back
    // to the caller for its pixel checks.
    EXPECT_TRUE(image.SaveFile((folder / (name + ".png")).string(), wxBITMAP_TYPE_PNG)) << name;
    return image;
}

using PreviewPaintTest = GuiTest;

// Checks each skin twice: at 1:1 for the ground and the view's content, then fitted for the
// captions. The first round starts with skin 1, as the preview is made with skin 0 and would
// otherwise have nothing to change.
TEST_F(PreviewPaintTest, SkinsColourTheFrameAroundTheViews)
{
    PaintSetup setup;
    setup.frame = true;
    setup.imageW = 160;
    setup.imageH = 120;
    setup.size = wxSize(300, 240);
    WithPaintedPreview(Frame(), setup, [&](Preview* preview, FilterThreadManager&) {
        const struct {
            int32_t skin;
            wxColour background;
        } skins[] = {{1, wxColour(129, 129, 129)}, {2, wxColour(48, 46, 52)}, {0, wxColour(177, 177, 177)}};
        for (const auto& s : skins) {
            preview->SetAppearance(s.skin, false);
            EXPECT_EQ(preview->GetFrameBackground(), s.background) << s.skin;
            const wxImage shot = PaintScreenshot(preview, "preview-skin-" + std::to_string(s.skin));
            ASSERT_TRUE(shot.IsOk());
            // The corner lies outside the frame band around the centred view.
            EXPECT_EQ(PixelOf(shot, 1, 1), Css(s.background)) << s.skin;
            const IPMRect& view = preview->GetGeometry().GetView(0);
            // The shot shows the whole control and TilePixel counts from the view's corner, so the
            // view's position is added on one side only.
            EXPECT_EQ(PixelOf(shot, view.x + 5, view.y + 5), TilePixel(preview, 5, 5, true)) << s.skin;
        }
        // Fitted, the captions show below the views in the skin's text
        // colour over a shadow of its own.
        preview->SetZoomMode(PreviewGeometry::kZoomFit);
        const struct {
            int32_t skin;
            const char* text;
            const char* shadow;
        } captions[] = {{0, "rgb(42, 42, 42)", "rgb(208, 208, 208)"},
                        {1, "rgb(42, 42, 42)", "rgb(157, 157, 157)"},
                        {2, "rgb(198, 198, 198)", "rgb(0, 0, 0)"}};
        for (const auto& c : captions) {
            preview->SetAppearance(c.skin, false);
            const wxImage shot = PaintScreenshot(preview, "preview-captions-" + std::to_string(c.skin));
            const IPMRect area = preview->GetGeometry().ViewArea();
            bool text = false, shadow = false;
            // Searches the strip from the bottom of the view area down to the edge of the control,
            // since the exact place of the letters depends on the font.
            for (int y = area.y + area.h; y < shot.GetHeight(); ++y)
                for (int x = area.x; x < area.x + area.w; ++x) {
                    const std::string p = PixelOf(shot, x, y);
                    // One pixel in the exact colour is enough. Smoothed edges of the letters have
                    // mixed colours and don't count.
                    text |= p == c.text;
                    // Counts a shadow pixel only where the one above it has another colour, so the
                    // inside of an even patch of that colour doesn't count, only its upper edge.
                    shadow |= p == c.shadow && PixelOf(shot, x, y - 1) != c.shadow;
                }
            EXPECT_TRUE(text) << c.skin;
            EXPECT_TRUE(shadow) << c.skin;
        }
    });
}

// Goes through one overlay after another on the same preview. Each change of zoom or display type
// makes new results necessary, so the test waits for them before it compares pixels.
TEST_F(PreviewPaintTest, ViewsShowTilesLabelMarkerAndBusyIndicator)
{
    PaintSetup setup;
    WithPaintedPreview(Frame(), setup, [&](Preview* preview, FilterThreadManager& manager) {
        // 1:1 in the select tool: the label reads 100% at the top right.
        preview->SetCursorMode(2);
        wxImage view = Composed(preview, 0);
        const int w = view.GetWidth();
        EXPECT_EQ(PixelOf(view, 20, 30), TilePixel(preview, 20, 30, true));
        bool white = false;
        // The label's text is looked for in the 40 x 14 pixels at the top right, as any white
        // pixel there will do. Its ground is checked at one fixed point near the corner.
        for (int y = 0; y < 14; ++y)
            for (int x = w - 40; x < w; ++x)
                white |= PixelOf(view, x, y) == Css(*wxWHITE);
        EXPECT_TRUE(white) << "label text";
        EXPECT_EQ(PixelOf(view, w - 2, 1), Css(wxColour(60, 60, 64))) << "label background";

        // At 1:4 no label.
        preview->SetZoom(1, 4, 1.0);
        ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));
        view = Composed(preview, 0);
        EXPECT_NE(PixelOf(view, view.GetWidth() - 2, 1), Css(wxColour(60, 60, 64)));
        preview->SetZoom(1, 1, 1.0);
        ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));

        // The loupe marker at a marked point, in the fit-aware pick mode at 1:1.
        preview->SetCursorMode(5);
        const IPMRect& visible = preview->GetVisibleRect();
        const IPMPoint offset = preview->GetGeometry().GetDisplayOffset();
        // The mark is given in image pixels. Adding the visible corner and the offset to (60, 50)
        // puts it at that point of the view, around which the arms are checked.
        preview->SetMarkPoint({visible.x + offset.x + 60, visible.y + offset.y + 50}, false);
        view = Composed(preview, 0);
        // Samples each arm at its start, middle and end. The arms are black with a white line one
        // pixel beside them: above the left arm, at row 49, and right of the lower one, at column
        // 61.
        for (int d : {1, 3, 5}) {
            EXPECT_EQ(PixelOf(view, 60 - d, 50), Css(*wxBLACK)) << d;
            EXPECT_EQ(PixelOf(view, 60 + d, 50), Css(*wxBLACK)) << d;
            EXPECT_EQ(PixelOf(view, 60, 50 - d), Css(*wxBLACK)) << d;
            EXPECT_EQ(PixelOf(view, 60 - d, 49), Css(*wxWHITE)) << d;
            EXPECT_EQ(PixelOf(view, 61, 50 + d), Css(*wxWHITE)) << d;
        }
        EXPECT_EQ(PixelOf(view, 60, 50), TilePixel(preview, 60, 50, true)) << "the centre is left open";
        // Six pixels out the tile shows again, so the arm ends at five.
        EXPECT_EQ(PixelOf(view, 60 - 6, 50), TilePixel(preview, 54, 50, true));
        EXPECT_NE(PixelOf(view, view.GetWidth() - 2, 1), Css(wxColour(60, 60, 64))) << "no label in mode 5";
        // A point of (-1, -1) takes the mark away again.
        preview->SetMarkPoint({-1, -1}, false);

        // Display types reach the tiles: one channel as grey.
        preview->SetDisplayType(2);
        ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));
        view = Composed(preview, 0);
        EXPECT_EQ(PixelOf(view, 100, 80), TilePixel(preview, 100, 80, true));
        const IPMPoint at{100, 80};
        // One channel shown as grey has equal red, green and blue. This is checked apart from the
        // tile comparison, which would also pass if the tile itself were still in colour.
        EXPECT_TRUE(view.GetRed(at.x, at.y) == view.GetGreen(at.x, at.y) &&
                    view.GetGreen(at.x, at.y) == view.GetBlue(at.x, at.y));
        preview->SetDisplayType(0);
        ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));

        // The busy indicator over the middle of the view.
        preview->SetBusyShown(true);
        view = Composed(preview, 0);
        const std::string middle = PixelOf(view, view.GetWidth() / 2, view.GetHeight() / 2);
        EXPECT_NE(middle, TilePixel(preview, view.GetWidth() / 2, view.GetHeight() / 2, true));
        PaintScreenshot(preview, "preview-busy");
        preview->SetBusyShown(false);
    });
}

// Takes the modes in turn on one preview and compares points well away from any dividing line.
// Modes 5 and 8 get no pixel check here, only the check for a split line and a picture.
TEST_F(PreviewPaintTest, SplitAndTwoViewModesShowSourceAndFilteredSides)
{
    PaintSetup setup;
    setup.size = wxSize(320, 240);
    WithPaintedPreview(Frame(), setup, [&](Preview* preview, FilterThreadManager& manager) {
        for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
            preview->SetViewMode(mode);
            ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));
            const wxImage view = Composed(preview, 0);
            const int w = view.GetWidth(), h = view.GetHeight();
            if (mode == 7) {
                // Source left of the vertical line, filtered right of it.
                EXPECT_EQ(PixelOf(view, w / 4, h / 2), TilePixel(preview, w / 4, h / 2, false));
                EXPECT_EQ(PixelOf(view, 3 * w / 4, h / 2), TilePixel(preview, 3 * w / 4, h / 2, true));
                // Makes sure the filter changed this pixel. If it had not, the checks on either
                // side of the line would pass whichever side was drawn.
                EXPECT_NE(TilePixel(preview, 3 * w / 4, h / 2, true), TilePixel(preview, 3 * w / 4, h / 2, false));
                EXPECT_EQ(PixelOf(view, w / 2, h / 2), Css(*wxRED)) << "the line";
            } else if (mode == 6) {
                // Source above the horizontal line, filtered below it.
                EXPECT_EQ(PixelOf(view, w / 2, h / 4), TilePixel(preview, w / 2, h / 4, false));
                EXPECT_EQ(PixelOf(view, w / 2, 3 * h / 4), TilePixel(preview, w / 2, 3 * h / 4, true));
            } else if (mode == 0 || (mode >= 2 && mode <= 4)) {
                EXPECT_EQ(PixelOf(view, w / 2, h / 2), TilePixel(preview, w / 2, h / 2, false)) << mode;
            } else if (mode == 1) {
                EXPECT_EQ(PixelOf(view, w / 2, h / 2), TilePixel(preview, w / 2, h / 2, true));
            }
            if (mode >= 2 && mode <= 4) {
                // The two views show the same part of the image, so the same point is looked up in
                // the tiles for both; only the source or filtered side differs.
                const wxImage second = Composed(preview, 1);
                EXPECT_EQ(PixelOf(second, 10, 10), TilePixel(preview, 10, 10, true)) << mode;
            }
            // Modes 5 to 8 have a split line, 0 to 4 have none.
            EXPECT_EQ(preview->GetSeparatorLine() != nullptr, mode >= 5) << mode;
            PaintScreenshot(preview, "preview-mode-" + std::to_string(mode));
            if (mode == 4) {
                preview->ToggleOrientation();
                ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));
                PaintScreenshot(preview, "preview-mode-4-toggled");
            }
        }
    });
}

// The control painted over a magenta ground, only where `region` asks.
wxImage PaintedRegion(Preview* preview, const wxRegion& region)
{
    const wxSize size = preview->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        // Magenta marks what the paint left alone. A pixel that should have been painted and was
        // not keeps it and differs from the picture of the whole control.
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        preview->PaintTo(dc, region, false);
    }
    return bitmap.ConvertToImage();
}

// Paints the whole control once for each mode and then each part on a fresh bitmap, and compares
// the pixels inside the part's rectangles. Pixels outside them are not looked at.
TEST_F(PreviewPaintTest, APartOfTheControlPaintsAsTheWholeControlDoes)
{
    // A tile that arrives repaints its own rectangle: what it shows there
    // must be what a paint of the whole control shows, in every view mode,
    // across tile borders, the split line, the zoom label and the busy
    // indicator.
    struct Part {
        const char* what;
        std::vector<wxRect> rects;
    };
    PaintSetup setup;
    setup.imageW = 600;
    setup.imageH = 400;
    setup.frame = true;
    WithPaintedPreview(Frame(), setup, [&](Preview* preview, FilterThreadManager& manager) {
        const wxSize size = preview->GetClientSize();
        // The parts are placed by the control's size. For a width of 320 the middle one runs from
        // 123 to 197, across the centre where the split line and the busy indicator are drawn; the
        // last one is a region of two separate rectangles.
        const Part parts[] = {
            {"middle", {wxRect(size.x / 2 - 37, size.y / 2 - 23, 75, 47)}},
            {"top right corner", {wxRect(size.x - 90, 0, 90, 40)}},
            {"left edge", {wxRect(0, 20, 30, size.y - 40)}},
            {"two apart", {wxRect(5, 5, 40, 30), wxRect(size.x - 70, size.y - 50, 60, 45)}},
        };
        for (int32_t mode : {1, 2, 4, 5, 7}) {
            preview->SetViewMode(mode);
            // The indicator is on in mode 4 alone, so that its drawing is covered without hiding
            // what lies under it in the other modes.
            preview->SetBusyShown(mode == 4);
            ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));
            const wxImage whole = PaintedRegion(preview, wxRegion(0, 0, size.x, size.y));
            for (const Part& part : parts) {
                SCOPED_TRACE(std::string(part.what) + ", mode " + std::to_string(mode));
                wxRegion region;
                for (const wxRect& r : part.rects)
                    region.Union(r);
                const wxImage painted = PaintedRegion(preview, region);
                int differing = 0;
                std::string first;
                // Counts every pixel that differs but describes only the first. The count goes up
                // only after the colours were found unequal, and the text is written while it was
                // still zero.
                for (const wxRect& r : part.rects)
                    for (int y = r.y; y < r.GetBottom() + 1; ++y)
                        for (int x = r.x; x < r.GetRight() + 1; ++x)
                            if (PixelOf(painted, x, y) != PixelOf(whole, x, y) && differing++ == 0)
                                first = std::to_string(x) + "," + std::to_string(y) + ": " + PixelOf(painted, x, y) +
                                        " against " + PixelOf(whole, x, y);
                EXPECT_EQ(differing, 0) << first;
            }
        }
        preview->SetBusyShown(false);
    });
}

TEST_F(PreviewPaintTest, PicturesAreTheSameOnOneThreadAndOnMany)
{
    // The worker's runs use the thread pool: every tile and the painted
    // control must hold the bytes of a run on one thread, at 1:1 and at a
    // zoom that averages the host's pixels. Reflector Effects dithers.
    struct Shown {
        std::vector<std::vector<unsigned char>> tiles;
        std::vector<unsigned char> painted;
    };
    auto pictures = [](Preview* preview) {
        Shown shown;
        // Tiles with no filtered image are left out. Both runs go through the tiles in the
        // preview's own order, so tile n of one run is compared with tile n of the other.
        for (PreviewTile* tile : preview->GetTiles())
            if (const wxImage* image = tile->GetFilteredImage())
                shown.tiles.emplace_back(image->GetData(),
                                         image->GetData() + size_t(image->GetWidth()) * image->GetHeight() * 3);
        const wxSize size = preview->GetClientSize();
        const wxImage painted = PaintedRegion(preview, wxRegion(0, 0, size.x, size.y));
        // A wxImage keeps three bytes for each pixel, without gaps between rows. The cast comes
        // first so that the product is worked out in size_t and not in int.
        shown.painted.assign(painted.GetData(), painted.GetData() + size_t(size.x) * size.y * 3);
        return shown;
    };
    for (const char* effect : {"qvr3::BrillianceWarmth", "qvr3::ReflectorEffects"}) {
        SCOPED_TRACE(effect);
        PaintSetup setup;
        setup.effect = effect;
        setup.imageW = 700;
        setup.imageH = 520;
        setup.size = wxSize(480, 400);
        // The first index is the run, 0 on one thread and 1 on four; the second is the zoom, 0 for
        // 1:1 and 1 for 1:2.
        Shown runs[2][2];
        for (int run = 0; run < 2; ++run) {
            // Must stay alive while the preview works, so it is made outside the call and lasts to
            // the end of this round.
            const fxcommon::ThreadsSetting threads(run == 0 ? 1 : 4);
            WithPaintedPreview(Frame(), setup, [&](Preview* preview, FilterThreadManager& manager) {
                runs[run][0] = pictures(preview);
                preview->SetZoom(1, 2, 1.0);
                ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));
                runs[run][1] = pictures(preview);
            });
        }
        for (int zoom = 0; zoom < 2; ++zoom) {
            SCOPED_TRACE(zoom == 0 ? "1:1" : "1:2");
            // Two empty lists would be equal, so the comparison below means something only if
            // there are tiles.
            EXPECT_FALSE(runs[0][zoom].tiles.empty());
            // Compared inside EXPECT_TRUE, so a failure gives a short message and not a dump of
            // the picture's bytes.
            EXPECT_TRUE(runs[0][zoom].tiles == runs[1][zoom].tiles);
            EXPECT_TRUE(runs[0][zoom].painted == runs[1][zoom].painted);
        }
    }
}

// Uses a selection with a gap in it: the gap must show the board and a column beside it the
// filtered picture.
TEST_F(PreviewPaintTest, TheCheckerboardShowsWhereTheSelectionIsEmpty)
{
    PaintSetup setup;
    fxhost::HostImage selection(300, 200, plugInModeGrayScale, false);
    // Columns 100 to 149 are empty over the full height and the rest is fully selected. The
    // selection has the size of the default image, so its columns are image columns too.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            selection.At(0, x, y) = x >= 100 && x < 150 ? 0 : 255;
    setup.selection = &selection;
    WithPaintedPreview(Frame(), setup, [&](Preview* preview, FilterThreadManager&) {
        ASSERT_TRUE(preview->HasMaskPlane());
        const wxImage view = Composed(preview, 0);
        const IPMRect& visible = preview->GetVisibleRect();
        const IPMPoint offset = preview->GetGeometry().GetDisplayOffset();
        int checked = 0;
        SCOPED_TRACE("visible " + std::to_string(visible.x) + " offset " + std::to_string(offset.x));
        // Runs from 101 to 146 in image columns, which keeps off both edges of the gap. The
        // visible corner and the offset are taken off to get the column in the view.
        for (int x = 101; x < 149; x += 3) {
            const std::string c = PixelOf(view, x - visible.x - offset.x, 20);
            // Either colour of the board will do, so the check doesn't depend on the size or start
            // of its squares.
            EXPECT_TRUE(c == "rgb(255, 255, 255)" || c == "rgb(204, 204, 204)") << x << " " << c;
            ++checked;
        }
        EXPECT_GT(checked, 0);
        const int inside = 160 - visible.x - offset.x;
        EXPECT_EQ(PixelOf(view, inside, 20), TilePixel(preview, inside, 20, true));
        PaintScreenshot(preview, "preview-masked");
    });
}

// A pixel of one of the preview's pictures.
std::string ArtPixel(const XpmText& art, int x, int y) { return PixelOf(ToWxImage(ReadXpm(art.Lines())), x, y); }

// Compares single painted pixels with the pictures they should come from. The offsets show where
// each picture starts, so a change in a picture's size or place must be followed here.
TEST_F(PreviewPaintTest, FrameGrooveAndHandlesShowTheSkinsPictures)
{
    PaintSetup setup;
    setup.frame = true;
    setup.appearance = 1;
    setup.imageW = 160;
    setup.imageH = 120;
    setup.size = wxSize(300, 240);
    WithPaintedPreview(Frame(), setup, [&](Preview* preview, FilterThreadManager& manager) {
        using namespace preview_art;
        const std::string background = Css(wxColour(129, 129, 129));
        // With room around the views: the band's strips and corners, and
        // the pieces beyond it, line by line from their pictures.
        wxImage shot = PaintScreenshot(preview, "preview-frame");
        IPMRect v = preview->GetGeometry().GetView(0);
        // The checks reach 15 pixels out from the view, and the pieces beyond the band are there
        // only with at least 20 pixels of room.
        ASSERT_GE(v.x, 20);
        // The band is 10 pixels wide, so its picture starts 10 left of the view and the pixel 3
        // left of it is column 7. In the same way, 1 above the view is row 9, and 8 out at the
        // corner is (2, 2).
        EXPECT_EQ(PixelOf(shot, v.x - 3, v.y + 40), ArtPixel(FrameEdge(1, 3), 7, 0)) << "left band strip";
        EXPECT_EQ(PixelOf(shot, v.x + 30, v.y - 1), ArtPixel(FrameEdge(1, 0), 0, 9)) << "top band strip";
        EXPECT_EQ(PixelOf(shot, v.x - 8, v.y - 8), ArtPixel(FrameCorner(1, 0), 2, 2)) << "top left corner";
        // The piece beyond the band starts 20 pixels out, so 15 out is its column 5. The next
        // check shows that this differs from the plain background.
        EXPECT_EQ(PixelOf(shot, v.x - 15, v.y + 40), ArtPixel(FrameEdge(1, 7), 5, 0)) << "beyond the band";
        EXPECT_NE(PixelOf(shot, v.x - 15, v.y + 40), background);

        // Fewer than 20 pixels around the views: the frame keeps to its band.
        preview->SetSize(190, 150);
        shot = PaintScreenshot(preview, "preview-frame-narrow");
        v = preview->GetGeometry().GetView(0);
        ASSERT_LT(v.x, 20);
        ASSERT_GT(v.x, 12);
        EXPECT_EQ(PixelOf(shot, v.x - 3, v.y + 40), ArtPixel(FrameEdge(1, 3), 7, 0));
        EXPECT_EQ(PixelOf(shot, v.x - 12, v.y + 40), background);
        preview->SetSize(300, 240);

        // View mode 4: the groove between the views from its gradient,
        // closed by its caps, with the toggle icon, in both orientations.
        preview->SetViewMode(4);
        // The orientation is switched at the end of each round, so the two rounds cover both,
        // whichever comes first.
        for (int turn = 0; turn < 2; ++turn) {
            ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));
            shot = PaintScreenshot(preview, "preview-groove-" + std::to_string(turn));
            const IPMRect first = preview->GetGeometry().GetView(0);
            const bool stacked = preview->GetGeometry().GetOrientation() == PreviewGeometry::kStacked;
            SCOPED_TRACE(stacked ? "stacked" : "side by side");
            if (stacked) {
                const int across = first.y + first.h;
                ASSERT_GT(first.x, 0);
                // A quarter of the way along, the point is clear of the caps at the ends. Row 12
                // of the groove must be row 12 of the gradient, counted from the first row below
                // the view.
                EXPECT_EQ(PixelOf(shot, first.x + first.w / 4, across + 12), ArtPixel(GapGradient(1, true), 0, 12));
                EXPECT_EQ(PixelOf(shot, first.x + 1, across + 12), ArtPixel(GapCap(1, 2), 1, 12));
                // The closing cap is 10 pixels long and ends with the view, so 2 before the end is
                // its column 8. The other orientation below has the same offsets with x and y
                // exchanged.
                EXPECT_EQ(PixelOf(shot, first.x + first.w - 2, across + 3), ArtPixel(GapCap(1, 3), 8, 3));
            } else {
                const int across = first.x + first.w;
                ASSERT_GT(first.y, 0);
                EXPECT_EQ(PixelOf(shot, across + 12, first.y + first.h / 4), ArtPixel(GapGradient(1, false), 12, 0));
                EXPECT_EQ(PixelOf(shot, across + 12, first.y + 1), ArtPixel(GapCap(1, 0), 12, 1));
                EXPECT_EQ(PixelOf(shot, across + 3, first.y + first.h - 2), ArtPixel(GapCap(1, 1), 3, 8));
            }
            // Shows that cap and gradient differ at this pixel, so that a groove drawn without
            // caps can't pass for one with them.
            EXPECT_NE(ArtPixel(GapCap(1, stacked ? 2 : 0), 1, 1), ArtPixel(GapGradient(1, stacked), 1, 1));
            const IPMPoint t = preview->GetGeometry().TogglePosition(Preview::kToggleSize, Preview::kToggleSize);
            EXPECT_EQ(PixelOf(shot, t.x + 8, t.y + 1), ArtPixel(ToggleIcon(1, false), 8, 1));
            preview->ToggleOrientation();
        }

        // The split line: arrow heads where it meets the view's top; in
        // mode 8 a straight stub too, reaching across the band.
        for (int32_t mode : {7, 8}) {
            preview->SetViewMode(mode);
            ASSERT_TRUE(WaitUntil([&] { return PaintFiltered(*preview, manager); }, 30000));
            shot = PaintScreenshot(preview, "preview-handles-" + std::to_string(mode));
            const SeparatorLine* line = preview->GetSeparatorLine();
            ASSERT_NE(line, nullptr);
            ASSERT_EQ(line->A().x, line->B().x) << "vertical";
            const IPMRect& area = line->Area();
            // The clip point is relative to the line's area, so the area's left is added. The
            // height is the top of the area, from which the checks go up into the frame.
            const wxPoint p(area.x + line->AreaClip().points[SeparatorLine::kTop].x, area.y);
            const std::string red = Css(wxColour(200, 0, 0));
            EXPECT_EQ(PixelOf(shot, p.x, p.y - 3), red) << mode;
            // Nine pixels up is beyond the arrow head but still within the band of 10, so it is
            // red only where mode 8 draws its stub.
            EXPECT_EQ(PixelOf(shot, p.x, p.y - 9) == red, mode == 8) << mode;
        }
    });
}

}  // namespace preview_paint_test

}  // namespace fxsuite
