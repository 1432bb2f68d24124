// The library's drop-down list: a read-only owner-drawn combo box drawn from
// one of four skins, whose popup list reports every entry the pointer or an
// arrow key reaches, so a receiver previews it before the user commits. It
// can stand in for a tab strip and select the pages of a page container.
#pragma once

#include "ComboArt.h"
#include "ComboRules.h"
#include "ui/controls/pages/NotebookInterfaces.h"

#include <wx/odcombo.h>

#include <array>
#include <cstdint>
#include <vector>

namespace fxsuite {

class ComboBox;

// The popup list of every ComboBox. Its events are queued on the combo box's
// own handler.
class ComboBoxPopup : public wxVListBoxComboPopup {
public:
    ComboBoxPopup() = default;

    // Queues a selection event for the entry unless it is a separator or disabled.
    virtual void SendItemEvent(int entry);
    // Closes the list and commits its highlighted entry, when that can be
    // chosen. Hides the toolkit's own, which is not virtual.
    void DismissWithEvent();

    void OnDismiss() override;
    void PaintComboControl(wxDC& dc, const wxRect& rect) override;
    void OnComboKeyEvent(wxKeyEvent& event) override;
    void OnComboCharEvent(wxKeyEvent& event) override;
    void OnComboDoubleClick() override;
    wxSize GetAdjustedSize(int minWidth, int prefHeight, int maxHeight) override;
    // Rows are measured and drawn by the box; without it (detached, or only
    // the toolkit's base part left while the box is destroyed) by defaults,
    // as the toolkit's own versions would assert on the box's kind.
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBg(wxDC& dc, const wxRect& rect, int item, int flags) const override;

    void SetNotebook(NotebookInterface* notebook) { notebook_ = notebook; }
    int TipEntry() const { return tipEntry_; }
    // The combo box is going away: report nothing more.
    void Detach() { detached_ = true; }
    // The open list's highlighted entry and the committed one.
    int Highlighted() const;
    int Committed() const { return m_value; }
    void Highlight(int entry);
    // The keys' movement through the entries; true when the key was handled.
    bool HandleEntryKey(int keyCode, bool saturate);

protected:
    ComboBox* Combo() const;
    // Whether the entry can be reported or chosen.
    virtual bool Choosable(int entry) const;
    virtual std::vector<ComboEntryState> EntryStates() const;
    void QueueSelection(int entry);

    // The first visible entry whose row ends below the height y of the
    // list; wxNOT_FOUND below the last one.
    int RowAt(int y) const;
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    NotebookInterface* notebook_ = nullptr;
    int tipEntry_ = -1;
    int pendingHighlight_ = -1;
    bool detached_ = false;

    wxDECLARE_EVENT_TABLE();
};

// Closes the open list that holds the keyboard focus, if any; true when it
// did, so that the Escape which asked for it ends nothing else.
bool CloseFocusedList();

class ComboBox : public wxOwnerDrawnComboBox, public NotebookControlInterface {
public:
    ComboBox();
    ComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices, int skin,
             bool sizeToWidest, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             const wxString& name = "ComboBox");
    ComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices,
             const wxArrayString& tips, int skin, bool sizeToWidest, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, const wxString& name = "ComboBox");
    ~ComboBox() override;

    void SetItemEnabled(int entry, bool enabled);
    bool IsItemEnabled(int entry) const;
    void SetItemToolTip(int entry, const wxString& text);
    wxString GetItemToolTip(int entry) const;
    int GetBestWidth() const;
    bool SizeToWidest() const { return sizeToWidest_; }
    bool ShowsName() const { return showName_; }
    bool KeepsTips() const { return keepsTips_; }
    int Skin() const { return skin_; }

    // Tells the notebook, then shows the entry; sends no event.
    void Select(int entry) override;

    void SelectTab(int entry) override;
    void AddTab(const wxString& label) override;
    void SetNotebook(NotebookInterface* notebook) override;
    NotebookInterface* Notebook() const { return notebook_; }

    bool AcceptsFocusFromKeyboard() const override { return false; }
    bool IsKeyPopupToggle(const wxKeyEvent& event) const override;

    ComboBoxPopup* ListPopup();
    // The face: hot while the list is shown or the pointer is on the button.
    bool FaceHot() const;
    ComboFaceState FaceState() const;
    const wxBitmap& Piece(ComboFaceState state, ComboFacePiece piece) const;
    const wxImage& Middle(ComboFaceState state) const;
    // Whether the last double click on the control was made with Shift.
    bool ShiftOnDoubleClick() const { return shiftOnDoubleClick_; }

    // Colours of the skin.
    struct Colours {
        wxColour listBackground, listHot, entryText, entryHotText, entryDisabledText, faceText, faceHotText,
            faceDisabledText, separatorDark, separatorLight, listInnerFrame, faceShadow, entryShadow, faceHotShadow;
    };
    const Colours& SkinColours() const { return colours_; }

    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;

protected:
    wxSize DoGetBestSize() const override;
    void DoSetPopupControl(wxComboPopup* popup) override;
    void DoDeleteOneItem(unsigned int n) override;

    void SetSkin(int skin);
    // Rebuilds the face pictures at another height (the iconic list's thumbnails).
    void ResizeSkin(int height);
    void DrawFaceText(wxDC& dc, const wxRect& rect, const wxString& text) const;
    void DrawListFrame(wxDC& dc, const wxRect& rect, int item, bool hot, bool keepLastHeight) const;
    virtual void OnPaint(wxPaintEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);

    std::array<wxBitmap, 2 * kComboFaceStates> caps_;  // left, right per state
    std::array<wxImage, kComboFaceStates> middles_;
    Colours colours_;
    int skin_ = 0;
    bool sizeToWidest_ = true;
    bool showName_ = false;
    bool keepsTips_ = false;
    wxArrayString tips_;
    std::vector<uint16_t> enabled_;
    NotebookInterface* notebook_ = nullptr;
    bool shiftOnDoubleClick_ = false;

private:
    void Init(const wxArrayString& choices);

    wxDECLARE_DYNAMIC_CLASS(ComboBox);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace fxsuite
