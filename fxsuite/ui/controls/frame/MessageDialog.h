// The system's message box: a kind-1 dialog with an icon, a wrapped message
// and a bar of dialog buttons, optionally a "not again" check box, or in
// the text-entry style a text field instead of the icon. Shown modally; the
// result is the id of the way it was closed.
#pragma once

#include "DialogBase.h"

class wxStaticText;

namespace fxsuite {

class DialogButtonPanel;
class TextCtrl;

enum MessageStyle {
    kMessageOk = 0,
    kMessageOkNotAgain = 1,
    kMessageOkCancel = 2,
    kMessageOkCancelNotAgain = 3,
    kMessageYesNo = 4,
    kMessageYesNoNotAgain = 5,
    kMessageTextEntry = 6,
};

// Result ids.
constexpr int kMessageResultOk = 5100;
constexpr int kMessageResultCancel = 5101;
constexpr int kMessageResultYes = 5103;
constexpr int kMessageResultNo = 5104;
constexpr int kMessageResultNotAgain = 5113;

// The width the message is wrapped to at the first layout comes from this
// size.
constexpr int kMessageDefaultWidth = 420;
constexpr int kMessageDefaultHeight = 200;

class MessageDialog : public DialogBase {
public:
    MessageDialog(wxWindow* parent, const wxString& title, const wxString& message, int style);
    ~MessageDialog() override;

    // The text field's text in the text-entry style, else empty.
    wxString GetValue() const;

    void PaintClientArea(wxDC& dc, const wxRect& area) override;

    int Style() const { return style_; }
    TextCtrl* TextField() const { return textField_; }
    wxStaticText* MessageText() const { return message_; }
    DialogButtonPanel* ButtonPanel() const { return panel_; }
    const wxBitmap& Icon() const { return icon_; }

private:
    void FocusFirst();
    void OnEndingButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnNavigation(wxNavigationKeyEvent& event);

    TextCtrl* textField_ = nullptr;
    int style_;
    wxBitmap icon_;
    wxStaticText* message_ = nullptr;
    DialogButtonPanel* panel_ = nullptr;
};

// A text-entry box holding text; the field's text is copied back into text
// whatever the result. Returns 5101 when cancelled, 5100 or 5103 otherwise.
int ShowTextEntryDialog(wxWindow* parent, const wxString& title, const wxString& message, wxString& text);

}  // namespace fxsuite
