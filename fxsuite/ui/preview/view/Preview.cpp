/*
 * Draws a filter preview: a zoomable, scrollable picture of the host image as one view, two views
 * or one view split by a movable line, with child objects, labels and a frame. A geometry object
 * holds zoom, scroll position and view rectangles; after a change to it, AfterGeometryChange tells
 * the navigator and separator, and UpdateLayout fits the buffers to the new state. Source buffers
 * feed filtered results, mask buffers stand beside them, and tiles link these and supply the
 * bitmaps for painting. Teardown goes the other way: tiles, results, sources, then filter data.
 */
#include "Preview.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/rawbmp.h>
#include <wx/region.h>
#include <wx/settings.h>

#include "imaging/hostservices/HostRects.h"
#include "imaging/hostservices/HostServices.h"
#include "imaging/pixels/BitmapImage.h"
#include "localization/LocalizationTable.h"
#include "imaging/preview/FilterData.h"
#include "imaging/preview/FilterObjectPreview.h"
#include "imaging/preview/PreviewBuffer.h"
#include "imaging/preview/PreviewBufferFiltered.h"
#include "imaging/preview/PreviewBufferPS.h"
#include "ui/preview/queue/FilterThreadManager.h"
#include "ui/preview/children/PreviewChildEvent.h"
#include "ui/preview/children/PreviewChildObject.h"
#include "ui/preview/children/PreviewChildObjectList.h"
#include "SeparatorLine.h"
#include "WholeImageRender.h"
#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/BitmapRoutines.h"
#include "ui/controls/art/XpmBitmaps.h"

