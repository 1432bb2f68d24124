// The shared skins of the library's controls, made once from the picture
// table after the toolkit has started (a bitmap made before that fails) and
// shared by reference. Controls copy the handles, never the pixels.
#pragma once

#include "StartupPictureTable.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <vector>

namespace fxsuite {

class StartupPictures {
public:
    // Made on first use; call only once the toolkit has started.
    static StartupPictures& Get();
    // Drops the set before the toolkit ends; the next Get makes it anew.
    static void Release();

    // An empty bitmap for a strip role or a state out of range.
    const wxBitmap& Bitmap(StartupPicture role, int state = 0) const;
    // An empty image for a bitmap role or a state out of range.
    const wxImage& Strip(StartupPicture role, int state = 0) const;
    int StateCount(StartupPicture role) const;

    // The two thumb caps of the dark scroll bar stay empty until the first
    // such bar fills them; every later bar shares them.
    void FillScrollBarDarkThumbCaps();

private:
    StartupPictures();

    struct Entry {
        std::vector<wxBitmap> bitmaps;  // per state; repeated states share one
        std::vector<wxImage> strips;
    };
    std::vector<Entry> entries_;
};

}  // namespace fxsuite
