// The picture in the installer's main window, as setup.ini names it.
#pragma once

#include <wx/image.h>
#include <wx/panel.h>

namespace setup {

// A bordered panel showing a picture stretched to its size.
class PicturePanel : public wxPanel {
public:
    PicturePanel(wxWindow* parent, wxWindowID id, const wxSize& size);

    void SetPicture(const wxImage& image);
    bool HasPicture() const { return picture_.IsOk(); }

    // Loads a bitmap or icon file; any other kind, or a damaged file, gives
    // an invalid image.
    static wxImage LoadPicture(const wxString& file);

private:
    void OnPaint(wxPaintEvent& event);

    wxImage picture_;
};

}  // namespace setup
