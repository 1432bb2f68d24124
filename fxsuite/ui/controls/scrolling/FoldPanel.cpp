/*
 * Builds a scrolling stack of titled sections that fold open and shut. A section is a header plus
 * one or two framed areas holding the caller's windows, all children of a content window that the
 * panel scrolls. A click on a header changes the header's own state first, then sends a command
 * event that climbs to the panel, which lays out again or passes the event on under its own id.
 * Headers and areas paint themselves, and the panel paints only the strip left below the content.
 * Sections can be added only after Create, which makes the content window and its sizer.
 */
#include "FoldPanel.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/panels/Separator.h"
#include "ui/controls/art/StartupPictures.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/region.h>

#include <algorithm>

namespace fxsuite {

wxIMPLEMENT_DYNAMIC_CLASS(FoldPanelButton, wxControl);
wxIMPLEMENT_DYNAMIC_CLASS(FoldPanelArea, wxPanel);
wxIMPLEMENT_DYNAMIC_CLASS(FoldPanel, wxPanel);

namespace {

const wxColour kDarkPanel(53, 53, 53);
const wxColour kDarkInside(41, 41, 41);
const wxColour kDarkLine(72, 72, 72);
const wxColour kDarkEdge(62, 62, 62);
const wxColour kLightPanel(237, 237, 235);
const wxColour kDarkTitle(130, 130, 130);
// The warm light kind: a pale rosy panel, rosier framed areas, brownish
// grey titles.
const wxColour kWarmPanel(236, 231, 230);
const wxColour kWarmInside(219, 211, 211);
const wxColour kWarmTitle(77, 74, 74);

wxColour PanelColour(int kind) { return kind == kFoldDark ? kDarkPanel : kind == kFoldWarm ? kWarmPanel : kLightPanel; }

wxBitmap FoldPicture(const XpmText& art) { return ToWxBitmap(ReadXpm(art.Lines())); }

// Edge strips are kept as images rather than bitmaps because painting reads their colours pixel by
// pixel.
wxImage FoldImage(const XpmText& art) { return ToWxImage(ReadXpm(art.Lines())); }

wxColour PixelColour(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Draws with the pen already set; callers select a transparent one first, or the rectangle would
// get an outline.
void FillRect(wxDC& dc, const wxColour& colour, int x, int y, int w, int h)
{
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, w, h);
}

}  // namespace

// ---- header ----

FoldPanelButton::FoldPanelButton(wxWindow* parent, wxWindowID id, const FoldPanelButtonSetup& setup)
    : title_(setup.title),
      headerImage_(setup.headerImage),
      area_(setup.area),
      collapsible_(setup.collapsible),
      hasEffect_(setup.hasEffect),
      hasReset_(setup.hasReset),
      effectTooltip_(setup.effectTooltip),
      resetTooltip_(setup.resetTooltip),
      command_(setup.command),
      kind_(FoldPanelKind(setup.kind))
{
    // Create can already size the control and so reach LayOutParts before the title picture
    // exists. FitTitle returns early then, and the explicit LayOutParts call below completes the
    // work.
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, "FPBtn");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The index means 0 off, 1 off under the pointer, 2 on, 3 on under the pointer; Render
    // computes the same index.
    if (hasEffect_)
        for (int i = 0; i < 4; ++i)
            effectPictures_[i] = FoldPicture(FoldEffectArt(i >= 2, i % 2 == 1));
    if (hasReset_)
        for (int i = 0; i < 2; ++i)
            resetPictures_[i] = FoldPicture(FoldResetArt(i == 1));
    // The light kind gets no picture and draws its title as bold text, so a null titlePicture_
    // selects that way in the methods below.
    if (kind_ != kFoldLight)
        MakeTitlePicture(kFoldTitleSize);
    LayOutParts();
    Bind(wxEVT_PAINT, &FoldPanelButton::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &FoldPanelButton::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { captured_ = false; });
}

FoldPanelButton::~FoldPanelButton() = default;

void FoldPanelButton::SetLabel(const wxString& text)
{
    title_ = text;
    if (titlePicture_) {
        titlePicture_->SetText(text);
        titleBitmap_ = titlePicture_->GetBitmap();
        // FitTitle skips a room it has already handled. The new text needs fitting even at the
        // same width, so the remembered room is reset.
        fittedRoom_ = -1;
        FitTitle();
    }
    InvalidateBestSize();
    Refresh();
}

