// Gallery pages of the start-up pictures: every role in every state,
// enlarged, with strips stretched across so their colours show.
#include "GalleryRegistry.h"
#include "ui/controls/art/StartupPictures.h"

#include <wx/dcbuffer.h>
#include <wx/panel.h>

#include <algorithm>

namespace fxsuite {

// Holds the gallery's list of entries and builds four pages showing ranges of start-up pictures.
// The list is a function-local static, created at the first call, so it can be used during static
// initialisation whichever source file is initialised first. Page turns a first and last role into
// an entry whose function creates a PicturesPage. That panel runs Arrange once without a DC to
// find its size and again at each paint to draw, so both passes share one set of layout rules, and
// Enlarged supplies the zoomed picture of each state.
std::vector<GalleryEntry>& GalleryEntries()
{
    static std::vector<GalleryEntry> entries;
    return entries;
}

namespace {

constexpr int kZoom = 3;
constexpr int kGap = 6;
constexpr int kPageWidth = 1400;
constexpr int kStripSpan = 8;  // a strip's stretch before zooming

// Strips are stretched across first and then zoomed; other pictures are only zoomed.
// Nearest-neighbour scaling repeats pixels without blending, so the colours stay exact.
wxImage Enlarged(const StartupPictureLayout& layout, int state)
{
    const StartupPictures& pictures = StartupPictures::Get();
    wxImage image;
    if (layout.form == PictureForm::kStrip) {
        image = pictures.Strip(layout.role, state).Copy();
        // A strip one pixel wide is widened, any other gets a new height. For example 1 x 20
        // becomes 8 x 20 and then 24 x 60 after the zoom, while 50 x 1 becomes 50 x 8 and then 150
        // x 24.
        if (image.GetWidth() == 1)
            image.Rescale(kStripSpan, image.GetHeight(), wxIMAGE_QUALITY_NEAREST);
        else
            image.Rescale(image.GetWidth(), kStripSpan, wxIMAGE_QUALITY_NEAREST);
    } else {
        const wxBitmap& bitmap = pictures.Bitmap(layout.role, state);
        // A bitmap that isn't valid gives a blank image in the layout's first width, already
        // zoomed, so it must return before the scaling below.
        if (!bitmap.IsOk())
            return wxImage(layout.widths[0] * kZoom, layout.height * kZoom);
        image = bitmap.ConvertToImage();
    }
    return image.Scale(image.GetWidth() * kZoom, image.GetHeight() * kZoom, wxIMAGE_QUALITY_NEAREST);
}

class PicturesPage : public wxPanel {
public:
    PicturesPage(wxWindow* parent, std::vector<StartupPicture> roles) : wxPanel(parent), roles_(std::move(roles))
    {
        // wxAutoBufferedPaintDC requires this style. The paint handler then has to fill the whole
        // background itself, which its Clear does.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetBackgroundColour(wxColour(200, 200, 196));
        SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
        // Must come before the first Arrange, which already fetches the pictures.
        StartupPictures::Get().FillScrollBarDarkThumbCaps();
        SetSize(Arrange(nullptr));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            dc.SetBackground(wxBrush(GetBackgroundColour()));
            dc.Clear();
            Arrange(&dc);
        });
    }

private:
    // Places each role's label and pictures in rows; draws them when a DC
    // is given. Returns the size used.
    wxSize Arrange(wxDC* dc)
    {
        // Labels are measured with this DC in both passes, so the painted layout agrees with the
        // size set in the constructor.
        wxClientDC measure(this);
        measure.SetFont(GetFont());
        if (dc)
            dc->SetFont(GetFont());
        int x = kGap, y = kGap, rowHeight = 0, widest = 0;
        for (StartupPicture role : roles_) {
            const StartupPictureLayout& layout = LayoutOf(role);
            std::vector<wxImage> images;
            int width = 0, height = 0;
            for (size_t s = 0; s < layout.stateMap.size(); ++s) {
                images.push_back(Enlarged(layout, static_cast<int>(s)));
                // Two pixels separate neighbouring states, with none before the first: three
                // images of 24 pixels take 24 + 26 + 26 = 76.
                width += images.back().GetWidth() + (s ? 2 : 0);
                height = std::max(height, images.back().GetHeight());
            }
            const wxSize label = measure.GetTextExtent(layout.name);
            width = std::max(width, label.x);
            height += label.y + 2;
            // The test on x keeps the first block of a row in place even if it is wider than the
            // page; otherwise an empty row would precede it. With x at 1300, a block of 120 would
            // end at 1420, past 1400, and moves down.
            if (x > kGap && x + width > kPageWidth) {
                x = kGap;
                y += rowHeight + kGap * 2;
                rowHeight = 0;
            }
            if (dc) {
                dc->DrawText(layout.name, x, y);
                int px = x;
                for (const wxImage& image : images) {
                    dc->DrawBitmap(wxBitmap(image), px, y + label.y + 2, true);
                    px += image.GetWidth() + 2;
                }
            }
            // The gap after the block is included, so the widest row keeps a margin on its right.
            x += width + kGap * 3;
            widest = std::max(widest, x);
            rowHeight = std::max(rowHeight, height);
        }
        return wxSize(widest, y + rowHeight + kGap);
    }

    std::vector<StartupPicture> roles_;
};

// Both ends are included, and the enumerators between them must be consecutive. If first comes
// after last, the list is empty.
std::vector<StartupPicture> Range(StartupPicture first, StartupPicture last)
{
    std::vector<StartupPicture> roles;
    for (int r = static_cast<int>(first); r <= static_cast<int>(last); ++r)
        roles.push_back(static_cast<StartupPicture>(r));
    return roles;
}

// The lambda keeps its own copy of the roles, since the local vector is gone by the time a page is
// requested. Each call passes a fresh copy on, so a page can be created more than once.
GalleryEntry Page(const char* name, const char* title, StartupPicture first, StartupPicture last)
{
    const std::vector<StartupPicture> roles = Range(first, last);
    return {name, title, [roles](wxWindow* parent) { return new PicturesPage(parent, roles); }};
}

using R = StartupPicture;
// The range follows the enumeration's order: a role inserted between these two appears on this
// page without a change here, and moving either end changes what is shown.
const GalleryRegistration gButtons(Page("startup_buttons", "Start-up pictures: button skins", R::kBigIconicSmallLeft,
                                        R::kToolBarBackground));
const GalleryRegistration gTabs(Page("startup_tabs", "Start-up pictures: tabs, radio bar, notebook, fold panel",
                                     R::kTabMiddle, R::kFoldArrowOpen));
const GalleryRegistration gScrollBars(Page("startup_scrollbars", "Start-up pictures: scroll bars",
                                           R::kScrollDarkTrackTop, R::kScrollSPThumbBottom));
const GalleryRegistration gFrames(Page("startup_frames", "Start-up pictures: dialog frames and shape corners",
                                       R::kFrame0TopLeft, R::kShapeRightSmall));

}  // namespace

}  // namespace fxsuite
