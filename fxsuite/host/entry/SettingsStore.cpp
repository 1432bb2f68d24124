#include "SettingsStore.h"

#include "ConfigFiles.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include <cstdlib>
#include <string>

namespace fxsuite {

namespace {

wxString SettingsPath(const wxString& base)
{
    return base + "/" + kSettingsVendorName + "/" + kSettingsAppName + "/Settings.conf";
}

// The store writes its file itself: through a fresh file renamed into
// place, in UTF-8 whatever encoding it was read in, and with one message on
// standard error naming the file when that fails. It writes only when a
// value changed: a file read in another form (CRLF line ends, UTF-16, no
// final newline) that nothing changed stays byte for byte as it was, so a
// run that only reads settings never rewrites them, nor races another run
// doing the same. A file it refused to read (a folder, text it cannot
// decode, an absurd size, a shape none of ours has) is never replaced.
class SettingsFileConfig : public wxFileConfig {
public:
    SettingsFileConfig(const std::string& user, const std::string& readable, const wxString& machine, long style)
        : wxFileConfig(kSettingsAppName, kSettingsVendorName, wxString::FromUTF8(readable), machine, style), path_(user)
    {
        DisableAutoSave();
    }
    ~SettingsFileConfig() override { Flush(); }

    void Refuse(const wxString& reason) { refused_ = reason; }
    // What the store holds now is what its file holds, whatever form the
    // file's bytes take.
    void RememberAsRead() { Serialize(&written_); }

    bool Flush(bool = false) override
    {
        if (path_.empty())
            return true;
        std::string bytes;
        if (!Serialize(&bytes))
            return false;
        if (bytes == written_)
            return true;
        wxString reason = refused_;
        if (reason.empty()) {
            if (MakeFolderFor(path_, &reason) && ReplaceConfigFile(path_, bytes, &reason)) {
                written_ = bytes;
                return true;
            }
        }
        ReportUnsavedSettings(path_, reason);
        return false;
    }

private:
    bool Serialize(std::string* bytes)
    {
        wxStringOutputStream out;
        if (!Save(out, wxConvUTF8))
            return false;
        *bytes = out.GetString().utf8_string();
        return true;
    }

    std::string path_;
    std::string written_;
    wxString refused_;
};

}  // namespace

wxString SettingsUserFile()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return SettingsPath(wxString::FromUTF8(xdg));
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return SettingsPath(wxString::FromUTF8(home) + "/.config");
    return wxString();
}

wxString SettingsMachineFile() { return SettingsPath("/etc/xdg"); }

namespace {

// The machine-wide file when it is one the store may read: it is never
// written, so unlike the user's it may also be in another 8-bit encoding,
// which the toolkit reads as Latin-1 and which is looked at as such here.
bool MachineFileReadable(const std::string& path)
{
    std::string bytes;
    bool exists = false;
    wxString reason;
    if (!ReadConfigFile(path, &bytes, &exists, &reason)) {
        ReportUnreadSettings(path, reason);
        return false;
    }
    if (!exists)
        return false;
    wxString text;
    if (!DecodeConfigText(bytes, &text))
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    if (const wxString problem = ConfigShapeProblem(text); !problem.empty()) {
        ReportUnreadSettings(path, problem + ", which no settings of ours hold");
        return false;
    }
    return true;
}

}  // namespace

void InstallSettingsConfig()
{
    const std::string user = SettingsUserFile().utf8_string();
    const std::string machine = SettingsMachineFile().utf8_string();
    // The paths are absolute already; asking wxWidgets for its folders would need an application object.
    long style = wxCONFIG_USE_RELATIVE_PATH;
    const bool machineReadable = MachineFileReadable(machine);
    if (machineReadable)
        style |= wxCONFIG_USE_GLOBAL_FILE;
    // The user's file is looked at before the store reads it: one it could
    // not read whole stays as it is and is neither read nor written.
    std::string bytes;
    wxString reason;
    bool exists = false;
    wxString text;
    const bool readable = !user.empty() && ReadConfigText(user, &bytes, &text, &exists, &reason);
    if (readable && exists)
        style |= wxCONFIG_USE_LOCAL_FILE;
    SettingsFileConfig* config = nullptr;
    {
        // Both files were looked at above; what the toolkit finds odd in
        // them is not a message for each line on standard error.
        wxLogNull quiet;
        config = new SettingsFileConfig(user, readable && exists ? user : std::string(),
                                        machineReadable ? wxString::FromUTF8(machine) : wxString(), style);
    }
    if (!user.empty() && !readable) {
        ReportUnusableSettings(user, reason);
        config->Refuse(reason);
    }
    // An unchanged file is not written again.
    config->RememberAsRead();
    // Values are stored texts, never templates.
    config->SetExpandEnvVars(false);
    delete wxConfigBase::Set(config);
}

void RemoveSettingsConfig() { delete wxConfigBase::Set(nullptr); }

}  // namespace fxsuite
