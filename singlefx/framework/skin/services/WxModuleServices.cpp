// Services of a module whose dialog runs in a real window: the windowed
// platform is installed on first use and starts the GUI only when a
// dialog or box is shown, so selectors without a window need no display.
#include "EffectModule.h"
#include "FrameworkServices.h"
#include "ModulePlatform.h"
#include "PlatformDialogRunner.h"
#include "PlatformMessageBoxSink.h"
#include "PluginGlobals.h"
#include "SkinArtwork.h"
#include "WxPlatform.h"

namespace singlefx {

const FrameworkServices& ModuleServices()
{
    static const bool installed = [] {
        ModulePlatform::Set(&ModuleWxPlatform());
        // The dialog's artwork carries the plug-in's own name and its build's
        // help pages and pictures.
        SetSkinTitle(ThisEffect().menuName);
        SetSkinBuild(ThisEffect().sharpening ? SkinBuild::kSharpening : SkinBuild::kGeneral);
        SetSkinHelpPageCount(ThisEffect().helpPageCount);
        return true;
    }();
    (void)installed;
    static PlatformMessageBoxSink messages;
    static PlatformDialogRunner dialog;
    static const FrameworkServices services{&dialog, &messages};
    return services;
}

}  // namespace singlefx
