// The window shown while files are copied.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

namespace setup {

// The installation's progress: the destination and the file being copied,
// each with a bar, and a Cancel that the copy loop polls.
class ProgressDialog : public wxDialog {
public:
    explicit ProgressDialog(wxWindow* parent);

    void SetApp(const wxString& label, int position);
    void SetAppMax(int max);
    void SetFile(const wxString& label, int position);
    void SetFileMax(int max);
    void Repaint();

    bool Cancelled() const { return cancelled_; }
    void ResetCancel() { cancelled_ = false; }

    wxStaticText* AppLabel() const { return app_; }
    wxGauge* AppBar() const { return appBar_; }
    wxStaticText* FileLabel() const { return file_; }
    wxGauge* FileBar() const { return fileBar_; }
    wxButton* CancelButton() const { return cancel_; }

private:
    wxStaticText* app_;
    wxGauge* appBar_;
    wxStaticText* file_;
    wxGauge* fileBar_;
    wxButton* cancel_;
    bool cancelled_ = false;
};

}  // namespace setup
