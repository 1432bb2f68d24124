// What the preview's real-input tests share: their own X server, the
// fixture that skips without it or without xdotool, and Brilliance/Warmth
// rendered through a whole-image render on fxhost's host.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "effects/colour/ColourEffects.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewHostRun.h"

namespace fxsuite {

namespace previewrealinput {

// Made before the toolkit starts, so it connects to this server.
inline const PrivateXServer& gServer = OwnXServer();

class RealInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        if (!gServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "no xdotool";
        GuiTest::SetUp();
    }
};

// Brilliance/Warmth over a 600 x 400 image, filtered for a preview.
struct BrillianceRun {
    explicit BrillianceRun(FilterRecord& r)
        : registry(&r, &params, IPMSize{600, 400}, IPMRect{0, 0, 600, 400}, r.imageMode),
          loaded(registry.LoadModule("", true) == IPMHostFilterRegistry::kLoaded),
          filter(loaded ? registry.GetFilterObject("qvr3::BrillianceWarmth") : nullptr),
          manager(FilterThreadManager::kDefaultEventId, &sink, nullptr)
    {
        sink.manager = &manager;
        if (filter != nullptr) {
            render = std::make_unique<WholeImageRender>(&r, nullptr, filter, 8, &manager);
            manager.SetMainBuffer(render->GetFiltered());
        }
    }

    EffectRegistrar registrar{qvr3::ColourEffectRegistrations()};
    DynamicParametersHostIPM params;
    IPMHostFilterRegistry registry;
    bool loaded;
    IPMFilterObject* filter;
    previewhost::CompletionSink sink;
    FilterThreadManager manager;
    std::unique_ptr<WholeImageRender> render;
};

}  // namespace previewrealinput

}  // namespace fxsuite
