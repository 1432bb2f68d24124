#include "PicturePanel.h"

#include <wx/dcbuffer.h>
#include <wx/imagbmp.h>
#include <wx/log.h>

namespace setup {

PicturePanel::PicturePanel(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size, wxBORDER_SIMPLE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &PicturePanel::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
}

void PicturePanel::SetPicture(const wxImage& image)
{
    picture_ = image;
    Refresh();
}

wxImage PicturePanel::LoadPicture(const wxString& file)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO))
        wxImage::AddHandler(new wxICOHandler);
    // A file of another kind is not an error worth a box: the form simply
    // goes without its picture.
    wxLogNull quiet;
    wxImage image;
    for (wxBitmapType type : {wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_ICO}) {
        if (image.LoadFile(file, type) && image.IsOk())
            return image;
    }
    return wxImage();
}

void PicturePanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const wxSize size = GetClientSize();
    if (!picture_.IsOk() || size.x <= 0 || size.y <= 0)
        return;
    dc.DrawBitmap(wxBitmap(picture_.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH)), 0, 0);
}

}  // namespace setup
