// The control gallery's pages. Each control adds a page showing it in its
// looks and states; the gallery test shows every page in a real window and
// saves what the X server shows.
#pragma once

#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

namespace fxsuite {

struct GalleryEntry {
    std::string name;   // file name of the page's picture
    std::string title;  // heading on the index page
    // Builds the page as a child of parent, sized to its content.
    std::function<wxWindow*(wxWindow* parent)> build;
};

std::vector<GalleryEntry>& GalleryEntries();

// For a static object per page.
struct GalleryRegistration {
    explicit GalleryRegistration(GalleryEntry entry) { GalleryEntries().push_back(std::move(entry)); }
};

}  // namespace fxsuite
