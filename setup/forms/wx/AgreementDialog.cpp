/*
 * Shows an agreement in a modal dialog and reports whether the user accepted it and pressed Next.
 * The constructor builds the controls in the declined state; Ask then has Prepare set the text and
 * the choice before it runs the dialog. Next may be enabled only while accepting is selected, a
 * rule that Prepare and both radio handlers keep together.
 */
#include "AgreementDialog.h"

#include "FormsFont.h"

#include "fxcommon/NativeWindow.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace setup {

AgreementDialog::AgreementDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Agreement", wxDefaultPosition, wxDefaultSize, wxCAPTION)
{
    SetFont(FormsFont());
    memo_ = new wxTextCtrl(this, wxID_ANY, "ERROR!", wxDefaultPosition, wxSize(377, 183),
                           wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    memo_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // The group style starts a new radio group, which the next button joins by being created right
    // after it, so their order matters.
    agreeYes_ = new wxRadioButton(this, wxID_ANY, "Accept and continue installation.", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    agreeNo_ = new wxRadioButton(this, wxID_ANY, "Decline.");
    // The standard ids let wxDialog end the modal loop by itself, so neither button needs a
    // handler.
    next_ = new wxButton(this, wxID_OK, "&Next");
    cancel_ = new wxButton(this, wxID_CANCEL, "&Cancel");
    agreeNo_->SetValue(true);
    next_->Disable();
    cancel_->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(next_, 0, wxRIGHT, 8);
    buttons->Add(cancel_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(memo_, 1, wxEXPAND | wxALL, 8);
    sizer->Add(agreeYes_, 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(agreeNo_, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    wxSize size = sizer->ComputeFittingClientSize(this);
    // Each dimension is raised on its own: a fitting size of 380 by 300 becomes 392 by 300.
    size.IncTo(wxSize(392, 266));
    SetClientSize(size);
    SetMinClientSize(GetClientSize());
    // One size, which the window asks for back after a resize from outside.
    fxcommon::HoldClientSize(*this, [size](const wxSize&) { return size; });
    CentreOnScreen();

    agreeYes_->Bind(wxEVT_RADIOBUTTON, &AgreementDialog::AgreeYesClick, this);
    agreeNo_->Bind(wxEVT_RADIOBUTTON, &AgreementDialog::AgreeNoClick, this);
    // Without title-bar buttons the only ways out are Next and Cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
}

void AgreementDialog::Prepare(const wxString& text, bool accepted)
{
    memo_->ChangeValue(text);
    memo_->ShowPosition(0);
    agreeYes_->SetValue(accepted);
    agreeNo_->SetValue(!accepted);
    // Setting a radio button from code sends no event, so the click handlers do not run and Next
    // has to be set here.
    next_->Enable(accepted);
    cancel_->SetFocus();
}

bool AgreementDialog::Ask(const wxString& text, bool accepted)
{
    Prepare(text, accepted);
    // Cancel and closing the window both return wxID_CANCEL and so count as declined, even with
    // accepting selected.
    return ShowModal() == wxID_OK;
}

void AgreementDialog::AgreeYesClick(wxCommandEvent&)
{
    agreeNo_->SetValue(false);
    next_->Enable();
}

void AgreementDialog::AgreeNoClick(wxCommandEvent&)
{
    agreeYes_->SetValue(false);
    next_->Disable();
}

}  // namespace setup
