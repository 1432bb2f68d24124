// The frame in the navigator's overview that shows, and moves, what the main
// preview has in view.
#pragma once

#include <cstdint>

#include <wx/colour.h>

#include "ui/preview/children/PreviewChildObject.h"

namespace fxsuite {

// The main view's visible area drawn as a frame over the navigator's
// overview, with the rest of the image darkened. Every point of the
// overview belongs to it: a press on the frame drags it, a press beside it
// first jumps the frame there. Its rectangles are image pixels.
class PreviewChildNavigatorRect : public PreviewChildObject {
public:
    PreviewChildNavigatorRect(PreviewChildObjectList* list, const wxRect& bounds, const wxFont& font,
                              const wxRect& rect, const wxRect& imageRect, const wxColour& colour);

    void Draw(wxDC& dc, const wxRect& client, const PreviewViewGeometry& geometry, bool active, bool hovered,
              bool pointerInside) override;
    bool HitTest(const wxPoint& point, const PreviewViewGeometry& geometry, bool active) override;
    void OnLeftDown(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview, bool active) override;
    void OnRightDown(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                     bool active) override;
    void OnLeftUp(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview, bool active) override;
    void OnMouseEnter(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                      bool active) override;
    void OnMouseLeave(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview) override;
    void OnMouseMove(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                     bool active) override;
    void OnDrag(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview) override;
    bool IsShownIn(const PreviewViewGeometry&) override { return true; }
    wxRect GetRect() override { return rect_; }
    wxPoint GetPosition() override { return rect_.GetTopLeft(); }
    void SetPosition(const wxPoint& point) override { rect_.SetPosition(point); }
    PreviewChildObject* Clone() override { return nullptr; }

    // Both tell the list of a change (flag 1), only when there is one.
    void SetRect(const wxRect& rect);
    void SetImageRect(const wxRect& rect);
    const wxRect& GetImageRect() const { return imageRect_; }
    int32_t GetPart() const { return part_; }

private:
    // Takes the part under the point and shows its cursor.
    void TakePart(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview);
    void SetPart(int32_t part, wxWindow* preview);
    void MoveTo(const wxRect& rect, uint8_t flag);

    wxRect rect_;
    wxRect imageRect_;
    wxPoint press_;
    wxRect atPress_;
    int32_t part_ = -1;
    int32_t cursorPart_ = -1;
    wxColour colour_;
};

}  // namespace fxsuite
