// The preview-read module reads the image through preview buffers at
// scales 1 to 8, in the three layouts, with and without averaging, and its
// mask buffer (selection, transparency or full coverage), and checks every
// sample inside the run against a rate-1 read; it fails the run on a
// mismatch. Here fxhost serves those reads from real image files.
#include <gtest/gtest.h>

#include <set>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace previewbuffer_e2e {

struct Variant {
    const char* name;
    std::vector<std::string> options;
    int width, height;
    bool alpha;
    bool mask;
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class PreviewBufferRead : public ::testing::TestWithParam<std::tuple<ModeCase, Variant>> {};

TEST_P(PreviewBufferRead, EveryScaleMatchesTheImage)
{
    const auto& [mode, v] = GetParam();
    TempDir dir;
    const std::string type = std::string(mode.tupleType) + (v.alpha ? "_ALPHA" : "");
    WritePam(dir / "in.pam", TestPattern(v.width, v.height, type, mode.maxval, 11));
    std::vector<std::string> args = {"run", "--log", dir / "log.txt"};
    args.insert(args.end(), v.options.begin(), v.options.end());
    if (v.mask) {
        WritePam(dir / "mask.pam", TestPattern(v.width, v.height, "GRAYSCALE", 255, 13));
        args.insert(args.end(), {"--mask", dir / "mask.pam"});
    }
    args.insert(args.end(), {ModulePath("fxtest_previewread"), dir / "in.pam", dir / "out.pam"});
    RunOutput run = RunFxhost(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));

    // Subsampled reads asked the host at every scale; averaged ones in
    // full-resolution blocks.
    std::set<std::string> inRates, maskRates;
    for (const LogLine& l : LogOf(ReadLog(dir / "log.txt"), "advance")) {
        EXPECT_TRUE(l.Has("result", "0")) << l.text;
        if (!l.Has("in", "0,0,0,0"))
            inRates.insert(l.fields.at("inRate"));
        if (!l.Has("mask", "0,0,0,0"))
            maskRates.insert(l.fields.at("maskRate"));
    }
    for (int s = 1; s <= 8; ++s)
        EXPECT_EQ(inRates.count(std::to_string(s << 16)), 1u) << "scale " << s;
    if (v.mask) {
        for (int s = 1; s <= 8; ++s)
            EXPECT_EQ(maskRates.count(std::to_string(s << 16)), 1u) << "mask scale " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, PreviewBufferRead,
    ::testing::Combine(::testing::ValuesIn(AllModeCases()),
                       ::testing::ValuesIn(std::vector<Variant>{
                           {"plain", {}, 41, 29, false, false},
                           {"transparency", {"--filter-rect", "3,2,37,25"}, 41, 29, true, false},
                           {"selection", {"--filter-rect", "5,1,33,27"}, 41, 29, false, true},
                           {"odd_buffers", {"--row-pad", "5", "--misalign", "3", "--no-bigdoc"}, 23, 17, true, false},
                           {"zero_strides", {"--zero-strides"}, 23, 17, false, true},
                           {"no_alternate_layouts", {"--no-alternate-layouts"}, 23, 17, false, false},
                       })),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// Averaged reads of an image larger than one block come in several blocks.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PreviewBufferRead,
    ::testing::Combine(::testing::Values(ModeCase{"rgb8", "RGB", 255}, ModeCase{"cmyk16", "CMYK", 32768}),
                       ::testing::Values(Variant{"large", {"--filter-rect", "5,3,290,262"}, 300, 270, false, true},
                                         Variant{"large_tiles", {"--tile", "300,64"}, 300, 270, true, false})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

}  // namespace previewbuffer_e2e
