/*
 * A dialog without a system border that draws its own frame from pictures and cuts its outline to
 * match. Create loads the pictures, and their sizes set the frame widths that ClientAreaFor,
 * AddContent and Render all use. Size changes come in through DoSetSize or as events; both ways
 * update the shape and the recorded rectangle that SaveGeometry stores. created_ holds this work
 * back until Create has everything loaded.
 */
#include "DialogBase.h"

#include "fxcommon/NativeWindow.h"

#include "DialogArt.h"
#include "ui/controls/art/StartupPictures.h"
#include "ui/controls/text/TextBitmap.h"
#include "ui/controls/buttons/TitleBarButton.h"
#include "ui/controls/values/ValueControl.h"

#include <wx/confbase.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/sizer.h>

namespace fxsuite {

namespace {

// Reads the mask picture row by row into a flat list, with the width kept beside it to find the
// rows again. One component below 128 is enough to count as inside, so a coloured pixel is kept
// too.
ShapeCornerMask CornerMask(StartupPicture role)
{
    const BitmapImage picture = ReadXpm(DrawStartupPicture(role, 0).Lines());
    ShapeCornerMask mask{picture.GetWidth(), {}};
    const int channels = picture.GetChannels();
    const uint8_t* pixels = picture.GetPixels();
    for (int i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i) {
        const uint8_t* p = pixels + size_t(i) * size_t(channels);
        // Black is inside, white is cut away.
        mask.inside.push_back(p[0] < 128 || p[1] < 128 || p[2] < 128);
    }
    return mask;
}

wxColour StripColour(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A missing picture counts as size 0. The frame then has no such edge, and the painting loops over
// that strip do not run, so StripColour is not asked for a pixel of an invalid image.
int WidthOf(const wxBitmap& bitmap) { return bitmap.IsOk() ? bitmap.GetWidth() : 0; }
int WidthOf(const wxImage& image) { return image.IsOk() ? image.GetWidth() : 0; }
int HeightOf(const wxImage& image) { return image.IsOk() ? image.GetHeight() : 0; }

}  // namespace

// A default-constructed wxDisplay is the primary one.
wxSize PrimaryDisplaySize() { return wxDisplay().GetGeometry().GetSize(); }

std::vector<wxRect> MonitorRects()
{
    std::vector<wxRect> monitors;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        monitors.push_back(wxDisplay(i).GetGeometry());
    return monitors;
}

DialogBase::DialogBase() = default;
DialogBase::~DialogBase() = default;

bool DialogBase::Create(wxWindow* parent, wxWindowID id, const wxBitmap& titleIcon, const wxString& title, int kind,
                        const wxPoint& pos, const wxSize& size, long style)
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // On failure created_ stays unset, so the size handling remains switched off.
    if (!wxDialog::Create(parent, id, title, pos, size, style | wxBORDER_NONE | wxFRAME_SHAPED, "dialog"))
        return false;
    SetFont(ControlFont(GetFont(), 11));

    kind_ = std::clamp(kind, 0, 3);
    const StartupPictures& pictures = StartupPictures::Get();
    topLeft_ = pictures.Bitmap(FramePicture(kind_, FramePiece::kTopLeft));
    topRight_ = pictures.Bitmap(FramePicture(kind_, FramePiece::kTopRight));
    bottomLeft_ = pictures.Bitmap(FramePicture(kind_, FramePiece::kBottomLeft));
    bottomRight_ = pictures.Bitmap(FramePicture(kind_, FramePiece::kBottomRight));
    title_ = pictures.Strip(FramePicture(kind_, FramePiece::kTitle));
    bottom_ = pictures.Strip(FramePicture(kind_, FramePiece::kBottom));
    left_ = pictures.Strip(FramePicture(kind_, FramePiece::kLeft));
    right_ = pictures.Strip(FramePicture(kind_, FramePiece::kRight));
    // Kinds 0 and 1 have the large rounded corners, 2 and 3 the small ones.
    const bool large = kind_ < 2;
    leftShape_ = CornerMask(large ? StartupPicture::kShapeLeftLarge : StartupPicture::kShapeLeftSmall);
    rightShape_ = CornerMask(large ? StartupPicture::kShapeRightLarge : StartupPicture::kShapeRightSmall);

