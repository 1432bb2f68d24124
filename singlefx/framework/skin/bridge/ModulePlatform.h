// The window system the module's dialogs run on. Module-wide, like the
// module instance whose resources the dialogs load; without one installed
// every call fails quietly.
#pragma once

#include "fxplatform/Platform.h"

namespace singlefx {

class ModulePlatform {
public:
    static Platform& Get();
    // Null uninstalls.
    static void Set(Platform* platform);
    static bool Installed();
};

}  // namespace singlefx
