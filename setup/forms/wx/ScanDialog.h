// The window shown while the drives are scanned.
#pragma once

#include <wx/dialog.h>
#include <wx/stattext.h>

namespace setup {

// The small window shown while the drives are scanned: the folder being
// walked, and how to stop.
class ScanDialog : public wxDialog {
public:
    explicit ScanDialog(wxWindow* parent);

    void SetFolder(const wxString& folder);
    void Repaint();

    wxStaticText* DriveLabel() const { return drive_; }

private:
    wxStaticText* drive_;
};

}  // namespace setup
