// Services of a module without a window system: no dialog can be shown, so
// an interactive Start ends as a failed dialog; messages go to stderr.
#include <cstdio>

#include "FrameworkServices.h"

namespace singlefx {
namespace {

class StderrMessages final : public MessageBoxSink {
public:
    void ShowMessage(const char* text, const char* caption) override
    {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
};

}  // namespace

const FrameworkServices& ModuleServices()
{
    static StderrMessages messages;
    static const FrameworkServices services{nullptr, &messages};
    return services;
}

}  // namespace singlefx