wxSize FoldPanelButton::DoGetBestSize() const
{
    if (titlePicture_)
        return titleBitmap_.IsOk() ? wxSize(titleBitmap_.GetWidth() + 4, 21) : wxSize(10, 10);
    return wxSize(GetTextExtent(title_).x + 4, 17);
}

void FoldPanelButton::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxSize before = GetSize();
    wxControl::DoSetSize(x, y, width, height, sizeFlags);
    // A negative width or height means unchanged and does not count as a resize. The parts are
    // placed from the client size, hence only after the base class has applied the new one.
    if ((width >= 0 && width != before.x) || (height >= 0 && height != before.y)) {
        LayOutParts();
        Refresh();
    }
}

void FoldPanelButton::LayOutParts()
{
    // The parts come before the title because the title's room depends on where they lie.
    parts_ = LayOutFoldHeader(kind_, GetClientSize(), collapsible_, hasEffect_, hasReset_);
    FitTitle();
}

void FoldPanelButton::MakeTitlePicture(double size)
{
    titleSize_ = size;
    titlePicture_ = std::make_unique<TextBitmap>(title_, kind_ == kFoldDark ? kDarkTitle : kWarmTitle, GetFont(), false,
                                                 size, 4, 5, 6, false);
    titleBitmap_ = titlePicture_->GetBitmap();
}

// Each step down renders the title anew and asks TitleRoom again, since the room depends on the
// bitmap's height. The loop stops at the first size that fits, or once the size is no longer above
// kFoldTitleLeastSize; the title may then still be wider than its room.
void FoldPanelButton::FitTitle()
{
    // A header not yet laid out has no width to fit into.
    if (!titlePicture_ || GetClientSize().x <= 0)
        return;
    const int room = TitleRoom();
    if (room == fittedRoom_)
        return;
    // Remembered before the loop, so an unchanged room costs no new rendering even when the title
    // ended at the least size and still does not fit.
    fittedRoom_ = room;
    // A wider header may take a larger title again.
    if (titleSize_ < kFoldTitleSize && titleBitmap_.GetWidth() < room)
        MakeTitlePicture(kFoldTitleSize);
    // Longer titles (some languages') are made smaller rather than cut.
    while (titleBitmap_.GetWidth() > TitleRoom() && titleSize_ > kFoldTitleLeastSize)
        MakeTitlePicture(titleSize_ - 0.5);
}

wxRect FoldPanelButton::TitleRect() const
{
    if (!titlePicture_ || !titleBitmap_.IsOk())
        return wxRect();
    return wxRect(FoldTitlePosition(parts_.arrow, titleBitmap_.GetSize(), GetClientSize().y, hasEffect_),
                  titleBitmap_.GetSize());
}

int FoldPanelButton::TitleRoom() const
{
    if (!titlePicture_)
        return 0;
    return FoldTitleRoom(parts_, GetClientSize(), titleBitmap_.GetHeight(), hasEffect_);
}

void FoldPanelButton::Toggle() { SetOpen(open_ == 0); }

// Shows or hides the area but sends no event and lays nothing out; that is left to the caller, as
// FoldPanel::Expand does through UpdateLayout. The result tells whether anything changed.
bool FoldPanelButton::SetOpen(bool open)
{
    if (IsOpen() == open)
        return false;
    open_ = open ? 1 : 0;
    if (area_)
        area_->Show(open);
    RefreshRect(parts_.arrow);
    return true;
}

// Sets the state from code without an event, unlike a click, so the caller does not get its own
// change reported back.
bool FoldPanelButton::SetEffectState(bool on)
{
    if (effectOn_ == on)
        return false;
    effectOn_ = on;
    RefreshRect(parts_.effect);
    return true;
}

// Goes out under the header's id. As a command event it climbs the parent chain to the FoldPanel,
// which has bound handlers to that id in DoAddSection.
void FoldPanelButton::SendHeaderEvent(wxEventType type, int integer, const wxString& text)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(integer);
    event.SetString(text);
    GetEventHandler()->ProcessEvent(event);
}

