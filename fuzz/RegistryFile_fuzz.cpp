// The installer's registry file: whatever is read must be written in a form
// that reads back to the same registry.
#include "FuzzSupport.h"

#include "FileRegistry.h"
#include "TextDecoding.h"

using setup::FileRegistry;
using setup::MemoryRegistry;
using setup::RegRoot;
using setup::RegType;
using setup::RegValue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryRegistry first;
    std::string error;
    if (!FileRegistry::Parse(fxfuzz::AsText(data, size), first, error))
        return 0;
    const std::string written = FileRegistry::Format(first);
    MemoryRegistry second;
    FX_FUZZ_REQUIRE(FileRegistry::Parse(written, second, error));
    FX_FUZZ_REQUIRE(FileRegistry::Format(second) == written);
    // What a file read as UTF-16 is saved as reads back the same.
    if (setup::IsValidUtf8(written)) {
        MemoryRegistry wide;
        FX_FUZZ_REQUIRE(FileRegistry::Parse(FileRegistry::ToUtf16Le(written), wide, error));
        FX_FUZZ_REQUIRE(FileRegistry::Format(wide) == written);
    }
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    MemoryRegistry registry;
    const RegRoot cu = RegRoot::CurrentUser;
    registry.Set(cu, "Software\\Maker\\Setup", "Folder", RegValue{RegType::String, "C:\\Hosts\\\"A\"\\"});
    registry.Set(cu, "Software\\Maker\\Setup", "", RegValue{RegType::String, "default"});
    registry.Set(cu, "Software\\Maker\\Setup", "Bytes", RegValue{RegType::Binary, std::string("\x43\x3a\x00", 3)});
    registry.Set(cu, "Software\\Maker\\Setup", "Number", RegValue{RegType::Other, std::string("\x01\x00\x00\x00", 4)});
    registry.Set(RegRoot::LocalMachine, "Software\\Host\\9.0", "Path", RegValue{RegType::String, "D:\\Host"});
    registry.CreateKey(cu, "Software\\Empty");
    seeds.Add("values.reg", FileRegistry::Format(registry));
    // An export as the registry editor writes it: UTF-16, a wrapped hex value.
    seeds.Add("export-utf16.reg", FileRegistry::ToUtf16Le("Windows Registry Editor Version 5.00\r\n\r\n"
                                                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\H\u00f4te]\r\n"
                                                          "\"Path\"=\"C:\\\\H\u00f4te \u20ac\"\r\n"
                                                          "\"List\"=hex(7):41,00,\\\r\n  00,00\r\n"));
    // Once read as a key with an empty path.
    seeds.Add("empty-path.reg", "[HKCU\\\\]");
}
