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

// A device-independent bitmap whose header is at `at`: whether the toolkit's
// reader may be given it. Besides trusting the header's size, that reader
// looks each pixel's palette index up without checking it against the
// palette's length, and follows run-length moves past the picture's rows;
// so a palette bitmap is passed on only uncompressed, whole, and with every
// index inside its palette. `pixels` is where its rows start, or 0 when they
// follow the palette (in an icon). The reader takes the 40-byte header's
// fields whatever size the header says it has, so smaller ones are refused.
bool SaneDib(const std::string& b, size_t at, size_t pixels, bool icon)
{
    constexpr size_t kInfoHeader = 40;
    if (b.size() < at + kInfoHeader || Le32(b, at) < kInfoHeader)
        return false;
    const int64_t width = int32_t(Le32(b, at + 4));
    int64_t height = int32_t(Le32(b, at + 8));
    if (icon)
        height /= 2;  // an icon's header counts its mask's rows too
    if (width <= 0 || height == 0 || width > kMostPixels / std::llabs(height))
        return false;
    const unsigned bits = Le16(b, at + 14);
    if (bits > 8)
        return true;
    const uint32_t compression = Le32(b, at + 16), used = Le32(b, at + 32);
    const uint32_t full = 1u << bits;
    if ((bits != 1 && bits != 4 && bits != 8) || compression != 0 || used > full)
        return false;
    const uint32_t colours = used ? used : full;
    if (pixels == 0)
        pixels = at + kInfoHeader + 4 * size_t(colours);
    const size_t rows = size_t(std::llabs(height));
    const size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
    if (pixels > b.size() || (b.size() - pixels) / rowBytes < rows)
        return false;
    if (colours == full)
        return true;
    for (size_t y = 0; y < rows; ++y) {
        const size_t row = pixels + y * rowBytes;
        for (size_t x = 0; x < size_t(width); ++x) {
            const size_t bit = x * bits;
            const unsigned byte = uint8_t(b[row + bit / 8]);
            const unsigned index = (byte >> (8 - bits - bit % 8)) & (full - 1);
            if (index >= colours)
                return false;
        }
    }
    return true;
}

// Whether every picture the file's header names is safe to decode (a BMP, or
// the bitmaps and PNGs of an icon); other files are left to the readers.
bool SaneSizes(const std::string& b)
{
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M')
        // The rows start where the file header says, past both headers.
        return b.size() >= 14 && Le32(b, 10) >= 14 + 40 && SaneDib(b, 14, Le32(b, 10), false);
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
            } else if (!SaneDib(b, at, 0, true)) {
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
