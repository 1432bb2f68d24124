#include "Preview.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "imaging/hostservices/HostRects.h"
#include "imaging/preview/FilterData.h"
#include "imaging/preview/FilterObjectPreview.h"
#include "imaging/preview/PreviewBuffer.h"
#include "imaging/preview/PreviewBufferFiltered.h"
#include "imaging/preview/PreviewBufferPS.h"
#include "ui/preview/FilterThreadManager.h"
#include "ui/preview/PreviewChildEvent.h"
#include "ui/preview/PreviewChildObject.h"
#include "ui/preview/PreviewChildObjectList.h"
#include "ui/preview/WholeImageRender.h"

wxBEGIN_EVENT_TABLE(Preview, wxControl)
    EVT_PAINT(Preview::OnPaint)
    EVT_ERASE_BACKGROUND(Preview::OnEraseBackground)
wxEND_EVENT_TABLE()

namespace {

bool Contains(const IPMRect& r, int32_t x, int32_t y)
{
    return x >= r.x && y >= r.y && int64_t{x} < int64_t{r.x} + r.w && int64_t{y} < int64_t{r.y} + r.h;
}

// Both corners of `inner` lie in `outer`.
bool Holds(const IPMRect& outer, const IPMRect& inner)
{
    return Contains(outer, inner.x, inner.y) && Contains(outer, inner.x + inner.w - 1, inner.y + inner.h - 1);
}

}  // namespace

Preview::Preview(wxWindow* parent, wxWindowID id, int32_t numerator, int32_t denominator, int32_t viewMode,
                 FilterRecord* record, ColourConverter* converter, FilterObjectPreview* filter,
                 FilterObjectPreview* maskFilter, WholeImageRender* render, FilterThreadManager* manager,
                 PreviewChildObjectList** lists, int32_t listCount, const wxPoint& pos, const wxSize& size, bool frame,
                 int32_t zoomMode, bool separatorHandleSize, int32_t appearance,
                 const std::vector<PreviewZoom>* zoomTable, const wxString& caption1, const wxString& caption2)
    : record_(record),
      converter_(converter),
      filter_(filter),
      maskFilter_(maskFilter),
      render_(render),
      manager_(manager),
      frame_(frame),
      separatorHandleSize_(separatorHandleSize)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_NONE);

    const IPMSize image = GetHostImageSize(record_);
    geometry_.SetImage(image.width, image.height, GetHostFilterRect(record_));
    hostMode_ = record_ ? record_->imageMode : -1;
    if (frame_) {
        caption1_ = caption1;
        caption2_ = caption2;
        if (appearance >= 0 && appearance <= 2)
            appearance_ = appearance;
    }
    geometry_.SetFrame(frame_, 0, 0);
    geometry_.SetCaptions(!caption1_.empty(), !caption2_.empty());
    if (zoomTable)
        geometry_.SetZoomTable(*zoomTable);
    geometry_.SetZoomMode(zoomMode);
    geometry_.InitViewMode(viewMode);
    const wxSize client = GetClientSize();
    geometry_.SetClientSize(client.x, client.y);
    geometry_.SetZoom(numerator, denominator, 1.0);
    geometry_.ScrollTo(0, 0, 0);
    maskFlag_ = record_ && geometry_.HasImage() &&
                (maskFilter_ || record_->haveMask || record_->filterCase == filterCaseEditableTransparencyNoSelection);
    if (filter_ && geometry_.HasImage()) {
        blockScale_ = filter_->GetBufferScale(geometry_.GetDenominator());
        data_ = filter_->CreateFilterData(blockScale_);
        dataScale_ = blockScale_;
    }
    constructed_ = true;
    UpdateLayout(false);
    for (int32_t i = 0; lists && i < listCount; ++i) {
        if (lists[i]) {
            lists_.push_back(lists[i]);
            lists[i]->AddListener(this);
        }
    }
    ownList_ = std::make_unique<PreviewChildObjectList>(0, wxString());
    ownList_->AddListener(this);
}

Preview::~Preview()
{
    wxWindow* parent = GetParent();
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
    inFlight |= ReleaseAll(blockSources_);
    inFlight |= ReleaseAll(maskBuffers_);
    inFlight |= ReleaseAll(maskSources_);
    DropFilterData(inFlight);
}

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

void Preview::AfterGeometryChange(bool layout, bool rebuild)
{
    if (navigator_)
        navigator_->OnPreviewVisibleArea(geometry_.GetVisibleRect());
    if (layout)
        UpdateLayout(rebuild);
}

