// The main window's course from start to close, kept apart from the window
// system so that it can be tested without one.
#pragma once

#include "FileSystemInterface.h"
#include "InstallerUiInterface.h"
#include "SetupCore.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace setup {

// The error box when the agreement named in setup.ini cannot be read; "#d"
// is the name.
inline constexpr const char* kAgreementUnreadableText = "The agreement #d could not be read.";

// The main window's look as setup.ini configures it.
struct Presentation {
    static constexpr int kDesignWidth = 500;
    static constexpr int kDesignHeight = 333;
    static constexpr int kMinWidth = 400;
    static constexpr int kMinHeight = 333;

    int width = kDesignWidth;
    int height = kDesignHeight;
    std::string caption;
    // The picture file as found (see SetupSession::FindPackageFile); empty
    // when none is configured or it does not exist.
    std::string bitmap;
    std::string title;
    std::string version;
    // The instruction above the host list, "#t" replaced by the title.
    std::string text;
    bool scanVisible = false;
    bool scanFlat = true;
    std::string scanCaption;
    bool browseFlat = true;
    std::string browseCaption;
    std::string custom;
};

// The steps of the main window that need no window system: the start
// message, the presentation, the start-up (agreement, automatic scan,
// detection), the hints of the host list, and closing. Everything the user
// sees goes through the core's user-interface sink.
class SetupSession {
public:
    // Shows the agreement text and returns true when the user accepted it
    // and pressed Next; `accepted` is the choice selected at first.
    using AgreementPrompt = std::function<bool(const std::string& text, bool accepted)>;

    static constexpr std::string_view kProgramFilesKey = "Software\\Microsoft\\Windows\\CurrentVersion";
    static constexpr std::string_view kProgramFilesValue = "ProgramFilesPath";

    SetupSession(SetupCore& core, const FileSystemInterface& files, InstallerUiInterface& ui);

    // [messages] start in an information box, when set.
    void ShowStartMessage();
    // Reads the presentation and sets the installer's sub-folder.
    Presentation ApplyPresentation();
    // The agreement, the automatic drive scan and detection. False when the
    // program ends here (agreement declined or unreadable); the temporary
    // key then stays.
    bool FormShow(const AgreementPrompt& prompt);
    // The status text over the host list: the found folder of the item under
    // the mouse, or the list's own hint when no item is there.
    std::string HostListHint(std::optional<std::string_view> itemText) const;
    // Asks before the main window closes; a confirmed close deletes the
    // temporary key.
    bool CloseQuery();
    // [messages] close in an information box, when set.
    void FormClose();

    // A file named in setup.ini by the user's package (picture, agreement):
    // the name as given (relative to the current folder) when it exists,
    // else a relative name beside the program; "" when neither exists.
    std::string FindPackageFile(std::string_view name) const;

    SetupCore& Core() { return core_; }

private:
    SetupCore& core_;
    const FileSystemInterface& files_;
    InstallerUiInterface& ui_;
};

}  // namespace setup
