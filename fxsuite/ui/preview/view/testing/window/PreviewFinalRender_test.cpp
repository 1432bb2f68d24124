// What the preview shows at 1:1 is what OK writes: every tile's block
// result holds, sample for sample, the final rendering's output for the
// tile's rectangle, for the same effect code and parameters.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/colour/ColourEffects.h"
#include "host/call/PluginCallState.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "host/rendering/FinalRendering.h"
#include "imaging/hostservices/ColourConverterPS.h"
#include "imaging/preview/PreviewBuffer.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewHostRun.h"

namespace fxsuite {

namespace preview_final_test {

// The key is only the last part of a parameter name: Apply puts the effect's class name and a dot
// before it, as in qvr3::BrillianceWarmth.slider1val.
struct Setting {
    const char* key;
    int value;
};

// One comparison of preview and final output; `what` labels it in failure messages.
struct FinalCase {
    const char* what;
    const char* effect;
    int16_t mode;
    std::vector<Setting> settings;
    bool controlPoint;
    int width;  // 300 gives two block columns
    // The final rendering is run once per block column, over that column
    // alone, so that it cuts where the preview cuts.
    bool cutAtBlocks = false;
};

// Both the preview run and the final run call this on fresh parameters, which is what makes their
// settings identical. ApplyFilterToImage is not passed an effect, so SelectedFilter has to name it
// in the parameters.
void Apply(DynamicParametersHostIPM& params, const FinalCase& c)
{
    params.SetString("SelectedFilter", c.effect, false);
    for (const Setting& s : c.settings)
        params.SetInt(wxString(c.effect) + "." + s.key, s.value, false);
    // The position (150,90) is the centre of a 300 x 180 image and lies in the first block column,
    // left of x = 256. It is also inside the 240 wide image.
    if (c.controlPoint) {
        // One point that applies the effect around it only.
        const wxString base = wxString(c.effect) + ".ControlPoint[0].";
        params.SetInt(wxString(c.effect) + ".SliderBaseEffect", 0, false);
        params.SetInt(wxString(c.effect) + ".ControlPointCount", 1, false);
        params.SetPoint(base + "pos", wxPoint(150, 90), false);
        params.SetDouble(base + "size", 0.3, false);
        params.SetInt(base + "opacity", 100, false);
    }
}

// A tile's rectangle and its block result's samples there, plane by plane.
struct TileSamples {
    // In image coordinates, so the same rectangle addresses the tile in a final image without an
    // offset.
    IPMRect rect;
    std::vector<uint16_t> samples;
    wxImage shown;
};

// Returns the samples plane by plane, then row by row, the order HostSamples uses, so equal
// indices mean the same sample. In a 44 x 180 tile the second plane starts at index 7920. The
// result is empty if the buffer gives no address for the rectangle, which the caller checks before
// comparing.
std::vector<uint16_t> ReadSamples(PreviewBuffer* buffer, const IPMRect& rect, int channels)
{
    std::vector<uint16_t> out;
    uint8_t* base;
    int32_t ps, rs, cs;
    if (!buffer->GetPixelAddress(rect, 1, &base, &ps, &rs, &cs, false))
        return out;
    const int bytes = buffer->GetBytesPerSample(false);
    for (int c = 0; c < channels; ++c)
        for (int y = 0; y < rect.h; ++y)
            for (int x = 0; x < rect.w; ++x) {
                // The steps between pixels, rows and planes are in bytes; widening each factor
                // first keeps the products from overflowing 32 bits.
                const uint8_t* p = base + int64_t{y} * rs + int64_t{x} * ps + int64_t{c} * cs;
                uint16_t v = *p;
                // A 16-bit sample is copied out bytewise, so its address need not be aligned; an
                // 8-bit one keeps the byte value already read.
                if (bytes == 2)
                    std::memcpy(&v, p, 2);
                out.push_back(v);
            }
    return out;
}

// The rectangle must lie within the image, as its coordinates go to At unchecked.
std::vector<uint16_t> HostSamples(const fxhost::HostImage& image, const IPMRect& rect)
{
    std::vector<uint16_t> out;
    for (int c = 0; c < image.ColourPlanes(); ++c)
        for (int y = rect.y; y < rect.y + rect.h; ++y)
            for (int x = rect.x; x < rect.x + rect.w; ++x)
                out.push_back(image.At(c, x, y));
    return out;
}

using PreviewFinalRenderTest = GuiTest;

TEST_F(PreviewFinalRenderTest, OneToOneTilesHoldTheFinalRendering)
{
    const std::vector<Setting> warmth{{"slider1val", 85}, {"slider2val", 30}};
    const std::vector<Setting> reflector{
        {"popup", 1}, {"slider1val", 200}, {"slider2val", 35}, {"slider3val", 60}, {"slider4val", 80}};
    const FinalCase cases[] = {
        {"warmth 8-bit", "qvr3::BrillianceWarmth", plugInModeRGBColor, warmth, false, 300},
        {"warmth 16-bit", "qvr3::BrillianceWarmth", plugInModeRGB48, warmth, false, 300},
        {"warmth CMYK", "qvr3::BrillianceWarmth", plugInModeCMYKColor, warmth, false, 300},
        {"reflector 8-bit", "qvr3::ReflectorEffects", plugInModeRGBColor, reflector, false, 300, true},
        {"reflector 16-bit", "qvr3::ReflectorEffects", plugInModeRGB48, reflector, false, 300, true},
        {"reflector CMYK", "qvr3::ReflectorEffects", plugInModeCMYKColor, reflector, false, 300, true},
        {"warmth with a point", "qvr3::BrillianceWarmth", plugInModeRGBColor, warmth, true, 300},
        // A run over a column alone samples the point's colour from that
        // column: the point's case stays within one block.
        {"reflector with a point", "qvr3::ReflectorEffects", plugInModeRGB48, reflector, true, 240},
    };
    // Two block columns (256 + 44) and a partial row: tiles at every filter
    // edge and on both sides of a block boundary. Reflector Effects seeds its
    // dither with the origin of the rectangle it is given, so its preview
    // matches a final rendering that cuts where the blocks are cut: one run
    // per block column, over the whole image's geometry.
    constexpr int kH = 180;
    // Each case makes one preview run, then one or more final runs over the same source image, and
    // compares them only after all the runs have ended.
    for (const FinalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int kW = c.width;
        const fxhost::HostImage image = previewhost::MakeImage(kW, kH, c.mode);
        // Filled inside the host run but read after it, so it holds copies and no pointers into
        // the preview.
        std::vector<TileSamples> tiles;
        auto run = previewhost::HostRun::Run(image, fxhost::HostOptions{}, [&](FilterRecord& r) {
            EffectRegistrar registrar(qvr3::ColourEffectRegistrations());
            DynamicParametersHostIPM params;
            Apply(params, c);
            IPMHostFilterRegistry registry(&r, &params, IPMSize{kW, kH}, IPMRect{0, 0, kW, kH}, r.imageMode);
            ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
            IPMFilterObject* filter = registry.GetFilterObject(c.effect);
            ASSERT_NE(filter, nullptr);
            // Declared before the render and the preview, which both receive its address, so it is
            // destroyed after them.
            ColourConverterPS converter(&r);
            previewhost::CompletionSink sink;
            FilterThreadManager manager(FilterThreadManager::kDefaultEventId, &sink, nullptr);
            sink.manager = &manager;
            // This render at scale 8 serves as the queue's main buffer; the samples compared below
            // come from the tiles' block results instead.
            auto render = std::make_unique<WholeImageRender>(&r, &converter, filter, 8, &manager);
            manager.SetMainBuffer(render->GetFiltered());
            const std::vector<PreviewZoom> table{{0, 0}, {1, 1}, {3, 1}};
            auto* preview = new Preview(Frame(), 1001,
                                        {.record = &r,
                                         .converter = &converter,
                                         .filter = filter,
                                         .render = render.get(),
                                         .manager = &manager,
                                         .position = wxPoint(0, 0),
                                         .size = wxSize(400, 300),
                                         .zoomTable = &table});
            // Idle worker, empty queue and ready blocks are all required, since samples read
            // earlier could come from a block not yet filtered.
            ASSERT_TRUE(WaitUntil(
                [&] {
                    if (manager.IsBusy() || !manager.GetQueue().empty())
                        return false;
                    for (PreviewBuffer* b : preview->GetBlockResults())
                        if (!b->IsReady())
                            return false;
                    return true;
                },
                30000));
            // Must equal the final image's count of colour planes, or the two sample lists would
            // differ in length.
            const int channels = c.mode == plugInModeCMYKColor ? 4 : 3;
            // wxImage shares its pixels when assigned; Copy gives the tile record its own, which
            // survive the preview's destruction.
            for (PreviewTile* tile : preview->GetTiles())
                tiles.push_back({tile->GetRect(), ReadSamples(tile->GetBlockResult(), tile->GetRect(), channels),
                                 tile->GetFilteredImage()->Copy()});
            // The preview is destroyed before the render it points to, and the queue finishes
            // before the render frees its buffers.
            preview->Destroy();
            ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
            render.reset();
        });
        ASSERT_TRUE(run.Ok()) << run.hostError;
        // At 300 wide the blocks cover x 0 to 255 and 256 to 299, at 240 just one; the height of
        // 180 fits in one row. An ASSERT that failed before the tiles were collected also stops
        // the test here, because the list is then empty.
        ASSERT_EQ(tiles.size(), kW > 256 ? 2u : 1u);

        // The filter object keeps the whole image's rectangle; the host's
        // filter rectangle is where the rendering runs.
        auto renderFinal = [&, kW](const IPMRect& over, fxhost::HostImage* out) {
            fxhost::HostOptions options;
            // The order is x, y, width, height, which HostRun turns into top, left, bottom, right:
            // {256, 0, 44, 180} becomes {0, 256, 180, 300}.
            options.filterRect = std::array<int32_t, 4>{over.x, over.y, over.w, over.h};
            int16_t result = 0;
            run = previewhost::HostRun::Run(
                image, options,
                [&, kW](FilterRecord& r) {
                    EffectRegistrar registrar(qvr3::ColourEffectRegistrations());
                    DynamicParametersHostIPM params;
                    Apply(params, c);
                    IPMHostFilterRegistry registry(&r, &params, IPMSize{kW, kH}, IPMRect{0, 0, kW, kH}, r.imageMode);
                    ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
                    // The call state outlives this lambda, so it is reset before use and cleared
                    // again afterwards; otherwise it would keep pointers to the record and
                    // parameters of a finished run.
                    CurrentCall() = PluginCallState{};
                    CurrentCall().record = &r;
                    // The rendering returns nothing here; its error code arrives through this
                    // pointer, and zero means success.
                    CurrentCall().result = &result;
                    CurrentCall().parameters = &params;
                    ApplyFilterToImage(&registry);
                    CurrentCall() = PluginCallState{};
                },
                out);
            ASSERT_TRUE(run.Ok()) << run.hostError;
            ASSERT_EQ(result, 0);
        };
        std::vector<std::pair<IPMRect, fxhost::HostImage>> finals;
        if (c.cutAtBlocks) {
            // For a width of 300 this gives x = 0 with min(256, 300) = 256 columns, then x = 256
            // with min(256, 44) = 44.
            for (int x = 0; x < kW; x += 256)
                finals.push_back({IPMRect{x, 0, std::min(256, kW - x), kH}, fxhost::HostImage()});
        } else {
            finals.push_back({IPMRect{0, 0, kW, kH}, fxhost::HostImage()});
        }
        for (auto& [over, out] : finals) {
            renderFinal(over, &out);
            // An ASSERT inside renderFinal returns from that lambda only, so the failure has to be
            // checked here to end the test.
            ASSERT_FALSE(HasFatalFailure());
            // If the effect left the image unchanged, preview and final would agree without
            // proving anything.
            EXPECT_NE(HostSamples(out, over), HostSamples(image, over)) << "the effect did something";
        }

        for (const TileSamples& t : tiles) {
            const std::string where = std::to_string(t.rect.x) + "," + std::to_string(t.rect.y) + " " +
                                      std::to_string(t.rect.w) + "x" + std::to_string(t.rect.h);
            ASSERT_FALSE(t.samples.empty()) << where;
            // Picks the final run whose columns contain the whole tile; x alone decides, as every
            // run covers the full height. A tile from 256 to 300 fits only the second run of a cut
            // case. One that crossed a cut would find none and fail the assertion below.
            const fxhost::HostImage* finalOf = nullptr;
            for (const auto& [over, out] : finals)
                if (t.rect.x >= over.x && t.rect.x + t.rect.w <= over.x + over.w)
                    finalOf = &out;
            ASSERT_NE(finalOf, nullptr) << where;
            const fxhost::HostImage& final = *finalOf;
            const std::vector<uint16_t> expected = HostSamples(final, t.rect);
            // Differences are counted rather than stopping at the first, so the message tells a
            // stray sample from a wholly different tile.
            size_t differ = 0;
            for (size_t i = 0; i < expected.size(); ++i)
                differ += t.samples[i] != expected[i];
            EXPECT_EQ(differ, 0u) << where << " of " << expected.size() << " samples";
            // wxImage holds 8-bit RGB, so only this mode can be compared directly; 16-bit and CMYK
            // output is converted before it is shown.
            if (c.mode == plugInModeRGBColor) {
                // The shown image is the output itself.
                const unsigned char* shown = t.shown.GetData();
                size_t off = 0;
                // The shown pixels are interleaved while the final image is read by plane. In a
                // tile 44 wide, x = 2, y = 1, k = 1 is byte (44 + 2) * 3 + 1 = 139, and the tile's
                // origin is added only on the final image's side.
                for (int y = 0; y < t.rect.h; ++y)
                    for (int x = 0; x < t.rect.w; ++x)
                        for (int k = 0; k < 3; ++k)
                            off += shown[(size_t(y) * t.rect.w + x) * 3 + k] != final.At(k, t.rect.x + x, t.rect.y + y);
                EXPECT_EQ(off, 0u) << where;
            }
        }
    }
}

}  // namespace preview_final_test

}  // namespace fxsuite