namespace fxsuite {

wxBEGIN_EVENT_TABLE(Preview, wxControl)
    EVT_PAINT(Preview::OnPaint)
    EVT_ERASE_BACKGROUND(Preview::OnEraseBackground)
    EVT_MOUSE_EVENTS(Preview::OnMouse)
    EVT_MOUSE_CAPTURE_LOST(Preview::OnCaptureLost)
wxEND_EVENT_TABLE()

namespace {

// Half-open test: the left and top edges are inside, the right and bottom ones are not, so an
// empty rectangle contains nothing. The sums are made in 64 bits because x + w could pass the
// int32 limit: 2147483000 + 1000 would wrap.
bool Contains(const IPMRect& r, int32_t x, int32_t y)
{
    return x >= r.x && y >= r.y && int64_t{x} < int64_t{r.x} + r.w && int64_t{y} < int64_t{r.y} + r.h;
}

// Both corners of `inner` lie in `outer`.
bool Holds(const IPMRect& outer, const IPMRect& inner)
{
    // The last pixel is at x + w - 1, so a rectangle holds itself: one from 0 with width 64 ends
    // at 63, which is still inside.
    return Contains(outer, inner.x, inner.y) && Contains(outer, inner.x + inner.w - 1, inner.y + inner.h - 1);
}

}  // namespace

Preview::Preview(wxWindow* parent, wxWindowID id, const PreviewSetup& setup)
    : record_(setup.record),
      converter_(setup.converter),
      filter_(setup.filter),
      maskFilter_(setup.maskFilter),
      render_(setup.render),
      manager_(setup.manager),
      frame_(setup.frame),
      separatorHandleSize_(setup.separatorHandleSize)
{
    // With this style wxWidgets does not erase the background before a paint event, so PaintFrame
    // has to fill the updated rectangles itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Create may come back through DoSetSize. constructed_ is set further down, so such a call
    // sizes the window and leaves the half-built geometry alone.
    Create(parent, id, setup.position, setup.size, wxBORDER_NONE);

    const IPMSize image = GetHostImageSize(record_);
    geometry_.SetImage(image.width, image.height, GetHostFilterRect(record_));
    hostMode_ = record_ ? record_->imageMode : -1;
    if (frame_) {
        caption1_ = setup.caption1;
        caption2_ = setup.caption2;
        if (setup.appearance >= 0 && setup.appearance <= 2)
            appearance_ = setup.appearance;
    }
    // Fitted, the views leave room for the band and what lies beyond it on each side.
    const int32_t inset = frame_ ? 2 * (kFrameBand + kFrameBeyond) : 0;
    geometry_.SetFrame(frame_, inset, inset);
    geometry_.SetCaptions(!caption1_.empty(), !caption2_.empty());
    if (setup.zoomTable)
        geometry_.SetZoomTable(*setup.zoomTable);
    geometry_.SetZoomMode(setup.zoomMode);
    geometry_.InitViewMode(setup.viewMode);
    const wxSize client = GetClientSize();
    geometry_.SetClientSize(client.x, client.y);
    geometry_.SetZoom(setup.numerator, setup.denominator, 1.0);
    geometry_.ScrollTo(0, 0, 0);
    // This flag turns on the mask blocks in UpdateLayout and CreateMaskBlocks, and the
    // checkerboard in ComposeView. It needs both a host record and an image.
    maskFlag_ = record_ && geometry_.HasImage() &&
                (maskFilter_ || record_->haveMask || record_->filterCase == filterCaseEditableTransparencyNoSelection);
    if (filter_ && geometry_.HasImage()) {
        // dataScale_ remembers the scale the data was made for, which lets UpdateLayout tell later
        // whether it still fits. The UpdateLayout call below finds data_ set and does not make it
        // twice.
        blockScale_ = filter_->GetBufferScale(geometry_.GetDenominator());
        data_ = filter_->CreateFilterData(blockScale_);
        dataScale_ = blockScale_;
    }
    constructed_ = true;
    UpdateLayout(false);
    for (int32_t i = 0; setup.lists && i < setup.listCount; ++i) {
        // The lists are borrowed: the preview only listens to them and does not delete them, and
        // null entries are passed over.
        if (PreviewChildObjectList* list = setup.lists[i]) {
            lists_.push_back(list);
            list->AddListener(this);
        }
    }
    // The own list is not put into lists_, which ComposeView walks to draw children.
    // OnPreviewUpdate answers its events with a repaint of the whole control instead of the view
    // area.
    ownList_ = std::make_unique<PreviewChildObjectList>(0, wxString());
    ownList_->AddListener(this);
    BuildBusy();
    for (int32_t i = 0; i < 4; ++i)
        endHandles_[i] = MaskedBitmapFromXpm(preview_art::EndHandle(i).Lines());
    labelCap_ = MaskedBitmapFromXpm(preview_art::ZoomLabelCap().Lines());
    labelSlice_ = MaskedBitmapFromXpm(preview_art::ZoomLabelSlice().Lines());
    // The change is forced because appearance_ already holds this number from above; without force
    // SetAppearance would return before loading a single picture.
    if (frame_ && setup.appearance >= 0 && setup.appearance <= 2) {
        skinned_ = true;
        SetAppearance(setup.appearance, true);
    } else {
        // No skin: the groove, toggle and split-line pieces of the default one.
        LoadSkinPieces(0);
    }
    UpdateSeparator();
}

Preview::~Preview()
{
    wxWindow* parent = GetParent();
    // When the parent is going too, clearing manager_ makes Release and DropFilterData delete at
    // once without asking the manager, and the borrowed lists are not touched.
    if (parent && parent->IsBeingDeleted()) {
        // The owner made sure nothing is in flight; the lists may be gone.
        manager_ = nullptr;
    } else {
        for (PreviewChildObjectList* list : lists_)
            list->RemoveListener(this);
    }
    ownList_->RemoveListener(this);
    ownList_.reset();
    DeleteTiles(true, {});
    bool inFlight = ReleaseAll(blockResults_);
    // Unlike ||, the |= runs the call on its right even when inFlight is already true, so the
    // later lists are released as well.
    inFlight |= ReleaseAll(blockSources_);
    inFlight |= ReleaseAll(maskBuffers_);
    inFlight |= ReleaseAll(maskSources_);
    DropFilterData(inFlight);
}

// The preview takes keyboard focus while part of the filter rectangle lies outside the visible one
// on at least one axis, which is when there is something to scroll. A 400 by 300 rectangle seen in
// full is skipped.
bool Preview::AcceptsFocusFromKeyboard() const
{
    const IPMRect& v = geometry_.GetVisibleRect();
    const IPMRect& f = geometry_.GetFilterRect();
    return IsShown() && IsEnabled() && (v.w < f.w || v.h < f.h);
}

PreviewViewGeometry Preview::GetViewGeometry(int32_t modifiers) const
{
    PreviewViewGeometry g;
    g.filterRect = geometry_.GetFilterRect();
    g.visibleRect = geometry_.GetVisibleRect();
    g.displayOffset = geometry_.GetDisplayOffset();
    g.zoomNumerator = geometry_.GetNumerator();
    g.zoomDenominator = geometry_.GetDenominator();
    g.scale = geometry_.GetFactor();
    g.modifiers = modifiers;
    return g;
}

// ProcessEvent runs the handlers before it returns, so clientData may point to a local variable,
// as the zoom arrays of the callers do. A handler has to copy what it wants to keep.
void Preview::Notify(int32_t code, long extra, void* clientData, const wxString& text)
{
    wxCommandEvent event(wxEVT_COMMAND_ENTER, GetId());
    event.SetEventObject(this);
    event.SetInt(code);
    event.SetExtraLong(extra);
    event.SetClientData(clientData);
    event.SetString(text);
    GetEventHandler()->ProcessEvent(event);
}

// Follow-up to a change of the geometry. Rebuild is asked for when the zoom differs, since the old
// tiles and blocks were cut for the old scale; a scroll or a new size at the same zoom can keep
// them. Nothing is repainted here: that is left to the caller.
void Preview::AfterGeometryChange(bool layout, bool rebuild)
{
    if (navigator_)
        navigator_->OnPreviewVisibleArea(geometry_.GetVisibleRect());
    UpdateSeparator();
    if (layout)
        UpdateLayout(rebuild);
}

void Preview::ZoomToFit()
{
    // Kept for the comparison below: a fit that lands on the same zoom reuses the tiles and
    // blocks, and a different zoom throws them away.
    const PreviewZoom old = geometry_.GetZoom();
    geometry_.ZoomToFit();
    AfterGeometryChange(true, !(old == geometry_.GetZoom()));
    Refresh(false);
    int32_t zoom[2] = {geometry_.GetNumerator(), geometry_.GetDenominator()};
    Notify(kNotifyZoom, geometry_.GetZoomMode(), zoom);
}

void Preview::ZoomTo(const IPMPoint& point)
{
    const PreviewZoom old = geometry_.GetZoom();
    geometry_.ZoomTo(point.x, point.y);
    AfterGeometryChange(true, !(old == geometry_.GetZoom()));
    Refresh(false);
    int32_t zoom[2] = {geometry_.GetNumerator(), geometry_.GetDenominator()};
    Notify(kNotifyZoom, geometry_.GetZoomMode(), zoom);
}

void Preview::ZoomStep(bool zoomIn, const IPMPoint& point)
{
    const PreviewZoom old = geometry_.GetZoom();
    const int32_t oldMode = geometry_.GetZoomMode();
    // A step the geometry turns down ends here, with no layout, repaint or notification.
    if (!geometry_.ZoomStep(zoomIn, point.x, point.y))
        return;
    const bool rebuilt = !(old == geometry_.GetZoom());
    AfterGeometryChange(true, rebuilt);
    // The caption is painted below the view and in fit mode alone, so a change of zoom mode needs
    // the whole control repainted even when the zoom itself is the same.
    if (rebuilt || oldMode != geometry_.GetZoomMode())
        Refresh(false);
    else
        RefreshViewArea();
    int32_t zoom[2] = {geometry_.GetNumerator(), geometry_.GetDenominator()};
    Notify(kNotifyZoom, geometry_.GetZoomMode(), zoom);
}

// Unlike ZoomToFit, ZoomTo and ZoomStep, this sends no kNotifyZoom, so code that sets the zoom
// from outside is not told of its own change. An accepted zoom is treated as new and rebuilds the
// tiles and blocks.
void Preview::SetZoom(int32_t numerator, int32_t denominator, double factor)
{
    if (!geometry_.SetZoom(numerator, denominator, factor))
        return;
    AfterGeometryChange(true, true);
    Refresh(false);
}

void Preview::SetZoomMode(int32_t mode) { geometry_.SetZoomMode(mode); }

void Preview::ReFitAndLayout(bool keepCentre)
{
    double cx = 0, cy = 0;
    // The centre has to be read before ComputeDisplayArea changes the views; afterwards it could
    // be a different image point. With keepCentre false the value goes unused.
    geometry_.GetViewCentre(&cx, &cy);
    const PreviewZoom old = geometry_.GetZoom();
    geometry_.ComputeDisplayArea();
    if (geometry_.GetZoomMode() == PreviewGeometry::kZoomFit)
        geometry_.SetZoom(0, 0, 1.0);
    if (keepCentre)
        geometry_.ScrollTo(cx, cy, PreviewGeometry::kCentreBoth);
    AfterGeometryChange(true, !(old == geometry_.GetZoom()));
}

void Preview::SetViewMode(int32_t mode)
{
    const PreviewZoom old = geometry_.GetZoom();
    const PreviewGeometry::ViewModeChange change = geometry_.SetViewMode(mode);
    if (!change.changed)
        return;
    if (change.relayout)
        AfterGeometryChange(true, !(old == geometry_.GetZoom()));
    // Needed even without a new layout: in mode 0 UpdateTiles skips the filtered side, so on
    // leaving that mode the visible tiles have it still to be brought up to date.
    UpdateTiles(false);
    // Which line is shown depends on the view mode, so separator_ has to follow also when the
    // geometry asked for no relayout and AfterGeometryChange was not called.
    UpdateSeparator();
    if (separator_) {
        // 6 and 7 lay the line across the middle; 5 and 8 keep where it is.
        separator_->SetFree(mode == 5);
        const IPMRect& view = geometry_.GetView(0);
        IPMPoint a, b;
        if (SeparatorEndsForViewMode(mode, view.w, view.h, &a, &b))
            separator_->SetEnds(a, b);
    }
    if (change.repaintAll)
        Refresh(false);
    else
        RefreshViewArea();
}

void Preview::ToggleOrientation()
{
    const PreviewZoom old = geometry_.GetZoom();
    const PreviewGeometry::ViewModeChange change = geometry_.ToggleOrientation();
    if (change.relayout)
        AfterGeometryChange(true, !(old == geometry_.GetZoom()));
    UpdateTiles(false);
    Refresh(false);
}

// Moves the geometry and tells the navigator and separator, but makes no tiles for the newly
// visible part and repaints nothing. ScrollToAndLayout adds both; other callers have to see to it
// themselves.
void Preview::ScrollTo(double x, double y, int32_t flags)
{
    geometry_.ScrollTo(x, y, flags);
    AfterGeometryChange(false, false);
}

void Preview::ScrollToAndLayout(double x, double y, int32_t flags)
{
    ScrollTo(x, y, flags);
    UpdateLayout(false);
    RefreshViewArea();
}

// Like ScrollTo it leaves layout and repaint to the caller, as SetMarkPoint does right after it.
// The returned rectangle is the one the geometry reports once centred.
IPMRect Preview::CentreOnRect(const IPMRect& rect)
{
    const IPMRect visible = geometry_.CentreOnRect(rect);
    AfterGeometryChange(false, false);
    return visible;
}

void Preview::SetMarkPoint(const IPMPoint& point, bool centre)
{
    const bool changed = point.x != markPoint_.x || point.y != markPoint_.y;
    markPoint_ = point;
    // The point (-1, -1) is no place to centre on, so setting it leaves the scroll position alone,
    // and so does setting the same point again.
    if (changed && centre && !(point.x == -1 && point.y == -1)) {
        CentreOnRect({point.x, point.y, 1, 1});
        UpdateLayout(false);
    }
    RefreshViewArea();
}

void Preview::SetFilter(FilterObjectPreview* filter, WholeImageRender* render)
{
    // Tiles go first: they link the old render's buffers.
    DeleteTiles(true, {});
    bool inFlight = ReleaseAll(blockResults_);
    // The sources go along with the results because CreateBlocks chose their rectangle, layout and
    // second mode by asking the old filter. The mask lists are not released here, since they come
    // from maskFilter_ or the host.
    inFlight |= ReleaseAll(blockSources_);
    // The data belongs to the filter that made it.
    DropFilterData(inFlight);
    filter_ = filter;
    render_ = render;
    UpdateLayout(true);
    Refresh(false);
}

// Refreshes the results alone. Sources, masks and tiles stay in place, so this is much less work
// than SetFilter or a rebuild; UpdateTiles then goes through the visible tiles.
void Preview::InvalidateFiltered(bool repaint)
{
    for (PreviewBuffer* b : blockResults_)
        b->Refresh(false);
    UpdateTiles(false);
    if (repaint)
        RefreshViewArea();
}

void Preview::SetDisplayType(int32_t type)
{
    if (type == displayType_)
        return;
    // Stored as well as passed on, because CreateTiles gives this value to the tiles it makes
    // later.
    displayType_ = type;
    {
        std::lock_guard<std::mutex> lock(tileLock_);
        for (PreviewTile* tile : tiles_)
            tile->SetDisplayType(type);
    }
    UpdateTiles(false);
    RefreshViewArea();
}

void Preview::SetNavigator(PreviewNavigatorLink* navigator)
{
    navigator_ = navigator;
    // A new navigator is told the visible rectangle at once, since the next geometry change may be
    // long in coming. Null just takes the link away.
    if (navigator_)
        navigator_->OnPreviewVisibleArea(geometry_.GetVisibleRect());
}

// Returns the cost that AddBuffer reports, or 0 without a manager or a buffer. ProcessNext follows
// the add so that the queue is asked to move on as soon as there is something new in it.
int32_t Preview::QueueBuffer(PreviewBuffer* buffer)
{
    if (!manager_ || !buffer)
        return 0;
    const int32_t cost = manager_->AddBuffer(buffer);
    manager_->ProcessNext();
    return cost;
}

void Preview::RefreshViewArea()
{
    const IPMRect a = geometry_.ViewArea();
    RefreshRect(wxRect(a.x, a.y, a.w, a.h), false);
}

// In two-view modes the same image rectangle shows in both views, so both places are marked. The
// small update region lets PaintTo compose just that part of a view.
void Preview::RefreshTileArea(const IPMRect& rect)
{
    const int32_t views = geometry_.IsTwoView() ? 2 : 1;
    for (int32_t v = 0; v < views; ++v) {
        const IPMRect d = geometry_.ImageRectToDisplay(rect, v);
        RefreshRect(wxRect(d.x, d.y, d.w, d.h), false);
    }
}

// Answers false for a point outside the visible rectangle or one that no tile covers, and samples
// is then not written. The first tile that contains the point decides, and its own answer may be
// false too.
bool Preview::GetPixelAt(const IPMPoint& point, uint16_t samples[4]) const
{
    if (!Contains(geometry_.GetVisibleRect(), point.x, point.y))
        return false;
    for (const PreviewTile* tile : tiles_)
        if (Contains(tile->GetRect(), point.x, point.y))
            return tile->GetPixel(point, samples);
    return false;
}

int32_t Preview::HitTest(const IPMPoint& point) const { return geometry_.HitTest(point, kToggleSize, kToggleSize); }

void Preview::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxSize before = GetClientSize();
    wxControl::DoSetSize(x, y, width, height, sizeFlags);
    if (!constructed_)
        return;
    const wxSize after = GetClientSize();
    // A plain move ends here. The geometry's stored size is compared as well, so a size it has not
    // been told yet is still taken over.
    if (after == before && after.x == geometry_.GetClientWidth() && after.y == geometry_.GetClientHeight())
        return;
    double cx = 0, cy = 0;
    // Taken under the old size, so that ScrollTo can put the same image point back in the middle
    // of the resized view.
    geometry_.GetViewCentre(&cx, &cy);
    const PreviewZoom old = geometry_.GetZoom();
    geometry_.SetClientSize(after.x, after.y);
    if (geometry_.GetZoomMode() == PreviewGeometry::kZoomFit)
        geometry_.SetZoom(0, 0, 1.0);
    geometry_.ScrollTo(cx, cy, PreviewGeometry::kCentreBoth);
    AfterGeometryChange(true, !(old == geometry_.GetZoom()));
    Refresh(false);
}

