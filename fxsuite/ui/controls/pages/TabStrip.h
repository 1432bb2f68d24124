// The part the three tab strips share: the tab records, selection with its
// choice event, the container link and the mouse (a tab is picked when the
// left button is released on the tab it went down on).
#pragma once

#include "NotebookInterfaces.h"
#include "TabLayout.h"
#include "TabStripModel.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dc.h>

#include <memory>
#include <vector>

namespace fxsuite {

struct TabRecord {
    wxString label;
    wxBitmap picture;  // the rendered label, for the strips that draw one
    bool visible = true;
    wxRect rect;
};

class TabStrip : public wxControl, public NotebookControlInterface {
public:
    ~TabStrip() override;

    // Out of range or current: nothing. Otherwise repaints both tabs and,
    // unless it is the strip's first selection, sends the choice event with
    // the new index.
    void SelectTab(int index) override;
    void AddTab(const wxString& label) override { AddTab(label, false); }
    // With select, the new tab is selected and the container told.
    void AddTab(const wxString& label, bool select);
    void SetNotebook(NotebookInterface* notebook) override { notebook_ = notebook; }
    // What a click does: select, then tell the container.
    void SelectTabAndNotify(int index);

    int GetSelection() const { return model_.Selected(); }
    const TabStripModel& Model() const { return model_; }
    // Entries in adding order; a spacer is a null entry.
    int EntryCount() const { return static_cast<int>(tabs_.size()); }
    const TabRecord* Entry(int index) const;
    wxRect TabArea() const { return model_.Area(); }

    // Paints the whole client area; the paint handler and the pixel tests
    // both call it.
    virtual void Draw(wxDC& dc, const wxSize& size) = 0;

protected:
    TabStrip(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, bool repaintsOnHover);

    // A record for the label, or null for a spacer.
    virtual std::unique_ptr<TabRecord> MakeTab(const wxString& label);
    // The tabs' rectangles and the tab area at the current size.
    virtual TabLayout ComputeLayout() const = 0;
    // After every layout, for what a strip derives from it.
    virtual void OnLaidOut() {}
    virtual void RepaintTab(int index);
    // Called by each strip at the end of its constructor: until then a size
    // change lays nothing out.
    void FinishConstruction();
    void LayoutTabs();
    void RepaintArea();
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

    std::vector<std::unique_ptr<TabRecord>> tabs_;
    TabStripModel model_;

private:
    void HandleLeftDown(wxMouseEvent& event);
    void HandleLeftUp(wxMouseEvent& event);
    void HandleMotion(wxMouseEvent& event);
    void HandleLeave(wxMouseEvent& event);
    void HandleCaptureLost(wxMouseCaptureLostEvent& event);
    void HandlePaint(wxPaintEvent& event);

    NotebookInterface* notebook_ = nullptr;
    bool repaintsOnHover_;
    bool constructed_ = false;
};

}  // namespace fxsuite
