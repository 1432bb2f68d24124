// The odd-requests module checks inside the run what fxhost delivers for
// rectangles reaching out of the image, rates 2 to 4, plane ranges,
// layouts, paddings and the selection mask; it fails the run on a mismatch.
#include <gtest/gtest.h>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace fxhostoddrequests_e2e {

struct Variant {
    const char* name;
    std::vector<std::string> options;
    bool alpha;
    bool mask;
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class OddRequests : public ::testing::TestWithParam<std::tuple<ModeCase, Variant>> {};

TEST_P(OddRequests, DeliveredAsDocumented)
{
    const auto& [mode, v] = GetParam();
    TempDir dir;
    const std::string type = std::string(mode.tupleType) + (v.alpha ? "_ALPHA" : "");
    WritePam(dir / "in.pam", TestPattern(23, 17, type, mode.maxval, 5));
    std::vector<std::string> args = {"run", "--log", dir / "log.txt"};
    args.insert(args.end(), v.options.begin(), v.options.end());
    if (v.mask) {
        WritePam(dir / "mask.pam", TestPattern(23, 17, "GRAYSCALE", 255, 9));
        args.insert(args.end(), {"--mask", dir / "mask.pam"});
    }
    args.insert(args.end(), {ModulePath("fxtest_oddrequests"), dir / "in.pam", dir / "out.pam"});
    RunOutput run = RunFxhost(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
    // Every request was served except the one that leaves the image with
    // "error on bounds" padding.
    std::vector<LogLine> advances = LogOf(ReadLog(dir / "log.txt"), "advance");
    EXPECT_GE(advances.size(), v.mask ? 14u : 12u);
    int refused = 0;
    for (const LogLine& l : advances)
        refused += l.Has("result", "0") ? 0 : 1;
    EXPECT_EQ(refused, 1);
}

INSTANTIATE_TEST_SUITE_P(AllModes, OddRequests,
                         ::testing::Combine(::testing::ValuesIn(AllModeCases()),
                                            ::testing::ValuesIn(std::vector<Variant>{
                                                {"plain", {}, false, false},
                                                {"alpha_and_mask", {}, true, true},
                                                {"no_bigdoc", {"--no-bigdoc"}, false, true},
                                                {"odd_buffers", {"--row-pad", "5", "--misalign", "3"}, true, false},
                                                {"zero_strides", {"--zero-strides"}, false, false},
                                                {"no_alternate_layouts", {"--no-alternate-layouts"}, false, false},
                                            })),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace fxhostoddrequests_e2e