// True means the buffer was deleted here. False means the manager did not give it back: it must
// then be neither deleted nor used from this side, and the callers drop their pointer in both
// cases. Without a manager the buffer is deleted directly.
bool Preview::Release(PreviewBuffer* buffer)
{
    if (manager_ && !manager_->ReleaseBuffer(buffer))
        return false;
    delete buffer;
    return true;
}

// Drops the buffers that nothing links to. An entry leaves the list even when the manager kept its
// buffer, because the list must not offer that buffer to new tiles. Since erase returns the next
// position, the loop steps forward by itself only past the entries that stay.
bool Preview::Prune(BufferList& list)
{
    bool inFlight = false;
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->HasLinks()) {
            ++it;
            continue;
        }
        if (!Release(*it))
            inFlight = true;
        it = list.erase(it);
    }
    return inFlight;
}

// Does not look at links as Prune does, so the tiles that point to these buffers must have been
// deleted before. The result tells DropFilterData whether filter data may still be in use.
bool Preview::ReleaseAll(BufferList& list)
{
    bool inFlight = false;
    for (PreviewBuffer* b : list)
        if (!Release(b))
            inFlight = true;
    list.clear();
    return inFlight;
}

// A buffer in flight may still read the filter data, so in that case the manager takes the data
// over instead of it being deleted here. Clearing data_ either way lets UpdateLayout create new
// data for the current filter and scale.
void Preview::DropFilterData(bool inFlight)
{
    if (!data_)
        return;
    if (inFlight && manager_)
        manager_->SetDeferredData(data_);
    else
        delete data_;
    data_ = nullptr;
    dataScale_ = 0;
}

// With all set, keep is not looked at, which is why callers pass an empty rectangle. The lock
// stops ComposeView, which tries for the same one, from drawing a tile while it is being deleted.
void Preview::DeleteTiles(bool all, const IPMRect& keep)
{
    std::lock_guard<std::mutex> lock(tileLock_);
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (all || !RectsMeet((*it)->GetRect(), keep)) {
            delete *it;
            it = tiles_.erase(it);
        } else {
            ++it;
        }
    }
}

