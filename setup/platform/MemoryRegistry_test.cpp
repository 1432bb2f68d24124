#include "MemoryRegistry.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

constexpr RegRoot kCU = RegRoot::CurrentUser;
constexpr RegRoot kLM = RegRoot::LocalMachine;

TEST(MemoryRegistry, NamesCompareWithoutCaseAndRootsAreSeparate)
{
    MemoryRegistry reg;
    reg.SetString(kCU, "Software\\JASC\\Paint Shop Pro", "Directory", "C:\\PSP");
    EXPECT_EQ(reg.Read(kCU, "software\\Jasc\\PAINT SHOP PRO", "DIRECTORY").data, "C:\\PSP");
    EXPECT_EQ(reg.Read(kLM, "Software\\JASC\\Paint Shop Pro", "Directory").type, RegType::Missing);
    // Writing under another spelling replaces the value, keeping one.
    reg.SetString(kCU, "SOFTWARE\\jasc\\paint shop pro", "directory", "D:\\PSP");
    EXPECT_EQ(reg.Read(kCU, "Software\\JASC\\Paint Shop Pro", "Directory").data, "D:\\PSP");
    EXPECT_EQ(reg.Keys().size(), 1u);
    EXPECT_EQ(reg.Keys()[0]->values.size(), 1u);
}

TEST(MemoryRegistry, EmptyNameIsTheDefaultValue)
{
    MemoryRegistry reg;
    reg.SetString(kLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "", "C:\\PS\\Plug-Ins");
    EXPECT_EQ(reg.Read(kLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "").data, "C:\\PS\\Plug-Ins");
    EXPECT_EQ(reg.Read(kLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "PluginPath").type, RegType::Missing);
}

TEST(MemoryRegistry, DeleteTreeTakesSubkeysButNotNamesharingSiblings)
{
    MemoryRegistry reg;
    reg.SetString(kCU, "Software\\Tamsell\\Temp", "PS3", "C:\\PS3");
    reg.SetString(kCU, "Software\\Tamsell\\Temp\\Sub", "x", "y");
    reg.SetString(kCU, "Software\\Tamsell\\Temporary", "keep", "1");
    reg.SetString(kLM, "Software\\Tamsell\\Temp", "keep", "1");
    EXPECT_TRUE(reg.DeleteTree(kCU, "software\\tamsell\\temp"));
    EXPECT_FALSE(reg.HasKey(kCU, "Software\\Tamsell\\Temp"));
    EXPECT_FALSE(reg.HasKey(kCU, "Software\\Tamsell\\Temp\\Sub"));
    EXPECT_TRUE(reg.HasKey(kCU, "Software\\Tamsell\\Temporary"));
    EXPECT_TRUE(reg.HasKey(kLM, "Software\\Tamsell\\Temp"));
    EXPECT_FALSE(reg.DeleteTree(kCU, "Software\\Tamsell\\Temp"));
}

}  // namespace
}  // namespace setup
