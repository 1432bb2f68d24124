// The main window lays out at any size from its minimum on; the agreement,
// progress and scan windows keep their one size. Both are held after a
// resize from outside (fxcommon/NativeWindow.h), which the toolkit misses.
#pragma once

#include "FileRegistry.h"
#include "InstallerUiInterface.h"
#include "LinuxFileSystem.h"
#include "SetupCore.h"
#include "SetupOptions.h"
#include "SetupSession.h"
#include "WxKeyboard.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>

namespace setup {

class AgreementDialog;
class PicturePanel;
class ProgressDialog;
class ScanDialog;

// The installer's main window: the hosts found, the custom folder, and the
// buttons that install, rescan and close. It is also the sink through which
// the installer's logic shows its boxes, lists and progress, and it owns
// that logic together with the registry and file system of the run.
class MainFrame : public wxFrame, public InstallerUiInterface {
public:
    // Shows a message box and returns wxOK, wxYES or wxNO; tests answer here.
    using MessageBoxHandler =
        std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;

    static constexpr const char* kMakerAddress = "https://www.tamsell.example/";
    static constexpr const char* kApplicationTitle = "Tamsell Plug-in Setup";

    // Builds the form, shows the start message and applies the presentation.
    explicit MainFrame(const SetupOptions& options, MessageBoxHandler messageBox = {});
    ~MainFrame() override;

    // The start-up once the window is shown: agreement, automatic scan and
    // detection.
    void StartUp();

    // Whether the program runs outside an installer package (no setup.ini
    // beside it): the form then says so under the program's name, ticks no
    // host, keeps Install unavailable and closes without asking.
    bool OutsidePackage() const { return !outsideNotice_.empty(); }
    // Whether the program was told to end; the window is then being destroyed.
    bool Terminated() const { return terminated_; }
    const Presentation& Shown() const { return presentation_; }
    SetupSession& Session() { return session_; }
    FileRegistry& Registry() { return registry_; }

    // The controls, for the program's own tests and pictures.
    wxCheckListBox* Detected() const { return detected_; }
    wxCheckBox* DoCustom() const { return doCustom_; }
    wxTextCtrl* Custom() const { return custom_; }
    wxButton* RescanButton() const { return rescan_; }
    wxButton* BrowseButton() const { return browse_; }
    wxButton* InstallButton() const { return install_; }
    wxButton* CancelButton() const { return cancel_; }
    wxButton* CopyrightButton() const { return copyright_; }
    wxStaticText* TitleLabel() const { return title_; }
    wxStaticText* VersionLabel() const { return version_; }
    wxStaticText* TextLabel() const { return text_; }
    PicturePanel* Picture() const { return picture_; }
    ProgressDialog* Progress() const { return progress_; }
    ScanDialog* Scan() const { return scan_; }
    AgreementDialog* Agreement() const { return agreement_; }

    // The status text over the host list for a point in its client area.
    void ShowHostListHint(const wxPoint& point);
    // Takes a folder picked in the folder browser.
    void UseBrowsedFolder(const wxString& folder);

    // InstallerUiInterface
    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
    bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void ClearHosts() override;
    void AddHost(std::string_view name, bool ticked) override;
    int HostCount() const override;
    int TickedHostCount() const override;
    bool IsHostTicked(std::string_view name) const override;
    bool IsCustomTicked() const override;
    void SetCustomTicked(bool ticked) override;
    std::string CustomFolder() const override;
    void ShowProgress() override;
    void HideProgress() override;
    void SetAppMax(int max) override;
    void SetApp(std::string_view label, int position) override;
    void SetFileMax(int max) override;
    void SetFile(std::string_view label, int position) override;
    void RepaintProgress() override;
    bool CancelRequested() override;
    void ResetCancel() override;
    void ShowScan() override;
    void HideScan() override;
    void SetScanLabel(std::string_view text) override;
    void RepaintScan() override;
    void ShowStatus(std::string_view text) override;
    void Terminate() override;

private:
    void BuildControls();
    void ApplyPresentation();
    void ShowOutsidePackage();
    wxButton* MakeSpeedButton(wxWindow* parent, const wxArtID& art, bool flat, const wxString& caption);
    void ReplaceSpeedButton(wxButton*& button, const wxArtID& art, bool flat, const wxString& caption);
    // Shows a control's hint in the status bar, or outside a package why nothing can be installed.
    void ShowHint(const wxString& hint);
    void SetHint(wxWindow* window, const wxString& hint);
    // Runs a long step with the form's controls disabled, so input let
    // through to the progress windows cannot start another one.
    void RunBusy(const std::function<void()>& step);
    wxWindow* BoxParent();

    void RescanClick(wxCommandEvent& event);
    void BrowseClick(wxCommandEvent& event);
    void CopyrightClick(wxCommandEvent& event);
    void InstallClick(wxCommandEvent& event);
    void CancelClick(wxCommandEvent& event);
    void FormCloseQuery(wxCloseEvent& event);

    FileRegistry registry_;
    LinuxFileSystem files_;
    WxKeyboard keyboard_;
    SetupCore core_;
    SetupSession session_;
    MessageBoxHandler messageBox_;
    Presentation presentation_;
    // Why there is nothing to install, or empty inside a package.
    wxString outsideNotice_;

    wxPanel* panel_ = nullptr;
    PicturePanel* picture_ = nullptr;
    wxStaticText* title_ = nullptr;
    wxStaticText* version_ = nullptr;
    wxStaticText* text_ = nullptr;
    wxButton* rescan_ = nullptr;
    wxCheckListBox* detected_ = nullptr;
    wxCheckBox* doCustom_ = nullptr;
    wxTextCtrl* custom_ = nullptr;
    wxButton* browse_ = nullptr;
    wxButton* copyright_ = nullptr;
    wxButton* install_ = nullptr;
    wxButton* cancel_ = nullptr;
    ProgressDialog* progress_ = nullptr;
    ScanDialog* scan_ = nullptr;
    AgreementDialog* agreement_ = nullptr;

    bool busy_ = false;
    bool terminated_ = false;
};

}  // namespace setup
