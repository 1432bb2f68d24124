// Services of a module without a window system: no dialog can be shown, so
// an interactive Start ends as a failed dialog; messages go to stderr.
#include "FrameworkServices.h"

namespace singlefx {

const FrameworkServices& ModuleServices()
{
    static StderrMessages messages;
    static const FrameworkServices services{nullptr, &messages};
    return services;
}

}  // namespace singlefx
