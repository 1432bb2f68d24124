/*
 * Shows the folder being scanned in one centred label of a fixed-size window. SetFolder changes
 * the text and Repaint puts it on the screen.
 */
#include "ScanDialog.h"

#include "FormsFont.h"

#include "fxcommon/NativeWindow.h"

#include <wx/frame.h>
#include <wx/sizer.h>

namespace setup {

ScanDialog::ScanDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Autodetecting, press ESC to stop...", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW)
{
    // Set before the label is created, because a child window takes its parent's font at creation.
    SetFont(FormsFont());
    drive_ = new wxStaticText(this, wxID_ANY, "Drive: C", wxDefaultPosition, wxSize(385, -1),
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(drive_, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    wxSize size = sizer->ComputeFittingClientSize(this);
    // Raises a dimension that falls short of 400 by 29 and leaves a larger one alone.
    size.IncTo(wxSize(400, 29));
    SetClientSize(size);
    // One size, which the window asks for back after a resize from outside.
    fxcommon::HoldClientSize(*this, [size](const wxSize&) { return size; });
    CentreOnScreen();
    // Closing is Escape's job, which the scan polls.
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto();
        else
            event.Skip();
    });
}

void ScanDialog::SetFolder(const wxString& folder) { drive_->SetLabelText(folder); }

// Refresh only marks the window for painting; Update paints it at once, without waiting for the
// event loop.
void ScanDialog::Repaint()
{
    Refresh();
    Update();
}

}  // namespace setup