void Preview::ZoomToFit()
{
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
    if (!geometry_.ZoomStep(zoomIn, point.x, point.y))
        return;
    const bool rebuilt = !(old == geometry_.GetZoom());
    AfterGeometryChange(true, rebuilt);
    if (rebuilt || oldMode != geometry_.GetZoomMode())
        Refresh(false);
    else
        RefreshViewArea();
    int32_t zoom[2] = {geometry_.GetNumerator(), geometry_.GetDenominator()};
    Notify(kNotifyZoom, geometry_.GetZoomMode(), zoom);
}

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
    UpdateTiles(false);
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
    inFlight |= ReleaseAll(blockSources_);
    // The data belongs to the filter that made it.
    DropFilterData(inFlight);
    filter_ = filter;
    render_ = render;
    UpdateLayout(true);
    Refresh(false);
}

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
    if (navigator_)
        navigator_->OnPreviewVisibleArea(geometry_.GetVisibleRect());
}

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

void Preview::RefreshTileArea(const IPMRect& rect)
{
    const int32_t views = geometry_.IsTwoView() ? 2 : 1;
    for (int32_t v = 0; v < views; ++v) {
        const IPMRect d = geometry_.ImageRectToDisplay(rect, v);
        RefreshRect(wxRect(d.x, d.y, d.w, d.h), false);
    }
}

bool Preview::GetPixelAt(const IPMPoint& point, uint16_t samples[4]) const
{
    if (!Contains(geometry_.GetVisibleRect(), point.x, point.y))
        return false;
    for (const PreviewTile* tile : tiles_)
        if (Contains(tile->GetRect(), point.x, point.y))
            return tile->GetPixel(point, samples);
    return false;
}

int32_t Preview::HitTest(const IPMPoint& point) const
{
    // The toggle icon comes with the painting; until then it has no size.
    return geometry_.HitTest(point, 0, 0);
}

void Preview::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxSize before = GetClientSize();
    wxControl::DoSetSize(x, y, width, height, sizeFlags);
    if (!constructed_)
        return;
    const wxSize after = GetClientSize();
    if (after == before && after.x == geometry_.GetClientWidth() && after.y == geometry_.GetClientHeight())
        return;
    double cx = 0, cy = 0;
    geometry_.GetViewCentre(&cx, &cy);
    const PreviewZoom old = geometry_.GetZoom();
    geometry_.SetClientSize(after.x, after.y);
    if (geometry_.GetZoomMode() == PreviewGeometry::kZoomFit)
        geometry_.SetZoom(0, 0, 1.0);
    geometry_.ScrollTo(cx, cy, PreviewGeometry::kCentreBoth);
    AfterGeometryChange(true, !(old == geometry_.GetZoom()));
    Refresh(false);
}

bool Preview::Release(PreviewBuffer* buffer)
{
    if (manager_ && !manager_->ReleaseBuffer(buffer))
        return false;
    delete buffer;
    return true;
}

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

bool Preview::ReleaseAll(BufferList& list)
{
    bool inFlight = false;
    for (PreviewBuffer* b : list)
        if (!Release(b))
            inFlight = true;
    list.clear();
    return inFlight;
}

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

void Preview::UpdateLayout(bool rebuild)
{
    if (!geometry_.HasImage())
        return;
    const int32_t scale = geometry_.GetDenominator();
    const int32_t oldBlockScale = blockScale_;
    blockScale_ = filter_ ? filter_->GetBufferScale(scale) : scale;
    if (blockScale_ < 1)
        blockScale_ = scale;
    blockWidth_ = blockHeight_ = blockScale_ * PreviewGeometry::kBlockPixels;
    if (filter_ && filter_->NeedsWholeImage()) {
        const IPMSize image = GetHostImageSize(record_);
        blockWidth_ = image.width;
        blockHeight_ = image.height;
    }
    tileWidth_ = std::min(blockWidth_, scale * PreviewGeometry::kBlockPixels);
    tileHeight_ = std::min(blockHeight_, scale * PreviewGeometry::kBlockPixels);
    const int32_t oldMaskScale = maskScale_;
    if (maskFlag_) {
        maskScale_ = maskFilter_ ? maskFilter_->GetBufferScale(scale) : scale;
        maskWidth_ = maskHeight_ = maskScale_ * PreviewGeometry::kBlockPixels;
        tileWidth_ = std::min(tileWidth_, maskWidth_);
        tileHeight_ = std::min(tileHeight_, maskHeight_);
    }

    if (rebuild) {
        DeleteTiles(true, {});
        bool inFlight = ReleaseAll(blockResults_);
        inFlight |= ReleaseAll(blockSources_);
        if (maskFlag_ && maskScale_ != oldMaskScale) {
            inFlight |= ReleaseAll(maskBuffers_);
            inFlight |= ReleaseAll(maskSources_);
        }
        if (data_ && dataScale_ != blockScale_)
            DropFilterData(inFlight);
    } else {
        DeleteTiles(false, geometry_.GrownVisibleArea(tileWidth_, tileHeight_));
        // A result in flight still counts on its source.
        if (!Prune(blockResults_))
            Prune(blockSources_);
        if (!Prune(maskBuffers_))
            Prune(maskSources_);
    }
    if (!data_ && filter_) {
        data_ = filter_->CreateFilterData(blockScale_);
        dataScale_ = blockScale_;
    }

    CreateBlocks();
    CreateMaskBlocks();
    CreateTiles();
    if (rebuild && blockScale_ == oldBlockScale) {
        if (!Prune(blockResults_))
            Prune(blockSources_);
        if (maskScale_ == oldMaskScale && !Prune(maskBuffers_))
            Prune(maskSources_);
    }
    UpdateTiles(false);
}