    // Kind 1 shows its title as text and drops the icon; the other kinds keep the icon and leave
    // the text to the window itself. Without an icon TitleIconArea is empty, so the whole title
    // strip can be dragged.
    if (kind_ == 1) {
        if (!title.empty()) {
            titleText_ =
                std::make_unique<TextBitmap>(title, wxColour(53, 53, 53), GetFont(), false, 10.5, 4, 5, 6, false);
            titleTextBitmap_ = titleText_->GetBitmap();
        }
    } else {
        titleIcon_ = titleIcon;
    }

    if (kind_ == 2) {
        // The index doubles as the picture number for DrawTitleBarButtonArt: 0 close, 1 minimise,
        // 2 restore. The restore button starts hidden.
        const int ids[] = {wxID_CANCEL, kTitleMinimiseId, kTitleRestoreId};
        for (int i = 0; i < 3; ++i) {
            const std::array<XpmText, 3> art = DrawTitleBarButtonArt(i);
            titleButtons_[size_t(i)] =
                new TitleBarButton(this, ids[i], art[0].Lines(), art[1].Lines(), art[2].Lines(), wxString());
        }
        titleButtons_[2]->Hide();
    }

    Bind(wxEVT_LEFT_DOWN, &DialogBase::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &DialogBase::OnMouse, this);
    Bind(wxEVT_MOTION, &DialogBase::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &DialogBase::OnCaptureLost, this);
    // If another window takes the mouse during a drag, the drag ends here; otherwise later motion
    // would go on moving the dialog.
    Bind(wxEVT_MOUSE_CAPTURE_CHANGED, [this](wxMouseCaptureChangedEvent& event) {
        if (event.GetCapturedWindow() != this)
            dragging_ = false;
    });
    // Handled without Skip, so the default erase does not run before Render paints the whole
    // window, which would flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_PAINT, &DialogBase::OnPaint, this);
    Bind(wxEVT_SIZE, &DialogBase::OnSize, this);
    // A window manager moves and sizes the window without DoSetSize: its
    // moves and sizes reach the record only as these events. The toolkit
    // reports the position of the manager's frame, which is where a move to
    // that position puts the frame again, so the saved place does not drift
    // by the decoration on each opening.
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        if (created_)
            RecordGeometry();
    });
    // wxDialog::Create can already size the window, and until this point DoSetSize and OnSize
    // leave the shape and the record alone, as the pictures they need are not loaded yet. The
    // calls below need it set or fill in what was held back.
    created_ = true;
    // DoSetSize returned early until now, so the size to keep is taken here once.
    asked_ = GetSize();
    // After a resize from outside, the main dialog asks for at least its
    // layout's minimum, the others for the size they were given.
    fxcommon::HoldClientSize(*this, [this](const wxSize&) { return SizeToKeep() - (GetSize() - GetClientSize()); });
    UpdateShape(GetSize());
    RecordGeometry();
    return true;
}

int DialogBase::TitleHeight() const { return HeightOf(title_); }

// With sides of 4, a title of 30 and a bottom of 6, a 200 x 100 dialog leaves the rectangle at (4,
// 30), 192 x 64.
wxRect DialogBase::ClientAreaFor(const wxSize& size) const
{
    const int l = WidthOf(left_), r = WidthOf(right_), t = TitleHeight(), b = HeightOf(bottom_);
    return wxRect(l, t, size.x - l - r, size.y - t - b);
}

// Starts right of the corner picture and spans the full title height. OnMouse does not move the
// dialog when a drag starts in here.
wxRect DialogBase::TitleIconArea() const
{
    if (!titleIcon_.IsOk())
        return wxRect();
    return wxRect(WidthOf(topLeft_), 0, titleIcon_.GetWidth(), TitleHeight());
}

