#include "PlatformMessageBoxSink.h"

#include <cstdio>

#include "ModulePlatform.h"

namespace singlefx {

void PlatformMessageBoxSink::ShowMessage(const char* text, const char* caption)
{
    // Without a window system the message still reaches the user.
    if (!ModulePlatform::Installed()) {
        std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
        return;
    }
    ModulePlatform::Get().MessageBox(nullptr, text, caption);
}

}  // namespace singlefx
