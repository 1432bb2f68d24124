/*
 * Checks how a command line and an environment become the options of a run, and what is said about
 * a program folder that holds no package. The parsing tests pass Parse a lookup that reads a
 * global map instead of the process environment, so they fill that map before they parse. The
 * folder test needs real files and writes them into a temporary tree.
 */
#include "SetupOptions.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <map>

namespace setup {
namespace {

// Environment is a plain function pointer and cannot capture anything, so the fake variables live
// at namespace scope. They outlast a test, which is why the parsing tests assign the whole map
// anew.
std::map<std::string, std::string> gEnvironment;

std::optional<std::string> FakeEnvironment(std::string_view name)
{
    const auto it = gEnvironment.find(std::string(name));
    // An absent name gives nothing, while a name stored with empty text gives an empty string, so
    // a case can tell unset from set but empty.
    if (it == gEnvironment.end())
        return std::nullopt;
    return it->second;
}

TEST(SetupOptions, RegistryFileComesFromOptionThenVariableThenUserConfigFolder)
{
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> environment;
        std::string registry;
    };
    // The last two rows hold values that are passed over: a relative XDG_CONFIG_HOME and an empty
    // SETUP_REGISTRY both fall through to /home/u/.config.
    const Case cases[] = {
        {{"--registry", "/tmp/a.reg"}, {{"SETUP_REGISTRY", "/tmp/b.reg"}}, "/tmp/a.reg"},
        {{"--registry=/tmp/a.reg"}, {}, "/tmp/a.reg"},
        {{}, {{"SETUP_REGISTRY", "/tmp/b.reg"}, {"HOME", "/home/u"}}, "/tmp/b.reg"},
        {{}, {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}}, "/cfg/tamsell-setup/registry.reg"},
        {{}, {{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.config/tamsell-setup/registry.reg"},
        {{}, {{"SETUP_REGISTRY", ""}, {"HOME", "/home/u"}}, "/home/u/.config/tamsell-setup/registry.reg"},
    };
    for (const Case& c : cases) {
        gEnvironment = c.environment;
        std::string error;
        const auto options = SetupOptions::Parse(c.args, FakeEnvironment, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->registryFile, c.registry);
    }
}

TEST(SetupOptions, DriveMapIsCheckedWhenGiven)
{
    gEnvironment = {{"HOME", "/home/u"}};
    std::string error;
    auto options = SetupOptions::Parse({"--drives", "C=/srv/c;D=/mnt/d"}, FakeEnvironment, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->driveMap, "C=/srv/c;D=/mnt/d");
    options = SetupOptions::Parse({}, FakeEnvironment, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->driveMap, "");

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--drives", "C=relative"}, {"--drives"}, {"--registry"}, {"--registry="}, {"--colour"}, {"x"}}) {
        // The same string serves each round, so a text left by the round before would otherwise
        // satisfy the check for an error message.
        error.clear();
        EXPECT_FALSE(SetupOptions::Parse(bad, FakeEnvironment, error)) << bad.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(SetupOptions, WithoutAnyPlaceForTheRegistryTheRunIsRefused)
{
    // Without HOME not even the ~/.config default can be formed.
    gEnvironment = {};
    std::string error;
    EXPECT_FALSE(SetupOptions::Parse({}, FakeEnvironment, error));
    EXPECT_TRUE(SetupOptions::Parse({"--help"}, FakeEnvironment, error)->help);
}

TEST(SetupOptions, OutsideAPackageTheMessageSaysWhatWasLookedForWhereAndHowToMakeThePackage)
{
    TempTree tree;
    tree.Write("build/bin/setup", "program");
    EXPECT_FALSE(SetupOptions::IsPackageFolder(tree.Folder() + "build/bin/"));
    const std::string bare = SetupOptions::OutsidePackageMessage(tree.Folder() + "build/bin/");
    EXPECT_NE(bare.find("setup.ini in " + tree.Folder() + "build/bin/"), std::string::npos) << bare;
    EXPECT_NE(bare.find("cmake --build BUILD, then BUILD/package/setup"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("Here that is"), std::string::npos) << bare;

    // With the build's package beside the program's folder, it is named.
    tree.Write("build/package/setup.ini", "[files]\n");
    tree.Write("build/package/setup", "program");
    EXPECT_TRUE(SetupOptions::IsPackageFolder(tree.Folder() + "build/package/"));
    const std::string built = SetupOptions::OutsidePackageMessage(tree.Folder() + "build/bin/");
    EXPECT_NE(built.find("Here that is " + tree.Folder() + "build/package/setup\n"), std::string::npos) << built;
    // The last "setup: " must stand at position 0, so the message starts with it and does not
    // repeat it.
    EXPECT_EQ(built.rfind("setup: ", 0), 0u);
}

}  // namespace
}  // namespace setup
