#include "SettingsStore.h"

#include "ConfigFiles.h"

#include <gtest/gtest.h>

#include <wx/config.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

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
    // Of this process's own: test runs of other builds may share the folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fxsuite_settings_test-" + std::to_string(::getpid()));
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

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing))
        names.insert(entry.path().filename().string());
    return names;
}

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("fxsuite-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(Folder());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Folder() const { return dir_ / "Zel Software" / "Tintora 3.0 Omnia"; }
    fs::path File() const { return Folder() / "Settings.conf"; }

    fs::path dir_;
    EnvVar xdg_{"XDG_CONFIG_HOME", nullptr};
};

// A file in UTF-16 with its byte-order mark is read whole, and what is
// written back reads whole again, run after run.
TEST_F(SettingsFiles, Utf16FileKeepsEverySettingAcrossRuns)
{
    EnvVar xdg("XDG_CONFIG_HOME", dir_.c_str());
    const std::u16string text = u"ShowLoupe=1\nlanguage=fr\nLayer=0\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        bytes += {char(c & 0xFF), char(c >> 8)};
    std::ofstream(File(), std::ios::binary) << bytes;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        InstallSettingsConfig();
        wxConfigBase* store = wxConfigBase::Get(false);
        EXPECT_TRUE(store->ReadBool("ShowLoupe", false));
        EXPECT_EQ(store->Read("language", "en"), "fr");
        store->Write("Layer", run);
        store->Flush();
        RemoveSettingsConfig();
    }
    EXPECT_EQ(Names(Folder()), std::set<std::string>{"Settings.conf"});
}

