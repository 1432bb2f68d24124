/*
 * Builds the installer's main window and carries messages between its controls and the installer's
 * logic, which it owns. Construction creates the controls and the three dialogs, shows the start
 * message and applies the presentation; StartUp then runs the agreement and detection once the
 * window is up. Button clicks start long steps through RunBusy, and the logic calls back into this
 * class to ask questions, list hosts and report progress. Two flags steer much of this: busy_
 * blocks a second step or a close, and a non-empty outsideNotice_ replaces hints and suppresses
 * ticks.
 */
#include "MainFrame.h"

#include "FormsFont.h"

#include "AgreementDialog.h"
#include "MessageTable.h"
#include "PicturePanel.h"
#include "ProgressDialog.h"
#include "ScanDialog.h"
#include "WrappingStatusBar.h"
#include "fxcommon/NativeWindow.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

namespace setup {

namespace {

// The length is passed along, so the view needs no terminating zero. FromUTF8 gives an empty
// string for bytes that are not valid UTF-8.
wxString Utf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

// Gives only the icon bit; callers combine it with wxOK or wxYES_NO. A value outside the
// enumeration adds no icon.
long IconStyle(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return wxICON_INFORMATION;
    case MessageIcon::Warning: return wxICON_WARNING;
    case MessageIcon::Error: return wxICON_ERROR;
    }
    return 0;
}

int DefaultMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    return wxMessageBox(text, caption, style, parent);
}

// A drive map that does not parse counts as an empty one, so construction goes on.
DriveMap DrivesOf(const SetupOptions& options) { return DriveMap::Parse(options.driveMap).value_or(DriveMap{}); }

// The program's icon: a sun setting over a plug-in's socket.
wxIcon MakeProgramIcon()
{
    wxBitmap bitmap(32, 32, 24);
    {
        // The inner block ends the DC's life, which releases the bitmap; it must not still be
        // selected into a DC when the icon copies it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(46, 64, 140)));
        dc.Clear();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 170, 70)));
        dc.DrawCircle(16, 17, 9);
        dc.SetBrush(wxBrush(wxColour(30, 90, 60)));
        // Drawn after the circle on purpose: the circle spans rows 8 to 26, and this rectangle
        // covers everything from row 20 down, so only the upper part stays visible.
        dc.DrawRectangle(0, 20, 32, 12);
        dc.SetBrush(wxBrush(wxColour(235, 235, 235)));
        dc.DrawRectangle(11, 24, 3, 5);
        dc.DrawRectangle(18, 24, 3, 5);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

// Clears a flag when a step ends, also by an exception.
struct FlagGuard {
    // The guard only clears; whoever creates it sets the flag first. It holds a reference, so the
    // flag must outlive it.
    bool& flag;
    ~FlagGuard() { flag = false; }
};

}  // namespace

MainFrame::MainFrame(const SetupOptions& options, MessageBoxHandler messageBox)
    : wxFrame(nullptr, wxID_ANY, kApplicationTitle),
      registry_(options.registryFile),
      files_(DrivesOf(options), options.currentFolder),
      core_(registry_, files_, keyboard_, *this, options.programFolder),
      session_(core_, files_, *this),
      messageBox_(messageBox ? std::move(messageBox) : MessageBoxHandler(DefaultMessageBox))
{
    // Set before anything else in the body, because ApplyPresentation, ShowHint, AddHost and
    // SetCustomTicked all test whether this text is empty.
    if (!SetupOptions::IsPackageFolder(options.programFolder))
        outsideNotice_ = Utf8(SetupOptions::OutsidePackageNotice(options.programFolder));
    BuildControls();
    // The form lays out at any size from its minimum on; a resize from
    // outside below it is asked back up.
    fxcommon::HoldClientSize(*this, [this](const wxSize& now) {
        // IncTo raises each dimension separately: with a least client size of 600x400, a resize to
        // 500x700 becomes 600x700. Until ApplyPresentation sets a minimum size, the new size
        // passes unchanged. The minimum is stored for the whole window, hence the conversion to
        // client size.
        wxSize keep = now;
        if (GetMinSize().IsFullySpecified())
            keep.IncTo(WindowToClientSize(GetMinSize()));
        return keep;
    });
    // The dialogs are children of this frame, which deletes them with itself; the members are
    // plain pointers to them.
    progress_ = new ProgressDialog(this);
    scan_ = new ScanDialog(this);
    agreement_ = new AgreementDialog(this);
    // The frame is not shown yet, so BoxParent returns null and this box appears without a parent.
    session_.ShowStartMessage();
    ApplyPresentation();
    // Must follow ApplyPresentation, which writes the same instruction label and would overwrite
    // the notice.
    ShowOutsidePackage();
}

