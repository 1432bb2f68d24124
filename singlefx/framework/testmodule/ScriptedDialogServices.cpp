// Services of the test module: the dialog's answer comes from the
// environment variable SFX_TEST_DIALOG ("ok", "cancel" or "escape"); unset,
// no dialog can be shown. Message boxes are written to stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EffectModule.h"
#include "FrameworkServices.h"
#include "ParameterBlock.h"

namespace singlefx {
namespace {

class StderrMessages final : public MessageBoxSink {
public:
    void ShowMessage(const char* text, const char* caption) override { std::fprintf(stderr, "%s: %s\n", caption, text); }
};

class ScriptedDialog final : public DialogRunner {
public:
    intptr_t RunMainDialog(PluginGlobals& globals, ParameterBlock& block, const EffectModule& effect) override
    {
        const char* answer = std::getenv("SFX_TEST_DIALOG");
        if (!answer)
            return 0;
        if (effect.BuildDialog)
            effect.BuildDialog(globals, block);
        if (std::strcmp(answer, "ok") == 0) {
            block.cancelFlag = 0;
            return 1;
        }
        if (std::strcmp(answer, "cancel") == 0)
            return 1;
        if (std::strcmp(answer, "escape") == 0) {
            block.cancelFlag = 1;
            return 2;
        }
        return 0;
    }
    void DisposeDialog(ParameterBlock& block) override { block.rootControl = nullptr; }
};

}  // namespace

const FrameworkServices& ModuleServices()
{
    static StderrMessages messages;
    static ScriptedDialog dialog;
    static const FrameworkServices services{&dialog, &messages};
    return services;
}

}  // namespace singlefx
