// The preview control. What it works out lives toolkit-free beside it, so
// the tests need no window for it: PreviewGeometry (zoom, visible area,
// block and tile grids), PreviewTools (the mouse tools), SeparatorLine (the
// split view), PreviewAppearance (the look); its pictures are PreviewArt.
// A view is composed off-screen over only the part a paint updates, so a
// tile that arrives repaints its own rectangle.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/control.h>
#include <wx/cursor.h>
#include <wx/event.h>

#include "fxplugin.h"
#include "host/dialogs/IPMHostApp.h"
#include "PreviewTools.h"
#include "PreviewAppearance.h"
#include "PreviewArt.h"
#include "PreviewGeometry.h"
#include "PreviewTile.h"
#include "ui/preview/children/PreviewUpdateListener.h"
#include "ui/preview/children/PreviewViewGeometry.h"
#include <wx/bitmap.h>
#include <wx/brush.h>

class wxPaintEvent;
class wxEraseEvent;
class wxRegion;
class wxDC;

namespace fxsuite {

class ColourConverter;
class FilterData;
class FilterObjectPreview;
class FilterThreadManager;
class PreviewBuffer;
class PreviewChildObject;
class PreviewChildObjectList;
class WholeImageRender;
class SeparatorLine;

// What a navigator that mirrors a preview is told.
class PreviewNavigatorLink {
public:
    virtual ~PreviewNavigatorLink() = default;
    virtual void OnPreviewVisibleArea(const IPMRect& visible) = 0;
    // The image point under the mouse, (-1, -1) outside the views.
    virtual void OnPreviewPointer(const IPMPoint&) {}
    // The held keys: 1 Alt, 2 Shift, 4 Ctrl, 8 space.
    virtual void OnPreviewKeyState(int32_t) {}
};

// What a preview is made over and how it starts.
struct PreviewSetup {
    // The starting zoom ratio.
    int32_t numerator = 1;
    int32_t denominator = 1;
    int32_t viewMode = 1;
    FilterRecord* record = nullptr;
    ColourConverter* converter = nullptr;
    FilterObjectPreview* filter = nullptr;
    FilterObjectPreview* maskFilter = nullptr;
    WholeImageRender* render = nullptr;
    FilterThreadManager* manager = nullptr;
    // The child-object lists drawn over the views (may be null); they must
    // outlive the control.
    PreviewChildObjectList** lists = nullptr;
    int32_t listCount = 0;
    wxPoint position = wxDefaultPosition;
    wxSize size = wxDefaultSize;
    // The decorated frame; the appearance and the captions need it.
    bool frame = false;
    int32_t zoomMode = PreviewGeometry::kZoomRatio;
    // The separator takes the size of the skin's handle picture.
    bool separatorHandleSize = false;
    int32_t appearance = 0;
    // May be null (no table).
    const std::vector<PreviewZoom>* zoomTable = nullptr;
    wxString caption1{};
    wxString caption2{};
};

// The large image view: shows the host's filter rectangle at a zoom
// without holding it. The visible part is cut into blocks of 256 buffer
// pixels whose host and filtered buffers the filter queue fills in the
// background, and shown through tiles of about 256 display pixels.
//
// It tells its owner of user actions through command-enter events with its
// own id, sent synchronously: the integer is the code, the long and the
// client data its arguments (the data lives only for the call).
class Preview : public wxControl, public PreviewUpdateListener, public PreviewTileOwner, public PreviewKeyTarget {
public:
    using BufferList = std::list<PreviewBuffer*>;
    using TileList = std::list<PreviewTile*>;

    enum : int32_t { kNotifyZoom = 1 };
    // The orientation toggle between two views in view mode 4.
    static constexpr int32_t kToggleSize = preview_art::kToggleSize;

    Preview(wxWindow* parent, wxWindowID id, const PreviewSetup& setup);
    ~Preview() override;

    bool AcceptsFocusFromKeyboard() const override;

