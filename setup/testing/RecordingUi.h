#pragma once

#include "InstallerUiInterface.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace setup {

// Headless user interface for tests: keeps the state a window would (host
// list, custom folder) and records every call as one line of text, such as
// "Message|Error!|The file a.8bf could not be copied..." or "SetApp|Host (1/2)|0".
class RecordingUi : public InstallerUiInterface {
public:
    struct Host {
        std::string name;
        bool ticked = false;
    };

    std::vector<std::string> calls;
    std::vector<Host> hosts;
    bool customTicked = false;
    std::string customFolder;
    // Answers for AskYesNo in order; "No" once they run out.
    std::deque<bool> answers;
    // Decides CancelRequested by its poll number since the last reset
    // (counting from 1); never cancels when empty.
    std::function<bool(int poll)> cancelScript;
    bool terminated = false;

    // Lines of `calls` that start with a prefix, such as "Message|".
    std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
    // Ticks or unticks a listed host as the user would; false when not listed.
    bool Tick(std::string_view name, bool ticked);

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
    int cancelPolls_ = 0;
    bool cancelled_ = false;
};

const char* IconName(MessageIcon icon);

}  // namespace setup
