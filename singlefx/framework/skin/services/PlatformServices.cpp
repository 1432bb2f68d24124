// Services of a module whose dialog runs on the module's platform: the
// effect dialog through FilterProc, message boxes through the platform.
// A module build names this file as its services source.
#include "FrameworkServices.h"
#include "PlatformDialogRunner.h"
#include "PlatformMessageBoxSink.h"

namespace singlefx {

const FrameworkServices& ModuleServices()
{
    static PlatformMessageBoxSink messages;
    static PlatformDialogRunner dialog;
    static const FrameworkServices services{&dialog, &messages};
    return services;
}

}  // namespace singlefx