// Surrounds the content with spacers as wide as the painted frame, so that controls do not cover
// it. The sizers pass to the window with SetSizer and must not be deleted by the caller.
void DialogBase::AddContent(wxSizer* content)
{
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(WidthOf(left_), 0, 0, wxEXPAND);
    middle->Add(content, 1, wxEXPAND);
    middle->Add(WidthOf(right_), 0, 0, wxEXPAND);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    // The stretching spacer takes the free width and pushes the buttons to the right.
    titleRow->Add(0, TitleHeight(), 1);
    if (kind_ == 2) {
        // From left to right: minimise, restore, close. A hidden button takes no room in a sizer,
        // so minimise and restore can trade places without a gap.
        for (int index : {1, 2, 0})
            titleRow->Add(titleButtons_[size_t(index)], 0, wxTOP, 1);
        titleRow->AddSpacer(3);
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(titleRow, 0, wxEXPAND);
    outer->Add(middle, 1, wxEXPAND);
    outer->Add(0, HeightOf(bottom_), 0, wxEXPAND);
    SetSizer(outer);
}

// Stores the last recorded rectangle rather than asking the window, together with the display size
// it was recorded for.
void DialogBase::SaveGeometry(wxConfigBase& store, const wxString& prefix) const
{
    WriteDialogGeometry(store, prefix, last_, PrimaryDisplaySize());
}

// Each of the four results is optional; a null pointer skips it.
void DialogBase::RestoreGeometry(const wxConfigBase& store, const wxString& prefix, const wxSize& minimum,
                                 double defaultWidth, double defaultHeight, int* x, int* y, int* width,
                                 int* height) const
{
    const wxRect r = RestoreDialogGeometry(ReadDialogGeometry(store, prefix), PrimaryDisplaySize(), MonitorRects(),
                                           minimum, defaultWidth, defaultHeight);
    if (x)
        *x = r.x;
    if (y)
        *y = r.y;
    if (width)
        *width = r.width;
    if (height)
        *height = r.height;
}

// Empty by default: Render has already filled the area with the background colour.
void DialogBase::PaintClientArea(wxDC&, const wxRect&) {}

void DialogBase::UpdateShape(const wxSize& size)
{
    // Remembered so that OnSize can tell whether the shape already fits the window.
    shapeSize_ = size;
    shape_ = DialogShapeRects(kind_, size, leftShape_, rightShape_);
    wxRegion region;
    for (const wxRect& r : shape_)
        region.Union(r);
    // An empty region would take the shape off and make the window rectangular again, so in that
    // case the earlier shape stays.
    if (!region.IsEmpty())
        SetShape(region);
}

void DialogBase::RecordGeometry() { last_ = wxRect(GetPosition(), GetSize()); }

// Takes the size before and after the base call, because the window may not end up with exactly
// what was asked. A width or height of -1 leaves that side as it is.
void DialogBase::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxSize old = GetSize();
    wxDialog::DoSetSize(x, y, width, height, sizeFlags);
    const wxSize now = GetSize();
    if (!created_)
        return;
    asked_ = now;
    // A pure move skips this block: neither the shape nor the frame changes then.
    if ((width >= 0 && width != old.x) || (height >= 0 && height != old.y)) {
        UpdateShape(now);
        const int rightWidth = WidthOf(right_), bottomHeight = HeightOf(bottom_), titleHeight = TitleHeight();
        // When the dialog grows, the old right edge now lies inside and must be painted over: from
        // 300 to 340 wide with an edge of 4, that is the strip at x 296. When it shrinks, the new
        // edge falls on former content and is painted there instead.
        if (now.x > old.x) {
            const int cornerWidth = WidthOf(topRight_);
            RefreshRect(wxRect(old.x - cornerWidth, 0, cornerWidth, titleHeight), false);
            RefreshRect(wxRect(old.x - rightWidth, titleHeight, rightWidth, old.y - titleHeight), false);
        } else if (now.x < old.x) {
            RefreshRect(wxRect(now.x - rightWidth, 0, rightWidth, now.y), false);
        }
        // The same for the bottom edge, 6 high for example: growing from 200 to 240 repaints rows
        // 194 to 199, shrinking to 180 repaints rows 174 to 179.
        const int bottomY = now.y > old.y ? old.y - bottomHeight : now.y - bottomHeight;
        RefreshRect(wxRect(0, bottomY, now.x, bottomHeight), false);
    }
    RecordGeometry();
}

// For kind 0 the current size is raised, side by side, to the larger of the set minimum and the
// sizer's. The sizer's minimum covers the client area alone, so the difference to the whole window
// is added to it.
wxSize DialogBase::SizeToKeep() const
{
    if (kind_ != 0)
        return asked_;
    wxSize minimum = GetMinSize();
    if (wxSizer* sizer = GetSizer())
        minimum.IncTo(sizer->GetMinSize() + (GetSize() - GetClientSize()));
    wxSize keep = GetSize();
    keep.IncTo(minimum);
    return keep;
}

