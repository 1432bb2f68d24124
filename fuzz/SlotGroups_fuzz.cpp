// Quick-save slot files, read as the dialog reads them: through the
// module's reader of "<module>/config/<filter>.qss" (QuickSaveStore). A file
// the reader refuses is left as it is; what a slot of an accepted one gives
// a filter's set is stored again as entries that the reader takes and that
// give the same set.
#include "FuzzSupport.h"
#include "host/entry/ConfigFiles.h"
#include "params/testing/RecordingListener.h"
#include "params/testing/RichParams.h"
#include "ui/dialog/controlpoints/QuickSaveStore.h"

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fxsuite {
namespace {

namespace fs = std::filesystem;

// The module folder of this process; the reader takes filter "F" from
// config/F.qss in it.
const fs::path& ModuleFolder()
{
    static const fs::path folder = [] {
        fxfuzz::RemoveLeftovers(fxfuzz::TempFolder());
        const fs::path made = fxfuzz::TempFolder() / ("fxfuzz-" + std::to_string(::getpid()) + "-module");
        fs::create_directories(made / "config");
        return made;
    }();
    static const struct Cleanup {
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup;
    return folder;
}

fs::path SlotFile() { return ModuleFolder() / "config" / "F.qss"; }

void Put(const std::string& bytes)
{
    std::ofstream out(SlotFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Held()
{
    std::ifstream in(SlotFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Saved(wxFileConfig& config)
{
    wxStringOutputStream out;
    config.Save(out);
    return std::string(out.GetString().utf8_str());
}

// A fresh filter set given slot 1 of the file holding `bytes`, stored again
// into a fresh file; empty when the reader refuses the file.
std::string ReadAndStore(const std::string& bytes)
{
    Put(bytes);
    DynamicParametersHostIPM set;
    paramtest::FillRich(set, nullptr);
    QuickSaveStore store(set, nullptr, ModuleFolder().string(), QuickSaveHooks{});
    if (!store.OpenQuickSaveConfig("F", false))
        return std::string();
    store.LoadQuickSaveSlot("F", 1);
    wxString reason;
    std::unique_ptr<wxFileConfig> stored = ParseConfigText(wxString(), &reason);
    set.WriteSlotGroup("F", "1", stored.get());
    return Saved(*stored);
}

}  // namespace
}  // namespace fxsuite

using namespace fxsuite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(fxfuzz::AsText(data, size));
    Put(bytes);
    {
        // Read over a bound set, as the dialog reads a slot.
        RecordingListener listener;
        DynamicParametersHostIPM set;
        paramtest::FillRich(set, &listener);
        QuickSaveStore store(set, nullptr, ModuleFolder().string(), QuickSaveHooks{});
        std::unique_ptr<wxFileConfig> config = store.OpenQuickSaveConfig("F", false);
        if (!config) {
            FX_FUZZ_REQUIRE(Held() == bytes);
            return 0;
        }
        store.LoadQuickSaveSlot("F", 1);
        set.ReadSlotGroup("F", "", config.get());
    }
    // What the module stores is read again, to the same.
    const std::string stored = ReadAndStore(bytes);
    FX_FUZZ_REQUIRE(!stored.empty());
    FX_FUZZ_REQUIRE(ReadAndStore(stored) == stored);
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    DynamicParametersHostIPM set;
    paramtest::FillRich(set, nullptr);
    wxString reason;
    std::unique_ptr<wxFileConfig> stored = ParseConfigText(wxString(), &reason);
    stored->Write("__SLOTNAME1", "Soft \"one\"");
    set.WriteSlotGroup("F", "1", stored.get());
    seeds.Add("rich.conf", Saved(*stored));
    seeds.Add("hostile.conf",
              "F[1].i=99999999999999999999\nF[1].p=(1,2\nF[1].curve.curvePoint[7]=(3,4)\n"
              "F[1].d=nan\n[Group]\nF[1].c=(300,-1,2)\nF[1].x=1,2,3,XYZ,4\n");
    // Found by fuzzing: a malformed extended colour under a name that
    // differs from the parameter's in case alone.
    seeds.Add("case-colx.conf", std::string("F\\[1\\].F.X=1,2,3LAB,4,,5,6\nF\\[1\\].F.=tsext\nF\\[1\\].F.c=(1,2,3)\n"
                                            "F\\[1\\].F.v=\b1,2,3,4)\nF\\[1\\].F.sz=(\xfa,4)\nF\\[1\\].F.p=(3,2)\n"
                                            "F\\[1\\].F.d=0.5\nF\\[5\0\0\0F.\xff\xff\xff\xff\xff\xff.F.c=(1,2,\n",
                                            159));
    // Shapes the toolkit's parser pays for, far past and just within what
    // the reader takes, and long lines it takes.
    std::string deep, deepest, up;
    for (int i = 0; i < 150000; ++i)
        deep += "a/";
    for (int i = 0; i < kConfigMaxDepth; ++i)
        deepest += "g\\/";
    for (int i = 0; i < 20000; ++i)
        up += "../";
    seeds.Add("deep.conf", "F[1].F.i=5\n[" + deep + "]\nF[1].F.i=6\n");
    seeds.Add("deepest.conf", "F[1].F.i=5\n[" + deepest + "]\nF[1].F.i=6\n[/]\nF[1].F.s=\"x\\\"\"\n");
    seeds.Add("quotes.conf", "F[1].F.s=\"" + std::string(16384, '"') + "\n");
    seeds.Add("up.conf", "[" + up + "]\nF[1].F.i=5\n");
    seeds.Add("twice.conf", "[a]\nF[1].F.i=5\n[b]\n[/a]\nF[1].F.i=6\n");
    seeds.Add("long.conf",
              "F[1].F.s=\" " + std::string(65536, 'x') + "\\\"x\\\\\"\nF[1].F.i=" + std::string(4096, '7') + "\r\n");
}