void FoldPanelButton::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    const wxPoint p = event.GetPosition();
    // A click counts only if it began with a press here. When the second press of a double click
    // arrives as wxEVT_LEFT_DCLICK it takes no branch, so its release is ignored and the section
    // toggles once.
    if (type == wxEVT_LEFT_DOWN && !captured_) {
        CaptureMouse();
        captured_ = true;
        event.Skip();
    } else if (type == wxEVT_LEFT_UP && captured_) {
        if (HasCapture())
            ReleaseMouse();
        captured_ = false;
        // Releasing outside the header cancels the click; the capture is what brings that release
        // here at all.
        if (!wxRect(GetClientSize()).Contains(p))
            return;
        if (parts_.effect.Contains(p)) {
            // The state changes before the event goes out, so a handler that asks the header sees
            // the new value. The text joins button and command: a command of "blur" gives
            // "effect.blur".
            effectOn_ = !effectOn_;
            RefreshRect(parts_.effect);
            SendHeaderEvent(wxEVT_COMMAND_CHECKBOX_CLICKED, effectOn_ ? 1 : 0, "effect." + command_);
        } else if (parts_.reset.Contains(p)) {
            SendHeaderEvent(wxEVT_COMMAND_BUTTON_CLICKED, 0, "reset." + command_);
        } else if (collapsible_) {
            // The rest of the header is the fold switch. Its empty text is how OnHeaderButton
            // tells it from a reset.
            Toggle();
            SendHeaderEvent(wxEVT_COMMAND_BUTTON_CLICKED, 0, wxString());
        }
    } else if (type == wxEVT_MOTION) {
        const bool effect = parts_.effect.Contains(p);
        if (effect != effectHover_) {
            effectHover_ = effect;
            SetToolTip(effect ? effectTooltip_ : wxString());
            RefreshRect(parts_.effect);
        }
        const bool reset = parts_.reset.Contains(p);
        if (reset != resetHover_) {
            resetHover_ = reset;
            SetToolTip(reset ? resetTooltip_ : wxString());
            RefreshRect(parts_.reset);
        }
    } else if (type == wxEVT_LEAVE_WINDOW) {
        if (effectHover_)
            RefreshRect(parts_.effect);
        if (resetHover_)
            RefreshRect(parts_.reset);
        // RefreshRect only marks a region and painting comes later, so the flags can be cleared
        // after it.
        effectHover_ = resetHover_ = false;
    } else if (type == wxEVT_MOUSEWHEEL) {
        event.Skip();
    }
}

void FoldPanelButton::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    Render(dc, GetUpdateRegion());
}

// The background and the two buttons are painted whatever the region, but the arrow and the title
// are drawn inside the loop over its rectangles, so an empty region leaves them out.
void FoldPanelButton::Render(wxDC& dc, const wxRegion& region)
{
    const wxSize size = GetClientSize();
    const int w = size.x, h = size.y;
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (kind_ == 0) {
        if (headerImage_ && headerImage_->IsOk()) {
            FillRect(dc, kDarkInside, 0, 0, w, h);
            // One strip per image row, coloured from column 0, lets the image fill any width. The
            // strips stop at w - 1, so the last column keeps the fill beneath.
            for (int i = 0; i < headerImage_->GetHeight(); ++i)
                FillRect(dc, PixelColour(*headerImage_, 0, i), 0, i, w - 1, 1);
        } else {
            FillRect(dc, kDarkLine, 0, 0, w - 1, 1);
            FillRect(dc, kDarkPanel, 0, 1, w - 1, h - 1);
            FillRect(dc, kDarkEdge, w - 1, 0, 1, h);
        }
        if (hasEffect_)
            dc.DrawBitmap(effectPictures_[(effectOn_ ? 2 : 0) + (effectHover_ ? 1 : 0)], parts_.effect.GetTopLeft(),
                          false);
        if (hasReset_)
            dc.DrawBitmap(resetPictures_[resetHover_ ? 1 : 0], parts_.reset.GetTopLeft(), false);
    } else {
        // The warm header shows the panel behind it.
        FillRect(dc, PanelColour(kind_), 0, 0, w, h);
    }

    const wxRect& a = parts_.arrow;
    for (wxRegionIterator it(region); it; ++it) {
        const wxRect update = it.GetRect();
        if (collapsible_ && update.Intersects(a)) {
            if (kind_ == kFoldLight) {
                const StartupPicture arrow =
                    IsOpen() ? StartupPicture::kFoldArrowOpen : StartupPicture::kFoldArrowClosed;
                dc.DrawBitmap(StartupPictures::Get().Bitmap(arrow), 0, 0, false);
            } else {
                const std::array<wxPoint, 3> points = FoldArrowPoints(a, IsOpen());
                dc.SetBrush(wxBrush(wxColour(108, 108, 108)));
                dc.DrawPolygon(3, points.data(), 0, 0, wxODDEVEN_RULE);
            }
        }
        if (titlePicture_) {
            const wxPoint at = FoldTitlePosition(a, titleBitmap_.GetSize(), h, hasEffect_);
            if (titleBitmap_.IsOk() && update.Intersects(wxRect(at, titleBitmap_.GetSize())))
                dc.DrawBitmap(titleBitmap_, at, true);
        } else {
            wxFont bold = GetFont();
            bold.SetWeight(wxFONTWEIGHT_BOLD);
            dc.SetFont(bold);
            const int th = dc.GetTextExtent(title_).y;
            dc.SetTextForeground(*wxBLACK);
            // The gap after the arrow grows with the font: a text height of 13 gives 13 / 2 - 1 =
            // 5 pixels. In a header 17 high that text starts at row (17 - 13) / 2 = 2.
            dc.DrawText(title_, a.x + a.width + th / 2 - 1, (h - th) / 2);
        }
    }
}

