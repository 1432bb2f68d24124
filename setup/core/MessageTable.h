// Every message the installer shows, by number, and the texts of its own
// checks.
#pragma once

#include <string>

namespace setup {

// The installer's numbered message texts.
enum Message : int {
    kMsgError = 1,
    kMsgWarning = 2,
    kMsgSelectCustomFolder = 3,
    kMsgHostListHint = 4,
    kMsgCopyright = 5,
    kMsgConfirmCancel = 6,
    kMsgCancelCaption = 7,
    kMsgCustomMissing = 8,
    kMsgNoFolders = 9,
    kMsgCompleted = 10,
    kMsgCompletedExit = 11,
    kMsgFolderNotCreated = 12,
    kMsgCopyFailed = 13,
    kMsgCopyFailedUnknown = 14,
};

// The text of a message number 1..14; any other number gives "".
// Placeholders: "#t" title, "#d" folder, "#f" payload file, "#e" error.
std::string MessageText(int number);

// Texts of the installer's own checks on setup.ini, beyond the numbered ones.
// "#d" is the offending value.
inline constexpr const char* kSubdirRefusedText =
    "The subfolder #d named in setup.ini leaves the installation folder.\nNothing was installed.";
// "#e" of message 13 for a [files] entry that reaches outside the installer's
// folder or the destination.
inline constexpr const char* kPayloadRefusedText = "the path leaves the installation folder";
// Shown in the scan window and the status line when a scan finds no drive to
// walk, since on this system drives exist only through the drive map.
inline constexpr const char* kNoDrivesText =
    "No drive is mapped, so no drive was scanned. Start setup with --drives, such as --drives \"C=/srv/c\".";
// The status line while the drives are scanned and once the scan ends;
// "#n" is how many plug-in folders it parked.
inline constexpr const char* kScanningText = "Scanning the mapped drives for image editors (Esc stops the scan)...";
inline constexpr const char* kScanFoundText = "Scan finished: #n plug-in folder(s) found.";
inline constexpr const char* kScanStoppedText = "Scan stopped: #n plug-in folder(s) found until then.";
// The status line after an installation; "#n" is how many folders.
inline constexpr const char* kInstalledText = "Installed into #n folder(s).";
inline constexpr const char* kInstallCancelledText = "Installation cancelled.";
// After an installation some of whose folders or files could not be made:
// the box ("#f" the folders and files, one a line) and the status line
// ("#n" of "#t" destinations incomplete).
inline constexpr const char* kInstallFailedText =
    "The installation did not complete. These folders and files could not be installed:\n#f";
inline constexpr const char* kInstallFailedMoreText = "and #n more";
inline constexpr const char* kInstallFailedStatusText = "Installation failed: #n of #t folder(s) incomplete.";

}  // namespace setup
