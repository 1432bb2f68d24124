// Quick-save slots and the settings store: configuration files of
// "Filter[slot].name=value" entries. What a slot gives a filter's set is
// stored again as entries that give the same set.
#include "FuzzSupport.h"
#include "params/testing/RichParams.h"

#include "params/testing/RecordingListener.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

namespace fxsuite {
namespace {

std::string Saved(wxFileConfig& config)
{
    wxStringOutputStream out;
    config.Save(out);
    return std::string(out.GetString().utf8_str());
}

// A fresh filter set from slot 1 of `text`, stored again into a fresh file.
std::string ReadAndStore(const std::string& text)
{
    wxMemoryInputStream in(text.data(), text.size());
    wxFileConfig config(in);
    DynamicParametersHostIPM set;
    paramtest::FillRich(set, nullptr);
    set.ReadSlotGroup("F", "1", &config);
    wxMemoryInputStream none("", 0);
    wxFileConfig stored(none);
    set.WriteSlotGroup("F", "1", &stored);
    return Saved(stored);
}

}  // namespace
}  // namespace fxsuite

using namespace fxsuite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::string text(fxfuzz::AsText(data, size));
    {
        // Read over a bound set, as the dialog reads a slot.
        wxMemoryInputStream in(text.data(), text.size());
        wxFileConfig config(in);
        RecordingListener listener;
        DynamicParametersHostIPM set;
        paramtest::FillRich(set, &listener);
        set.ReadSlotGroup("F", "1", &config);
        set.ReadSlotGroup("F", "", &config);
    }
    const std::string stored = ReadAndStore(text);
    FX_FUZZ_REQUIRE(ReadAndStore(stored) == stored);
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    DynamicParametersHostIPM set;
    paramtest::FillRich(set, nullptr);
    wxMemoryInputStream none("", 0);
    wxFileConfig stored(none);
    set.WriteSlotGroup("F", "1", &stored);
    seeds.Add("rich.conf", Saved(stored));
    seeds.Add("hostile.conf",
              "F[1].i=99999999999999999999\nF[1].p=(1,2\nF[1].curve.curvePoint[7]=(3,4)\n"
              "F[1].d=nan\n[Group]\nF[1].c=(300,-1,2)\nF[1].x=1,2,3,XYZ,4\n");
    // Found by fuzzing: a malformed extended colour under a name that
    // differs from the parameter's in case alone.
    seeds.Add("case-colx.conf", std::string("F\\[1\\].F.X=1,2,3LAB,4,,5,6\nF\\[1\\].F.=tsext\nF\\[1\\].F.c=(1,2,3)\n"
                                            "F\\[1\\].F.v=\b1,2,3,4)\nF\\[1\\].F.sz=(\xfa,4)\nF\\[1\\].F.p=(3,2)\n"
                                            "F\\[1\\].F.d=0.5\nF\\[5\0\0\0F.\xff\xff\xff\xff\xff\xff.F.c=(1,2,\n",
                                            159));
}