// ---- area ----

FoldPanelArea::FoldPanelArea(wxWindow* parent, wxWindow* window, int top, int left, int right, int bottom, int kind)
    : kind_(FoldPanelKind(kind))
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (kind_ != kFoldLight) {
        SetBackgroundColour(kind_ == kFoldDark ? kDarkInside : kWarmInside);
        corners_ = {FoldPicture(FoldFrameArt(FoldFramePiece::kTopLeft, kind_)),
                    FoldPicture(FoldFrameArt(FoldFramePiece::kTopRight, kind_)),
                    FoldPicture(FoldFrameArt(FoldFramePiece::kBottomLeft, kind_)),
                    FoldPicture(FoldFrameArt(FoldFramePiece::kBottomRight, kind_))};
        // Render takes these by index: top, left, right, bottom. The light kind leaves them empty,
        // which DoSetSize detects with IsOk.
        edges_ = {FoldImage(FoldFrameArt(FoldFramePiece::kTop, kind_)),
                  FoldImage(FoldFrameArt(FoldFramePiece::kLeft, kind_)),
                  FoldImage(FoldFrameArt(FoldFramePiece::kRight, kind_)),
                  FoldImage(FoldFrameArt(FoldFramePiece::kBottom, kind_))};
    } else {
        SetBackgroundColour(kLightPanel);
    }
    inner_ = window;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(top);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(left);
    if (window) {
        // The area becomes the window's parent and so its owner. Without a window the area holds
        // just the spacers.
        window->Reparent(this);
        row->Add(window, 1, wxEXPAND);
    }
    row->AddSpacer(right);
    sizer->Add(row, 1, wxEXPAND);
    sizer->AddSpacer(bottom);
    SetSizer(sizer);
    Bind(wxEVT_PAINT, &FoldPanelArea::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent& event) { event.Skip(); });
}

void FoldPanelArea::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void FoldPanelArea::Render(wxDC& dc) const
{
    const wxSize size = GetClientSize();
    const int W = size.x, H = size.y;
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (kind_ == kFoldLight) {
        FillRect(dc, kLightPanel, 0, 0, W, H);
        return;
    }
    // Corners keep their own size, and each edge repeats one line of pixels between them. With
    // edges 4 pixels thick, say, an area of 100 x 60 has an inner rectangle of 92 x 52 at (4, 4).
    const wxImage &top = edges_[0], &left = edges_[1], &right = edges_[2], &bottom = edges_[3];
    const int T = top.GetHeight(), L = left.GetWidth(), R = right.GetWidth(), B = bottom.GetHeight();
    dc.DrawBitmap(corners_[0], 0, 0, false);
    for (int i = 0; i < T; ++i)
        FillRect(dc, PixelColour(top, 0, i), L, i, W - R - L, 1);
    dc.DrawBitmap(corners_[1], W - R, 0, false);
    for (int i = 0; i < L; ++i)
        FillRect(dc, PixelColour(left, i, 0), i, T, 1, H - B - T);
    for (int i = 0; i < R; ++i)
        FillRect(dc, PixelColour(right, i, 0), W - R + i, T, 1, H - B - T);
    dc.DrawBitmap(corners_[2], 0, H - B, false);
    for (int i = 0; i < B; ++i)
        FillRect(dc, PixelColour(bottom, 0, i), L, H - B + i, W - R - L, 1);
    dc.DrawBitmap(corners_[3], W - R, H - B, false);
    FillRect(dc, kind_ == kFoldDark ? kDarkInside : kWarmInside, L, T, W - R - L, H - B - T);
}

