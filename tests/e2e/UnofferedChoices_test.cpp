// A replayed page no control offers must not let a byte of memory nobody
// wrote into the output: each page an fxsuite effect does not have (its
// table names the pages; the effects' frame checks run every other value
// no control offers over destinations filled two ways) is replayed through
// fxhost in two child runs of this program, side by side, whose heaps start
// filled with different bytes. The outputs must be equal, and the effects
// that render nothing for a page they lack leave the image as it was. The
// runs of one child share its heap, so the second takes the cases in the
// opposite order: what an earlier case left in a reused block differs too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "E2eSupport.h"
#include "XSession.h"
#include "effects/colour/ColourEffects.h"
#include "effects/film/FilmEffects.h"
#include "effects/frame/KernelEffect.h"
#include "effects/frame/testing/ValuesNotOffered.h"
#include "effects/gradient/GradientEffects.h"
#include "effects/softfocus/SoftFocusEffects.h"
#include "effects/stylize/StylizeEffects.h"
#include "effects/tonal/TonalEffects.h"
#include "host/effect/ModuleInterface.h"
#include "host/services/IPMHost.h"
#include "params/DynamicParameters.h"

using namespace fxe2e;

namespace unoffered_choices_e2e {

using namespace fxsuite;

// Set in the child runs: the file of cases, one "descriptor input output" a
// line.
constexpr const char* kCasesVariable = "FXE2E_UNOFFERED_CASES";

struct Case {
    std::string name;        // for messages: the effect, the key and the value
    std::string descriptor;  // the recorded items
    bool sixteenBits = false;
    bool leavesImage = false;  // the output is the input
};

// Each page no control offers of every fxsuite effect, at 8 and 16 bits.
std::vector<Case> SuiteCases()
{
    std::vector<const EffectRegistration*> all;
    for (auto list :
         {qvr3::ColourEffectRegistrations(), qvr3::TonalEffectRegistrations(), qvr3::GradientEffectRegistrations(),
          qvr3::FilmEffectRegistrations(), qvr3::StylizeEffectRegistrations(), qvr3::SoftFocusEffectRegistrations()})
        all.insert(all.end(), list.begin(), list.end());
    EffectRegistrar registrar(all);
    std::vector<Case> cases;
    for (const EffectRegistration* r : all) {
        DynamicParametersHostIPM params;
        IPMHost host{nullptr, r->className, &params};
        IPMEffectInterface* effect = CreateEffect(host.GetInterface(), r->className);
        EXPECT_NE(effect, nullptr) << r->className;
        if (!effect)
            continue;
        const std::string name = r->className;
        // These two render nothing for a page they lack; the others render one of theirs.
        const bool leaves = name == "qvr3::PhotoStylizer" || name == "qvr3::SaturationStylizer";
        for (const qvr3::ParameterEntry& p : static_cast<qvr3::KernelEffect&>(*effect->context).Table().parameters) {
            if (p.control != qvr3::Control::kPages)
                continue;
            for (int32_t value : qvr3::ValuesNotOffered(p))
                for (bool sixteen : {false, true}) {
                    const std::string item = name + "." + p.key + "=" + std::to_string(value);
                    cases.push_back(
                        {item + (sixteen ? " (16 bits)" : ""),
                         "dRes long 5104\np000 TEXT str:SelectedFilter=" + name + "\np001 TEXT int:" + item + "\n",
                         sixteen, leaves});
                }
        }
        effect->Release(effect);
    }
    return cases;
}

std::string DescriptorPath(const TempDir& dir, size_t i) { return dir / ("case" + std::to_string(i) + ".txt"); }
std::string OutputPath(const TempDir& dir, size_t i, int fill)
{
    return dir / ("out" + std::to_string(i) + "-" + std::to_string(fill) + ".pam");
}

// This program again over the cases in the file, its heap filled with
// `fill` wherever memory is handed out.
std::unique_ptr<fxtest::ChildProcess> StartChild(const TempDir& dir, const std::string& casesFile, int fill)
{
    fxtest::EnvChanges env;
    for (const auto& [name, value] : fxtest::ChildSanitizerOptions()) {
        std::string options = value;
        // The address sanitizer's allocator fills each block itself and
        // ignores glibc's setting.
        if (name == "ASAN_OPTIONS")
            options += ":malloc_fill_byte=" + std::to_string(fill) + ":max_malloc_fill_size=268435456";
        env.emplace_back(name, options);
    }
    env.emplace_back("MALLOC_PERTURB_", std::to_string(fill));
    env.emplace_back(kCasesVariable, casesFile);
    env.emplace_back("HOME", dir / "home");
    env.emplace_back("XDG_CONFIG_HOME", dir / "config");
    return std::make_unique<fxtest::ChildProcess>(
        std::vector<std::string>{"/proc/self/exe", "--gtest_filter=UnofferedChoices.ChildRunOfTheCases"}, env,
        dir.Path(), casesFile + ".out", -1, casesFile + ".err");
}

}  // namespace unoffered_choices_e2e

