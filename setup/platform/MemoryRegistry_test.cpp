/*
 * Pins down how the in-memory registry identifies keys and values: by root, path and name without
 * case, with the empty name as a value of its own, and with deletion bounded by whole path parts.
 * Each test fills a fresh registry, so none depends on another.
 */
#include "MemoryRegistry.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

constexpr RegRoot kMemoryCU = RegRoot::CurrentUser;
constexpr RegRoot kMemoryLM = RegRoot::LocalMachine;

TEST(MemoryRegistry, NamesCompareWithoutCaseAndRootsAreSeparate)
{
    MemoryRegistry reg;
    reg.SetString(kMemoryCU, "Software\\JASC\\Paint Shop Pro", "Directory", "C:\\PSP");
    EXPECT_EQ(reg.Read(kMemoryCU, "software\\Jasc\\PAINT SHOP PRO", "DIRECTORY").data, "C:\\PSP");
    EXPECT_EQ(reg.Read(kMemoryLM, "Software\\JASC\\Paint Shop Pro", "Directory").type, RegType::Missing);
    // Writing under another spelling replaces the value, keeping one.
    reg.SetString(kMemoryCU, "SOFTWARE\\jasc\\paint shop pro", "directory", "D:\\PSP");
    EXPECT_EQ(reg.Read(kMemoryCU, "Software\\JASC\\Paint Shop Pro", "Directory").data, "D:\\PSP");
    // The count also shows that the failed read under the other root created no key.
    EXPECT_EQ(reg.Keys().size(), 1u);
    EXPECT_EQ(reg.Keys()[0]->values.size(), 1u);
}

TEST(MemoryRegistry, EmptyNameIsTheDefaultValue)
{
    MemoryRegistry reg;
    reg.SetString(kMemoryLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "", "C:\\PS\\Plug-Ins");
    EXPECT_EQ(reg.Read(kMemoryLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "").data, "C:\\PS\\Plug-Ins");
    // The key exists here; the last part of its path must not be taken for a value name.
    EXPECT_EQ(reg.Read(kMemoryLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "PluginPath").type, RegType::Missing);
}

TEST(MemoryRegistry, DeleteTreeTakesSubkeysButNotNamesharingSiblings)
{
    MemoryRegistry reg;
    reg.SetString(kMemoryCU, "Software\\Tamsell\\Temp", "PS3", "C:\\PS3");
    reg.SetString(kMemoryCU, "Software\\Tamsell\\Temp\\Sub", "x", "y");
    // This key only shares leading letters with Temp, and the next one only its path under another
    // root; both must survive the deletion.
    reg.SetString(kMemoryCU, "Software\\Tamsell\\Temporary", "keep", "1");
    reg.SetString(kMemoryLM, "Software\\Tamsell\\Temp", "keep", "1");
    EXPECT_TRUE(reg.DeleteTree(kMemoryCU, "software\\tamsell\\temp"));
    EXPECT_FALSE(reg.HasKey(kMemoryCU, "Software\\Tamsell\\Temp"));
    EXPECT_FALSE(reg.HasKey(kMemoryCU, "Software\\Tamsell\\Temp\\Sub"));
    EXPECT_TRUE(reg.HasKey(kMemoryCU, "Software\\Tamsell\\Temporary"));
    EXPECT_TRUE(reg.HasKey(kMemoryLM, "Software\\Tamsell\\Temp"));
    // The tree is already gone, so a second deletion reports false.
    EXPECT_FALSE(reg.DeleteTree(kMemoryCU, "Software\\Tamsell\\Temp"));
}

}  // namespace
}  // namespace setup