void FoldPanelArea::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxSize before = GetSize();
    wxPanel::DoSetSize(x, y, width, height, sizeFlags);
    const int W0 = before.x, H0 = before.y;
    // Only the right and bottom frame strips move with the size.
    if (edges_[2].IsOk() && width >= 0) {
        const int R = edges_[2].GetWidth();
        // Growing from 300 to 340 repaints the R columns that ended at 300, where the old edge
        // would otherwise stay inside the area. Shrinking to 260 repaints the R columns that now
        // end at 260. The height is treated alike below.
        if (width > W0)
            RefreshRect(wxRect(W0 - R, 0, R, H0), false);
        else if (width >= 1 && width < W0)
            RefreshRect(wxRect(width - R, 0, R, std::min(height < 0 ? H0 : height, H0)), false);
    }
    if (edges_[3].IsOk() && height >= 0) {
        const int B = edges_[3].GetHeight();
        if (height > H0)
            RefreshRect(wxRect(0, H0 - B, W0, B), false);
        else if (height >= 1 && height < H0)
            RefreshRect(wxRect(0, height - B, std::min(width < 0 ? W0 : width, W0), B), false);
    }
}

// ---- content window ----

FoldPanelContWin::FoldPanelContWin(FoldPanel* owner) : owner_(owner)
{
    // The owner is stored before this call because sizing during Create can reach Layout, which
    // uses it.
    Create(owner, wxID_ANY, wxPoint(0, 0), wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent& event) { event.Skip(); });
}

// Replaces the usual sizer layout: placing the content is the panel's task, so layout calls and
// resizes are handed to the owner.
bool FoldPanelContWin::Layout()
{
    owner_->PlaceContent();
    return true;
}

void FoldPanelContWin::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    wxPanel::DoSetSize(x, y, width, height, sizeFlags);
    Layout();
}

// ---- panel ----

FoldPanel::FoldPanel(wxWindow* parent, int kind, bool heightFollowsContent)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel", kind,
           heightFollowsContent);
}

bool FoldPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name, int kind, bool heightFollowsContent)
{
    kind_ = FoldPanelKind(kind);
    heightFollows_ = heightFollowsContent;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // On failure neither the content window nor the sizer is made, so no section may be added.
    if (!ScrollPanel::Create(parent, id, pos, size, style, name, kind_ == kFoldDark ? kDarkBar : kLightBar, false))
        return false;
    content_ = new FoldPanelContWin(this);
    sizer_ = new wxBoxSizer(wxVERTICAL);
    content_->SetSizer(sizer_);
    SetTargetWindow(content_);
    SetBackgroundColour(PanelColour(kind_));
    content_->SetBackgroundColour(GetBackgroundColour());
    SetSizeHints(240, GetScrollBarMinLength());
    Bind(wxEVT_PAINT, &FoldPanel::OnPaint, this);
    return true;
}

// The border sizes are not named here and so keep the defaults of FoldSectionSetup. A null
// headerXpm means no header image.
void FoldPanel::AddSection(const wxString& title, wxWindow* window, bool collapsible, wxWindow* second,
                           const char* const* headerXpm, bool hideHeader)
{
    DoAddSection({.title = title,
                  .window = window,
                  .collapsible = collapsible,
                  .second = second,
                  .headerImage = headerXpm ? new wxImage(headerXpm) : nullptr,
                  .hideHeader = hideHeader});
}