// Brings buffers and tiles in line with the geometry. A rebuild releases the tiles, results and
// sources and makes them anew; otherwise what has moved away is dropped and the missing cells are
// filled. Creation runs from data to blocks to mask blocks to tiles, because each step hands on
// pointers to what the steps before it made.
void Preview::UpdateLayout(bool rebuild)
{
    if (!geometry_.HasImage())
        return;
    const int32_t scale = geometry_.GetDenominator();
    const int32_t oldBlockScale = blockScale_;
    blockScale_ = filter_ ? filter_->GetBufferScale(scale) : scale;
    // A scale below 1 would give blocks without any size, so the zoom's denominator is used in its
    // place.
    if (blockScale_ < 1)
        blockScale_ = scale;
    // A block covers kBlockPixels times its scale in image pixels on each side: at scale 4 that is
    // four times kBlockPixels.
    blockWidth_ = blockHeight_ = blockScale_ * PreviewGeometry::kBlockPixels;
    // A filter that has to see everything gets one block size equal to the image; the tiles below
    // keep to the zoom's own size.
    if (filter_ && filter_->NeedsWholeImage()) {
        const IPMSize image = GetHostImageSize(record_);
        blockWidth_ = image.width;
        blockHeight_ = image.height;
    }
    // A tile is no larger than a block, so that one buffer can fill it. With block scale 2 and
    // denominator 4 the choice is between 2 and 4 times kBlockPixels, and the tile takes 2.
    tileWidth_ = std::min(blockWidth_, scale * PreviewGeometry::kBlockPixels);
    tileHeight_ = std::min(blockHeight_, scale * PreviewGeometry::kBlockPixels);
    const int32_t oldMaskScale = maskScale_;
    if (maskFlag_) {
        maskScale_ = maskFilter_ ? maskFilter_->GetBufferScale(scale) : scale;
        maskWidth_ = maskHeight_ = maskScale_ * PreviewGeometry::kBlockPixels;
        // The tile shrinks to the mask block as well, for the same reason: a tile is given a
        // single mask buffer.
        tileWidth_ = std::min(tileWidth_, maskWidth_);
        tileHeight_ = std::min(tileHeight_, maskHeight_);
    }

    if (rebuild) {
        DeleteTiles(true, {});
        bool inFlight = ReleaseAll(blockResults_);
        inFlight |= ReleaseAll(blockSources_);
        // Masks do not depend on the filter, so they live through a rebuild as long as their scale
        // is the same.
        if (maskFlag_ && maskScale_ != oldMaskScale) {
            inFlight |= ReleaseAll(maskBuffers_);
            inFlight |= ReleaseAll(maskSources_);
        }
        // Two zooms can share one block scale, and then the data is reused. It is dropped only
        // when made for another scale.
        if (data_ && dataScale_ != blockScale_)
            DropFilterData(inFlight);
    } else {
        // Tiles go before the Prune calls, because a buffer that is still linked stays in its
        // list. The area kept is the grown one, not just the visible part.
        DeleteTiles(false, geometry_.GrownVisibleArea(tileWidth_, tileHeight_));
        // A result in flight still counts on its source.
        if (!Prune(blockResults_))
            Prune(blockSources_);
        if (!Prune(maskBuffers_))
            Prune(maskSources_);
    }
    // Reached with no data after SetFilter or a change of scale dropped it. It has to come before
    // CreateBlocks, which passes data_ to the result buffers.
    if (!data_ && filter_) {
        data_ = filter_->CreateFilterData(blockScale_);
        dataScale_ = blockScale_;
    }

    CreateBlocks();
    CreateMaskBlocks();
    CreateTiles();
    // Mask buffers that lived through the rebuild may lie where no new tile uses them, and fresh
    // blocks may have found no tile either. Both are dropped here, now that CreateTiles has run.
    if (rebuild && blockScale_ == oldBlockScale) {
        if (!Prune(blockResults_))
            Prune(blockSources_);
        if (maskScale_ == oldMaskScale && !Prune(maskBuffers_))
            Prune(maskSources_);
    }
    UpdateTiles(false);
}

// Fills the grid cells of the visible area that have no block yet, so after a scroll it adds just
// the cells that came into view. Without a filter a cell gets a source buffer alone; with one it
// gets a source and a result that reads from it.
void Preview::CreateBlocks()
{
    const IPMRect& visible = geometry_.GetVisibleRect();
    const int32_t scale = geometry_.GetDenominator();
    // With a filter the results tell which cells are taken. A source's rectangle is set by
    // GetSourceRect and need not match the cell it was made for.
    const BufferList& occupants = filter_ ? blockResults_ : blockSources_;
    for (const PreviewGridCell& cell : geometry_.GridCells(visible, blockWidth_, blockHeight_, scale, blockScale_)) {
        const bool taken = std::any_of(occupants.begin(), occupants.end(), [&](PreviewBuffer* b) {
            return geometry_.OccupiesCell(b->GetRect(), cell.rect, blockWidth_, blockHeight_, scale, blockScale_);
        });
        if (taken)
            continue;
        if (!filter_) {
            auto* source = new PreviewBufferPS(cell.rect, blockScale_, 0, hostMode_, record_, false);
            if (converter_)
                source->AllocateDisplay(converter_);
            blockSources_.push_back(source);
            continue;
        }
        IPMRect sourceRect = cell.rect;
        // Preset to the cell, which the filter can widen by the margin it reads around the cell.
        filter_->GetSourceRect(&sourceRect, cell.rect, blockScale_);
        auto* source = new PreviewBufferPS(sourceRect, blockScale_, filter_->WantedLayout(), hostMode_, record_, true);
        // When the filter cannot work in the host's image mode, the source gets the filter's own
        // mode as a second one, together with the converter.
        if (!filter_->IsNativeMode(hostMode_))
            source->SetSecondMode(filter_->GetImageMode(), converter_);
        blockSources_.push_back(source);
        PreviewBuffer* result =
            filter_->CreatePreviewBuffer(cell.rect, blockScale_, hostMode_, sourceRect, source, data_, converter_);
        // A filter may return no buffer. CreateTiles then finds no result for the cell and looks
        // for a source that holds it.
        if (result)
            blockResults_.push_back(result);
        if (converter_) {
            source->AllocateDisplay(converter_);
            if (result)
                result->AllocateDisplay(converter_);
        }
    }
}

// Works like CreateBlocks for the mask, on its own grid and scale. With a mask filter the mask is
// a result buffer with a source in maskSources_; without one the host buffer itself serves as the
// mask and no separate source is made.
void Preview::CreateMaskBlocks()
{
    if (!maskFlag_)
        return;
    const IPMRect& visible = geometry_.GetVisibleRect();
    for (const PreviewGridCell& cell : geometry_.GridCells(visible, maskWidth_, maskHeight_, maskScale_, maskScale_)) {
        const bool taken = std::any_of(maskBuffers_.begin(), maskBuffers_.end(), [&](PreviewBuffer* b) {
            return geometry_.OccupiesCell(b->GetRect(), cell.rect, maskWidth_, maskHeight_, maskScale_, maskScale_);
        });
        if (taken)
            continue;
        if (maskFilter_) {
            IPMRect sourceRect = cell.rect;
            maskFilter_->GetSourceRect(&sourceRect, cell.rect, maskScale_);
            auto* source = new PreviewBufferPS(sourceRect, maskScale_, record_, true);
            maskSources_.push_back(source);
            PreviewBuffer* mask = maskFilter_->CreatePreviewBuffer(cell.rect, maskScale_, hostMode_, sourceRect, source,
                                                                   nullptr, converter_);
            if (mask)
                maskBuffers_.push_back(mask);
        } else {
            maskBuffers_.push_back(new PreviewBufferPS(cell.rect, maskScale_, record_, true));
        }
    }
}

// Cuts the visible grid cells into slots and makes a tile for each slot that has none. The blocks
// must exist by now, because a tile is given its source, result and mask in its constructor. The
// lock keeps painting away from tiles_ while it grows.
void Preview::CreateTiles()
{
    std::lock_guard<std::mutex> lock(tileLock_);
    const IPMRect& visible = geometry_.GetVisibleRect();
    const int32_t scale = geometry_.GetDenominator();
    for (const PreviewGridCell& cell : geometry_.GridCells(visible, tileWidth_, tileHeight_, scale, scale)) {
        for (const IPMRect& slot :
             PreviewGeometry::SplitCell(cell.rect, geometry_.GetNumerator(), tileWidth_, tileHeight_)) {
            if (!RectsMeet(slot, visible))
                continue;
            // Slots are matched by their exact rectangle, so a tile kept from an earlier layout
            // takes the place of a new one only if position and size are the same.
            const bool taken = std::any_of(tiles_.begin(), tiles_.end(), [&](PreviewTile* t) {
                const IPMRect& r = t->GetRect();
                return r.x == slot.x && r.y == slot.y && r.w == slot.w && r.h == slot.h;
            });
            if (taken)
                continue;
            PreviewBuffer* source = nullptr;
            PreviewBuffer* result = nullptr;
            PreviewBuffer* mask = nullptr;
            if (filter_) {
                for (PreviewBuffer* b : blockResults_) {
                    if (Holds(b->GetRect(), cell.rect)) {
                        result = b;
                        break;
                    }
                }
                // The source of the result, not a neighbour's whose margin holds the cell.
                if (auto* filtered = dynamic_cast<PreviewBufferFiltered*>(result))
                    source = filtered->GetSource();
            }
            // Reached without a filter, or when no filtered result was found. The first source
            // block that holds the whole cell is taken; if there is none, the tile is made with a
            // null source.
            if (!source) {
                for (PreviewBuffer* b : blockSources_) {
                    if (Holds(b->GetRect(), cell.rect)) {
                        source = b;
                        break;
                    }
                }
            }
            // Without mask blocks this loop finds nothing and the tile gets a null mask.
            for (PreviewBuffer* b : maskBuffers_) {
                if (Holds(b->GetRect(), cell.rect)) {
                    mask = b;
                    break;
                }
            }
            tiles_.push_back(new PreviewTile(this, slot, geometry_.GetNumerator(), scale, geometry_.GetFactor(), source,
                                             result, mask, render_, displayType_));
        }
    }
}

