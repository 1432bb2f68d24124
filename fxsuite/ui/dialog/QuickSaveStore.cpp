#include "QuickSaveStore.h"

#include "localization/LocalizationTable.h"
#include "ui/controls/MessageDialog.h"

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fxsuite {

namespace {

// Reads the quick-save file into bytes (none when it is missing): 0, or the
// reason it cannot be read or decoded as the file configuration will.
int ReadQuickSaveFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    // Opened without blocking, so that a pipe in the file's place cannot hang.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno;
    int failure = 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failure = errno;
    } else if (S_ISDIR(info.st_mode)) {
        failure = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        failure = EINVAL;
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                failure = errno;
            if (got <= 0)
                break;
            bytes.append(buffer, size_t(got));
        }
    }
    ::close(fd);
    // The file configuration reads text of more than a byte-order mark that
    // decodes to nothing as empty.
    if (failure == 0 && bytes.size() > 4 && wxString(bytes.data(), wxConvAuto(), bytes.size()).empty())
        failure = EILSEQ;
    if (failure != 0)
        bytes.clear();
    return failure;
}

}  // namespace

QuickSaveStore::QuickSaveStore(DynamicParameters& parameters, QuickSaveSlotPanel* panel, const wxString& moduleFolder,
                               QuickSaveHooks hooks)
    : parameters_(parameters), panel_(panel), moduleFolder_(moduleFolder), hooks_(std::move(hooks))
{
}

wxString QuickSaveStore::ConfigPath(const wxString& filterClass) const
{
    if (moduleFolder_.empty())
        return wxString();
    wxFileName path = wxFileName::DirName(moduleFolder_);
    path.AppendDir("config");
    path.SetName(filterClass.AfterLast(':'));
    path.SetExt("qss");
    return path.GetFullPath();
}

std::unique_ptr<wxFileConfig> QuickSaveStore::OpenQuickSaveConfig(const wxString& filterClass, bool create,
                                                                  wxString* error) const
{
    const wxString path = ConfigPath(filterClass);
    if (path.empty())
        return nullptr;
    const std::filesystem::path folder = std::filesystem::path(path.utf8_string()).parent_path();
    // Looked at through error codes only: an entry that cannot be examined
    // (a link loop, a name too long) is refused, never thrown out of a handler.
    std::error_code code;
    if (create && !std::filesystem::is_directory(folder, code)) {
        code.clear();
        std::filesystem::create_directories(folder, code);
    }
    std::error_code examined;
    if (!std::filesystem::is_directory(folder, examined)) {
        if (!code)
            code = examined;
        if (error != nullptr)
            *error = wxString::FromUTF8(code ? code.message() : std::strerror(ENOENT));
        return nullptr;
    }
    // The file is read once, here, and written only by WriteQuickSaveConfig,
    // which can tell why a write failed; a missing file reads as empty. One
    // that is there but cannot be read is refused: taken as empty, the next
    // save would replace every slot in it with the new one alone.
    std::string bytes;
    if (const int failure = ReadQuickSaveFile(path.utf8_string(), bytes); failure != 0) {
        if (error != nullptr)
            *error = wxString::FromUTF8(std::strerror(failure));
        return nullptr;
    }
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    auto config = std::make_unique<wxFileConfig>(stream, wxConvAuto());
    config->SetAppName("QVR3.0");
    config->SetVendorName("Zel Software");
    config->DisableAutoSave();
    return config;
}

bool QuickSaveStore::WriteQuickSaveConfig(wxFileConfig& config, const wxString& filterClass, wxString* error) const
{
    wxStringOutputStream text;
    if (!config.Save(text)) {
        if (error != nullptr)
            *error = std::strerror(EIO);
        return false;
    }
    const std::string bytes = text.GetString().utf8_string();
    // Written beside the file and renamed over it, so that a write that
    // fails part-way (a full disk) leaves the other slots as they were.
    const std::string path = ConfigPath(filterClass).utf8_string();
    const std::string temporary = path + ".new";
    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        if (error != nullptr)
            *error = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeErrno = errno;
    int failure = !written ? writeErrno : !closed ? closeErrno : 0;
    if ((!written || !closed) && failure == 0)
        failure = EIO;
    if (failure == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        std::remove(temporary.c_str());
        if (error != nullptr)
            *error = wxString::FromUTF8(std::strerror(failure));
        return false;
    }
    return true;
}

void QuickSaveStore::LoadQuickSaveSlotNames(const wxString& filterClass)
{
    if (panel_ == nullptr)
        return;
    std::unique_ptr<wxFileConfig> config = OpenQuickSaveConfig(filterClass, false);
    for (int slot = 1; slot <= panel_->GetSlotCount(); ++slot) {
        wxString name;
        if (config)
            config->Read(wxString::Format("__SLOTNAME%d", slot), &name, wxString());
        panel_->SetSlotName(slot, name);
    }
    panel_->ClearActiveSlot();
    panel_->Refresh();
}

bool QuickSaveStore::SaveQuickSaveSlot(const wxString& filterClass, int slot)
{
    if (panel_ == nullptr)
        return false;
    const int previousActive = panel_->GetActiveSlot();
    panel_->SetActiveSlot(slot);
    const wxString title = TranslateKeyW("@IPMHost.Toolbar.QuickSaveSlotsCtrl.SaveDialog.Title");
    const wxString message = TranslateKeyW("@IPMHost.Toolbar.QuickSaveSlotsCtrl.SaveDialog.Message");
    wxString name = panel_->GetSlotName(slot);
    for (;;) {
        const int result =
            hooks_.askName ? hooks_.askName(title, message, name) : ShowTextEntryDialog(panel_, title, message, name);
        if (result == kMessageResultCancel) {
            panel_->SetActiveSlot(previousActive);
            return false;
        }
        if (panel_->IsNameAvailable(name, slot))
            break;
        wxString refusal = TranslateKeyW("@IPMHost.WarningsErrors.InvalidNameError");
        refusal.Replace("%s", name);
        if (hooks_.showError)
            hooks_.showError(refusal);
        name = panel_->GetSlotName(slot);
    }
    if (name.empty()) {
        // Nothing is stored under no name: the highlight goes back too.
        panel_->SetActiveSlot(previousActive);
        return false;
    }

    wxString error;
    std::unique_ptr<wxFileConfig> config = OpenQuickSaveConfig(filterClass, true, &error);
    bool written = false;
    if (config) {
        config->Write(wxString::Format("__SLOTNAME%d", slot), name);
        parameters_.WriteSlotGroup(filterClass, wxString::Format("%d", slot), config.get());
        written = WriteQuickSaveConfig(*config, filterClass, &error);
    }
    if (!written) {
        // Nothing was stored: the row list shows the slots as they were.
        panel_->SetActiveSlot(previousActive);
        if (!error.empty() && hooks_.showError)
            hooks_.showError(error);
        return false;
    }
    panel_->SetSlotName(slot, name);
    panel_->Refresh();
    return true;
}

void QuickSaveStore::LoadQuickSaveSlot(const wxString& filterClass, int slot)
{
    if (slot != 0) {
        if (std::unique_ptr<wxFileConfig> config = OpenQuickSaveConfig(filterClass, false))
            parameters_.ReadSlotGroup(filterClass, wxString::Format("%d", slot), config.get());
    } else if (hooks_.resetNotice) {
        hooks_.resetNotice();
    }
    if (hooks_.refresh)
        hooks_.refresh();
}

}  // namespace fxsuite