// Text that starts with U+FEFF after its byte-order mark keeps that
// character in the first name run after run: written back in UTF-8 it
// would otherwise read as a mark, renaming the entry or leaving it none.
TEST_F(SettingsFiles, FirstNameStartingWithTheMarksCharacterSurvivesRuns)
{
    EnvVar xdg("XDG_CONFIG_HOME", dir_.c_str());
    const wxString mark(wxUniChar(0xFEFF));
    for (const wxString& name : {mark + "a", mark}) {
        SCOPED_TRACE(name.length());
        std::ofstream(File(), std::ios::binary) << "\xEF\xBB\xBF" << (name + "=1\n").utf8_string();
        ::testing::internal::CaptureStderr();
        for (int run = 1; run <= 3; ++run) {
            InstallSettingsConfig();
            EXPECT_EQ(wxConfigBase::Get(false)->Read(name, "?"), "1") << run;
            wxConfigBase::Get(false)->Write("Layer", run);
            wxConfigBase::Get(false)->Flush();
            RemoveSettingsConfig();
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

// A settings file that cannot be read whole (a folder in its place, bytes
// that are not text, an absurd size, a shape none of ours has) is neither
// read nor replaced, and a
// folder that cannot be made gets no settings: the user is told once, on
// standard error, naming the file and the reason, and no temporary file is
// left behind.
TEST_F(SettingsFiles, UnusableFileIsReportedOnceAndLeftAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;  // given the file
        const char* reason;
        std::string told;
    };
    const std::string unusable = "fxsuite: settings are neither read from nor saved to ";
    const std::vector<Case> cases{
        {"folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, "Is a directory", unusable},
        {"random bytes", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "a=\x80\x81\xFE\x00q"; },
         "neither UTF-8", unusable},
        {"absurd size",
         [](const fs::path& file) {
             std::ofstream(file, std::ios::binary) << std::string(kConfigFileMaxBytes + 1, 'x');
         },
         "larger than", unusable},
        {"folder is there but not a folder",
         [](const fs::path& file) {
             fs::remove_all(file.parent_path());
             std::ofstream(file.parent_path()) << "a file where the folder belongs";
         },
         "Not a directory", unusable},
        // Shapes the toolkit's parser pays for: groups it frees by recursion
        // (a stack overflow), and lines it warns about once a character,
        // quoting the whole line each time.
        {"groups nested 150,000 deep",
         [](const fs::path& file) {
             std::string deep = "[";
             for (int i = 0; i < 150000; ++i)
                 deep += "a/";
             std::ofstream(file, std::ios::binary) << deep << "]\nShowLoupe=0\n";
         },
         "nested more than", unusable},
        {"a value of stray quotes",
         [](const fs::path& file) {
             std::ofstream(file, std::ios::binary) << "language=\"" << std::string(2000, '"') << "x\n";
         },
         "no backslash escapes", unusable},
        {"a group stepping up past the top",
         [](const fs::path& file) {
             std::string up = "ShowLoupe=0\r[";
             for (int i = 0; i < 2000; ++i)
                 up += "../";
             std::ofstream(file, std::ios::binary) << up << "]\n";
         },
         "holds \".\" or \"..\"", unusable},
        // Nothing to read, and the folder cannot be made when saving.
        {"folder cannot be made",
         [](const fs::path& file) {
             fs::remove_all(file.parent_path());
             fs::create_symlink("/nonexistent/folder", file.parent_path());
         },
         "No such file or directory", "fxsuite: settings could not be saved to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = dir_ / c.name;
        EnvVar xdg("XDG_CONFIG_HOME", home.c_str());
        const fs::path file = SettingsUserFile().utf8_string();
        fs::create_directories(file.parent_path());
        c.spoil(file);
        const std::set<std::string> before = Names(file.parent_path());
        const std::string bytes = fs::is_regular_file(file) ? Bytes(file) : "";

        ::testing::internal::CaptureStderr();
        for (int run = 0; run < 2; ++run) {
            InstallSettingsConfig();
            // The run goes on with the defaults.
            EXPECT_FALSE(wxConfigBase::Get(false)->HasEntry("ShowLoupe"));
            wxConfigBase::Get(false)->Write("ShowLoupe", true);
            wxConfigBase::Get(false)->Flush();
            RemoveSettingsConfig();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find(c.told + file.string() + ": "), 0u) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "told more than once:\n" << err;
        EXPECT_EQ(Names(file.parent_path()), before);
        if (!bytes.empty())
            EXPECT_EQ(Bytes(file), bytes);
    }
}

// A settings file that is a symbolic link (a dotfiles folder) is written
// through when it leads to a regular file of the user's: the link stays and
// the file keeps its mode. Any other link saves nothing, and the user is
// told once why; the link and what it leads to are left as they were.
TEST_F(SettingsFiles, ALinkIsWrittenThroughOnlyToAFileOfTheUsers)
{
    struct Case {
        const char* name;
        const char* leadsTo;                        // from the settings folder
        std::function<void(const fs::path&)> make;  // given what the link leads to
        const char* refusal;                        // empty: written through
    };
    const std::vector<Case> cases{
        {"a private file elsewhere", "../../dotfiles/Settings.conf",
         [](const fs::path& to) {
             fs::create_directories(to.parent_path());
             std::ofstream(to) << "language=fr\n";
             fs::permissions(to, fs::perms(0600));
         },
         ""},
        {"nothing", "../../dotfiles/Settings.conf", [](const fs::path&) {}, "which does not exist"},
        {"a file of another user", "../../dotfiles/Settings.conf",
         [](const fs::path& to) {
             fs::create_directories(to.parent_path());
             std::ofstream(to) << "language=fr\n";
             EXPECT_EQ(::chown(to.c_str(), 65534, 65534), 0);
         },
         "a file of another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only root can give a file away.
        if (std::string(c.refusal) == "a file of another user" && ::geteuid() != 0)
            continue;
        const fs::path home = dir_ / c.name;
        EnvVar xdg("XDG_CONFIG_HOME", home.c_str());
        const fs::path file = SettingsUserFile().utf8_string();
        fs::create_directories(file.parent_path());
        const fs::path to = file.parent_path() / c.leadsTo;
        c.make(to);
        fs::create_symlink(c.leadsTo, file);
        const bool through = *c.refusal == '\0';
        const std::string bytes = fs::is_regular_file(to) ? Bytes(to) : "";

        ::testing::internal::CaptureStderr();
        for (int run = 0; run < 2; ++run) {
            InstallSettingsConfig();
            wxConfigBase::Get(false)->Write("ShowLoupe", run == 0);
            wxConfigBase::Get(false)->Flush();
            RemoveSettingsConfig();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(fs::read_symlink(file), c.leadsTo);
        EXPECT_EQ(Names(file.parent_path()), std::set<std::string>{"Settings.conf"});
        if (through) {
            EXPECT_EQ(err, "");
            EXPECT_NE(Bytes(to).find("ShowLoupe=0"), std::string::npos) << Bytes(to);
            EXPECT_NE(Bytes(to).find("language=fr"), std::string::npos) << Bytes(to);
            EXPECT_EQ(fs::status(to).permissions(), fs::perms(0600));
            EXPECT_EQ(Names(to.parent_path()), std::set<std::string>{"Settings.conf"});
            continue;
        }
        EXPECT_EQ(err.find("fxsuite: settings could not be saved to " + file.string() + ": a symbolic link to "), 0u)
            << err;
        EXPECT_NE(err.find(c.refusal), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "told more than once:\n" << err;
        if (!bytes.empty())
            EXPECT_EQ(Bytes(to), bytes);
        else
            EXPECT_FALSE(fs::exists(to));
    }
}

}  // namespace

}  // namespace fxsuite