    void ZoomToFit();
    void ZoomTo(const IPMPoint& point);
    void ZoomStep(bool zoomIn, const IPMPoint& point);
    void SetZoom(int32_t numerator, int32_t denominator, double factor);
    void SetZoomMode(int32_t mode);
    void SetViewMode(int32_t mode);
    void ToggleOrientation();
    void ScrollTo(double x, double y, int32_t flags);
    void ScrollToAndLayout(double x, double y, int32_t flags);
    IPMRect CentreOnRect(const IPMRect& rect);
    void SetMarkPoint(const IPMPoint& point, bool centre);
    void GetViewCentre(double* x, double* y) const { geometry_.GetViewCentre(x, y); }
    IPMRect GetFilterRect() const { return geometry_.GetFilterRect(); }
    IPMRect GetVisibleRect() const { return geometry_.GetVisibleRect(); }
    // Replaces the filter and the render and lays out afresh.
    void SetFilter(FilterObjectPreview* filter, WholeImageRender* render);
    // Every block result becomes dirty and is queued again.
    void InvalidateFiltered(bool repaint);
    void SetDisplayType(int32_t type);
    // Skins 0 to 2; nothing when unchanged unless forced.
    void SetAppearance(int32_t skin, bool force);
    int32_t GetAppearance() const { return appearance_; }
    // The colour around the views: the skin's, or the toolkit's without a frame.
    wxColour GetFrameBackground() const;
    void SetBusyShown(bool on);
    bool IsBusyShown() const { return busy_; }
    void SetCursorMode(int32_t mode);
    // From the application's key filter: the held keys.
    void SetKeyState(int32_t bits) override;
    // Cursor 7 from image A, cursor 8 from B (the arrow without B); hot
    // spots default to 6, 6 when negative, B's to A's.
    void SetPickCursors(const wxString& pickName, const wxImage& a, const wxImage* b, int32_t hotX, int32_t hotY,
                        int32_t hotXB, int32_t hotYB);
    void SetPickMode(const wxString& pickName, const wxCursor& inView, const wxCursor& outside);
    bool IsPickMode() const { return cursorMode_ == 4 || cursorMode_ == 5; }
    // The tool acting now, and the cursor shape shown (-1 left to a child).
    int32_t GetTool() const { return tool_; }
    int32_t GetCursorShape() const { return shape_; }
    bool IsDragging() const { return dragging_; }
    void UpdateCursorMode(int32_t bits);
    int32_t GetCursorMode() const { return cursorMode_; }
    // Draws view 0 or 1 as the window shows it, at the origin of a device
    // context of the view's size.
    void ComposeView(wxDC& dc, const wxSize& size, int32_t view);
    // Paints the parts of the control in `update` as the paint handler
    // does; only the handler shows the views through the host as well.
    void PaintTo(wxDC& dc, const wxRegion& update, bool throughHost);
    // The split-view line in view modes 5 to 8, else null.
    const SeparatorLine* GetSeparatorLine() const { return separator_; }
    void SetNavigator(PreviewNavigatorLink* navigator);
    void ClearNavigator() { navigator_ = nullptr; }
    int32_t QueueBuffer(PreviewBuffer* buffer) override;
    void RefreshViewArea();
    void RefreshTileArea(const IPMRect& rect) override;
    bool GetPixelAt(const IPMPoint& point, uint16_t samples[4]) const;
    int32_t HitTest(const IPMPoint& point) const;

    void UpdateLayout(bool rebuild);
    void UpdateTiles(bool force);
    // A notification to the owner; see the class comment.
    void Notify(int32_t code, long extra, void* clientData, const wxString& text = wxString());

    void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect& rect) override;

    const PreviewGeometry& GetGeometry() const { return geometry_; }
    PreviewViewGeometry GetViewGeometry(int32_t modifiers = 0) const;
    const TileList& GetTiles() const { return tiles_; }
    const BufferList& GetBlockSources() const { return blockSources_; }
    const BufferList& GetBlockResults() const { return blockResults_; }
    const BufferList& GetMaskBuffers() const { return maskBuffers_; }
    int32_t GetDisplayType() const { return displayType_; }
    FilterData* GetFilterData() const { return data_; }
    int32_t GetViewMode() const { return geometry_.GetViewMode(); }
    const IPMPoint& GetMarkPoint() const { return markPoint_; }
    bool HasMaskPlane() const { return maskFlag_; }
    PreviewChildObjectList* GetOwnList() const { return ownList_.get(); }

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void PaintFrame(wxDC& dc, const wxRect& rect);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // The view a control point belongs to and the point relative to it.
    wxPoint ViewPoint(const wxPoint& point, int32_t* view) const;
    // Where the pointer is, in client coordinates; far outside while the
    // window is not on screen, where the toolkit cannot tell.
    wxPoint PointerInClient() const;
    IPMPoint ImagePointAt(const wxPoint& viewPoint) const;
    bool InView(const wxPoint& point) const;
    // Separator, then children (the last hit wins), then the geometry's
    // hit test; sets or clears the child under the mouse.
    int32_t HitAt(const wxPoint& point);
    void SetShape(int32_t shape);
    void ToolDown(const wxPoint& point);
    void ToolUp(const wxPoint& point);
    void ToolMotion(const wxPoint& point, bool dragging);
    void LeaveChild(const wxPoint& point);
    void TellNavigatorPointer(const wxPoint& point);
    void EndCapture();
    void DrawTiles(wxDC& dc, int32_t view, bool filtered);
    void DrawSplit(wxDC& dc, int32_t view);
    void DrawZoomLabel(wxDC& dc, const wxSize& size);
    void DrawLoupeMarker(wxDC& dc);
    void DrawBusy(wxDC& dc, const wxSize& size);
    // View mode 4's gap as a gradient with the toggle icon; the split
    // line's knob and end handles.
    void PaintGap(wxDC& dc);
    void PaintSeparatorPieces(wxDC& dc);
    // Mode 8's straight stubs where the line meets the view's top and right edges.
    void PaintStraightHandles(wxDC& dc);
    // The frame, groove, toggle and split-line pictures of a skin.
    void LoadSkinPieces(int32_t skin);
    const wxCursor& ShapeCursor(int32_t shape);
    void BuildCaption();
    void BuildBusy();
    // Fits the split-view line to the view in view modes 5 to 8 and makes
    // it the active one; in the other modes none is active.
    void UpdateSeparator();

