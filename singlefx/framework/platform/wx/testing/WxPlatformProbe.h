// What the tests read of the windowed platform's dialogs, which the
// platform itself never needs: the modal dialog that takes input, its
// toolkit window, whether a paint or the end of its run is pending, and the
// pixels it shows. Only the test targets are built with it.
#pragma once

#include <string>

#include "fxplatform/RasterImage.h"
#include "WxPlatform.h"

class wxWindow;

namespace singlefx {

class WxPlatformProbe {
public:
    explicit WxPlatformProbe(const WxPlatform& platform);

    // The modal dialog that takes input (the innermost); null for none.
    HWindow InnermostModal() const;
    // The toolkit's window of a dialog; null for an unknown one.
    wxWindow* Window(HWindow window) const;
    // Whether a part of the window is still to be painted.
    bool PaintPending(HWindow window) const;
    // Whether a modal dialog's run is ending (or the window is gone).
    bool Ending(HWindow window) const;
    // Writes what the window shows (its back buffer) as a PNG file.
    bool SaveScreenshot(HWindow window, const std::string& path) const;
    // The pixels of a window's back buffer; null for an unknown window.
    const RasterImage* BackBuffer(HWindow window) const;

private:
    const WxPlatform::Impl& impl_;
};

}  // namespace singlefx
