/*
 * Takes the installer from its start message to its close by reading settings from the core and
 * turning them into boxes, a Presentation, or calls on the scanner, detector and installer.
 * ApplyPresentation also sets the installer's sub-folder, so it has to run before an installation
 * that relies on it. FormShow is the gate: scan and detection start only once a configured
 * agreement is accepted. The session keeps references only, so core, files and user interface must
 * outlive it.
 */
#include "SetupSession.h"

#include "HostTable.h"
#include "MessageTable.h"
#include "PathText.h"

namespace setup {

namespace {

// Whether a path text names its place by itself rather than relative to a
// folder: a drive, a leading separator, or a Linux path.
bool IsRootedPath(std::string_view path)
{
    if (path.empty())
        return false;
    if (path.front() == '\\' || path.front() == '/')
        return true;
    // The colon alone marks a drive, so "C:pic.bmp" counts as rooted just as "C:\pic.bmp" does.
    // The size test keeps path[1] inside a one-character text.
    return path.size() >= 2 && path[1] == ':';
}

}  // namespace

SetupSession::SetupSession(SetupCore& core, const FileSystemInterface& files, InstallerUiInterface& ui)
    : core_(core), files_(files), ui_(ui)
{
}

void SetupSession::ShowStartMessage()
{
    const std::string text = core_.settings.ReadSetupValue("messages", "start");
    if (!text.empty())
        ui_.ShowMessage(text, MessageText(kMsgCopyright), MessageIcon::Information);
}

Presentation SetupSession::ApplyPresentation()
{
    const SetupSettings& s = core_.settings;
    Presentation p;
    // The bound is exclusive: 401 is taken, while 400 leaves the design width of 500. A missing
    // value reads as 0 and so leaves the design width too.
    if (const int width = s.ReadSetupInt("presentation", "width", 0); width > Presentation::kMinWidth)
        p.width = width;
    if (const int height = s.ReadSetupInt("presentation", "height", 0); height > Presentation::kMinHeight)
        p.height = height;
    p.caption = s.ReadSetupValue("presentation", "caption");
    p.bitmap = FindPackageFile(s.ReadSetupValue("presentation", "bitmap"));
    p.title = s.ReadSetupValue("presentation", "title");
    p.version = s.ReadSetupValue("presentation", "version");
    p.text = ReplaceAll("Select applications to install #t in...", "#t", p.title);
    p.scanVisible = s.ReadSetupValue("presentation", "scan.visible") == "1";
    // Unless scan.visible is exactly "1", the other scan settings are not read and scanFlat stays
    // true even with scan.flat=0.
    if (p.scanVisible) {
        p.scanFlat = s.ReadSetupInt("presentation", "scan.flat", 1) != 0;
        p.scanCaption = s.ReadSetupValue("presentation", "scan.caption");
    }
    p.browseFlat = s.ReadSetupInt("presentation", "browse.flat", 1) != 0;
    p.browseCaption = s.ReadSetupValue("presentation", "browse.caption");
    core_.installer.SetSubDir(s.ReadSetupValue("options", "subdir"));
    p.custom = s.ReadSetupValue("options", "custom");
    if (p.custom.empty())
        p.custom = core_.setupRegistry.ReadRegistryText(RegRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue);
    return p;
}

bool SetupSession::FormShow(const AgreementPrompt& prompt)
{
    const std::string agreement = core_.settings.ReadSetupValue("messages", "agreement");
    if (!agreement.empty()) {
        const std::string file = FindPackageFile(agreement);
        // A file that is not found and one that cannot be read both end up as no text, so one
        // branch handles both.
        const std::optional<std::string> text = file.empty() ? std::nullopt : files_.ReadText(file);
        if (!text) {
            // Without its text the agreement cannot be accepted, so the
            // installation must not go on.
            ui_.ShowMessage(ReplaceAll(kAgreementUnreadableText, "#d", agreement), MessageText(kMsgError),
                            MessageIcon::Error);
            ui_.Terminate();
            return false;
        }
        // The setting agree=1 only preselects accepting; the prompt is still shown and its answer
        // decides.
        const bool accepted = core_.settings.ReadSetupValue("messages", "agree") == "1";
        if (!prompt(*text, accepted)) {
            ui_.Terminate();
            return false;
        }
    }
    // The scan goes first because the folders it finds are stored in the registry, from which
    // detection can then list them in the same run.
    if (core_.settings.ReadSetupValue("options", "autoscan") == "1")
        core_.scanner.ScanDrives();
    core_.detector.DetectHosts();
    return true;
}

std::string SetupSession::HostListHint(std::optional<std::string_view> itemText) const
{
    if (!itemText)
        return MessageText(kMsgHostListHint);
    // The list hands over only the shown name, so the entry is found by an exact match and its
    // folder read afresh from the registry.
    for (const HostEntry& entry : kHostTable) {
        if (entry.DisplayName == *itemText)
            return core_.setupRegistry.ReadRegistryText(entry.RootKey, entry.KeyPath, entry.ValueName);
    }
    return {};
}

bool SetupSession::CloseQuery()
{
    if (!ui_.AskYesNo(MessageText(kMsgConfirmCancel), MessageText(kMsgCancelCaption), MessageIcon::Warning))
        return false;
    core_.setupRegistry.DeleteTempKey();
    return true;
}

void SetupSession::FormClose()
{
    const std::string text = core_.settings.ReadSetupValue("messages", "close");
    if (!text.empty())
        ui_.ShowMessage(text, MessageText(kMsgCopyright), MessageIcon::Information);
}

std::string SetupSession::FindPackageFile(std::string_view name) const
{
    if (name.empty())
        return {};
    if (files_.FileExists(name))
        return std::string(name);
    // A rooted name already had its one chance above; putting the program folder in front of it
    // would not make a meaningful path.
    if (IsRootedPath(name))
        return {};
    // The parts are joined without a separator, so the program folder has to end in one.
    std::string beside = core_.settings.ProgramFolder() + std::string(name);
    return files_.FileExists(beside) ? beside : std::string();
}

}  // namespace setup
