// Reads the X server's screen in the test process (one image request, in
// place of starting ImageMagick's import for every picture).
#include "GuiHarness.h"

#include <wx/image.h>

#include <cstring>

#include "XSession.h"

namespace fxsuite {

wxImage ReadScreenRect(const wxRect& screen)
{
    const fxtest::ScreenPixels pixels = fxtest::ReadScreenPixels("", screen.x, screen.y, screen.width, screen.height);
    if (pixels.Empty())
        return wxImage();
    wxImage image(pixels.width, pixels.height, false);
    std::memcpy(image.GetData(), pixels.rgb.data(), pixels.rgb.size());
    return image;
}

}  // namespace fxsuite
