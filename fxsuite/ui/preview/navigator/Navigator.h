// The small panel beside the preview that shows the whole image or a 1:1
// loupe, for finding one's way in a large picture.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/event.h>
#include <wx/panel.h>

#include "ui/preview/view/Preview.h"
#include "ui/preview/children/PreviewUpdateListener.h"

namespace fxsuite {

class ColourConverter;
class FilterObjectPreview;
class FilterThreadManager;
class IconicButton;
class IdNameMap;
class PreviewChildNavigatorRect;
class PreviewChildObjectList;
class WholeImageRender;
class WindowIdAllocator;

// What a navigator is made over. The pin button gets an id from `ids` and
// is entered in `names` as the navigator's name followed by ".Pin"; its
// clicks go to `handler` on `sink`. `viewFlag` picks the view modes of the
// own preview.
struct NavigatorSetup {
    wxPoint position = wxDefaultPosition;
    wxSize size = wxDefaultSize;
    wxString name{};
    FilterRecord* record = nullptr;
    ColourConverter* converter = nullptr;
    FilterObjectPreview* filter = nullptr;
    WholeImageRender* render = nullptr;
    FilterThreadManager* manager = nullptr;
    WindowIdAllocator* ids = nullptr;
    IdNameMap* names = nullptr;
    wxObjectEventFunction handler = nullptr;
    wxEvtHandler* sink = nullptr;
    bool viewFlag = false;
};

// A small panel with a preview of its own. In overview mode it shows the
// whole image with the main preview's visible area framed; moving the frame
// scrolls the main preview. In loupe mode it shows the image at 1:1 around
// the point under the pointer in the main preview, or around a pinned
// point; the pin button beside it is handled by the dialog, which calls
// SetLoupeFollows and BeginPinPlacement.
class Navigator : public wxPanel, public PreviewUpdateListener, public PreviewNavigatorLink {
public:
    Navigator(wxWindow* parent, wxWindowID id, const NavigatorSetup& setup);
    ~Navigator() override;

    // Also makes this navigator the one the preview reports to.
    void SetMainPreview(Preview* preview);
    void SetLoupeMode(bool loupe, bool force);
    void UpdatePreviewMode();
    void FollowPoint(Preview* preview, const IPMPoint& point);
    void SetLoupeFollows(bool follow);
    void BeginPinPlacement();
    void SetFollowFlag(bool follow) { follow_ = follow; }
    bool IsLoupeMode() const { return loupe_; }
    bool IsPlacingPin() const { return placingPin_; }
    bool IsLoupePinned() const { return loupe_ && !follow_; }
    bool IsFollowing() const { return follow_; }
    void SyncFromMain(Preview* preview);
    void UpdateCursorMode(int32_t mode);
    void SetCursors(const wxString& pickName, const wxImage& a, const wxImage* b, int32_t hotX, int32_t hotY,
                    int32_t hotXB, int32_t hotYB);
    void SetSource(FilterObjectPreview* filter, WholeImageRender* render);
    void RefreshPreview();

    const IPMPoint& GetLoupePoint() const { return loupePoint_; }
    Preview* GetPreview() const { return preview_; }
    Preview* GetMainPreview() const { return main_; }
    PreviewChildNavigatorRect* GetFrameRect() const { return rect_; }
    IconicButton* GetPinButton() const { return pin_; }

    bool AcceptsFocusFromKeyboard() const override;

    void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect& rect) override;
    void OnPreviewVisibleArea(const IPMRect&) override;
    void OnPreviewPointer(const IPMPoint& point) override;
    void OnPreviewKeyState(int32_t bits) override;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void DeleteRect();
    void MakeRect();
    void OnMainDestroyed(wxWindowDestroyEvent& event);

    std::unique_ptr<PreviewChildObjectList> list_;
    Preview* preview_ = nullptr;
    Preview* main_ = nullptr;
    PreviewChildNavigatorRect* rect_ = nullptr;
    wxColour colour_;
    IconicButton* pin_ = nullptr;
    bool loupe_ = false;
    bool follow_ = true;
    bool placingPin_ = false;
    bool syncing_ = false;
    IPMPoint loupePoint_{0, 0};
    bool viewFlag_;
};

}  // namespace fxsuite