    // Takes every unlinked buffer out of the list and deletes it, or leaves
    // it to the manager when it is in flight; true when one was.
    bool Prune(BufferList& list);
    // The same for every buffer, linked or not; empties the list.
    bool ReleaseAll(BufferList& list);
    // Deletes or hands over a buffer the control gives up; false when in flight.
    bool Release(PreviewBuffer* buffer);
    // Filter data of another owner or scale goes, now or after the run in flight.
    void DropFilterData(bool inFlight);
    void DeleteTiles(bool all, const IPMRect& keep);
    void CreateBlocks();
    void CreateMaskBlocks();
    void CreateTiles();
    // After a zoom, scroll or size change: the navigator and the layout.
    void AfterGeometryChange(bool layout, bool rebuild);
    void ReFitAndLayout(bool keepCentre);

    PreviewGeometry geometry_;
    FilterRecord* record_;
    ColourConverter* converter_;
    FilterObjectPreview* filter_;
    FilterObjectPreview* maskFilter_;
    WholeImageRender* render_;
    FilterThreadManager* manager_;
    PreviewNavigatorLink* navigator_ = nullptr;
    std::vector<PreviewChildObjectList*> lists_;
    std::unique_ptr<PreviewChildObjectList> ownList_;
    int32_t hostMode_ = -1;
    bool maskFlag_ = false;
    bool frame_;
    bool separatorHandleSize_;
    int32_t appearance_ = 0;
    bool skinned_ = false;
    PreviewSkin skin_ = PreviewSkinFor(0);
    // The pictures of the skin in use: frame corners and edge strips (band,
    // then beyond it), the groove's caps and gradients, the toggle icon and
    // the split line's knob and straight handles, each normal and hovered.
    wxBitmap frameCorners_[8];
    wxImage frameEdges_[8];
    wxBitmap gapCaps_[4];
    wxImage gapGradients_[2];
    wxBitmap toggleIcons_[2];
    wxBitmap separatorPieces_[6];
    // Made once: the split line's end handles, the zoom label's pieces and
    // the cursors of shapes 1-6 and of the split line (9, 10).
    wxBitmap endHandles_[4];
    wxBitmap labelCap_, labelSlice_;
    wxCursor shapeCursors_[11];
    wxBitmap captionBitmap_;
    wxBitmap busyBitmap_;
    bool busy_ = false;
    wxBrush checkerBrush_;
    // Made once with the preview, so the line is where the user left it
    // whenever a split mode comes back; separator_ is it in split modes.
    std::unique_ptr<SeparatorLine> splitLine_;
    SeparatorLine* separator_ = nullptr;
    // View mode 1 shows the source while the hand drags the view.
    bool handShowsSource_ = false;
    wxString caption1_, caption2_;
    int32_t displayType_ = 0;
    int32_t cursorMode_ = 1, pickCursorMode_ = 1;
    IPMPoint markPoint_{-1, -1};

    BufferList blockSources_, blockResults_, maskSources_, maskBuffers_;
    FilterData* data_ = nullptr;
    int32_t dataScale_ = 0;
    int32_t blockScale_ = 0, maskScale_ = 0;
    int32_t blockWidth_ = 0, blockHeight_ = 0, tileWidth_ = 0, tileHeight_ = 0, maskWidth_ = 0, maskHeight_ = 0;
    TileList tiles_;
    std::mutex tileLock_;
    std::mutex paintLock_;

    PreviewChildObject* activeChild_ = nullptr;
    PreviewChildObject* hoverChild_ = nullptr;
    bool dragging_ = false;
    wxPoint pressPoint_;
    bool toolDrag_ = false;
    int32_t tool_ = 2;
    int32_t keyBits_ = 0;
    int32_t shape_ = 0;
    bool forceCursor_ = false;
    int32_t pressView_ = 0;
    double pressCentreX_ = 0, pressCentreY_ = 0;
    bool pressAlt_ = false, pressShift_ = false, pressInView_ = false;
    bool band_ = false;
    wxRect bandRect_;
    bool duplicatePending_ = false;
    bool toggleHover_ = false;
    // The separator is the thing under the mouse (not a child).
    bool overSeparator_ = false;
    wxPoint lastMouse_{-1, -1};
    preview_tools::WheelAccumulator wheel_;
    wxString pickName_;
    wxCursor pickIn_, pickOut_;
    bool constructed_ = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace fxsuite
