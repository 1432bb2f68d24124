// A control point as the user handles it on the preview: the handle, and the
// panel of sliders beside it while it is selected.
#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "host/filterlist/IPMHostFilterEntry.h"
#include "params/ControlPoint.h"
#include "ControlPointGeometry.h"
#include "ui/preview/children/PreviewChildObject.h"

namespace fxsuite {

class ControlPointItem;
class ControlPointType;

// A control point on the preview: a handle that moves it and, while it is
// selected, a panel beside it with a slider for its size and one per value
// of its type. Every change goes to the owner list as events; the point's
// data is the embedded ControlPoint.
class PreviewChildGenericControlPoint : public PreviewChildObject, public ControlPoint {
public:
    // `types` may be null or lack the name: the point then has no values.
    PreviewChildGenericControlPoint(PreviewChildObjectList* list, const wxRect& bounds, const wxFont& font,
                                    const wxPoint& position, ControlPointTypeMap* types, const wxString& typeName);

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
    bool IsShownIn(const PreviewViewGeometry& geometry) override;
    wxRect GetRect() override;
    wxPoint GetPosition() override { return ControlPoint::GetPosition(); }
    // Kept inside the bounds.
    void SetPosition(const wxPoint& point) override;
    PreviewChildObject* Clone() override;
    using ControlPoint::SetValue;
    // The size item's name sets the size, an item's name its value, each
    // kept within its range; other names are ignored.
    void SetValue(const wxString& name, double value) override;
    using ControlPoint::GetValue;
    // -1 for a name the point does not have.
    virtual double GetValue(const wxString& name);

    int32_t GetPart() const { return part_; }
    int32_t GetHighlight() const { return highlight_; }
    ControlPointType* GetType() const { return type_; }
    // The panel as it lies in a view.
    control_point_geometry::Panel PanelIn(const PreviewViewGeometry& geometry) const;

private:
    ControlPointItem* SizeItem() const;
    ControlPointItem* Item(int32_t index) const;
    IPMPoint InView(const PreviewViewGeometry& geometry) const;
    // Takes the part under the point; cursor and highlight follow.
    void TakePart(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview);
    void ShowPart(wxWindow* preview, bool alt);
    void SetHighlight(int32_t highlight);
    // A tooltip text on its label background, when it stays in the visible area.
    void DrawLabel(wxDC& dc, const IPMRect& label, const IPMRect& visible, const wxString& text);
    // The tooltip of the highlighted handle or slider, if any.
    void DrawTooltip(wxDC& dc, const control_point_geometry::Panel& panel, const PreviewViewGeometry& geometry);

    ControlPointType* type_ = nullptr;
    ControlPointTypeMap* types_;
    wxString typeName_;
    bool pressed_ = false;
    wxPoint press_;
    wxPoint startPosition_;
    double startValue_ = 0;
    int32_t part_ = -1;
    int32_t index_ = -1;
    int32_t cursor_ = 0;
    int32_t highlight_ = 0;
    int32_t widestLabel_ = 0;
    // The pictures: handle plain and lit, the knobs, the icon frame and
    // the label background's caps and middle column.
    wxBitmap handle_[2];
    wxBitmap sizeKnob_, valueKnob_, iconFrame_;
    wxBitmap labelLeft_, labelRight_;
    wxImage labelMiddle_;
};

}  // namespace fxsuite