void Preview::CreateBlocks()
{
    const IPMRect& visible = geometry_.GetVisibleRect();
    const int32_t scale = geometry_.GetDenominator();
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
        filter_->GetSourceRect(&sourceRect, cell.rect, blockScale_);
        auto* source = new PreviewBufferPS(sourceRect, blockScale_, filter_->WantedLayout(), hostMode_, record_, true);
        if (!filter_->IsNativeMode(hostMode_))
            source->SetSecondMode(filter_->GetImageMode(), converter_);
        blockSources_.push_back(source);
        PreviewBuffer* result =
            filter_->CreatePreviewBuffer(cell.rect, blockScale_, hostMode_, sourceRect, source, data_, converter_);
        if (result)
            blockResults_.push_back(result);
        if (converter_) {
            source->AllocateDisplay(converter_);
            if (result)
                result->AllocateDisplay(converter_);
        }
    }
}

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
            PreviewBuffer* mask = maskFilter_->CreatePreviewBuffer(cell.rect, maskScale_, hostMode_, sourceRect,
                                                                   source, nullptr, converter_);
            if (mask)
                maskBuffers_.push_back(mask);
        } else {
            maskBuffers_.push_back(new PreviewBufferPS(cell.rect, maskScale_, record_, true));
        }
    }
}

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
            if (!source) {
                for (PreviewBuffer* b : blockSources_) {
                    if (Holds(b->GetRect(), cell.rect)) {
                        source = b;
                        break;
                    }
                }
            }
            for (PreviewBuffer* b : maskBuffers_) {
                if (Holds(b->GetRect(), cell.rect)) {
                    mask = b;
                    break;
                }
            }
            tiles_.push_back(new PreviewTile(this, slot, geometry_.GetNumerator(), scale, geometry_.GetFactor(),
                                             source, result, mask, render_, displayType_));
        }
    }
}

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
        if (dragging_ && !dragChild_) {
            // A child made by a click is dragged at once.
            dragChild_ = child;
            child->OnLeftDown(pressPoint_, GetViewGeometry(), this, child == activeChild_);
        }
        break;
    case PreviewChildEvent::kRemoved:
        if (child && child == dragChild_) {
            if (dragging_ && HasCapture())
                ReleaseMouse();
            dragging_ = false;
            dragChild_ = nullptr;
        }
        if (child && child == hoverChild_) {
            hoverChild_ = nullptr;
            UnsetToolTip();
        }
        if (child && child == activeChild_)
            activeChild_ = nullptr;
        RefreshViewArea();
        return;
    case PreviewChildEvent::kSelected:
        activeChild_ = child && child == hoverChild_ ? child : nullptr;
        break;
    default:
        break;
    }
    if (child && child->GetOwnerList() == ownList_.get())
        Refresh(false);
    else
        RefreshViewArea();
}

void Preview::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    std::unique_lock<std::mutex> paint(paintLock_, std::try_to_lock);
    if (!paint.owns_lock())
        return;
    dc.SetBackground(wxBrush(wxColour(177, 177, 177)));
    dc.Clear();
    // No bitmaps exist at a free factor.
    if (!geometry_.HasImage() || geometry_.GetZoomMode() == PreviewGeometry::kZoomFree)
        return;
    std::unique_lock<std::mutex> tiles(tileLock_, std::try_to_lock);
    if (!tiles.owns_lock())
        return;
    const IPMRect& visible = geometry_.GetVisibleRect();
    const IPMRect& view = geometry_.GetView(0);
    dc.SetClippingRegion(view.x, view.y, view.w, view.h);
    const bool source = geometry_.GetViewMode() == 0;
    for (PreviewTile* tile : tiles_) {
        if (!RectsMeet(tile->GetRect(), visible))
            continue;
        const wxBitmap* bitmap = source ? tile->GetSourceBitmap() : tile->GetFilteredBitmap();
        if (!bitmap || !bitmap->IsOk())
            continue;
        const IPMPoint at = geometry_.ImageToDisplay({tile->GetRect().x, tile->GetRect().y}, 0);
        dc.DrawBitmap(*bitmap, at.x, at.y, bitmap->HasAlpha());
    }
    dc.DestroyClippingRegion();
}