void FoldPanel::AddSectionWithBorder(const wxString& title, wxWindow* window, bool collapsible, int border,
                                     wxWindow* second, wxImage* headerImage, bool hideHeader)
{
    DoAddSection({.title = title,
                  .window = window,
                  .collapsible = collapsible,
                  .top = border,
                  .left = border,
                  .right = border,
                  .bottom = border,
                  .second = second,
                  .headerImage = headerImage,
                  .hideHeader = hideHeader});
}

void FoldPanel::DoAddSection(const FoldSectionSetup& section)
{
    // The area is made first because the header needs the pointer to show and hide it.
    auto* area =
        new FoldPanelArea(content_, section.window, section.top, section.left, section.right, section.bottom, kind_);
    // A fresh id per header lets the two bindings below hear that header alone; events the panel
    // sends under its own id do not come back to them.
    const wxWindowID id = wxWindow::NewControlId();
    auto* header = new FoldPanelButton(content_, id,
                                       {.title = section.title,
                                        .area = area,
                                        .collapsible = section.collapsible,
                                        .kind = kind_,
                                        .headerImage = section.headerImage,
                                        .hasEffect = section.hasEffect,
                                        .hasReset = section.hasReset,
                                        .effectTooltip = section.effectTooltip,
                                        .resetTooltip = section.resetTooltip,
                                        .command = section.command});
    // SetLabel and SetParamValue act on the section added last.
    lastHeader_ = header;
    header->SetOpen(true);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &FoldPanel::OnHeaderButton, this, id);
    Bind(wxEVT_COMMAND_CHECKBOX_CLICKED, &FoldPanel::OnHeaderCheckBox, this, id);
    // A hidden header takes no room in the sizer, yet FindHeader still finds it, so Expand works
    // on such a section too.
    if (section.hideHeader)
        header->Hide();
    if (kind_ == kFoldLight && !sizer_->IsEmpty()) {
        auto* separator = new Separator();
        separator->Create(content_, wxID_ANY, wxHORIZONTAL, Separator::kPale);
        sizer_->Add(separator, 0, wxEXPAND);
    }
    sizer_->Add(header, 0, wxEXPAND);
    // The second area sits between the header and the main area. The header holds no pointer to
    // it, so folding the section leaves it visible.
    if (section.second)
        sizer_->Add(new FoldPanelArea(content_, section.second, section.top, section.left, section.right,
                                      section.bottom, kind_),
                    0, wxEXPAND);
    sizer_->Add(area, 0, wxEXPAND);

    const wxSize m = sizer_->GetMinSize();
    const int barWidth = GetScrollBarWidth();
    // The minimum width leaves room for the scroll bar beside the content. With heightFollows_ the
    // minimum height is the content's; otherwise the panel may shrink to the bar's least length
    // and scroll.
    SetSizeHints(m.x + barWidth, heightFollows_ ? m.y : GetScrollBarMinLength());
    content_->SetVirtualSize(m);
}

// Matches the main window of a section, not its second one. A null window gives the first header
// or nothing, as the flag says: SetTitle ignores null, while IsExpanded and Expand take the first
// section.
FoldPanelButton* FoldPanel::FindHeader(wxWindow* window, bool nullMeansFirst) const
{
    for (wxWindow* child : content_->GetChildren()) {
        auto* header = dynamic_cast<FoldPanelButton*>(child);
        if (!header || !header->GetArea())
            continue;
        if (!window) {
            if (nullMeansFirst)
                return header;
            continue;
        }
        auto* area = dynamic_cast<FoldPanelArea*>(header->GetArea());
        wxWindow* section = area ? area->GetInnerWindow() : header->GetArea();
        if (section == window)
            return header;
    }
    return nullptr;
}

void FoldPanel::SetTitle(wxWindow* window, const wxString& title)
{
    if (FoldPanelButton* header = FindHeader(window, false))
        header->SetLabel(title);
}

bool FoldPanel::IsExpanded(wxWindow* window) const
{
    const FoldPanelButton* header = FindHeader(window, true);
    return header && header->GetArea()->IsShown();
}

void FoldPanel::Expand(wxWindow* window, bool open)
{
    FoldPanelButton* header = FindHeader(window, true);
    if (!header)
        return;
    // The layout and the event follow even if the section already was in that state, since the
    // result is not used.
    header->SetOpen(open);
    UpdateLayout();
}

