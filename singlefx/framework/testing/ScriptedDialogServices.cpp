// Services of the test module. SFX_TEST_DIALOG chooses the dialog:
// "window" runs the real dialog in a window, fed with the input steps of
// SFX_TEST_INPUT; "ok", "cancel" and "escape" answer at once without a
// window; unset, no dialog can be shown. Message boxes are written to
// stderr except in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EffectModule.h"
#include "FrameworkServices.h"
#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "PlatformDialogRunner.h"
#include "PlatformMessageBoxSink.h"
#include "PluginGlobals.h"
#include "SkinArtwork.h"
#include "ScriptedWxPlatform.h"
#include "WxPlatform.h"

namespace singlefx {
namespace {

class ScriptedDialog final : public DialogRunner {
public:
    intptr_t RunMainDialog(PluginGlobals&, ParameterBlock& block, const EffectModule&) override
    {
        const char* answer = std::getenv("SFX_TEST_DIALOG");
        if (!answer)
            return 0;
        if (std::strcmp(answer, "ok") == 0) {
            block.dialogOutcome = DialogOutcome::Ok;
            return 1;
        }
        if (std::strcmp(answer, "cancel") == 0)
            return 1;
        if (std::strcmp(answer, "escape") == 0) {
            block.dialogOutcome = DialogOutcome::Cancelled;
            return 2;
        }
        return 0;
    }
    void DisposeDialog(ParameterBlock& block) override { block.rootControl = nullptr; }
};

bool WantsWindow()
{
    const char* answer = std::getenv("SFX_TEST_DIALOG");
    return answer != nullptr && std::strcmp(answer, "window") == 0;
}

const FrameworkServices& WindowServices()
{
    static PlatformMessageBoxSink messages;
    static PlatformDialogRunner dialog;
    static const FrameworkServices services = [] {
        // With input steps the dialog runs under their player; without, a
        // person answers it.
        WxPlatform* platform = &ModuleWxPlatform();
        if (const char* input = std::getenv("SFX_TEST_INPUT")) {
            static ScriptedWxPlatform scripted;
            platform = &scripted;
            std::string error;
            if (auto steps = ParseInputScript(input, &error))
                scripted.SetScript(std::move(*steps));
            else
                std::fprintf(stderr, "%s\n", error.c_str());
        }
        ModulePlatform::Set(platform);
        SetSkinTitle(ThisEffect().menuName);
        SetSkinBuild(ThisEffect().sharpening ? SkinBuild::kSharpening : SkinBuild::kGeneral);
        SetSkinHelpPageCount(ThisEffect().helpPageCount);
        return FrameworkServices{&dialog, &messages};
    }();
    return services;
}

}  // namespace

const FrameworkServices& ModuleServices()
{
    if (WantsWindow())
        return WindowServices();
    static StderrMessages messages;
    static ScriptedDialog dialog;
    static const FrameworkServices services{&dialog, &messages};
    return services;
}

}  // namespace singlefx
