#pragma once

#include "LinuxFileSystem.h"
#include "MemoryRegistry.h"
#include "RecordingUi.h"
#include "ScriptedKeyboard.h"
#include "SetupRegistry.h"
#include "SetupSettings.h"
#include "TempTree.h"

namespace setup {

// Everything the installer's logic runs on, headless: drives C: and D: over
// a temporary tree, the program's folder in it, a memory registry, a
// scripted keyboard and the recording user interface.
struct SetupFixture {
    SetupFixture() : files(MakeDrives(tree), tree.Path("cwd"))
    {
        tree.MakeDir("c");
        tree.MakeDir("d");
        tree.MakeDir("cwd");
        tree.MakeDir("prog");
    }

    static DriveMap MakeDrives(const TempTree& tree)
    {
        DriveMap map;
        map.Set('C', tree.Path("c"));
        map.Set('D', tree.Path("d"));
        return map;
    }

    void WriteSetupIni(std::string_view text) const { tree.Write("prog/setup.ini", text); }
    std::string ProgramFolder() const { return tree.Path("prog").string() + "/"; }
    std::string Temp(std::string_view name) const
    {
        return setupRegistry.ReadRegistryText(RegRoot::CurrentUser, kTempKey, name);
    }
    bool HasTemp(std::string_view name) const
    {
        return registry.Read(RegRoot::CurrentUser, kTempKey, name).type != RegType::Missing;
    }

    TempTree tree;
    LinuxFileSystem files;
    MemoryRegistry registry;
    SetupRegistry setupRegistry{registry};
    ScriptedKeyboard keyboard;
    RecordingUi ui;
    SetupSettings settings{files, ProgramFolder()};
};

}  // namespace setup
