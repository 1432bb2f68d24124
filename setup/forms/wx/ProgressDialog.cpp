#include "ProgressDialog.h"

#include "FormsFont.h"

#include "fxcommon/NativeWindow.h"

#include <wx/sizer.h>

#include <algorithm>

namespace setup {

namespace {

// A bar's position within its range; a range of 0 (one destination) shows
// an empty bar rather than dividing by zero.
void SetBar(wxGauge* bar, int position) { bar->SetValue(std::clamp(position, 0, bar->GetRange())); }

}  // namespace

ProgressDialog::ProgressDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Installing, please wait...", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSTAY_ON_TOP)
{
    SetFont(FormsFont());
    const long centred = wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE;
    app_ = new wxStaticText(this, wxID_ANY, "App.Info (count/total)", wxDefaultPosition, wxSize(400, -1), centred);
    appBar_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(400, 16));
    file_ = new wxStaticText(this, wxID_ANY, "File (count/total)", wxDefaultPosition, wxSize(400, -1), centred);
    fileBar_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(400, 16));
    // Not wxID_CANCEL: the button must not close the window, only ask the
    // copy loop to stop.
    cancel_ = new wxButton(this, wxID_ANY, "&Cancel");
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { cancelled_ = true; });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) {
            cancelled_ = true;
            event.Veto();
        } else {
            event.Skip();
        }
    });

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(app_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(appBar_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(file_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(fileBar_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(cancel_, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 8);
    SetSizer(sizer);
    wxSize size = sizer->ComputeFittingClientSize(this);
    size.IncTo(wxSize(416, 116));
    SetClientSize(size);
    // One size, which the window asks for back after a resize from outside.
    fxcommon::HoldClientSize(*this, [size](const wxSize&) { return size; });
    CentreOnScreen();
    cancel_->SetFocus();
}

void ProgressDialog::SetApp(const wxString& label, int position)
{
    app_->SetLabelText(label);
    SetBar(appBar_, position);
}

void ProgressDialog::SetAppMax(int max) { appBar_->SetRange(std::max(max, 0)); }

void ProgressDialog::SetFile(const wxString& label, int position)
{
    file_->SetLabelText(label);
    SetBar(fileBar_, position);
}

void ProgressDialog::SetFileMax(int max) { fileBar_->SetRange(std::max(max, 0)); }

void ProgressDialog::Repaint()
{
    Refresh();
    Update();
}

}  // namespace setup
