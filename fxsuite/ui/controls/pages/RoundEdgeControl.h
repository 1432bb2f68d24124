// A column of tabs with rotated labels, right-aligned in a dark strip: the
// filter browser's category column. An "@" entry is a spacer that pushes
// the tabs after it down; the last tab has a reddish skin of its own.
#pragma once

#include "TabStrip.h"

#include <wx/image.h>

#include <array>

namespace fxsuite {

class RoundEdgeControl : public TabStrip {
public:
    // Vertical when style holds wxVERTICAL; a horizontal one lays out and
    // draws no tabs. Position and the other style bits are not used.
    RoundEdgeControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxVERTICAL);

    static constexpr const char* kSpacer = "@";

    void AddPlaceholderTab() { AddTab(kSpacer, true); }
    // Out of range or a spacer: nothing. A hidden tab keeps its place but is
    // neither drawn nor hit.
    void SetTabLabel(int index, const wxString& label, bool visible);
    bool IsVertical() const { return vertical_; }
    int TabWidth() const { return background_.GetWidth(); }

    bool AcceptsFocusFromKeyboard() const override { return false; }
    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    std::unique_ptr<TabRecord> MakeTab(const wxString& label) override;
    TabLayout ComputeLayout() const override;
    void OnLaidOut() override;
    wxSize DoGetBestSize() const override;

private:
    struct Skin {
        wxBitmap top, bottom;
        wxImage middle;
    };
    // Ordinary, ordinary selected, last, last selected.
    enum { kOrdinary, kOrdinarySelected, kLast, kLastSelected };

    wxBitmap RenderLabel(const wxString& label) const;
    std::vector<RoundEdgeEntry> Entries() const;
    void RelayOut();
    void DrawTab(wxDC& dc, int index);

    bool vertical_;
    wxImage background_;
    std::array<Skin, 4> skins_;
};

}  // namespace fxsuite
