// The library's framed single-line text box: a one-pixel frame and ring
// around a line editor that fills the rest. Every edit is reported as a
// text-updated command event with the box's id; Tab, Enter and the
// automatic advance move the focus with navigation events.
#pragma once

#include "EditText.h"

#include <wx/control.h>

namespace fxsuite {

class TextCtrl : public wxControl {
public:
    enum Look { kDark = 0, kLight = 1 };

    // For creation by class name; makes no window and no editor.
    TextCtrl() = default;
    TextCtrl(wxWindow* parent, wxWindowID id, const wxString& text, int maxLength,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, int flags = 0);
    ~TextCtrl() override;

    void SetLook(int look);
    void SetColours(const wxColour& text, const wxColour& ring, const wxColour& topLeft, const wxColour& bottomRight,
                    const wxColour& selection, const wxColour& caret);
    wxString GetValue() const { return editor_ ? editor_->GetText() : wxString(); }
    // Puts the text without any event.
    void SetValue(const wxString& text);

    bool SetFont(const wxFont& font) override;
    // The box is always editable: a request to disable it enables it.
    bool Enable(bool enable = true) override;
    void SetFocusFromKbd() override;

    // Paints the whole client area; the paint handler and the tests call it.
    void Render(wxDC& dc, const wxSize& size);
    EditText* Editor() const { return editor_; }
    wxRect EditorRect() const { return editorRect_; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    wxRect EditorRectFor(const wxSize& client) const;

    int borderX_ = 1;
    int borderY_ = 1;
    wxColour ring_, topLeft_, bottomRight_;
    EditText* editor_ = nullptr;
    wxRect editorRect_;
    bool focusFromKeyboard_ = false;

    wxDECLARE_DYNAMIC_CLASS(TextCtrl);
};

}  // namespace fxsuite
