// The base of what is drawn over a preview and moved with the mouse: the
// control points and the navigator's frame.
#pragma once

#include <cstdint>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/object.h>
#include <wx/string.h>

#include "PreviewViewGeometry.h"

class wxDC;
class wxWindow;

namespace fxsuite {

class PreviewChildObjectList;

// Something drawn over a preview and handled with the mouse. Points given
// to the mouse operations are preview window pixels; positions and rects
// answered are image pixels. The list it lives in owns it.
class PreviewChildObject : public wxObject {
public:
    // Does not add itself to `list`: a concrete class calls AttachToList at
    // the end of its constructor.
    PreviewChildObject(PreviewChildObjectList* list, const wxRect& bounds, const wxFont& font);
    // Leaves its owner list.
    ~PreviewChildObject() override;

    // `hovered` for the child under the pointer, `active` for the one last
    // selected with the mouse while under it; `pointerInside` while the
    // pointer is over the preview or a button is held.
    virtual void Draw(wxDC& dc, const wxRect& client, const PreviewViewGeometry& geometry, bool active, bool hovered,
                      bool pointerInside) = 0;
    virtual bool HitTest(const wxPoint& point, const PreviewViewGeometry& geometry, bool active) = 0;
    virtual void OnLeftDown(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                            bool active) = 0;
    virtual void OnRightDown(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                             bool active) = 0;
    virtual void OnLeftUp(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                          bool active) = 0;
    virtual void OnMouseEnter(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                              bool active) = 0;
    virtual void OnMouseLeave(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview) = 0;
    virtual void OnMouseMove(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                             bool active) = 0;
    virtual void OnDrag(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview) = 0;
    virtual bool IsShownIn(const PreviewViewGeometry& geometry) = 0;
    virtual wxRect GetRect() = 0;
    virtual wxPoint GetPosition() = 0;
    virtual void SetPosition(const wxPoint& point) = 0;
    // A new child like this one, or null when the kind cannot be copied.
    virtual PreviewChildObject* Clone() = 0;
    // Takes a named value; sends nothing.
    virtual void SetValue(const wxString& name, double value);

    // Store the state, then tell the owner list: SetState and ClearState
    // with an all-zero rect, SetStateAt (mouse actions) with the child's rect.
    void SetState(uint8_t state);
    void SetStateAt(const wxRect& rect, uint8_t state);
    void ClearState();
    // Forwarded to the owner list with this child; nothing without one.
    void NotifyChange(const wxRect& rect, uint8_t flag, bool command, int32_t value);
    void NotifyValue(const wxString& name, double value, int32_t index);

    uint8_t GetState() const { return state_; }
    bool IsShown() const { return shown_ != 0; }
    void SetShown(bool shown) { shown_ = shown ? 1 : 0; }
    void SetOnlyWhenPointed(bool on) { onlyWhenPointed_ = on ? 1 : 0; }
    bool IsOnlyWhenPointed() const { return onlyWhenPointed_ != 0; }
    const wxRect& GetBounds() const { return bounds_; }
    const wxFont& GetFont() const { return font_; }
    PreviewChildObjectList* GetOwnerList() const { return owner_; }
    // The list that adds a child without owner becomes its owner.
    void SetOwnerList(PreviewChildObjectList* list) { owner_ = list; }

protected:
    void AttachToList();

    wxRect bounds_;
    PreviewChildObjectList* owner_;
    wxFont font_;
    uint8_t state_ = 0;
    uint8_t shown_ = 1;
    uint8_t onlyWhenPointed_ = 0;

private:
    wxDECLARE_ABSTRACT_CLASS(PreviewChildObject);
};

}  // namespace fxsuite
