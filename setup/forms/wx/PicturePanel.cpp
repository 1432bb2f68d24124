#include "PicturePanel.h"

#include <wx/dcbuffer.h>
#include <wx/imagbmp.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace setup {

namespace {

// A picture beside the installer is a few hundred pixels on a side; the
// toolkit's readers take a header's size on trust and would reserve gigabytes
// for a damaged one.
constexpr int64_t kMostPixels = int64_t{4096} * 4096;
constexpr std::streamsize kMostFileBytes = 64 << 20;

uint32_t Le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// A device-independent bitmap's header at `at`: whether its size is sane.
bool SaneDib(const std::string& b, size_t at)
{
    if (b.size() < at + 12)
        return false;
    int64_t width = 0, height = 0;
    if (Le32(b, at) == 12) {  // the oldest header: 16-bit sizes
        width = Le16(b, at + 4);
        height = Le16(b, at + 6);
    } else {
        width = int32_t(Le32(b, at + 4));
        height = int32_t(Le32(b, at + 8));
    }
    width = std::llabs(width);
    height = std::llabs(height);
    return width > 0 && height > 0 && width <= kMostPixels / height;
}

// Whether every picture the file's header names has a sane size (a BMP, or
// the bitmaps and PNGs of an icon); other files are left to the readers.
bool SaneSizes(const std::string& b)
{
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M')
        return SaneDib(b, 14);
    if (b.size() >= 6 && Le16(b, 0) == 0 && Le16(b, 2) == 1) {
        const size_t count = Le16(b, 4);
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = 6 + 16 * i;
            if (b.size() < entry + 16)
                return false;
            const size_t at = Le32(b, entry + 12);
            if (at >= b.size())
                return false;
            if (b.compare(at, 4, "\x89PNG") == 0) {
                if (b.size() < at + 24)
                    return false;
                // The header chunk's big-endian width and height.
                const auto be32 = [&](size_t p) {
                    return int64_t(uint8_t(b[p])) << 24 | int64_t(uint8_t(b[p + 1])) << 16 |
                           int64_t(uint8_t(b[p + 2])) << 8 | int64_t(uint8_t(b[p + 3]));
                };
                const int64_t width = be32(at + 16), height = be32(at + 20);
                if (width <= 0 || height <= 0 || width > kMostPixels / height)
                    return false;
            } else if (!SaneDib(b, at)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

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
    // Read once: the sizes are checked on the bytes the readers then decode.
    std::ifstream in(file.utf8_string(), std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size <= 0 || size > kMostFileBytes)
        return wxImage();
    std::string bytes(size_t(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size) || !SaneSizes(bytes))
        return wxImage();
    wxImage image;
    for (wxBitmapType type : {wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_ICO}) {
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        if (image.LoadFile(stream, type) && image.IsOk())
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
