/*
 * Runs a panel whose own preview serves either as an overview with a movable frame or as a loupe
 * on the main preview. In overview mode the two are kept in step both ways: SyncFromMain writes
 * the main visible area into the frame, and OnPreviewUpdate scrolls the main preview when the
 * frame moves, with syncing_ keeping the first from setting off the second. In loupe mode there is
 * no frame, and pointer positions go through FollowPoint instead. The main preview is not owned,
 * so its destroy event is watched to clear the pointer to it.
 */
#include "Navigator.h"

#include <array>

#include <wx/sizer.h>

#include "localization/LocalizationTable.h"
#include "ui/controls/buttons/IconicButton.h"
#include "ui/controls/values/WindowIds.h"
#include "NavigatorArt.h"
#include "NavigatorGeometry.h"
#include "ui/preview/children/PreviewChildEvent.h"
#include "PreviewChildNavigatorRect.h"
#include "ui/preview/children/PreviewChildObjectList.h"

namespace fxsuite {

namespace ng = navigator_geometry;

namespace {

wxRect ToWx(const IPMRect& r) { return wxRect(r.x, r.y, r.w, r.h); }

// Each text names what the next click will do, so the lock text goes with a loupe that follows.
const char kLockTip[] = "@CommonCtrl.Loupe.LockLoupe";
const char kUnlockTip[] = "@CommonCtrl.Loupe.UnlockLoupe";

// Halves are whole numbers: a rectangle at (0, 0) of 401 by 300 gives (200, 150).
IPMPoint CentreOf(const IPMRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

}  // namespace

// The list comes first because the preview is made over it. The panel starts in overview mode with
// the pin button hidden and no frame, which waits for SetMainPreview.
Navigator::Navigator(wxWindow* parent, wxWindowID id, const NavigatorSetup& setup)
    : colour_(*wxRED), viewFlag_(setup.viewFlag)
{
    // Sizing during this call reaches DoSetSize while preview_ is still null, which is why that
    // method tests for it.
    Create(parent, id, setup.position, setup.size, wxNO_BORDER, setup.name);
    list_ = std::make_unique<PreviewChildObjectList>(0, wxString());
    list_->AddListener(this);
    PreviewChildObjectList* lists[] = {list_.get()};
    preview_ = new Preview(this, wxID_ANY,
                           {.numerator = 1,
                            .denominator = 1,
                            .viewMode = ng::ViewModeFor(false, viewFlag_),
                            .record = setup.record,
                            .converter = setup.converter,
                            .filter = setup.filter,
                            .render = setup.render,
                            .manager = setup.manager,
                            .lists = lists,
                            .listCount = 1,
                            .size = setup.size,
                            .zoomMode = PreviewGeometry::kZoomFit});
    preview_->SetZoom(0, 0, 1.0);
    preview_->SetCursorMode(0);
    const IPMRect image = preview_->GetFilterRect();
    loupePoint_ = CentreOf(image);
    preview_->ScrollToAndLayout(loupePoint_.x, loupePoint_.y, PreviewGeometry::kCentreBoth);

    // Without an allocator wxWidgets picks the id, so the steps below ask the button for its id
    // instead of using this value.
    const wxWindowID pinId = setup.ids ? setup.ids->Allocate() : wxID_ANY;
    std::array<XpmText, 4> art{preview_art::PinButton(0), preview_art::PinButton(1), preview_art::PinButton(2),
                               preview_art::PinButton(3)};
    pin_ = new IconicButton(this, pinId, art[0].Lines(), art[1].Lines(), art[2].Lines(), art[3].Lines(),
                            TranslateKey(kLockTip));
    pin_->SetToggleButton(true);
    pin_->Show(false);
    if (setup.names)
        setup.names->Remember(pin_->GetId(), GetName() + ".Pin");
    if (setup.handler && setup.sink)
        pin_->Connect(pin_->GetId(), wxEVT_COMMAND_BUTTON_CLICKED, setup.handler, nullptr, setup.sink);

    // The preview takes all spare height. A hidden button takes no room in its row, so showing or
    // hiding it calls for a new layout.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(preview_, 1, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(pin_, 0, wxALL, 2);
    column->Add(row);
    SetSizer(column);
    Layout();
}

// The listener goes first, so nothing deleted below can call back into this object. The main
// preview outlives the navigator and must drop both its handler and its link. The own preview is
// deleted here by hand because the base class would destroy its children only after the members,
// the list among them, are gone.
Navigator::~Navigator()
{
    list_->RemoveListener(this);
    if (main_) {
        main_->Unbind(wxEVT_DESTROY, &Navigator::OnMainDestroyed, this);
        main_->ClearNavigator();
        main_ = nullptr;
    }
    // The own preview goes before the list it draws.
    delete preview_;
    preview_ = nullptr;
    rect_ = nullptr;
    list_.reset();
}

void Navigator::OnMainDestroyed(wxWindowDestroyEvent& event)
{
    // Destroy events of child windows travel up to their parents, so only the one sent by the main
    // preview itself counts.
    if (event.GetEventObject() == main_) {
        main_ = nullptr;
        DeleteRect();
    }
    event.Skip();
}

// Null detaches the navigator. Giving the same preview again rebuilds the frame but does not bind
// the destroy handler a second time.
void Navigator::SetMainPreview(Preview* preview)
{
    DeleteRect();
    if (main_ != preview) {
        if (main_) {
            main_->Unbind(wxEVT_DESTROY, &Navigator::OnMainDestroyed, this);
            main_->ClearNavigator();
        }
        main_ = preview;
        if (main_)
            main_->Bind(wxEVT_DESTROY, &Navigator::OnMainDestroyed, this);
    }
    if (!main_)
        return;
    if (!loupe_)
        MakeRect();
    main_->SetNavigator(this);
}

// Needs a main preview; both callers test for one first.
void Navigator::MakeRect()
{
    const wxRect visible = ToWx(main_->GetVisibleRect());
    rect_ = new PreviewChildNavigatorRect(list_.get(), visible, GetFont(), visible, ToWx(preview_->GetVisibleRect()),
                                          colour_);
}

void Navigator::DeleteRect()
{
    // The member is cleared before the delete, so an event sent while the frame goes finds no
    // frame and is ignored.
    PreviewChildNavigatorRect* rect = rect_;
    rect_ = nullptr;
    delete rect;
}

// Without force a call for the present mode does nothing; with it the mode is applied again.
void Navigator::SetLoupeMode(bool loupe, bool force)
{
    if (loupe == loupe_ && !force)
        return;
    // Set before the layout, because sizing and visible area callbacks choose their path by this
    // flag.
    loupe_ = loupe;
    pin_->Show(loupe_);
    Layout();
    if (loupe_) {
        DeleteRect();
        preview_->SetZoomMode(PreviewGeometry::kZoomRatio);
        preview_->SetZoom(1, 1, 1.0);
        // A loupe that follows starts at the image's centre, while a pinned one returns to the
        // point it had.
        preview_->SetViewMode(ng::ViewModeFor(true, viewFlag_));
        if (follow_)
            loupePoint_ = CentreOf(preview_->GetFilterRect());
        preview_->ScrollToAndLayout(loupePoint_.x, loupePoint_.y, PreviewGeometry::kCentreBoth);
        // Passing the present flag changes no mode, but it brings the button and its tip into line
        // and ends a pin placement.
        SetLoupeFollows(follow_);
    } else {
        preview_->SetViewMode(ng::ViewModeFor(false, viewFlag_));
        preview_->SetZoomMode(PreviewGeometry::kZoomFit);
        preview_->SetZoom(0, 0, 1.0);
        if (main_)
            MakeRect();
    }
    preview_->UpdateCursorMode(0);
    preview_->Refresh(false);
}

void Navigator::UpdatePreviewMode()
{
    preview_->SetViewMode(ng::ViewModeFor(loupe_, viewFlag_));
    preview_->SetCursorMode(0);
}

void Navigator::FollowPoint(Preview* preview, const IPMPoint& point)
{
    // The first test is false for a null preview even when there is no main preview, so two nulls
    // do not count as a match.
    switch (ng::ReactionTo(preview && preview == main_, loupe_, follow_)) {
    case ng::LoupeReaction::kIgnore: return;
    // Only the pair (-1, -1) stands for a pointer that has left; a point with a single -1 is still
    // taken. The mark is passed on in either case.
    case ng::LoupeReaction::kRecentre:
        // The pointer leaving the main view leaves the loupe where it was.
        if (point.x != -1 || point.y != -1)
            loupePoint_ = point;
        preview_->SetMarkPoint(point, true);
        return;
    case ng::LoupeReaction::kMarkOnly: preview_->SetMarkPoint(point, false); return;
    }
}

// Does nothing in overview mode. A false argument pins the loupe: the button stays pressed, its
// tip offers to unlock, and IsLoupePinned becomes true.
void Navigator::SetLoupeFollows(bool follow)
{
    if (!loupe_)
        return;
    follow_ = follow;
    pin_->SetPressed(!follow_);
    pin_->SetToolTip(TranslateKey(follow_ ? kLockTip : kUnlockTip));
    placingPin_ = false;
}

// The button already looks pressed while the loupe still follows the pointer, so the point can be
// chosen. The next SetLoupeFollows ends this state.
void Navigator::BeginPinPlacement()
{
    if (!loupe_)
        return;
    follow_ = true;
    pin_->SetPressed(true);
    pin_->SetToolTip(TranslateKey(kUnlockTip));
    placingPin_ = true;
}

void Navigator::SyncFromMain(Preview* preview)
{
    if (!preview || preview != main_ || loupe_ || !rect_)
        return;
    // Setting the frame can come back through OnPreviewUpdate, which would scroll the main preview
    // in answer to its own scrolling.
    syncing_ = true;
    rect_->SetImageRect(ToWx(preview_->GetVisibleRect()));
    rect_->SetRect(ToWx(main_->GetVisibleRect()));
    syncing_ = false;
}

void Navigator::UpdateCursorMode(int32_t mode) { preview_->UpdateCursorMode(mode); }

void Navigator::SetCursors(const wxString& pickName, const wxImage& a, const wxImage* b, int32_t hotX, int32_t hotY,
                           int32_t hotXB, int32_t hotYB)
{
    // Pick cursors are for the loupe alone; in overview mode the call is dropped.
    if (!loupe_)
        return;
    preview_->SetViewMode(viewFlag_ ? 1 : 0);
    preview_->SetPickCursors(pickName, a, b, hotX, hotY, hotXB, hotYB);
}

void Navigator::SetSource(FilterObjectPreview* filter, WholeImageRender* render)
{
    preview_->SetFilter(filter, render);
}

void Navigator::RefreshPreview() { preview_->InvalidateFiltered(true); }

bool Navigator::AcceptsFocusFromKeyboard() const { return preview_ && preview_->AcceptsFocusFromKeyboard(); }

void Navigator::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    wxPanel::DoSetSize(x, y, width, height, sizeFlags);
    // A loupe keeps its 1:1 scale at any size, so only the overview is fitted again.
    if (loupe_ || !preview_)
        return;
    // The preview takes its new size now, so the fit and the frame follow at once.
    Layout();
    preview_->SetZoom(0, 0, 1.0);
    SyncFromMain(main_);
}

void Navigator::OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent* event, PreviewChildObject* child,
                                const wxRect&)
{
    // Only a move of the frame made by the user passes: other event types, other children and the
    // writes of SyncFromMain are turned away.
    if (!event || event->GetType() != PreviewChildEvent::kUpdate || syncing_ || !rect_ || child != rect_ || !main_)
        return;
    const wxRect r = rect_->GetRect();
    main_->CentreOnRect({r.x, r.y, r.width, r.height});
    main_->UpdateLayout(false);
    main_->RefreshViewArea();
}

void Navigator::OnPreviewVisibleArea(const IPMRect&) { SyncFromMain(main_); }

// With main_ handed in, the identity test in FollowPoint fails only when there is no main preview.
void Navigator::OnPreviewPointer(const IPMPoint& point) { FollowPoint(main_, point); }

void Navigator::OnPreviewKeyState(int32_t bits) { UpdateCursorMode(bits); }

}  // namespace fxsuite
