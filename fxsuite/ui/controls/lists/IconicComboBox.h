// The drop-down list of effect panels: skin 3, an optional picture per entry
// (the entry's client data), entries gathered under "@" headings, a hot bar
// under the pointed entry, and a binding to a named parameter: an Int
// selects, a String refills the entries.
#pragma once

#include "ComboBox.h"
#include "params/DynamicControlInterface.h"

namespace fxsuite {

class IconicComboBoxPopup : public ComboBoxPopup {
public:
    void SendItemEvent(int entry) override;
    // The icon list never shows a scroll bar: every request becomes an
    // empty vertical one (keys and the wheel still move through the list).
    void SetScrollbar(int orient, int pos, int thumbVisible, int range, bool refresh = true) override;
    void PaintComboControl(wxDC& dc, const wxRect& rect) override;

protected:
    bool Choosable(int entry) const override;
    std::vector<ComboEntryState> EntryStates() const override;
};

class IconicComboBox : public ComboBox, public DynamicControlInterface {
public:
    // The style selector: entries arrive through AddTab.
    IconicComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices,
                   const wxArrayString& tips, int skin, bool sizeToWidest, const wxString& name);
    IconicComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices, int skin,
                   bool sizeToWidest, const wxString& name);
    // Grouped: each group starts with a heading entry "@" + its name.
    IconicComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices, int skin,
                   bool sizeToWidest, const wxArrayString& groupLabels, bool grouped, const wxString& name);
    ~IconicComboBox() override;

    void SetItemBitmap(int entry, wxBitmap* picture);
    wxBitmap* ItemBitmap(int entry) const;
    int AddItem(const wxString& text, const wxString& tip, wxBitmap* picture);
    void SetOwnsPictures(bool owns) { ownsPictures_ = owns; }
    bool IsHeader(int entry) const;
    bool Grouped() const { return grouped_; }
    bool HasPictures() const { return hasPictures_; }
    wxSize PictureSize() const { return wxSize(pictureWidth_, pictureHeight_); }

    void SelectTab(int entry) override;

    bool SetParamValue(const wxString& name, int type, const void* value) override;
    bool GetParamValue(const wxString& name, int type, void* out) override;
    bool Enable(bool enable = true) override { return ComboBox::Enable(enable); }

    wxSize GetMinSize() const override { return DoGetBestSize(); }
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;

protected:
    wxSize DoGetBestSize() const override;
    void DoSetPopupControl(wxComboPopup* popup) override;
    void OnPaint(wxPaintEvent& event) override;

private:
    void InitIconic(const wxString& value);
    IconicMeasureInput Measure() const;

    bool ownsPictures_ = false;
    wxArrayString groupLabels_;
    bool grouped_ = false;
    bool hasPictures_ = false;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    int groupColumnWidth_ = 0;
    std::vector<int> headers_;
    wxBitmap hotLeft_, hotRight_, lightDot_, darkDot_;
    wxImage hotMiddle_;
};

}  // namespace fxsuite