void DialogBase::OnSize(wxSizeEvent& event)
{
    // Skipped so that wxWidgets goes on to lay out the sizer.
    event.Skip();
    if (!created_)
        return;
    // When DoSetSize caused the event, the shape has already been made for this size and is not
    // built a second time.
    if (GetSize() != shapeSize_)
        UpdateShape(GetSize());
    RecordGeometry();
}

// A left press anywhere on the dialog starts a capture, but motion moves the window just for
// presses on the title strip beside the icon. The start point stays fixed because positions are
// relative to the window: started at (50, 10) with the pointer now at (57, 12), the window moves
// by (7, 2) and the pointer is at (50, 10) again.
void DialogBase::OnMouse(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition() + GetClientAreaOrigin();
    if (event.LeftDown() && !dragging_) {
        if (!HasCapture())
            CaptureMouse();
        dragStart_ = point;
        dragging_ = true;
    } else if (event.LeftUp() && dragging_) {
        // The capture may already have gone to another window, and releasing one that is not held
        // is an error in wxWidgets.
        if (HasCapture())
            ReleaseMouse();
        dragging_ = false;
    } else if (event.Dragging() && dragging_) {
        if (dragStart_.y < TitleHeight() && !TitleIconArea().Contains(dragStart_))
            Move(GetPosition() + (point - dragStart_));
    }
    event.Skip();
}

// wxWidgets requires a window that captures the mouse to handle this event. The capture is already
// gone, so there is nothing to release.
void DialogBase::OnCaptureLost(wxMouseCaptureLostEvent&) { dragging_ = false; }

// The client area comes first and the frame is painted over it, so content that strays past its
// area is covered by the edges.
void DialogBase::Render(wxDC& dc, const wxSize& size)
{
    const int W = size.x, H = size.y;
    // The buffer starts undefined; a dialog that paints nothing of its own
    // shows its background colour.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(ClientAreaFor(size));
    PaintClientArea(dc, ClientAreaFor(size));
    // Set again because PaintClientArea may have left another pen selected; an outline would spoil
    // the one-pixel rectangles below.
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int titleHeight = TitleHeight();
    if (topLeft_.IsOk())
        dc.DrawBitmap(topLeft_, 0, 0, true);
    // The title strip supplies one colour per row, stretched between the two corner pictures. The
    // side strips work the same way by column, the bottom one again by row.
    for (int i = 0; i < titleHeight; ++i) {
        dc.SetBrush(wxBrush(StripColour(title_, 0, i)));
        dc.DrawRectangle(WidthOf(topLeft_), i, W - WidthOf(topLeft_) - WidthOf(topRight_), 1);
    }
    if (topRight_.IsOk())
        dc.DrawBitmap(topRight_, W - topRight_.GetWidth(), 0, true);
    // Text wins over the icon and has a fixed place; the icon is centred in the title's height.
    if (titleTextBitmap_.IsOk())
        dc.DrawBitmap(titleTextBitmap_, 21, 8, true);
    else if (titleIcon_.IsOk())
        dc.DrawBitmap(titleIcon_, WidthOf(topLeft_), (titleHeight - titleIcon_.GetHeight()) / 2, true);
    const int bottomHeight = HeightOf(bottom_);
    for (int i = 0; i < WidthOf(left_); ++i) {
        dc.SetBrush(wxBrush(StripColour(left_, i, 0)));
        dc.DrawRectangle(i, titleHeight, 1, H - bottomHeight - titleHeight);
    }
    for (int i = 0; i < WidthOf(right_); ++i) {
        dc.SetBrush(wxBrush(StripColour(right_, i, 0)));
        dc.DrawRectangle(W - WidthOf(right_) + i, titleHeight, 1, H - bottomHeight - titleHeight);
    }
    if (bottomLeft_.IsOk())
        dc.DrawBitmap(bottomLeft_, 0, H - bottomHeight, true);
    for (int i = 0; i < bottomHeight; ++i) {
        dc.SetBrush(wxBrush(StripColour(bottom_, 0, i)));
        dc.DrawRectangle(WidthOf(left_), H - bottomHeight + i, W - WidthOf(left_) - WidthOf(right_), 1);
    }
    if (bottomRight_.IsOk())
        dc.DrawBitmap(bottomRight_, W - bottomRight_.GetWidth(), H - bottomRight_.GetHeight(), true);
}

void DialogBase::OnPaint(wxPaintEvent&)
{
    // Buffered, so the many thin rectangles appear at once instead of one after another.
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetSize());
}

}  // namespace fxsuite
