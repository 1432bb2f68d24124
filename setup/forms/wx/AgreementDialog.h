// The licence agreement the user accepts before anything is installed.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace setup {

// The agreement: its text read-only, a choice to accept or decline, and
// Next (only after accepting) or Cancel.
class AgreementDialog : public wxDialog {
public:
    explicit AgreementDialog(wxWindow* parent);

    // Shows the text with the given choice selected; true when the user
    // pressed Next.
    bool Ask(const wxString& text, bool accepted);
    // Fills the form without showing it.
    void Prepare(const wxString& text, bool accepted);

    wxTextCtrl* Memo() const { return memo_; }
    wxRadioButton* AgreeYes() const { return agreeYes_; }
    wxRadioButton* AgreeNo() const { return agreeNo_; }
    wxButton* NextButton() const { return next_; }
    wxButton* CancelButton() const { return cancel_; }

private:
    void AgreeYesClick(wxCommandEvent& event);
    void AgreeNoClick(wxCommandEvent& event);

    wxTextCtrl* memo_;
    wxRadioButton* agreeYes_;
    wxRadioButton* agreeNo_;
    wxButton* next_;
    wxButton* cancel_;
};

}  // namespace setup
