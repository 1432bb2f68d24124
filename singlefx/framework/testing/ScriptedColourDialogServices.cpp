// Services of the colour-pick test module: the real dialog procedure runs
// on the headless window system, driven by SFX_TEST_DIALOG, a list of
// steps separated by commas: "pick" clicks the colour swatch, "save" and
// "load" their spots, "ok" OK, "escape" Escape. SFX_TEST_CHOOSER "R,G,B"
// answers the window system's colour chooser (unset: cancelled) and
// SFX_TEST_FILE the file choosers (unset: cancelled). Message boxes of the
// dialog and of the module are written to stderr.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "FrameworkServices.h"
#include "HeadlessPlatform.h"
#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "PlatformDialogRunner.h"

namespace singlefx {
namespace {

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
        const char* file = std::getenv("SFX_TEST_FILE");
        std::string steps = script;
        for (size_t start = 0; start <= steps.size();) {
            const size_t end = std::min(steps.find(',', start), steps.size());
            const std::string step = steps.substr(start, end - start);
            if (step == "pick")
                Click(platform_, 170, 225);
            else if (step == "ok")
                Click(platform_, 310, 15);
            else if (step == "escape")
                platform_.PostCommand(kIdCancel);
            else if (step == "save" || step == "load") {
                platform_.AnswerFileDialog(file ? std::optional<std::string>(file) : std::nullopt);
                Click(platform_, 310, step == "save" ? 45 : 75);
            }
            start = end + 1;
        }
        ModulePlatform::Set(&platform_);
        const intptr_t result = runner_.RunMainDialog(globals, block, effect);
        for (const auto& box : platform_.MessageBoxes())
            std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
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