using namespace unoffered_choices_e2e;

// The child's part: every case of the file replayed in this process.
TEST(UnofferedChoices, ChildRunOfTheCases)
{
    const char* file = std::getenv(kCasesVariable);
    if (!file)
        GTEST_SKIP() << "run by NoOutputByteComesFromMemoryNobodyWrote";
    std::ifstream in(file);
    for (std::string descriptor, input, output; in >> descriptor >> input >> output;) {
        const RunOutput r =
            RunFxhost({"run", "--replay", "--descriptor-in", descriptor, ModulePath("fxsuite"), input, output});
        EXPECT_EQ(r.exitCode, 0) << descriptor << ": " << r.err;
    }
}

TEST(UnofferedChoices, NoOutputByteComesFromMemoryNobodyWrote)
{
    const std::vector<Case> cases = SuiteCases();
    // Photo Stylizer and Saturation Stylizer among them.
    ASSERT_GE(cases.size(), 8u);

    TempDir dir;
    const PamImage eight = TestPattern(16, 12, "RGB", 255, 3);
    // In the host's 16-bit range, which the file and the run keep exactly.
    const PamImage sixteen = TestPattern(16, 12, "RGB", 32768, 4);
    WritePam(dir / "in8.pam", eight);
    WritePam(dir / "in16.pam", sixteen);
    constexpr int kFills[2] = {0x55, 0xaa};
    std::string casesFiles[2];
    std::unique_ptr<fxtest::ChildProcess> children[2];
    for (int f = 0; f < 2; ++f) {
        std::string lines;
        for (size_t n = 0; n < cases.size(); ++n) {
            const size_t i = f == 0 ? n : cases.size() - 1 - n;
            if (f == 0)
                WriteFile(DescriptorPath(dir, i), cases[i].descriptor);
            lines += DescriptorPath(dir, i) + " " + (dir / (cases[i].sixteenBits ? "in16.pam" : "in8.pam")) + " " +
                     OutputPath(dir, i, kFills[f]) + "\n";
        }
        casesFiles[f] = dir / ("cases" + std::to_string(f) + ".txt");
        WriteFile(casesFiles[f], lines);
        children[f] = StartChild(dir, casesFiles[f], kFills[f]);
    }
    for (int f = 0; f < 2; ++f) {
        const std::optional<int> exit = children[f]->Wait(std::chrono::minutes(2));
        ASSERT_EQ(exit, std::optional<int>(0))
            << ReadFile(casesFiles[f] + ".out") << fxtest::SymbolizeReport(ReadFile(casesFiles[f] + ".err"));
    }

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const PamImage first = ReadPam(OutputPath(dir, i, kFills[0]));
        const PamImage second = ReadPam(OutputPath(dir, i, kFills[1]));
        EXPECT_TRUE(first == second) << "the output depends on what the heap held";
        if (cases[i].leavesImage)
            EXPECT_TRUE(first == (cases[i].sixteenBits ? sixteen : eight)) << "the image was not left as it was";
    }
}
