#include "WxPlatformProbe.h"

#include <wx/image.h>

#include "SkinDialog.h"

namespace singlefx {

WxPlatformProbe::WxPlatformProbe(const WxPlatform& platform) : impl_(*platform.impl_) {}

HWindow WxPlatformProbe::InnermostModal() const
{
    SkinDialog* w = impl_.InnermostModal();
    return w != nullptr ? w->Handle() : nullptr;
}

wxWindow* WxPlatformProbe::Window(HWindow window) const { return impl_.Find(window); }

bool WxPlatformProbe::PaintPending(HWindow window) const
{
    const SkinDialog* w = impl_.Find(window);
    return w != nullptr && w->hasUpdate;
}

bool WxPlatformProbe::Ending(HWindow window) const
{
    const SkinDialog* w = impl_.Find(window);
    return w == nullptr || w->ending;
}

bool WxPlatformProbe::SaveScreenshot(HWindow window, const std::string& path) const
{
    const SkinDialog* w = impl_.Find(window);
    if (w == nullptr || !impl_.started)
        return false;
    // The pixels the window paints from. Reading the screen instead would
    // also catch whatever other window lies over it, as when tests share a
    // display.
    const RasterImage& image = w->raster.Image();
    return ImageOf(image, 0, 0, image.Width(), image.Height())
        .SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
}

const RasterImage* WxPlatformProbe::BackBuffer(HWindow window) const
{
    const SkinDialog* w = impl_.Find(window);
    return w != nullptr ? &w->raster.Image() : nullptr;
}

}  // namespace singlefx