// Goes through the visible tiles, brings their source side up to date and then the filtered side.
// Mode 0 shows the source alone, so the filtering step is left out there and no work is spent on
// pictures that would not be seen.
void Preview::UpdateTiles(bool force)
{
    const IPMRect& visible = geometry_.GetVisibleRect();
    const bool sourceOnly = geometry_.GetViewMode() == 0;
    // Copied: an update may queue a buffer whose completion is handled later,
    // never inside this loop, but the list must not move under it.
    std::vector<PreviewTile*> tiles(tiles_.begin(), tiles_.end());
    for (PreviewTile* tile : tiles) {
        if (!RectsMeet(tile->GetRect(), visible))
            continue;
        tile->UpdateBefore();
        if (!sourceOnly)
            tile->UpdateAfter(force);
    }
}

void Preview::OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent* event, PreviewChildObject* child,
                              const wxRect&)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case PreviewChildEvent::kAdded:
        if (!child) {
            RefreshViewArea();
            return;
        }
        if (dragging_ && !hoverChild_) {
            // A child made by a click is dragged at once: it becomes the
            // child under the drag and is pressed where the button went down.
            hoverChild_ = child;
            child->OnLeftDown(ViewPoint(pressPoint_, nullptr), GetViewGeometry(keyBits_), this, child == activeChild_);
        }
        break;
    case PreviewChildEvent::kRemoved:
        // Both stored pointers to a removed child are cleared, because later drawing and mouse
        // handling would otherwise use an object that may be gone. A running drag is ended first,
        // while hoverChild_ still names the child.
        if (child && child == hoverChild_) {
            // The drag it was under ends with it.
            if (dragging_)
                EndCapture();
            hoverChild_ = nullptr;
            UnsetToolTip();
        }
        if (child && child == activeChild_)
            activeChild_ = nullptr;
        RefreshViewArea();
        return;
    // A child becomes the active one only if it is also under the pointer; the selection of
    // another child, or of none, leaves no child active.
    case PreviewChildEvent::kSelected: activeChild_ = child && child == hoverChild_ ? child : nullptr; break;
    default: break;
    }
    if (child && child->GetOwnerList() == ownList_.get())
        Refresh(false);
    else
        RefreshViewArea();
}

namespace {

wxColour ToColour(PreviewRgb c) { return wxColour(c.r, c.g, c.b); }

// Pixel fonts: "Arial" where it exists, else the default sans-serif face.
wxFont PixelFont(int32_t pixels, bool bold)
{
    // The size is given in pixels rather than points, and a width of 0 lets the font choose its
    // own proportions. The bitmaps these texts are fitted to are measured in pixels too.
    wxFontInfo info(wxSize(0, pixels));
    info.Family(wxFONTFAMILY_SWISS).FaceName("Arial");
    if (bold)
        info.Bold();
    wxFont font(info);
    if (!font.IsOk())
        font = wxFont(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_SWISS).Bold(bold));
    return font;
}

wxImage PictureImage(const XpmText& art) { return ToWxImage(ReadXpm(art.Lines())); }

// The checkerboard under transparent parts: 8-pixel squares.
wxBrush CheckerBrush()
{
    wxImage image(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // An even sum of square numbers is white and an odd one grey: pixel (3, 3) gives 0,
            // (9, 3) gives 1 and (9, 9) gives 2. Two squares each way make a pattern that repeats
            // without a seam.
            const unsigned char v = ((x / 8) + (y / 8)) % 2 ? 204 : 255;
            image.SetRGB(x, y, v, v, v);
        }
    return wxBrush(wxBitmap(image));
}

}  // namespace

// PaintFrame and ComposeView both take their fill from here, so the views and the space around
// them match with a skin and without one.
wxColour Preview::GetFrameBackground() const { return skinned_ ? ToColour(skin_.background) : GetBackgroundColour(); }

void Preview::SetAppearance(int32_t skin, bool force)
{
    if (skin == appearance_ && !force)
        return;
    appearance_ = skin;
    skin_ = PreviewSkinFor(skin);
    skinned_ = true;
    SetBackgroundColour(ToColour(skin_.background));
    LoadSkinPieces(skin);
    // The caption bitmap has the skin's text and shadow colours blended into it, so it is rebuilt,
    // and only after skin_ has been replaced.
    BuildCaption();
    Refresh(false);
}

void Preview::LoadSkinPieces(int32_t skin)
{
    using namespace preview_art;
    for (int32_t i = 0; i < 8; ++i) {
        frameCorners_[i] = MaskedBitmapFromXpm(FrameCorner(skin, i).Lines());
        frameEdges_[i] = PictureImage(FrameEdge(skin, i));
    }
    for (int32_t i = 0; i < 4; ++i)
        gapCaps_[i] = MaskedBitmapFromXpm(GapCap(skin, i).Lines());
    // Index 0 is for views side by side and 1 for stacked ones, as PaintGap picks them. The caps
    // above follow the same order: 0 and 1 close the upright groove, 2 and 3 the level one.
    gapGradients_[0] = PictureImage(GapGradient(skin, false));
    gapGradients_[1] = PictureImage(GapGradient(skin, true));
    for (int32_t i = 0; i < 2; ++i)
        toggleIcons_[i] = MaskedBitmapFromXpm(ToggleIcon(skin, i == 1).Lines());
    // Pieces 0 and 1 are the knob at rest and under the pointer, 2 and 3 the stub at the top edge,
    // 4 and 5 the stub at the right edge.
    for (int32_t i = 0; i < 6; ++i)
        separatorPieces_[i] = MaskedBitmapFromXpm(SeparatorPiece(skin, i).Lines());
}

void Preview::SetBusyShown(bool on)
{
    if (on == busy_)
        return;
    busy_ = on;
    Refresh(false);
}

void Preview::SetCursorMode(int32_t mode)
{
    cursorMode_ = mode;
    UpdateCursorMode(0);
    // The zoom label and the loupe marker are both drawn by cursorMode_, so the views have to be
    // repainted.
    RefreshViewArea();
}

