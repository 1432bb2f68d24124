// Services of the colour-pick test module: the real dialog procedure runs
// on the headless window system, driven by SFX_TEST_DIALOG: "pick" clicks
// the colour swatch and then OK, "ok" only OK, "pick-escape" the swatch and
// then Escape. SFX_TEST_CHOOSER "R,G,B" is the window system's colour
// chooser answer (unset: cancelled). Message boxes are written to stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FrameworkServices.h"
#include "HeadlessPlatform.h"
#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "PlatformDialogRunner.h"

namespace singlefx {
namespace {

class StderrMessages final : public MessageBoxSink {
public:
    void ShowMessage(const char* text, const char* caption) override { std::fprintf(stderr, "%s: %s\n", caption, text); }
};

void Click(HeadlessPlatform& platform, int32_t x, int32_t y)
{
    platform.PostMouse(kMsgLeftButtonDown, x, y);
    platform.PostMouse(kMsgLeftButtonUp, x, y);
}

class ScriptedColourDialog final : public DialogRunner {
public:
    intptr_t RunMainDialog(PluginGlobals& globals, ParameterBlock& block, const EffectModule& effect) override
    {
        const char* script = std::getenv("SFX_TEST_DIALOG");
        if (!script)
            return 0;
        platform_.DefineTemplate("MAINDIALOG", 400, 300);
        if (const char* chooser = std::getenv("SFX_TEST_CHOOSER")) {
            unsigned r = 0, g = 0, b = 0;
            if (std::sscanf(chooser, "%u,%u,%u", &r, &g, &b) == 3)
                platform_.AnswerColour(Rgb(r, g, b));
        }
        const std::string answer = script;
        if (answer == "pick" || answer == "pick-escape")
            Click(platform_, 170, 225);
        if (answer == "pick-escape")
            platform_.PostCommand(kIdCancel);
        else
            Click(platform_, 310, 15);
        ModulePlatform::Set(&platform_);
        const intptr_t result = runner_.RunMainDialog(globals, block, effect);
        return result;
    }
    void DisposeDialog(ParameterBlock& block) override
    {
        runner_.DisposeDialog(block);
        ModulePlatform::Set(nullptr);
    }

private:
    HeadlessPlatform platform_;
    PlatformDialogRunner runner_;
};

}  // namespace

const FrameworkServices& ModuleServices()
{
    static StderrMessages messages;
    static ScriptedColourDialog dialog;
    static const FrameworkServices services{&dialog, &messages};
    return services;
}

}  // namespace singlefx