MainFrame::~MainFrame() = default;

void MainFrame::BuildControls()
{
    SetIcon(MakeProgramIcon());
    // Set before the children are created, since a wx child takes over its parent's font at
    // creation. The title and version labels then get their own.
    SetFont(FormsFont());
    SetStatusBar(new WrappingStatusBar(this));
    panel_ = new wxPanel(this);
    picture_ = new PicturePanel(panel_, wxID_ANY, wxSize(124, 264));

    // Without auto-resizing the label keeps the width its sizer gave it when ApplyPresentation
    // changes the text.
    title_ = new wxStaticText(panel_, wxID_ANY, "Title", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    title_->SetFont(wxFontInfo(wxSize(0, 30)).FaceName(kFormsFace).Bold().Italic());
    version_ = new wxStaticText(panel_, wxID_ANY, "Version", wxDefaultPosition, wxDefaultSize,
                                wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    version_->SetFont(wxFontInfo(wxSize(0, 16)).FaceName(kFormsFace).Bold().Italic());
    version_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    text_ = new wxStaticText(panel_, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    // A placeholder until ApplyPresentation sets the real text. SetLabelText shows an ampersand as
    // it is, where SetLabel would take it for a mnemonic.
    text_->SetLabelText("Select applications to install #t in...");
    rescan_ = MakeSpeedButton(panel_, wxART_FIND, true, "");
    detected_ = new wxCheckListBox(panel_, wxID_ANY, wxDefaultPosition, wxSize(344, 133));
    doCustom_ = new wxCheckBox(panel_, wxID_ANY, "Also install in...");
    custom_ = new wxTextCtrl(panel_, wxID_ANY);
    browse_ = MakeSpeedButton(panel_, wxART_FOLDER_OPEN, true, "");
    copyright_ = new wxButton(panel_, wxID_ANY, Utf8(MessageText(kMsgCopyright)), wxDefaultPosition, wxDefaultSize,
                              wxBORDER_NONE | wxBU_LEFT);
    copyright_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    install_ = new wxButton(panel_, wxID_ANY, "&Install");
    install_->SetDefault();
    cancel_ = new wxButton(panel_, wxID_ANY, "&Cancel");

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(title_, 1, wxALIGN_BOTTOM);
    header->Add(version_, 0, wxALIGN_BOTTOM | wxLEFT, 8);
    auto* instruction = new wxBoxSizer(wxHORIZONTAL);
    instruction->Add(text_, 1, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    instruction->Add(rescan_, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    auto* custom = new wxBoxSizer(wxHORIZONTAL);
    custom->Add(doCustom_, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    custom->Add(custom_, 1, wxALIGN_CENTRE_VERTICAL);
    custom->Add(browse_, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(copyright_, 0, wxALIGN_CENTRE_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(install_, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 8);
    buttons->Add(cancel_, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 8);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(header, 0, wxEXPAND);
    right->Add(instruction, 0, wxEXPAND | wxTOP, 4);
    // The list has the only non-zero proportion in this column, so it takes all the extra height
    // when the window grows.
    right->Add(detected_, 1, wxEXPAND | wxTOP, 4);
    right->Add(custom, 0, wxEXPAND | wxTOP, 8);
    right->Add(buttons, 0, wxEXPAND | wxTOP, 8);
    auto* main = new wxBoxSizer(wxHORIZONTAL);
    main->Add(picture_, 0, wxEXPAND | wxRIGHT, 8);
    main->Add(right, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(main, 1, wxEXPAND | wxALL, 8);
    panel_->SetSizer(outer);

    // An empty hint on the panel clears the status line when the pointer moves from a control onto
    // the bare form.
    SetHint(panel_, "");
    SetHint(rescan_, "Scan the drives for more applications");
    SetHint(detected_, Utf8(MessageText(kMsgHostListHint)));
    SetHint(doCustom_, "Check this box if you wish to install to the specified custom folder");
    SetHint(custom_, "Specify a custom folder. A subfolder will be created automatically");
    SetHint(browse_, "Browse for a folder");
    SetHint(copyright_, "");
    SetHint(install_, "Start installing");
    SetHint(cancel_, "Cancel the installation");
    // The hint here depends on the row under the pointer, so it is renewed on each movement,
    // replacing the fixed one set on entering. Skip leaves the event to the list's own handling.
    detected_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        ShowHostListHint(event.GetPosition());
        event.Skip();
    });

    rescan_->Bind(wxEVT_BUTTON, &MainFrame::RescanClick, this);
    browse_->Bind(wxEVT_BUTTON, &MainFrame::BrowseClick, this);
    copyright_->Bind(wxEVT_BUTTON, &MainFrame::CopyrightClick, this);
    install_->Bind(wxEVT_BUTTON, &MainFrame::InstallClick, this);
    cancel_->Bind(wxEVT_BUTTON, &MainFrame::CancelClick, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::FormCloseQuery, this);
}

wxButton* MainFrame::MakeSpeedButton(wxWindow* parent, const wxArtID& art, bool flat, const wxString& caption)
{
    // Without a caption the button shrinks to its picture; with one it keeps the standard button
    // size.
    long style = caption.empty() ? wxBU_EXACTFIT : 0;
    if (flat)
        style |= wxBORDER_NONE;
    auto* button = new wxButton(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, style);
    button->SetBitmap(wxArtProvider::GetBitmapBundle(art, wxART_BUTTON, wxSize(16, 16)));
    return button;
}

// Border and fit are creation styles, so a changed look means a new button. The reference is to
// the member rescan_ or browse_ itself, which therefore points to the replacement afterwards. Any
// button other than rescan_ is wired as the browse button.
void MainFrame::ReplaceSpeedButton(wxButton*& button, const wxArtID& art, bool flat, const wxString& caption)
{
    wxButton* replacement = MakeSpeedButton(button->GetParent(), art, flat, caption);
    // The sizer item stays and only its window changes, so position, border and alignment are
    // kept. This has to come before the old button is destroyed, while its sizer can still be
    // asked for.
    button->GetContainingSizer()->Replace(button, replacement);
    // Handlers and hints go with the button.
    const bool isRescan = button == rescan_;
    button->Destroy();
    button = replacement;
    if (isRescan) {
        SetHint(button, "Scan the drives for more applications");
        button->Bind(wxEVT_BUTTON, &MainFrame::RescanClick, this);
    } else {
        SetHint(button, "Browse for a folder");
        button->Bind(wxEVT_BUTTON, &MainFrame::BrowseClick, this);
    }
}

void MainFrame::ShowHint(const wxString& hint)
{
    // Outside a package nothing can be installed, whatever the pointer is
    // over: the status keeps saying why.
    SetStatusText(outsideNotice_.empty() ? hint : outsideNotice_);
}

void MainFrame::SetHint(wxWindow* window, const wxString& hint)
{
    // The hint is captured by value because the handler runs long after this call has returned.
    // Skip keeps the control's own hover behaviour.
    window->Bind(wxEVT_ENTER_WINDOW, [this, hint](wxMouseEvent& event) {
        ShowHint(hint);
        event.Skip();
    });
}

// Copies the session's settings into the controls first and sizes the window last, since captions
// and replaced buttons change how much room the layout needs.
void MainFrame::ApplyPresentation()
{
    presentation_ = session_.ApplyPresentation();
    const Presentation& p = presentation_;
    // Outside a package there is no caption to show: the window keeps the
    // program's name rather than going untitled.
    if (outsideNotice_.empty())
        SetTitle(Utf8(p.caption));
    if (!p.bitmap.empty()) {
        // A picture that cannot be loaded leaves the form without one.
        if (const auto file = files_.ToHostPath(p.bitmap))
            picture_->SetPicture(PicturePanel::LoadPicture(wxString(file->string())));
    }
    title_->SetLabelText(Utf8(p.title));
    version_->SetLabelText(Utf8(p.version));
    text_->SetLabelText(Utf8(p.text));
    if (p.scanVisible)
        ReplaceSpeedButton(rescan_, wxART_FIND, p.scanFlat, Utf8(p.scanCaption));
    else
        rescan_->Hide();
    ReplaceSpeedButton(browse_, wxART_FOLDER_OPEN, p.browseFlat, Utf8(p.browseCaption));
    // ChangeValue sends no text event, unlike SetValue.
    custom_->ChangeValue(Utf8(p.custom));

    panel_->Layout();
    // The configured size, but never smaller than the controls need with
    // this system's fonts.
    wxSize least = ClientToWindowSize(panel_->GetSizer()->GetMinSize());
    least.IncTo(wxSize(Presentation::kMinWidth, Presentation::kMinHeight));
    SetMinSize(least);
    // Each dimension is raised on its own: a configured 640x420 with a least size of 700x400 opens
    // at 700x420.
    wxSize size(p.width, p.height);
    size.IncTo(least);
    SetSize(size);
    CentreOnScreen();
}

void MainFrame::ShowOutsidePackage()
{
    if (outsideNotice_.empty())
        return;
    // Without setup.ini there is no file list, so an installation would copy
    // nothing and still report success.
    text_->SetLabelText("Nothing to install: this setup is not in an installer package.");
    // Disabled on the button itself, not through the panel, so it stays unavailable when RunBusy
    // enables the panel again.
    install_->Disable();
    SetStatusText(outsideNotice_);
}

void MainFrame::StartUp()
{
    // The session decides whether the agreement is needed and calls the lambda to show it; the
    // result is true when the user pressed Next. Line ends become single newlines, the form the
    // text control works with.
    RunBusy([this] {
        session_.FormShow([this](const std::string& text, bool accepted) {
            wxString shown = Utf8(text);
            shown.Replace("\r\n", "\n");
            return agreement_->Ask(shown, accepted);
        });
    });
}

void MainFrame::RunBusy(const std::function<void()>& step)
{
    // A step asked for while another runs is dropped, not queued.
    if (busy_)
        return;
    busy_ = true;
    FlagGuard guard{busy_};
    panel_->Disable();
    step();
    // After Terminate the frame is only scheduled for deletion, so its members can still be read
    // here, but a window on its way out is not made usable again.
    if (!terminated_)
        panel_->Enable();
}

// Picks the window in front as the parent, so that a box raised during a copy or a scan does not
// open behind the progress or scan window. Null while nothing is shown.
wxWindow* MainFrame::BoxParent()
{
    if (progress_ && progress_->IsShown())
        return progress_;
    if (scan_ && scan_->IsShown())
        return scan_;
    return IsShown() ? this : nullptr;
}

void MainFrame::ShowHostListHint(const wxPoint& point)
{
    const int item = detected_->HitTest(point);
    std::optional<std::string> name;
    // Below the last row there is no item, so the name stays empty and the session answers with
    // its general hint.
    if (item != wxNOT_FOUND)
        name = detected_->GetString(static_cast<unsigned>(item)).utf8_string();
    ShowHint(Utf8(session_.HostListHint(name)));
}

// An empty folder changes nothing. Otherwise the box is ticked too, since a picked folder is meant
// to be installed to.
void MainFrame::UseBrowsedFolder(const wxString& folder)
{
    if (folder.empty())
        return;
    custom_->ChangeValue(folder);
    doCustom_->SetValue(true);
}

void MainFrame::RescanClick(wxCommandEvent&)
{
    RunBusy([this] { core_.Rescan(); });
}

void MainFrame::BrowseClick(wxCommandEvent&)
{
    wxDirDialog dialog(this, Utf8(MessageText(kMsgSelectCustomFolder)));
    if (dialog.ShowModal() == wxID_OK)
        UseBrowsedFolder(dialog.GetPath());
}

void MainFrame::CopyrightClick(wxCommandEvent&) { wxLaunchDefaultBrowser(kMakerAddress); }

void MainFrame::InstallClick(wxCommandEvent&)
{
    RunBusy([this] { core_.installer.InstallClick(); });
}

// Goes through Close, so the button meets the same checks and question as closing the window any
// other way.
void MainFrame::CancelClick(wxCommandEvent&) { Close(); }

// A running step refuses the close outright. Otherwise a packaged run asks: No vetoes, Yes runs
// FormClose and then destroys the window. A close that cannot be vetoed skips the question and
// FormClose and goes straight to Destroy.
void MainFrame::FormCloseQuery(wxCloseEvent& event)
{
    if (event.CanVeto() && busy_) {
        event.Veto();
        return;
    }
    // Outside a package there is no installation to cancel, so nothing to
    // ask; the folders parked by the detection stay for a packaged run.
    if (event.CanVeto() && outsideNotice_.empty()) {
        if (!session_.CloseQuery()) {
            event.Veto();
            return;
        }
        session_.FormClose();
    }
    Destroy();
}

void MainFrame::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon)
{
    messageBox_(Utf8(text), Utf8(caption), wxOK | IconStyle(icon), BoxParent());
}

bool MainFrame::AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon)
{
    // Only an explicit Yes counts; every other result is taken as No.
    return messageBox_(Utf8(text), Utf8(caption), wxYES_NO | IconStyle(icon), BoxParent()) == wxYES;
}

void MainFrame::ClearHosts() { detected_->Clear(); }

void MainFrame::AddHost(std::string_view name, bool ticked)
{
    const int item = detected_->Append(Utf8(name));
    // Outside a package the hosts are only shown: a tick would offer an
    // installation there is nothing for.
    detected_->Check(static_cast<unsigned>(item), ticked && outsideNotice_.empty());
}

int MainFrame::HostCount() const { return static_cast<int>(detected_->GetCount()); }

int MainFrame::TickedHostCount() const
{
    wxArrayInt ticked;
    return static_cast<int>(detected_->GetCheckedItems(ticked));
}

bool MainFrame::IsHostTicked(std::string_view name) const
{
    // The match is case-sensitive, and a name not in the list counts as not ticked. Were a name
    // listed twice, the first entry would decide.
    const int item = detected_->FindString(Utf8(name), true);
    return item != wxNOT_FOUND && detected_->IsChecked(static_cast<unsigned>(item));
}

bool MainFrame::IsCustomTicked() const { return doCustom_->GetValue(); }

// Follows the same rule as AddHost: outside a package a request to tick leaves the box clear.
void MainFrame::SetCustomTicked(bool ticked) { doCustom_->SetValue(ticked && outsideNotice_.empty()); }

std::string MainFrame::CustomFolder() const { return custom_->GetValue().utf8_string(); }

void MainFrame::ShowProgress()
{
    // Shown without a modal loop, so control returns to the installing code, which goes on to
    // drive the bars through the setters below.
    progress_->Show();
    progress_->Raise();
    progress_->Repaint();
    WxKeyboard::YieldAtNextLook();
}

void MainFrame::HideProgress() { progress_->Hide(); }

void MainFrame::SetAppMax(int max) { progress_->SetAppMax(max); }

void MainFrame::SetApp(std::string_view label, int position) { progress_->SetApp(Utf8(label), position); }

void MainFrame::SetFileMax(int max) { progress_->SetFileMax(max); }

void MainFrame::SetFile(std::string_view label, int position) { progress_->SetFile(Utf8(label), position); }

void MainFrame::RepaintProgress() { progress_->Repaint(); }

bool MainFrame::CancelRequested()
{
    // Pending input is handled first, so a press on Cancel still waiting in the queue is already
    // counted when the flag is read.
    WxKeyboard::YieldToWindows();
    return progress_->Cancelled();
}

void MainFrame::ResetCancel() { progress_->ResetCancel(); }

void MainFrame::ShowScan()
{
    scan_->Show();
    scan_->Raise();
    scan_->Repaint();
    WxKeyboard::YieldAtNextLook();
}

void MainFrame::HideScan() { scan_->Hide(); }

void MainFrame::SetScanLabel(std::string_view text) { scan_->SetFolder(Utf8(text)); }

void MainFrame::RepaintScan() { scan_->Repaint(); }

void MainFrame::ShowStatus(std::string_view text) { SetStatusText(Utf8(text)); }

void MainFrame::Terminate()
{
    // Ends the program without the close question, so the temporary key
    // stays for the next run.
    terminated_ = true;
    // Destroy deletes the frame only later, when the program idles, so the dialogs are hidden now
    // instead of lingering until then.
    progress_->Hide();
    scan_->Hide();
    Destroy();
}

}  // namespace setup