// Renders both caption lines once into a bitmap with alpha, which PaintFrame then just copies.
// Sizes are measured on a one-pixel probe, the text is drawn to get its coverage, and each pixel
// is blended from text and shadow colour. With an empty first caption there is no bitmap, even if
// the second has text.
void Preview::BuildCaption()
{
    captionBitmap_ = wxBitmap();
    if (caption1_.empty())
        return;
    const wxFont first = PixelFont(11, true), second = PixelFont(10, false);
    wxBitmap probe(1, 1, 24);
    wxMemoryDC measure(probe);
    measure.SetFont(first);
    const wxSize s1 = measure.GetTextExtent(caption1_);
    wxSize s2(0, 0);
    if (!caption2_.empty()) {
        measure.SetFont(second);
        s2 = measure.GetTextExtent(caption2_);
    }
    measure.SelectObject(wxNullBitmap);
    const int w = std::max(s1.x, s2.x);
    const int h = s1.y + 8 + (caption2_.empty() ? 0 : s2.y + 1);
    // White text on black: the red level is the coverage.
    wxBitmap cover(w, h, 24);
    {
        wxMemoryDC dc(cover);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(first);
        // Both lines end at the right edge of the bitmap, which PaintFrame lines up with the right
        // edge of the view area.
        dc.DrawText(caption1_, w - s1.x, 5);
        if (!caption2_.empty()) {
            dc.SetFont(second);
            dc.DrawText(caption2_, w - s2.x, s1.y + 6);
        }
    }
    const wxImage coverage = cover.ConvertToImage();
    wxImage out(w, h);
    out.InitAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t f = coverage.GetRed(x, y);
            // The coverage of the pixel above makes the shadow, which puts it one row below the
            // text. The top row has nothing above it and takes 0.
            const uint8_t g = y > 0 ? coverage.GetRed(x, y - 1) : 0;
            const PreviewCaptionPixel p = CaptionPixel(f, g, skin_.captionText, skin_.captionShadow);
            // The blend gives premultiplied colour; the bitmap wants it straight.
            auto straight = [&](uint8_t c) { return p.alpha ? uint8_t(std::min(255, c * 255 / p.alpha)) : 0; };
            // A premultiplied 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 gives 0 and so
            // avoids a division by zero, and the cap at 255 keeps the value within a byte.
            out.SetRGB(x, y, straight(p.colour.r), straight(p.colour.g), straight(p.colour.b));
            out.SetAlpha(x, y, p.alpha);
        }
    captionBitmap_ = wxBitmap(out, 32);
}

void Preview::BuildBusy()
{
    const wxString text = TranslateKey("@CommonCtrl.Preview.WorkingIndicator.Label");
    const wxFont font = PixelFont(18, true);
    wxBitmap probe(1, 1, 24);
    wxMemoryDC measure(probe);
    measure.SetFont(font);
    const wxSize extent = measure.GetTextExtent(text);
    measure.SelectObject(wxNullBitmap);
    // A pill of the text's width and 30 pixels more, from its two ends and middle.
    const int w = extent.x + 30;
    const XpmText left = preview_art::BusyPart(0), middle = preview_art::BusyPart(1), right = preview_art::BusyPart(2);
    BitmapImage pill;
    ComposeAlphaBitmap(pill, w, left.Lines(), middle.Lines(), right.Lines());
    const int h = pill.GetHeight();
    wxBitmap bitmap = ToWxBitmap(pill);
    // Without a usable pill there is no busy label: DrawBusy tests the bitmap and draws nothing.
    if (!bitmap.IsOk()) {
        busyBitmap_ = wxBitmap();
        return;
    }
    {
        // The DC lives in its own scope so that it lets go of the bitmap before the copy below is
        // made.
        wxMemoryDC dc(bitmap);
        dc.SetFont(font);
        dc.SetTextForeground(wxColour(233, 233, 233));
        // Centring splits the 30 extra pixels into 15 on each side: a text 100 pixels wide sits at
        // 15 in a pill of 130.
        dc.DrawText(text, (w - extent.x) / 2, (h - extent.y) / 2);
    }
    busyBitmap_ = bitmap;
}

// Creates the split line when it first can and keeps it in step with the view and the mode. Called
// from AfterGeometryChange, so it must cope with having no image and no line yet.
void Preview::UpdateSeparator()
{
    const int32_t mode = geometry_.GetViewMode();
    const IPMRect& view = geometry_.GetView(0);
    const wxSize client = GetClientSize();
    if (!splitLine_ && geometry_.HasImage() && view.w > 0 && view.h > 0) {
        // Made once, the first time the view has a size: its ends are kept
        // as fractions of the view from then on.
        IPMPoint a{view.w / 2, 0}, b{view.w / 2, view.h};
        // The preset ends make an upright line through the middle: in a view of 300 by 200 it runs
        // from (150, 0) to (150, 200). Mode 6 asks for its own ends.
        if (mode == 6)
            SeparatorEndsForViewMode(6, view.w, view.h, &a, &b);
        // The knob comes with the handle size; without it the line has none.
        const IPMPoint knob =
            separatorHandleSize_ ? IPMPoint{SeparatorLine::kKnobWidth, SeparatorLine::kKnobHeight} : IPMPoint{-1, -1};
        splitLine_ = std::make_unique<SeparatorLine>(view, IPMSize{client.x, client.y}, a, b, mode == 5, knob);
    }
    // splitLine_ owns the line and outlasts a change of mode, so its position is not lost.
    // separator_ just points to it in modes 5 to 8 and is null otherwise, which is how the
    // painting code tells whether a line is shown.
    separator_ = mode >= 5 && mode <= 8 ? splitLine_.get() : nullptr;
    if (!separator_)
        return;
    separator_->SetArea(view, {client.x, client.y});
    if (geometry_.GetZoomMode() == PreviewGeometry::kZoomFree)
        separator_->SetScale(geometry_.GetFactor());
}

// Draws the source or the filtered side of the visible tiles. Positions are relative to the view's
// corner, where ComposeView has its origin: a tile at 274 in a view that starts at 210 is drawn at
// 64. tiles_ is read here without locking, so the caller must hold tileLock_, as ComposeView does.
void Preview::DrawTiles(wxDC& dc, int32_t view, bool filtered)
{
    const IPMRect& visible = geometry_.GetVisibleRect();
    const IPMRect& place = geometry_.GetView(view);
    for (PreviewTile* tile : tiles_) {
        if (!RectsMeet(tile->GetRect(), visible))
            continue;
        const wxBitmap* bitmap = filtered ? tile->GetFilteredBitmap() : tile->GetSourceBitmap();
        // A tile whose picture is not ready is passed over, which leaves the background or
        // checkerboard visible in its place.
        if (!bitmap || !bitmap->IsOk())
            continue;
        const IPMPoint at = geometry_.ImageToDisplay({tile->GetRect().x, tile->GetRect().y}, view);
        dc.DrawBitmap(*bitmap, at.x - place.x, at.y - place.y, bitmap->HasAlpha());
    }
}

// Draws the same view twice, clipped to one side of the line each time, so a tile that the line
// crosses shows its filtered picture on one side and the source on the other.
void Preview::DrawSplit(wxDC& dc, int32_t view)
{
    for (int32_t side = 0; side < 2; ++side) {
        const std::vector<IPMPoint> poly = separator_->SideRegion(side);
        if (poly.empty())
            continue;
        // Clipping takes device points: the view may be composed from an
        // origin other than its corner.
        const wxPoint origin = dc.GetDeviceOrigin();
        std::vector<wxPoint> points;
        // With the view's corner at 10 and the composed part starting at 50 the origin is -40, so
        // a corner point at 100 clips at 60 in the bitmap.
        for (const IPMPoint& p : poly)
            points.emplace_back(p.x + origin.x, p.y + origin.y);
        dc.SetDeviceClippingRegion(wxRegion(points.size(), points.data()));
        // The filtered image lies on side 0.
        DrawTiles(dc, view, side == 0);
        dc.DestroyClippingRegion();
    }
}

void Preview::DrawZoomLabel(wxDC& dc, const wxSize& size)
{
    const std::string text = ZoomLabelText(geometry_.GetZoomMode(), geometry_.GetNumerator(),
                                           geometry_.GetDenominator(), geometry_.GetFactor(), cursorMode_);
    if (text.empty())
        return;
    dc.SetFont(GetFont());
    const wxSize extent = dc.GetTextExtent(text);
    if (!labelCap_.IsOk() || !labelSlice_.IsOk())
        return;
    const int h = labelCap_.GetHeight();
    dc.DrawBitmap(labelCap_, size.x - labelCap_.GetWidth() - extent.x - 4, 0, true);
    // One slice per pixel column, from the right edge inwards. In a view 200 wide with a text of
    // 40 they cover columns 199 down to 156; the text starts at 156 and the cap ends just left of
    // it.
    for (int i = 1; i <= extent.x + 4; ++i)
        dc.DrawBitmap(labelSlice_, size.x - i, 0, false);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(text, size.x - extent.x - 4, (h - extent.y) / 2);
}

