// Message boxes of the selector code, shown by the module's platform, or
// written to standard error when the module has none.
#pragma once

#include "FrameworkServices.h"

namespace singlefx {

class PlatformMessageBoxSink final : public MessageBoxSink {
public:
    void ShowMessage(const char* text, const char* caption) override;
};

}  // namespace singlefx
