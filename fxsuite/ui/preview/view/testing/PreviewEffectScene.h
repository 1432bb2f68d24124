#pragma once
// The scene the preview window tests stand on, made inside a Start call of
// fxhost's own host: the colour effects registered and one chosen, the
// filter queue with its worker and the coarse whole-image render it keeps
// as its main buffer.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "effects/colour/ColourEffects.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/queue/FilterThreadManager.h"
#include "ui/preview/view/WholeImageRender.h"
#include "PreviewHostRun.h"

namespace fxsuite {

namespace previewhost {

struct EffectScene {
    FilterRecord& record;
    DynamicParametersHostIPM& params;
    IPMFilterObject* filter;
    FilterThreadManager& manager;
    WholeImageRender& render;
};

// Runs `body` in the scene over `image` with the colour effect of that
// class name; `prepare` sets parameters before the render is made. Windows
// the body makes it also destroys; then the queue is let finish and the
// render freed before the run ends, which must succeed.
inline void RunEffectScene(const fxhost::HostImage& image, const char* effect,
                           const std::function<void(DynamicParametersHostIPM&)>& prepare,
                           const std::function<void(EffectScene&)>& body)
{
    const auto run = HostRun::Run(image, fxhost::HostOptions{}, [&](FilterRecord& r) {
        EffectRegistrar registrar(qvr3::ColourEffectRegistrations());
        DynamicParametersHostIPM params;
        IPMHostFilterRegistry registry(&r, &params, IPMSize{image.Width(), image.Height()},
                                       IPMRect{0, 0, image.Width(), image.Height()}, r.imageMode);
        ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
        IPMFilterObject* filter = registry.GetFilterObject(effect);
        ASSERT_NE(filter, nullptr) << effect;
        if (prepare)
            prepare(params);
        CompletionSink sink;
        FilterThreadManager manager(FilterThreadManager::kDefaultEventId, &sink, nullptr);
        sink.manager = &manager;
        auto render = std::make_unique<WholeImageRender>(&r, nullptr, filter, 8, &manager);
        ASSERT_TRUE(render->GetFiltered()->IsReady());
        manager.SetMainBuffer(render->GetFiltered());
        EffectScene scene{r, params, filter, manager, *render};
        body(scene);
        ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
        render.reset();
    });
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

inline void RunEffectScene(const fxhost::HostImage& image, const char* effect,
                           const std::function<void(EffectScene&)>& body)
{
    RunEffectScene(image, effect, {}, body);
}

}  // namespace previewhost

}  // namespace fxsuite