void Preview::DrawLoupeMarker(wxDC& dc)
{
    if (!LoupeMarkerShown(cursorMode_, geometry_.GetNumerator(), geometry_.GetDenominator(), markPoint_))
        return;
    const IPMRect& visible = geometry_.GetVisibleRect();
    const IPMPoint offset = geometry_.GetDisplayOffset();
    // The mark is an image point, so the visible corner and the display offset are taken off to
    // place it in the view: 120 with a corner at 100 and an offset of 4 gives 16.
    const int p = markPoint_.x - visible.x - offset.x, r = markPoint_.y - visible.y - offset.y;
    // Arms from 5 to 1 pixels off the centre, filled as one-pixel rows and
    // columns; white outlines one pixel either side, then the black arms.
    auto arms = [&](int o) {
        dc.DrawRectangle(p - 5, r + o, 5, 1);
        dc.DrawRectangle(p + 1, r + o, 5, 1);
        dc.DrawRectangle(p + o, r - 5, 1, 5);
        dc.DrawRectangle(p + o, r + 1, 1, 5);
    };
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // In the three passes the bars stop at p - 1 and start again at p + 1, and likewise for r, so
    // the marked pixel itself stays visible.
    arms(-1);
    arms(1);
    dc.SetBrush(*wxBLACK_BRUSH);
    arms(0);
}

void Preview::DrawBusy(wxDC& dc, const wxSize& size)
{
    if (!busy_ || !busyBitmap_.IsOk())
        return;
    dc.DrawBitmap(busyBitmap_, (size.x - busyBitmap_.GetWidth()) / 2, (size.y - busyBitmap_.GetHeight()) / 2, true);
}

