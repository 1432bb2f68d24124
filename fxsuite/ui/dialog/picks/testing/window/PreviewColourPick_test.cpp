// "viewColor" picks read from a real preview over fxhost's host, in
// process, on images of each mode: the preview's pixel goes through the
// host's colour services as the dialog's SampleColour does.
#include "ui/dialog/picks/ColourPicks.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <vector>

#include "effects/colour/ColourEffects.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "imaging/hostservices/ColourConverterPS.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewHostRun.h"

namespace fxsuite {
namespace {

constexpr int kWidth = 120, kHeight = 80;

// An image of one colour in any mode, samples as the host keeps them.
fxhost::HostImage Uniform(int16_t mode, const std::vector<uint16_t>& samples)
{
    fxhost::HostImage image(kWidth, kHeight, mode, false);
    for (int p = 0; p < image.ColourPlanes(); ++p)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.At(p, x, y) = samples[size_t(p)];
    return image;
}

// Runs `pick` with a reader over a real preview of `image` inside the
// host's Start call.
void WithPreview(wxFrame* frame, const fxhost::HostImage& image, const fxhost::HostOptions& options,
                 const std::function<void(FilterRecord&, const PreviewPixelReader&)>& pick)
{
    const auto run = previewhost::HostRun::Run(image, options, [&](FilterRecord& r) {
        EffectRegistrar registrar(qvr3::ColourEffectRegistrations());
        DynamicParametersHostIPM params;
        IPMHostFilterRegistry registry(&r, &params, IPMSize{kWidth, kHeight}, IPMRect{0, 0, kWidth, kHeight},
                                       r.imageMode);
        ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
        IPMFilterObject* filter = registry.GetFilterObject("qvr3::BrillianceWarmth");
        ASSERT_NE(filter, nullptr);
        ColourConverterPS converter(&r);
        previewhost::CompletionSink sink;
        FilterThreadManager manager(FilterThreadManager::kDefaultEventId, &sink, nullptr);
        sink.manager = &manager;
        auto render = std::make_unique<WholeImageRender>(&r, &converter, filter, 8, &manager);
        manager.SetMainBuffer(render->GetFiltered());
        static const std::vector<PreviewZoom> zooms{{0, 0}, {1, 1}};
        auto* preview = new Preview(frame, 1001,
                                    {.record = &r,
                                     .converter = &converter,
                                     .filter = filter,
                                     .render = render.get(),
                                     .manager = &manager,
                                     .position = wxPoint(0, 0),
                                     .size = wxSize(kWidth, kHeight),
                                     .zoomTable = &zooms});
        const PreviewPixelReader reader = [preview](const IPMPoint& point, uint16_t samples[4]) {
            return preview->GetPixelAt(point, samples);
        };
        uint16_t probe[4];
        ASSERT_TRUE(WaitUntil([&] { return preview->GetPixelAt(IPMPoint{kWidth / 2, kHeight / 2}, probe); }, 30000));
        pick(r, reader);
        preview->Destroy();
        ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
        render.reset();
    });
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

using PreviewColourPickTest = GuiTest;

TEST_F(PreviewColourPickTest, EachImageModeGivesItsRgbColour)
{
    const struct {
        const char* what;
        int16_t mode;
        int32_t colourClass;
        std::vector<uint16_t> samples;
        int red, green, blue;  // -1: a red shade, checked below
    } cases[] = {
        {"rgb", plugInModeRGBColor, 0, {200, 100, 7}, 200, 100, 7},
        {"cmyk cyan", plugInModeCMYKColor, 1, {0, 255, 255, 255}, 0, 255, 255},
        {"grey", plugInModeGrayScale, 2, {77}, 77, 77, 77},
        {"lab white", plugInModeLabColor, 3, {255, 128, 128}, 255, 255, 255},
        {"lab red side", plugInModeLabColor, 3, {140, 200, 160}, -1, -1, -1},
    };
    for (const auto& c : cases) {
        WithPreview(
            Frame(), Uniform(c.mode, c.samples), fxhost::HostOptions{},
            [&](FilterRecord& r, const PreviewPixelReader& reader) {
                SampledColour colour;
                ASSERT_TRUE(SampleColour(reader, &r, c.colourClass, IPMPoint{kWidth / 2, kHeight / 2}, &colour))
                    << c.what;
                EXPECT_EQ(colour.colourClass, c.colourClass) << c.what;
                if (c.red < 0) {
                    EXPECT_GT(colour.red, colour.green + 60) << c.what;
                } else {
                    EXPECT_NEAR(colour.red, c.red, 2) << c.what;
                    EXPECT_NEAR(colour.green, c.green, 2) << c.what;
                    EXPECT_NEAR(colour.blue, c.blue, 2) << c.what;
                }
                // Outside the image nothing is sampled.
                EXPECT_FALSE(SampleColour(reader, &r, c.colourClass, IPMPoint{kWidth + 5, 3}, &colour)) << c.what;
            });
    }
}

TEST_F(PreviewColourPickTest, WithoutColourServicesOnlyRgbIsSampled)
{
    fxhost::HostOptions options;
    options.noColourServices = true;
    WithPreview(Frame(), Uniform(plugInModeLabColor, {255, 128, 128}), options,
                [&](FilterRecord& r, const PreviewPixelReader& reader) {
                    SampledColour colour{1, 2, 3, 9};
                    EXPECT_FALSE(SampleColour(reader, &r, 3, IPMPoint{kWidth / 2, kHeight / 2}, &colour));
                    EXPECT_EQ(colour.colourClass, 9);
                });
    WithPreview(Frame(), Uniform(plugInModeRGBColor, {10, 20, 30}), options,
                [&](FilterRecord& r, const PreviewPixelReader& reader) {
                    SampledColour colour;
                    EXPECT_TRUE(SampleColour(reader, &r, 0, IPMPoint{kWidth / 2, kHeight / 2}, &colour));
                    EXPECT_EQ(colour.red, 10);
                });
}

}  // namespace
}  // namespace fxsuite
