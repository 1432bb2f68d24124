#include "ColorCaches.h"

namespace singlefx {

// Until the conversion caches exist every pixel goes through the host.
bool CreateColorCaches(PluginGlobals& globals)
{
    globals.imageToRgbCache = nullptr;
    globals.rgbToImageCache = nullptr;
    return true;
}

void ReleaseColorCaches(PluginGlobals& globals)
{
    globals.imageToRgbCache = nullptr;
    globals.rgbToImageCache = nullptr;
}

}  // namespace singlefx