// The order counts: the new minimum height has to be set before the parent lays out by it, and the
// event goes last so that handlers find the layout done.
void FoldPanel::UpdateLayout()
{
    if (heightFollows_)
        SetSizeHints(-1, sizer_->GetMinSize().y);
    UpdateScrollBars();
    if (heightFollows_ && GetParent())
        GetParent()->Layout();
    Send(wxEVT_COMMAND_BUTTON_CLICKED, 0, wxString());
}

void FoldPanel::Send(wxEventType type, int integer, const wxString& text)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(integer);
    event.SetString(text);
    GetEventHandler()->ProcessEvent(event);
}

void FoldPanel::OnHeaderButton(wxCommandEvent& event)
{
    // A reset is passed on with its text, for example "reset.blur", and causes no layout. A
    // folding click has an empty text and takes the other branch.
    if (event.GetString().Contains("reset"))
        Send(wxEVT_COMMAND_BUTTON_CLICKED, 0, event.GetString());
    else
        UpdateLayout();
}

void FoldPanel::OnHeaderCheckBox(wxCommandEvent& event)
{
    Send(wxEVT_COMMAND_CHECKBOX_CLICKED, event.GetInt(), event.GetString());
}

void FoldPanel::SetLabel(const wxString& text)
{
    // Before the first section there is no header to name.
    if (lastHeader_)
        lastHeader_->SetLabel(text);
}

bool FoldPanel::SetParamValue(const wxString& name, int type, const void* value)
{
    if (type != 1 || !value || !lastHeader_)
        return false;
    // The value is read as an int32_t, and exactly 1 switches the effect on; 0, 2 or -1 switch it
    // off. No event is sent.
    lastHeader_->SetEffectState(*static_cast<const int32_t*>(value) == 1);
    if (name == "UpdateVirtualSize")
        UpdateScrollBars();
    return true;
}

void FoldPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void FoldPanel::Render(wxDC& dc) const
{
    const wxSize size = GetClientSize();
    const wxSize content = content_->GetSize();
    const int H = size.y, cw = content.x, b = content.y;
    if (b >= H)
        return;
    // With H = 200 and b = 150 the strip has 50 rows. In the dark kind the line takes row 150, the
    // panel colour rows 151 to 198 and the inside colour row 199. The tests on a keep a strip of
    // one or two rows from drawing more than it has.
    const int a = H - b;
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (kind_ == kFoldDark) {
        FillRect(dc, kDarkLine, 0, b, cw - 1, 1);
        if (a > 2)
            FillRect(dc, kDarkPanel, 0, b + 1, cw - 1, a - 2);
        if (a > 1)
            FillRect(dc, kDarkInside, 0, H - 1, cw - 1, 1);
        FillRect(dc, kDarkEdge, cw - 1, b, 1, a);
    } else if (kind_ == kFoldWarm) {
        FillRect(dc, kWarmPanel, 0, b, cw, a);
    } else {
        FillRect(dc, wxColour(215, 215, 215), 0, b, cw, 1);
        if (a > 1)
            FillRect(dc, *wxWHITE, 0, b + 1, cw, 1);
        if (a > 2)
            FillRect(dc, kLightPanel, 0, b + 2, cw, a - 2);
    }
}

void FoldPanel::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const int H0 = GetSize().y;
    ScrollPanel::DoSetSize(x, y, width, height, sizeFlags);
    // The base class can size the panel during Create, before the content window exists.
    if (!content_)
        return;
    const int cw = content_->GetSize().x;
    const int H = GetSize().y;
    // The strip's last row has its own colour in the dark kind, so it is repainted where it was or
    // now is: growing from 200 to 300 refreshes row 199, shrinking to 150 refreshes row 149.
    if (H > H0)
        RefreshRect(wxRect(0, H0 - 1, cw, 1), false);
    else if (H >= 1 && H < H0)
        RefreshRect(wxRect(0, H - 1, cw, 1), false);
}

void FoldPanel::ContentResized(const wxSize& before, const wxSize& after)
{
    // When the content goes from 100 to 150 rows or back, rows 150 and 151 are refreshed. They lie
    // just below the taller of the two, where the content window's own change uncovers nothing,
    // and can hold the strip's top lines.
    RefreshRect(wxRect(0, std::max(before.y, after.y), after.x, 2), false);
}

}  // namespace fxsuite
