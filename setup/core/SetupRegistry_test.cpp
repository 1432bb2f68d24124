/*
 * Checks registry reads as text and the temporary key against an in-memory registry, so the
 * machine's own registry is not involved. Values are planted directly in the store and read back
 * through SetupRegistry, or parked through it and then looked up.
 */
#include "SetupRegistry.h"

#include "MemoryRegistry.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

constexpr RegRoot kRegistryCU = RegRoot::CurrentUser;

TEST(SetupRegistry, ValuesReadAsText)
{
    MemoryRegistry reg;
    const std::string longPath(1000, 'p');
    // Data with zero bytes is built with an explicit length, because a plain literal would end at
    // its first zero: "C:\P", the zero and "junk" make 9 bytes, of which 4 are expected back.
    struct Case {
        const char* name;
        RegValue value;
        std::string expected;
    } cases[] = {
        {"string", {RegType::String, "C:\\Plugins"}, "C:\\Plugins"},
        {"string with terminator", {RegType::String, std::string("C:\\P\0junk", 9)}, "C:\\P"},
        {"binary", {RegType::Binary, std::string("C:\\Plugins\0\0\0", 13)}, "C:\\Plugins"},
        {"binary without zero", {RegType::Binary, "C:\\Plugins"}, "C:\\Plugins"},
        // Longer than any fixed buffer: read whole, never past its end.
        {"long binary", {RegType::Binary, longPath + std::string(1, '\0') + "tail"}, longPath},
        {"long binary without zero", {RegType::Binary, longPath}, longPath},
        {"dword", {RegType::Other, std::string("\x01\0\0\0", 4)}, ""},
        {"empty binary", {RegType::Binary, ""}, ""},
    };
    for (const Case& c : cases)
        reg.Set(kRegistryCU, "Software\\Host", c.name, c.value);
    const SetupRegistry setupReg(reg);
    for (const Case& c : cases)
        EXPECT_EQ(setupReg.ReadRegistryText(kRegistryCU, "Software\\Host", c.name), c.expected) << c.name;
    // First a missing value in an existing key, then a missing key; both read as "".
    EXPECT_EQ(setupReg.ReadRegistryText(kRegistryCU, "Software\\Host", "missing"), "");
    EXPECT_EQ(setupReg.ReadRegistryText(kRegistryCU, "Software\\Missing", "string"), "");
}

TEST(SetupRegistry, TempKeyParksAndForgetsFolders)
{
    MemoryRegistry reg;
    SetupRegistry setupReg(reg);
    setupReg.StoreTempPath("PS3", "C:\\Old\\");
    // Value names ignore case, so this replaces the folder parked as "PS3" and the read below
    // finds the newer one.
    setupReg.StoreTempPath("ps3", "C:\\PS3\\Plugins\\");
    EXPECT_EQ(setupReg.ReadRegistryText(kRegistryCU, "Software\\Tamsell\\Temp", "PS3"), "C:\\PS3\\Plugins\\");
    setupReg.DeleteTempKey();
    // The key itself must be gone, not just its values.
    EXPECT_FALSE(reg.HasKey(kRegistryCU, "Software\\Tamsell\\Temp"));
}

}  // namespace
}  // namespace setup
