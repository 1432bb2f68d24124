// The pass-through module through fxhost: output identical to input in
// every image mode, every layout and every odd way of delivering data.
#include <gtest/gtest.h>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace fxhostpassthrough_e2e {

// Runs the pass-through module in fxhost and compares the output file with the input file, then
// reads the run's log to see how the pixels were handed over. A Delivery pairs the layout asked
// for through FXTEST_LAYOUT with host options, and with the layout and coords values the log must
// then show. PassThrough crosses the Deliveries() table with the image modes, while two separate
// tests cover alpha planes and the order of tiles and calls. Each run works in its own TempDir, so
// no run sees another's files.
struct Delivery {
    const char* name;
    const char* layout;  // FXTEST_LAYOUT
    std::vector<std::string> options;
    const char* expectedLayout;  // as the log reports it
    const char* coords;
};

// gtest finds this overload by argument lookup and prints the case name in its messages; without
// it the struct would show as raw bytes.
void PrintTo(const Delivery& d, std::ostream* os) { *os << d.name; }

// Where a host option overrules the request, expectedLayout differs from layout: zero_strides and
// no_alternate_layouts ask for 5 and must be logged as 0. A new row needs a unique name of
// letters, digits and underscores, because it becomes part of a gtest name.
const std::vector<Delivery>& Deliveries()
{
    static const std::vector<Delivery> d = {
        {"interleaved", "0", {}, "0", "32"},
        {"rows_of_planes", "2", {}, "2", "32"},
        {"planar", "5", {}, "5", "32"},
        {"row_padding", "5", {"--row-pad", "3"}, "5", "32"},
        {"misaligned", "2", {"--misalign", "5", "--row-pad", "1"}, "2", "32"},
        {"zero_strides", "5", {"--zero-strides"}, "0", "32"},
        {"no_bigdoc", "2", {"--no-bigdoc"}, "2", "16"},
        {"no_alternate_layouts", "5", {"--no-alternate-layouts"}, "0", "32"},
        {"small_tiles", "0", {"--tile", "7,5"}, "0", "32"},
    };
    return d;
}

class PassThrough : public ::testing::TestWithParam<std::tuple<ModeCase, Delivery>> {};

TEST_P(PassThrough, OutputIsByteIdentical)
{
    const auto& [mode, delivery] = GetParam();
    TempDir dir;
    PamImage input = TestPattern(45, 31, mode.tupleType, mode.maxval, 7);
    WritePam(dir / "in.pam", input);
    std::vector<std::string> args = {"run", "--log", dir / "log.txt", "--tile", "16,12"};
    // Placed after the default tile size, so small_tiles hands fxhost both sizes, its own 7,5
    // last.
    args.insert(args.end(), delivery.options.begin(), delivery.options.end());
    args.insert(args.end(), {ModulePath("fxtest_passthrough"), dir / "in.pam", dir / "out.pam"});
    RunOutput run = RunFxhost(args, {{"FXTEST_LAYOUT", delivery.layout}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Whole files are compared, so a changed header fails the test just as a changed sample does.
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));

    std::vector<LogLine> deliveries = LogOf(ReadLog(dir / "log.txt"), "deliver");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(deliveries.empty());
    for (const LogLine& l : deliveries) {
        EXPECT_TRUE(l.Has("layout", delivery.expectedLayout)) << l.text;
        EXPECT_TRUE(l.Has("coords", delivery.coords)) << l.text;
        EXPECT_TRUE(l.Has("result", "0")) << l.text;
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, PassThrough,
                         ::testing::Combine(::testing::ValuesIn(AllModeCases()), ::testing::ValuesIn(Deliveries())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The transparency plane travels with the colour planes.
TEST(PassThroughAlpha, TransparencyPlaneIsKept)
{
    for (const char* type : {"RGB_ALPHA", "GRAYSCALE_ALPHA", "CMYK_ALPHA", "LAB_ALPHA"}) {
        // 20x9 pixels do not divide evenly into 8x4 tiles: the last column is 4 wide and the last
        // row 1 high.
        for (int maxval : {255, 32768}) {
            TempDir dir;
            WritePam(dir / "in.pam", TestPattern(20, 9, type, maxval, 3));
            RunOutput run =
                RunFxhost({"run", "--tile", "8,4", ModulePath("fxtest_passthrough"), dir / "in.pam", dir / "out.pam"},
                          {{"FXTEST_LAYOUT", "5"}});
            ASSERT_EQ(run.exitCode, 0) << type << " " << run.err;
            EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam")) << type << " " << maxval;
        }
    }
}

// Tiles cover the filter rectangle row by row; pixels outside it keep their
// values even though the module copies whole tiles.
TEST(PassThroughTiles, FilterRectangleAndProgress)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(30, 20, "RGB", 255));
    RunOutput run = RunFxhost({"run", "--log", dir / "log.txt", "--tile", "10,8", "--filter-rect", "5,4,20,12",
                               ModulePath("fxtest_passthrough"), dir / "in.pam", dir / "out.pam"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
    std::vector<LogLine> log = ReadLog(dir / "log.txt");
    std::vector<std::string> outs;
    for (const LogLine& l : LogOf(log, "deliver"))
        outs.push_back(l.fields.at("out"));
    // The option gives left, top, width and height, the log left, top, right and bottom: 5,4,20,12
    // ends at 25,16. Tiles of 10x8 make two columns and two rows, the lower row cut to 4 high.
    EXPECT_EQ(outs, (std::vector<std::string>{"5,4,15,12", "15,4,25,12", "5,12,15,16", "15,12,25,16"}));
    std::vector<LogLine> progress = LogOf(log, "progress");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().fields.at("done"), progress.back().fields.at("total"));
    std::vector<std::string> calls;
    for (const LogLine& l : LogOf(log, "call"))
        calls.push_back(l.fields.at("selector"));
    // One continue for each of the four tiles, between a single start and finish.
    EXPECT_EQ(calls, (std::vector<std::string>{"parameters", "prepare", "start", "continue", "continue", "continue",
                                               "continue", "finish"}));
}

}  // namespace fxhostpassthrough_e2e
