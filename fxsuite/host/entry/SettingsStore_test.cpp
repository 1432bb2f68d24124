#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <wx/config.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fxsuite {

namespace {

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStore, UserFileFollowsTheConfigurationFolder)
{
    {
        EnvVar xdg("XDG_CONFIG_HOME", "/x/cfg");
        EnvVar home("HOME", "/h");
        EXPECT_EQ(SettingsUserFile(), "/x/cfg/Zel Software/Tintora 3.0 Omnia/Settings.conf");
    }
    {
        EnvVar xdg("XDG_CONFIG_HOME", "relative");
        EnvVar home("HOME", "/h");
        EXPECT_EQ(SettingsUserFile(), "/h/.config/Zel Software/Tintora 3.0 Omnia/Settings.conf");
    }
    {
        EnvVar xdg("XDG_CONFIG_HOME", nullptr);
        EnvVar home("HOME", nullptr);
        EXPECT_TRUE(SettingsUserFile().empty());
    }
}

TEST(SettingsStore, ValuesSurviveTheStoreAndAreReadAsWritten)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fxsuite_settings_test";
    std::filesystem::remove_all(dir);
    EnvVar xdg("XDG_CONFIG_HOME", dir.c_str());
    InstallSettingsConfig();
    wxConfigBase::Get(false)->Write("language", "$HOME");
    wxConfigBase::Get(false)->Write("ShowErrorCreateLayer", false);
    RemoveSettingsConfig();
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);

    InstallSettingsConfig();
    EXPECT_EQ(wxConfigBase::Get(false)->Read("language", "en"), "$HOME");
    EXPECT_FALSE(wxConfigBase::Get(false)->ReadBool("ShowErrorCreateLayer", true));
    RemoveSettingsConfig();
    std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace fxsuite
