// The owner-drawn list of texts with a mark per entry: the "listbox"
// elements and the control-point list. Plain, Ctrl and Shift clicks mark
// entries (wxLB_SINGLE keeps one mark at most); every press on a non-empty
// list queues the selection event, whose integer is the lowest marked entry
// (-1 when none). It paints in its own font, in which the rows are
// measured too. Bound to the element's ".selectedIndex" parameter, whose
// notified value marks that entry.
#pragma once

#include "ListSelection.h"
#include "params/DynamicControlInterface.h"

#include <wx/control.h>
#include <wx/dc.h>

#include <vector>

namespace fxsuite {

class ListBox : public wxControl, public DynamicControlInterface {
public:
    ListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            const std::vector<wxString>& texts = {}, long style = 0, const wxValidator& validator = wxDefaultValidator,
            const wxString& name = "listBox");

    int Append(const wxString& text);
    void Clear();
    int GetCount() const { return selection_.Count(); }
    const wxString& GetText(int index) const { return texts_.at(static_cast<size_t>(index)); }
    // -1 clears every mark; an entry index adds its mark; no repaint, no event.
    void SetSelection(int index) { selection_.SetSelection(index); }
    void SelectIndex(int index) { selection_.SetSelection(index); }
    void DeselectIndex(int index) { selection_.Deselect(index); }
    bool IsSelected(int index) const { return selection_.IsSelected(index); }
    int GetSelections(std::vector<int>& out) const;
    wxRect RowRect(int index) const { return rows_.at(static_cast<size_t>(index)); }

    // Follows the parameter whose last dotted component is "selectedIndex".
    bool SetParamValue(const wxString& name, int type, const void* value) override;
    bool GetParamValue(const wxString& name, int type, void* out) override;
    bool Enable(bool enable = true) override { return wxControl::Enable(enable); }

    wxSize GetMinSize() const override { return DoGetBestSize(); }

    // Paints the whole client area; the paint handler and the pixel tests
    // both call it.
    void Draw(wxDC& dc, const wxSize& size);

protected:
    wxSize DoGetBestSize() const override;

private:
    int RowHeight() const;
    void LayOut();
    void HandleLeftDown(wxMouseEvent& event);
    void HandlePaint(wxPaintEvent& event);

    std::vector<wxString> texts_;
    std::vector<wxRect> rows_;
    ListSelection selection_;
    wxFont font_;
    wxColour background_{53, 53, 53};
};

}  // namespace fxsuite
