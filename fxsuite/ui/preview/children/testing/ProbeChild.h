/*
 * Gives the list tests a concrete child whose drawing and mouse handlers do nothing, leaving
 * notification and state to the base class. Constructing one attaches it to its list, so listeners
 * hear of it before the constructor returns. The tests then read the results from the public map
 * and from the caller's counter.
 */
#pragma once
// A child object for the list tests: draws nothing, counts its deletions
// and keeps the named values it is given.

#include <map>
#include <string>

#include "ui/preview/children/PreviewChildObject.h"
#include "ui/preview/children/PreviewChildObjectList.h"

namespace fxsuite {

class ProbeChild : public PreviewChildObject {
public:
    ProbeChild(PreviewChildObjectList* list, int* deletions = nullptr)
        : PreviewChildObject(list, wxRect(0, 0, 100, 100), wxFont()), deletions_(deletions)
    {
        // Called from this constructor's body, when the members are set and virtual calls already
        // reach the overrides below.
        AttachToList();
    }
    ~ProbeChild() override
    {
        // Null means nobody counts. Otherwise the counter belongs to the caller and must outlive
        // the child.
        if (deletions_)
            ++*deletions_;
    }

    void Draw(wxDC&, const wxRect&, const PreviewViewGeometry&, bool, bool, bool) override {}
    bool HitTest(const wxPoint&, const PreviewViewGeometry&, bool) override { return false; }
    void OnLeftDown(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnRightDown(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnLeftUp(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnMouseEnter(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnMouseLeave(const wxPoint&, const PreviewViewGeometry&, wxWindow*) override {}
    void OnMouseMove(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    void OnDrag(const wxPoint&, const PreviewViewGeometry&, wxWindow*) override {}
    bool IsShownIn(const PreviewViewGeometry&) override { return IsShown(); }
    wxRect GetRect() override { return wxRect(position_, wxSize(10, 10)); }
    wxPoint GetPosition() override { return position_; }
    void SetPosition(const wxPoint& point) override { position_ = point; }
    PreviewChildObject* Clone() override { return nullptr; }
    // Stores without notifying; a repeated name overwrites the earlier value.
    void SetValue(const wxString& name, double value) override { values[name.ToStdString()] = value; }

    std::map<std::string, double> values;

private:
    wxPoint position_{0, 0};
    int* deletions_;
};

}  // namespace fxsuite