// Draws one view from back to front: background, checkerboard, tiles, zoom label, children, rubber
// band, split line, loupe marker and busy label. Coordinates start at the view's corner, although
// the bitmap behind the DC may hold just a part of the view, so size is the full view and not the
// bitmap.
void Preview::ComposeView(wxDC& dc, const wxSize& size, int32_t view)
{
    dc.SetBackground(wxBrush(GetFrameBackground()));
    dc.Clear();
    if (maskFlag_) {
        if (!checkerBrush_.IsOk())
            checkerBrush_ = CheckerBrush();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(checkerBrush_);
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
    if (!geometry_.HasImage())
        return;
    const int32_t mode = geometry_.GetViewMode();
    // No bitmaps exist at a free factor.
    if (geometry_.GetZoomMode() != PreviewGeometry::kZoomFree) {
        // The lock is tried and not waited for, so painting cannot be held up by a change to the
        // tiles. If it is taken, this pass leaves the tiles out and still draws the rest.
        std::unique_lock<std::mutex> tiles(tileLock_, std::try_to_lock);
        if (tiles.owns_lock()) {
            // With a line shown, view 0 holds both pictures. Otherwise view 1 gets the filtered
            // one, and view 0 gets it in mode 1 alone, as long as handShowsSource_ is off.
            if (separator_ && view == 0)
                DrawSplit(dc, view);
            else
                DrawTiles(dc, view, view == 1 || (mode == 1 && !handShowsSource_));
        }
    }
    if (view == 0)
        DrawZoomLabel(dc, size);
    const PreviewViewGeometry vg = GetViewGeometry();
    const wxRect client(0, 0, size.x, size.y);
    // A drag counts as the pointer being inside even after it has left the control, so children do
    // not change their look in the middle of it.
    const bool pointerIn = dragging_ || GetClientRect().Contains(PointerInClient());
    for (PreviewChildObjectList* list : lists_) {
        // A list that cannot be locked is left out of this paint; Unlock is called only where Lock
        // succeeded.
        if (!list->Lock())
            continue;
        for (auto it = list->Begin(); it != list->End(); ++it) {
            PreviewChildObject* child = *it;
            if (child->IsShown() && child->IsShownIn(vg))
                child->Draw(dc, client, vg, child == activeChild_, child == hoverChild_, pointerIn);
        }
        list->Unlock();
    }
    // The band belongs to the view where the button went down, so in two-view modes the other view
    // does not show it.
    if (band_ && pressView_ == view) {
        dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(bandRect_);
    }
    if (separator_ && view == 0) {
        IPMPoint a, b;
        separator_->ClientEnds(&a, &b);
        // A first end at (-1, -1) means there is no line to draw. The ends are in control
        // coordinates, so the view's corner is taken off for this DC.
        if (a.x != -1 || a.y != -1) {
            const IPMRect& place = geometry_.GetView(0);
            dc.SetPen(*wxRED_PEN);
            dc.DrawLine(a.x - place.x, a.y - place.y, b.x - place.x, b.y - place.y);
        }
    }
    if (view == 0) {
        DrawLoupeMarker(dc);
        DrawBusy(dc, size);
    }
}

// Draws what lies between the two views of mode 4: a groove with a colour gradient, its end caps
// and the toggle icon. One set of code serves both orientations, with start and length running
// along the groove and across giving its near edge.
void Preview::PaintGap(wxDC& dc)
{
    if (geometry_.GetViewMode() != 4)
        return;
    const IPMRect& first = geometry_.GetView(0);
    const IPMRect& second = geometry_.GetView(1);
    const bool stacked = geometry_.GetOrientation() == PreviewGeometry::kStacked;
    const wxImage& gradient = gapGradients_[stacked ? 1 : 0];
    constexpr int32_t cap = preview_art::kCapLength;
    if (gradient.IsOk()) {
        // The groove runs along the views between their facing edges; its
        // caps close it where its start lies inside the control.
        const int32_t start = stacked ? first.x : first.y;
        const int32_t length = stacked ? first.w : first.h;
        const int32_t across = stacked ? first.y + first.h : first.x + first.w;
        // The groove is no wider than the gap or the gradient picture: a first view ending at 200,
        // a second starting at 212 and a picture 8 wide give min(12, 8) = 8 lines.
        const int32_t width = std::min<int32_t>(stacked ? second.y - across : second.x - across,
                                                stacked ? gradient.GetHeight() : gradient.GetWidth());
        // Caps need room for two of them. A groove that is shorter, or starts at the control's
        // edge, is filled by the gradient over its whole length.
        const bool caps = start > 0 && length >= 2 * cap;
        if (caps) {
            const wxBitmap& a = gapCaps_[stacked ? 2 : 0];
            const wxBitmap& b = gapCaps_[stacked ? 3 : 1];
            if (stacked) {
                dc.DrawBitmap(a, start, across, false);
                dc.DrawBitmap(b, start + length - cap, across, false);
            } else {
                dc.DrawBitmap(a, across, start, false);
                dc.DrawBitmap(b, across, start + length - cap, false);
            }
        }
        const int32_t from = caps ? start + cap : start, to = caps ? start + length - cap : start + length;
        for (int32_t i = 0; i < width && from < to; ++i) {
            const int gx = stacked ? 0 : i, gy = stacked ? i : 0;
            dc.SetPen(wxPen(wxColour(gradient.GetRed(gx, gy), gradient.GetGreen(gx, gy), gradient.GetBlue(gx, gy))));
            if (stacked)
                dc.DrawLine(from, across + i, to, across + i);
            else
                dc.DrawLine(across + i, from, across + i, to);
        }
    }
    // Drawn after the groove so that the icon lies on top of it.
    const IPMPoint t = geometry_.TogglePosition(kToggleSize, kToggleSize);
    const wxBitmap& icon = toggleIcons_[toggleHover_ ? 1 : 0];
    if (icon.IsOk())
        dc.DrawBitmap(icon, t.x, t.y, true);
}

// Draws the knob and the arrow heads straight onto the control. PaintTo calls it after the
// composed views have been copied, since they would otherwise cover the knob.
void Preview::PaintSeparatorPieces(wxDC& dc)
{
    if (!separator_)
        return;
    const IPMPoint knob = separator_->KnobPoint();
    const wxBitmap& knobPicture = separatorPieces_[overSeparator_ ? 1 : 0];
    // A point of (-1, -1) means the line has no knob to show.
    if ((knob.x != -1 || knob.y != -1) && knobPicture.IsOk())
        dc.DrawBitmap(knobPicture, knob.x, knob.y, true);
    // Arrow heads where the line meets the view's top and right edges.
    const SeparatorLine::Clip& clip = separator_->AreaClip();
    const IPMRect& area = separator_->Area();
    const int32_t hover = overSeparator_ ? 1 : 0;
    for (int32_t edge : {SeparatorLine::kTop, SeparatorLine::kRight}) {
        // An edge with sign 0 gets no head. The crossing points are relative to the area, so its
        // corner is added to them below.
        if (clip.signs[edge] == 0)
            continue;
        const wxPoint p(area.x + clip.points[edge].x, area.y + clip.points[edge].y);
        if (edge == SeparatorLine::kTop)
            dc.DrawBitmap(endHandles_[hover], p.x - preview_art::kEndHandleLong / 2, p.y - preview_art::kEndHandleShort,
                          true);
        else
            dc.DrawBitmap(endHandles_[2 + hover], p.x + 1, p.y - preview_art::kEndHandleLong / 2, true);
    }
}

// Applies to mode 8 only. PaintFrame calls this for the rectangles it fills, so the stubs are
// drawn before the views and beneath them, unlike the pieces in PaintSeparatorPieces.
void Preview::PaintStraightHandles(wxDC& dc)
{
    if (!separator_ || geometry_.GetViewMode() != 8)
        return;
    const SeparatorLine::Clip& clip = separator_->AreaClip();
    const IPMRect& area = separator_->Area();
    const int32_t hover = overSeparator_ ? 1 : 0;
    for (int32_t edge : {SeparatorLine::kTop, SeparatorLine::kRight}) {
        if (clip.signs[edge] == 0)
            continue;
        const wxPoint p(area.x + clip.points[edge].x, area.y + clip.points[edge].y);
        // The top edge starts at piece 2 and the right edge at 4, and the hovered form comes next:
        // the right stub under the pointer is 4 + 1 = 5.
        const wxBitmap& stub = separatorPieces_[(edge == SeparatorLine::kTop ? 2 : 4) + hover];
        if (!stub.IsOk())
            continue;
        if (edge == SeparatorLine::kTop)
            dc.DrawBitmap(stub, p.x - stub.GetWidth() / 2, p.y - stub.GetHeight(), false);
        else
            dc.DrawBitmap(stub, p.x, p.y - stub.GetHeight() / 2, false);
    }
}

// Paints what surrounds the views inside one update rectangle: background, corners and strips of
// the band, caption and straight handles. It fills the rectangle in full, views included, so
// PaintTo has to run it before the views are copied.
void Preview::PaintFrame(wxDC& dc, const wxRect& rect)
{
    const wxColour background = GetFrameBackground();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(rect);
    if (!geometry_.HasImage())
        return;
    dc.SetClippingRegion(rect);
    if (frame_) {
        const IPMRect area = geometry_.ViewArea();
        const wxSize client = GetClientSize();
        const PreviewFramePlaces places = FramePlaces(area, client.x, client.y);
        // When the places ask for it, corners and strips are cut off at the band's edge. The old
        // clip is removed first, and the new one still keeps to the update rectangle.
        if (places.clipToBand) {
            const wxRect band(places.band.x, places.band.y, places.band.w, places.band.h);
            dc.DestroyClippingRegion();
            dc.SetClippingRegion(rect.Intersect(band));
        }
        for (int32_t i = 0; i < 8; ++i) {
            const IPMRect& c = places.corners[i];
            if (frameCorners_[i].IsOk())
                dc.DrawBitmap(frameCorners_[i], c.x, c.y, false);
            // Strips line by line, each line from its row or column of the edge picture.
            const wxImage& edge = frameEdges_[i];
            const IPMRect& e = places.edges[i];
            if (!edge.IsOk() || e.w <= 0 || e.h <= 0)
                continue;
            const bool across = i % 2 == 0;  // top and bottom strips: horizontal lines
            // Limited by the strip and by its picture: a strip 10 high with a picture of 7 rows
            // gets 7 lines, and no pixel outside the picture is read.
            const int lines = std::min(across ? e.h : e.w, across ? edge.GetHeight() : edge.GetWidth());
            for (int k = 0; k < lines; ++k) {
                const int px = across ? 0 : k, py = across ? k : 0;
                dc.SetPen(wxPen(wxColour(edge.GetRed(px, py), edge.GetGreen(px, py), edge.GetBlue(px, py))));
                if (across)
                    dc.DrawLine(e.x, e.y + k, e.x + e.w, e.y + k);
                else
                    dc.DrawLine(e.x + k, e.y, e.x + k, e.y + e.h);
            }
        }
        // The caption and the handles are not bound to the band, so the clip goes back to the
        // update rectangle before they are drawn.
        dc.DestroyClippingRegion();
        dc.SetClippingRegion(rect);
        // In fit mode the caption hangs one pixel below the view area, flush with its right edge;
        // in the other zoom modes it is left out.
        if (captionBitmap_.IsOk() && geometry_.GetZoomMode() == PreviewGeometry::kZoomFit)
            dc.DrawBitmap(captionBitmap_, area.x + area.w - captionBitmap_.GetWidth(), area.y + area.h + 1, true);
    }
    PaintStraightHandles(dc);
    dc.DestroyClippingRegion();
}

void Preview::OnPaint(wxPaintEvent&)
{
    // A wxWidgets paint handler has to create this DC even if it then draws nothing, or the region
    // can stay invalid and paint events keep coming. It therefore stands before the lock.
    wxPaintDC dc(this);
    // A paint that finds another one under way gives up at once instead of waiting for it.
    std::unique_lock<std::mutex> paint(paintLock_, std::try_to_lock);
    if (!paint.owns_lock())
        return;
    PaintTo(dc, GetUpdateRegion(), true);
}

// Paints the frame for the update rectangles first, then the views through off-screen bitmaps,
// which avoids flicker, and last the gap and separator pieces, which belong on top. A view without
// any size is skipped.
void Preview::PaintTo(wxDC& dc, const wxRegion& update, bool throughHost)
{
    for (wxRegionIterator it(update); it; ++it)
        PaintFrame(dc, it.GetRect());
    if (!geometry_.HasImage())
        return;
    const int32_t mode = geometry_.GetViewMode();
    const bool twoViews = mode >= 2 && mode <= 4;
    for (int32_t view = 0; view < (twoViews ? 2 : 1); ++view) {
        const IPMRect& place = geometry_.GetView(view);
        if (place.w <= 0 || place.h <= 0)
            continue;
        // Only the part of the view the update touches is composed: a tile
        // that arrives repaints its own rectangle, not the whole view again.
        wxRegion touched(update);
        if (!touched.Intersect(wxRect(place.x, place.y, place.w, place.h)) || touched.IsEmpty())
            continue;
        const wxRect box = touched.GetBox();
        wxBitmap composed(box.width, box.height, 24);
        {
            wxMemoryDC memory(composed);
            // Shifts the view so that the touched part lands at the bitmap's corner: a view at 10
            // with a box at 50 gets the origin -40, and the view's column 40 falls on column 0.
            memory.SetDeviceOrigin(place.x - box.x, place.y - box.y);
            ComposeView(memory, wxSize(place.w, place.h), view);
        }
        // The host may draw the view too; no host can reach this
        // process's windows, so it is drawn here in any case.
        if (throughHost && record_ && record_->displayPixels) {
            const wxImage image = composed.ConvertToImage();
            // Three bytes per pixel, copied out of the image so that the BitmapImage owns them.
            // Starting with size_t keeps the product from being worked out in int.
            std::vector<uint8_t> pixels(image.GetData(), image.GetData() + size_t(box.width) * box.height * 3);
            DisplayPixelsThroughHost(record_, BitmapImage(box.width, box.height, 3, std::move(pixels)), nullptr,
                                     {box.x, box.y});
        }
        dc.DrawBitmap(composed, box.x, box.y, false);
    }
    PaintGap(dc);
    PaintSeparatorPieces(dc);
}

}  // namespace fxsuite
