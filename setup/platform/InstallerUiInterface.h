// What the installer's logic shows the user, kept behind an interface so the
// logic runs without windows in the tests.
#pragma once

#include <string>
#include <string_view>

namespace setup {

enum class MessageIcon { Information, Warning, Error };

// Everything the installer's logic asks of its windows: message boxes, the
// host list, the custom folder, the installation progress window and the
// drive scan window.
class InstallerUiInterface {
public:
    virtual ~InstallerUiInterface() = default;

    // Message boxes; each waits for the user.
    virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
    virtual bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

    // The host list: items by text, in the order added.
    virtual void ClearHosts() = 0;
    virtual void AddHost(std::string_view name, bool ticked) = 0;
    virtual int HostCount() const = 0;
    virtual int TickedHostCount() const = 0;
    virtual bool IsHostTicked(std::string_view name) const = 0;

    // The custom folder ("Also install in...").
    virtual bool IsCustomTicked() const = 0;
    virtual void SetCustomTicked(bool ticked) = 0;
    virtual std::string CustomFolder() const = 0;

    // The installation progress window: one bar per destination, one per file.
    virtual void ShowProgress() = 0;
    virtual void HideProgress() = 0;
    virtual void SetAppMax(int max) = 0;
    virtual void SetApp(std::string_view label, int position) = 0;
    virtual void SetFileMax(int max) = 0;
    virtual void SetFile(std::string_view label, int position) = 0;
    virtual void RepaintProgress() = 0;
    // Whether the window's Cancel was pressed since the last reset; a window
    // system handles pending input here.
    virtual bool CancelRequested() = 0;
    virtual void ResetCancel() = 0;

    // The drive scan window.
    virtual void ShowScan() = 0;
    virtual void HideScan() = 0;
    virtual void SetScanLabel(std::string_view text) = 0;
    virtual void RepaintScan() = 0;

    // The main window's status line.
    virtual void ShowStatus(std::string_view text) = 0;

    // Ends the program without the close confirmation.
    virtual void Terminate() = 0;
};

}  // namespace setup
