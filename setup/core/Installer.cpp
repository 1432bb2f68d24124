/*
 * Runs an installation from the click to its closing message. InstallClick checks the sub-folder
 * and the custom folder, counts the destinations, then hands the detected and ticked rows in table
 * order, and the custom folder last, to InstallToHost. That method asks BuildPayload for the
 * files, works out the destination and copies one file after another, returning what is missing.
 * InstallClick merges those lists and ends as cancelled, failed or completed. Hosts must have been
 * detected and the sub-folder set beforehand, and Cancel is polled between steps, so a copy under
 * way is finished first.
 */
#include "Installer.h"

#include <algorithm>

#include "HostTable.h"
#include "MessageTable.h"
#include "PathText.h"

namespace setup {

namespace {

// How many failures the closing box names; the rest are counted.
constexpr std::size_t kFailuresListed = 10;

// Gives "readme.txt (4/4)" for the progress labels. The count is one-based, while the position
// passed beside it to the window is zero-based.
std::string Counted(std::string_view label, int count, int total)
{
    return std::string(label) + " (" + std::to_string(count) + "/" + std::to_string(total) + ")";
}

}  // namespace

// The arguments are kept as references, so they must outlive the installer.
Installer::Installer(const SetupSettings& settings, SetupRegistry& registry, FileSystemInterface& files,
                     InstallerUiInterface& ui, const HostDetector& detector)
    : settings_(settings), registry_(registry), files_(files), ui_(ui), detector_(detector)
{
}

void Installer::ShowError(const std::string& text)
{
    ui_.ShowMessage(text, MessageText(kMsgError), MessageIcon::Error);
}

InstallOutcome Installer::InstallClick()
{
    // A sub-folder that leaves the destination would scatter the payload
    // into other programs' folders: refuse before anything is copied.
    if (!IsConfinedRelativePath(subDir_)) {
        ShowError(ReplaceAll(kSubdirRefusedText, "#d", subDir_));
        return InstallOutcome::NotStarted;
    }
    // This is settled before the destinations are counted: answering Yes clears the tick, so the
    // missing folder is in neither the total nor the labels. Answering No leaves the tick as it
    // was.
    if (ui_.IsCustomTicked() && !files_.DirExists(ui_.CustomFolder())) {
        if (!ui_.AskYesNo(MessageText(kMsgCustomMissing), MessageText(kMsgWarning), MessageIcon::Warning))
            return InstallOutcome::NotStarted;
        ui_.SetCustomTicked(false);
    }
    // The loop below picks its rows itself, by detection and tick. TickedHostCount must count the
    // same rows, or the labels would not end at the total.
    const int total = ui_.TickedHostCount() + (ui_.IsCustomTicked() ? 1 : 0);
    if (total < 1) {
        ShowError(MessageText(kMsgNoFolders));
        return InstallOutcome::NotStarted;
    }

    // A Cancel from an earlier installation must not stop this one.
    ui_.ResetCancel();
    // Positions start at 0, so three destinations use 0 to 2.
    ui_.SetAppMax(total - 1);
    ui_.ShowProgress();
    bool cancelled = false;
    std::vector<std::string> failures;
    // Counts destinations, not missing items: one destination with three missing files adds 1 here
    // and three lines to the failures.
    int failedDestinations = 0;
    // Notes one destination's result; true when Cancel stopped it.
    auto note = [&](InstallResult result) {
        if (!result.failures.empty()) {
            ++failedDestinations;
            failures.insert(failures.end(), result.failures.begin(), result.failures.end());
        }
        return result.status == InstallStatus::Cancelled;
    };
    int k = 0;
    for (std::size_t row = 0; row < kHostTable.size() && !cancelled; ++row) {
        const HostEntry& entry = kHostTable[row];
        // A skipped row leaves k alone, so the labels number the destinations and not the table
        // rows.
        if (!detector_.IsDetected(row) || !ui_.IsHostTicked(entry.DisplayName))
            continue;
        // InstallToHost does not poll before its first file, so this poll is what lets Cancel stop
        // a host before anything is made in its folder.
        if (ui_.CancelRequested()) {
            cancelled = true;
            break;
        }
        ++k;
        ui_.SetApp(Counted(entry.DisplayName, k, total), k - 1);
        ui_.RepaintProgress();
        cancelled = note(InstallToHost(row));
    }
    if (!cancelled && ui_.IsCustomTicked()) {
        cancelled = ui_.CancelRequested();
        if (!cancelled) {
            // The custom folder comes last and therefore takes the number total and the position
            // total - 1.
            ui_.SetApp(Counted(AddBackslash(ui_.CustomFolder()), total, total), total - 1);
            ui_.RepaintProgress();
            cancelled = note(InstallToHost(std::nullopt));
        }
    }
    ui_.HideProgress();
    // Cancel is tested before the failures: a cancelled run ends as Cancelled even if something
    // had already failed, and its failures are not listed again.
    if (cancelled) {
        ui_.ShowStatus(kInstallCancelledText);
        return InstallOutcome::Cancelled;
    }
    if (!failures.empty())
        return ReportFailures(failures, failedDestinations, total);
    ui_.ShowStatus(ReplaceAll(kInstalledText, "#n", std::to_string(total)));

    if (ui_.AskYesNo(MessageText(kMsgCompletedExit), MessageText(kMsgCompleted), MessageIcon::Information)) {
        ui_.Terminate();
        return InstallOutcome::CompletedExit;
    }
    return InstallOutcome::Completed;
}

InstallOutcome Installer::ReportFailures(const std::vector<std::string>& failures, int failedDestinations, int total)
{
    // Each failure had its own box as it happened; this one says the
    // installation as a whole is not done, so it is not reported as done.
    std::string list;
    // With 12 failures, 10 are named and the line after them counts the other 2.
    const std::size_t shown = std::min<std::size_t>(failures.size(), kFailuresListed);
    for (std::size_t i = 0; i < shown; ++i)
        list += (i > 0 ? "\n" : "") + failures[i];
    if (failures.size() > shown)
        list += "\n" + ReplaceAll(kInstallFailedMoreText, "#n", std::to_string(failures.size() - shown));
    ShowError(ReplaceAll(kInstallFailedText, "#f", list));
    ui_.ShowStatus(ReplacePlaceholders(kInstallFailedStatusText,
                                       {{"#n", std::to_string(failedDestinations)}, {"#t", std::to_string(total)}}));
    return InstallOutcome::Failed;
}

// Reads [files] anew at each call, so InstallToHost sees the current settings for each
// destination. A refused entry therefore shows its box once per destination. A file matched by two
// masks is listed twice.
std::vector<std::string> Installer::BuildPayload(std::vector<std::string>* refused)
{
    std::vector<std::string> payload;
    const std::string& program = settings_.ProgramFolder();
    for (const std::string& key : settings_.ReadSetupKeys("files")) {
        const std::string value = settings_.ReadSetupValue("files", key);
        // The value serves as a path below both the program's folder and the destination, so this
        // one check covers reading and writing. The remaining entries are still processed.
        if (!IsConfinedRelativePath(value)) {
            ShowError(ReplacePlaceholders(MessageText(kMsgCopyFailed), {{"#f", value}, {"#e", kPayloadRefusedText}}));
            if (refused != nullptr)
                refused->push_back(value);
            continue;
        }
        // Splits at the last backslash: "plugins\*.8bf" becomes folder "plugins\" and mask
        // "*.8bf", while "readme.txt" has an empty folder and is itself the mask. The folder is
        // put back before each name found, so the files keep their sub-path in the destination.
        const std::size_t slash = value.rfind('\\');
        const std::string folder = slash == std::string::npos ? std::string() : value.substr(0, slash + 1);
        const std::string mask = value.substr(folder.size());
        for (const DirEntry& entry : files_.List(program + folder, mask))
            if (entry.kind == EntryKind::File)
                payload.push_back(folder + entry.name);
    }
    return payload;
}

InstallResult Installer::InstallToHost(std::optional<std::size_t> row)
{
    InstallResult result;
    // Refused entries go straight into the failures, so the result is Failed at the end even when
    // the rest of the payload was copied.
    const std::vector<std::string> payload = BuildPayload(&result.failures);
    const int count = static_cast<int>(payload.size());
    ui_.SetFileMax(count);

    std::string destination;
    if (!row) {
        destination = AddBackslash(ui_.CustomFolder()) + subDir_ + "\\";
    } else {
        if (*row >= kHostTable.size())
            return {InstallStatus::Failed, {"host row " + std::to_string(*row)}};
        const HostEntry& entry = kHostTable[*row];
        const std::string folder = registry_.ReadRegistryText(entry.RootKey, entry.KeyPath, entry.ValueName);
        // The value may have gone since detection; an empty one would make
        // the copy land in the current folder.
        if (folder.empty()) {
            ShowError(ReplaceAll(MessageText(kMsgFolderNotCreated), "#d", entry.DisplayName));
            return {InstallStatus::Failed, {std::string(entry.DisplayName)}};
        }
        // Either way the destination ends in a separator, because the payload paths are simply
        // appended to it: "C:\PS CS\Plug-Ins" with sub-folder "Tamsell" becomes "C:\PS
        // CS\Plug-Ins\Tamsell\".
        destination = entry.AddSubdir == 1 ? AddBackslash(folder) + subDir_ + "\\" : AddBackslash(folder);
    }

    // A folder not made in its own step may still come with a file's
    // folder: only one missing at the end is a failure.
    std::vector<std::string> foldersNotMade;
    std::vector<std::string> filesNotCopied;
    const std::string top = ExtractFileDir(destination);
    if (!files_.DirExists(top) && !files_.CreateDir(top)) {
        ShowError(ReplaceAll(MessageText(kMsgFolderNotCreated), "#d", top));
        foldersNotMade.push_back(top);
    }

    const std::string& program = settings_.ProgramFolder();
    for (int i = 0; i < count; ++i) {
        // The caller has just polled before the first file. Files copied before a Cancel stay
        // where they are.
        if (i > 0 && ui_.CancelRequested()) {
            result.status = InstallStatus::Cancelled;
            return result;
        }
        const std::string& path = payload[static_cast<std::size_t>(i)];
        ui_.SetFile(Counted(path, i + 1, count), i);
        ui_.RepaintProgress();
        const std::string target = destination + path;
        const std::string targetFolder = ExtractFileDir(target);
        if (!targetFolder.empty() && !files_.ForceDirs(targetFolder)) {
            ShowError(ReplaceAll(MessageText(kMsgFolderNotCreated), "#d", targetFolder));
            // Several files may share a folder. The box appears for each of them, but the folder
            // is listed once.
            if (std::find(foldersNotMade.begin(), foldersNotMade.end(), targetFolder) == foldersNotMade.end())
                foldersNotMade.push_back(targetFolder);
        }
        // Tried even when the folder could not be made, so that the file is named among the
        // failures too.
        const CopyResult copy = files_.CopyFile(program + path, target);
        if (copy.ok)
            continue;
        if (copy.text.empty())
            ShowError(ReplacePlaceholders(MessageText(kMsgCopyFailedUnknown),
                                          {{"#f", path}, {"#e", std::to_string(copy.code)}}));
        else
            ShowError(ReplacePlaceholders(MessageText(kMsgCopyFailed), {{"#f", path}, {"#e", copy.text}}));
        filesNotCopied.push_back(target);
    }
    // Checked again after the copying: for "Level1\Level2" the single step above fails, but
    // ForceDirs makes both levels with the first file, and the folder drops out of the failures.
    for (const std::string& folder : foldersNotMade)
        if (!files_.DirExists(folder))
            result.failures.push_back(folder);
    result.failures.insert(result.failures.end(), filesNotCopied.begin(), filesNotCopied.end());
    if (!result.failures.empty())
        result.status = InstallStatus::Failed;
    return result;
}

}  // namespace setup
