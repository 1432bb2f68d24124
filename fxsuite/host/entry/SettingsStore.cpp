#include "SettingsStore.h"

#include <wx/fileconf.h>
#include <wx/filename.h>

#include <cstdlib>

namespace fxsuite {

namespace {

wxString SettingsPath(const wxString& base)
{
    return base + "/" + kSettingsVendorName + "/" + kSettingsAppName + "/Settings.conf";
}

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

void InstallSettingsConfig()
{
    const wxString user = SettingsUserFile();
    // The paths are absolute already; asking wxWidgets for its folders would need an application object.
    long style = wxCONFIG_USE_GLOBAL_FILE | wxCONFIG_USE_RELATIVE_PATH;
    if (!user.empty()) {
        style |= wxCONFIG_USE_LOCAL_FILE;
        // The store writes its file when it goes away; its folder must exist then.
        wxFileName::Mkdir(wxFileName(user).GetPath(), 0700, wxPATH_MKDIR_FULL);
    }
    auto* config = new wxFileConfig(kSettingsAppName, kSettingsVendorName, user, SettingsMachineFile(), style);
    // Values are stored texts, never templates.
    config->SetExpandEnvVars(false);
    delete wxConfigBase::Set(config);
}

void RemoveSettingsConfig() { delete wxConfigBase::Set(nullptr); }

}  // namespace fxsuite
