#include "QuickSaveStore.h"

#include "host/entry/ConfigFiles.h"
#include "localization/LocalizationTable.h"
#include "ui/controls/frame/MessageDialog.h"

#include <wx/filename.h>
#include <wx/sstream.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fxsuite {

namespace {

bool StartsWithUtf8Mark(const std::string& bytes) { return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0; }

// The slot a line of the file belongs to ("__SLOTNAME<n>=..." or
// "<filter>[<n>]...=..."), or 0.
int SlotOfLine(const std::string& line)
{
    static const std::string kName = "__SLOTNAME";
    const size_t key = line.find_first_not_of(" \t");
    if (key == std::string::npos)
        return 0;
    const size_t equals = line.find('=', key);
    size_t at = std::string::npos;
    if (line.compare(key, kName.size(), kName) == 0) {
        at = key + kName.size();
    } else if (const size_t open = line.find('[', key); open != std::string::npos && open < equals) {
        at = open + 1;
    }
    int slot = 0;
    for (; at < line.size() && at < equals && line[at] >= '0' && line[at] <= '9' && slot < 100000; ++at)
        slot = slot * 10 + (line[at] - '0');
    return slot;
}

// The file's text with every line that is not clean UTF-8 (a NUL, a stray
// byte) left out, so that one damaged entry costs that entry alone; the
// damage, when there is any, is described in `damage`.
wxString WithoutDamagedLines(const std::string& bytes, wxString* damage)
{
    std::string kept;
    std::set<int> slots;
    bool loose = false;
    size_t from = StartsWithUtf8Mark(bytes) ? 3 : 0;
    while (from < bytes.size()) {
        size_t end = bytes.find('\n', from);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string line = bytes.substr(from, end - from);
        from = end;
        if (IsCleanUtf8(line.data(), line.size())) {
            kept += line;
        } else if (const int slot = SlotOfLine(line); slot > 0) {
            slots.insert(slot);
        } else {
            loose = true;
        }
    }
    wxString list;
    for (int slot : slots)
        list += (list.empty() ? "" : ", ") + wxString::Format("%d", slot);
    if (slots.size() == 1)
        *damage = "quick-save slot " + list + " is damaged";
    else if (!slots.empty())
        *damage = "quick-save slots " + list + " are damaged";
    if (loose)
        *damage += wxString(damage->empty() ? "a" : ", and a") + " line that belongs to no slot is damaged";
    if (!damage->empty())
        *damage += "; what could not be read was left out";
    return wxString::FromUTF8(kept);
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
            *error = FileProblem(folder.string(), wxString::FromUTF8(code ? code.message() : std::strerror(ENOENT)));
        return nullptr;
    }
    // The file is read once, here, and written only by WriteQuickSaveConfig,
    // which can tell why a write failed; a missing file reads as empty. One
    // that is there but cannot be read is refused: taken as empty, the next
    // save would replace every slot in it with the new one alone.
    std::string bytes;
    bool exists = false;
    wxString reason;
    wxString text;
    wxString damage;
    bool read = ReadConfigFile(path.utf8_string(), &bytes, &exists, &reason);
    const bool marked = bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
                        bytes.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0;
    if (read && marked) {
        // Marked as UTF-16 or UTF-32: decoded whole or not at all.
        read = DecodeConfigText(bytes, &text);
        if (!read)
            reason = wxString::FromUTF8(std::strerror(EILSEQ));
    } else if (read) {
        text = WithoutDamagedLines(bytes, &damage);
    }
    std::unique_ptr<wxFileConfig> config;
    if (read)
        config = ParseConfigText(text, &reason);
    if (!config) {
        // Named once on standard error as the other settings files are,
        // and to the dialog by the save it refuses.
        ReportUnusableSettings(path.utf8_string(), reason);
        if (error != nullptr)
            *error = FileProblem(path.utf8_string(), reason);
        return nullptr;
    }
    if (!damage.empty() && reported_.insert(path + damage).second && hooks_.showError)
        hooks_.showError(FileProblem(path.utf8_string(), damage));
    config->SetAppName("QVR3.0");
    config->SetVendorName("Zel Software");
    config->DisableAutoSave();
    return config;
}

bool QuickSaveStore::WriteQuickSaveConfig(wxFileConfig& config, const wxString& filterClass, wxString* error) const
{
    const std::string path = ConfigPath(filterClass).utf8_string();
    wxStringOutputStream text;
    wxString reason;
    // Written to a fresh file beside it and renamed over it, so that a write
    // that fails part-way (a full disk) leaves the other slots as they were,
    // and no other dialog or link shares the file being written.
    if (!config.Save(text, wxConvUTF8))
        reason = wxString::FromUTF8(std::strerror(EIO));
    else if (ReplaceConfigFile(path, text.GetString().utf8_string(), &reason))
        return true;
    if (error != nullptr)
        *error = FileProblem(path, reason);
    return false;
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
        // Why, on a line of its own: what else has the name.
        wxString reason;
        if (name.empty()) {
            reason = TranslateKeyW("@IPMHost.WarningsErrors.NameEmpty");
        } else if (const int other = panel_->SlotNamed(name, slot); other > 0) {
            reason = TranslateKeyW("@IPMHost.WarningsErrors.NameTaken");
            reason.Replace("%d", wxString::Format("%d", other));
        } else {
            reason = TranslateKeyW("@IPMHost.WarningsErrors.NameReserved");
        }
        refusal += "\n" + reason;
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
        std::vector<wxString> refused;
        if (std::unique_ptr<wxFileConfig> config = OpenQuickSaveConfig(filterClass, false))
            refused = parameters_.ReadSlotGroup(filterClass, wxString::Format("%d", slot), config.get());
        if (!refused.empty() && hooks_.showError) {
            wxString names;
            for (const wxString& name : refused)
                names += (names.empty() ? "" : ", ") + name;
            hooks_.showError(FileProblem(
                ConfigPath(filterClass).utf8_string(),
                wxString::Format("quick-save slot %d holds values that cannot be read (%s); they were left as "
                                 "they were and are kept as stored",
                                 slot, names)));
        }
    } else if (hooks_.resetNotice) {
        hooks_.resetNotice();
    }
    if (hooks_.refresh)
        hooks_.refresh();
}

}  // namespace fxsuite
