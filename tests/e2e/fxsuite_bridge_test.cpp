// The effects module through fxhost: replay of a recorded action on every
// image mode without a display, the tile grid, progress and abort of the
// final rendering, the 'dRes' codes both ways, the data block left in the
// host's slot, control-point rescaling, and the production module's answers
// while it has no dialog. The test variant of the module adds a pass-through
// and an inverting effect and scripted stand-ins for its two windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "E2eSupport.h"
#include "fxcommon/Parallel.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace fxsuite_bridge_e2e {

const char* const kPassThroughItem = "p000 TEXT str:SelectedFilter=qvr3::TestPassThrough\n";
const char* const kInvertItem = "p000 TEXT str:SelectedFilter=qvr3::TestInvert\n";

std::string TestModule() { return ModulePath("fxsuite_test_module"); }
std::string ProductionModule() { return ModulePath("fxsuite"); }

using Env = std::vector<std::pair<std::string, std::string>>;

// Every run gets its own settings folder and no display at all: no call of
// these tests may need one.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }

    // fxhost run with the options, then the module, input and output.
    RunOutput Run(std::vector<std::string> options, const std::string& module, const std::string& in,
                  const std::string& out, Env env = {})
    {
        options.insert(options.begin(), "run");
        options.push_back(module);
        options.push_back(in);
        options.push_back(out);
        env.emplace_back("HOME", dir_ / "home");
        env.emplace_back("XDG_CONFIG_HOME", dir_ / "config");
        env.emplace_back("FXSUITE_TEST_EVENTS", dir_ / "events.txt");
        return RunFxhost(options, env);
    }

    std::string Descriptor(const std::string& text)
    {
        const std::string path = dir_ / ("descriptor" + std::to_string(++files_) + ".txt");
        WriteFile(path, text);
        return path;
    }

    std::string Image(const PamImage& image)
    {
        const std::string path = dir_ / ("in" + std::to_string(++files_) + ".pam");
        WritePam(path, image);
        return path;
    }

    void WriteSettings(const std::string& text)
    {
        fs::create_directories(dir_.Path() / "config" / "Zel Software" / "Tintora 3.0 Omnia");
        WriteFile(dir_ / "config/Zel Software/Tintora 3.0 Omnia/Settings.conf", text);
    }

    std::string Settings()
    {
        const std::string path = dir_ / "config/Zel Software/Tintora 3.0 Omnia/Settings.conf";
        return FileExists(path) ? ReadFile(path) : std::string();
    }

    std::vector<std::string> Events()
    {
        std::vector<std::string> lines;
        const std::string path = dir_ / "events.txt";
        if (!FileExists(path))
            return lines;
        std::string text = ReadFile(path);
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    static std::optional<int> SelectorResult(const std::vector<LogLine>& log, const std::string& selector)
    {
        for (const LogLine& line : LogOf(log, "call")) {
            if (line.Has("selector", selector))
                return std::stoi(line.fields.at("result"));
        }
        return std::nullopt;
    }

    TempDir dir_;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
    int files_ = 0;
};

PamImage FlatImage(int width, int height, const std::string& tupleType, int maxval, uint16_t value)
{
    PamImage image = TestPattern(width, height, tupleType, maxval);
    std::fill(image.samples.begin(), image.samples.end(), value);
    return image;
}

// ---- replay on every image mode ---------------------------------------------

class BridgeReplayModes : public BridgeTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(BridgeReplayModes, PassThroughEqualsTheHostsOwnRoundTripWithoutDisplay)
{
    const ModeCase& mode = GetParam();
    const std::string in = Image(TestPattern(37, 23, mode.tupleType, mode.maxval, 7));
    const std::string descriptor = Descriptor(kPassThroughItem);
    RunOutput run =
        Run({"--replay", "--descriptor-in", descriptor, "--log", dir_ / "log.txt"}, TestModule(), in, dir_ / "out.pam");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(SelectorResult(ReadLog(dir_ / "log.txt"), "start"), 0);

    const PamImage out = ReadPam(dir_ / "out.pam");
    const std::string tuple = mode.tupleType;
    if (tuple == "RGB") {
        EXPECT_TRUE(out == ReadPam(in)) << "RGB must come back byte for byte, 16-bit too";
    } else {
        // Other modes cross into RGB and back through the host's own conversion.
        RunOutput reference = RunFxhost({"run", ModulePath("fxtest_colourconvert"), in, dir_ / "reference.pam"});
        ASSERT_EQ(reference.exitCode, 0) << reference.err;
        EXPECT_TRUE(out == ReadPam(dir_ / "reference.pam"));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BridgeReplayModes, ::testing::ValuesIn(AllModeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the colour-space suite nothing can be converted into RGB for the
// effect: CMYK and Lab end cancelled with no image written, RGB needs no
// conversion and is rendered as ever.
TEST_F(BridgeTest, RefusedColourSpaceSuiteCancelsOnlyWhereAConversionIsNeeded)
{
    struct Case {
        const char* tupleType;
        int maxval;
        int startResult;
    };
    const Case cases[] = {{"CMYK", 255, -128}, {"LAB", 255, -128}, {"CMYK", 32768, -128}, {"RGB", 255, 0}};
    const std::string descriptor = Descriptor(kInvertItem);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tupleType) + std::to_string(c.maxval));
        const std::string in = Image(TestPattern(29, 17, c.tupleType, c.maxval, 9));
        const std::string out = dir_ / "out.pam", log = dir_ / "log.txt";
        fs::remove(out);
        RunOutput run = Run({"--replay", "--descriptor-in", descriptor, "--no-colour-space-suite", "--log", log},
                            TestModule(), in, out);
        const std::vector<LogLine> lines = ReadLog(log);
        EXPECT_EQ(SelectorResult(lines, "start"), c.startResult) << run.err;
        const std::vector<LogLine> acquires = LogOf(lines, "suite");
        if (c.startResult == 0) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(acquires.empty()) << acquires.front().text;
            ASSERT_TRUE(FileExists(out));
            EXPECT_FALSE(ReadPam(out) == ReadPam(in)) << "inverted";
        } else {
            EXPECT_EQ(run.exitCode, 4) << run.err;
            EXPECT_NE(run.err.find("start returned -128"), std::string::npos) << run.err;
            EXPECT_FALSE(FileExists(out));
            ASSERT_FALSE(acquires.empty());
            for (const LogLine& line : acquires)
                EXPECT_TRUE(line.Has("acquire", "") && !line.Has("result", "0")) << line.text;
            EXPECT_TRUE(LogOf(lines, "progress").empty()) << "no tile rendered";
        }
    }
}

// The copy paths around the host's buffers: misaligned, padded, interleaved.
TEST_F(BridgeTest, HostBufferLayoutsAllGiveTheSameImage)
{
    const std::vector<std::vector<std::string>> layouts = {
        {"--misalign", "3"}, {"--row-pad", "5"}, {"--zero-strides"}, {"--no-alternate-layouts"}, {"--no-bigdoc"}};
    const std::string descriptor = Descriptor(kPassThroughItem);
    for (const auto& [tuple, maxval] :
         std::vector<std::pair<std::string, int>>{{"RGB", 255}, {"RGB", 32768}, {"CMYK", 255}}) {
        const std::string in = Image(TestPattern(41, 19, tuple, maxval, 3));
        RunOutput plain = Run({"--replay", "--descriptor-in", descriptor}, TestModule(), in, dir_ / "plain.pam");
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        for (const auto& layout : layouts) {
            std::vector<std::string> options = {"--replay", "--descriptor-in", descriptor};
            options.insert(options.end(), layout.begin(), layout.end());
            RunOutput run = Run(options, TestModule(), in, dir_ / "out.pam");
            ASSERT_EQ(run.exitCode, 0) << layout[0] << " " << tuple << maxval << ": " << run.err;
            EXPECT_TRUE(ReadPam(dir_ / "out.pam") == ReadPam(dir_ / "plain.pam"))
                << layout[0] << " " << tuple << maxval;
        }
    }
}

// ---- tile grid, progress and abort --------------------------------------------

struct GridCase {
    int width, height;
    std::vector<std::string> tiles;  // out rects left,top,right,bottom in order
};

// The side of the blocks the 1:8 preparation reads: the host's tile
// (fxhost's default 1024 x 1024) on more than one thread, 256 on one.
int PreparationBlock() { return fxcommon::ThreadBudget() > 1 ? 1024 : 256; }

// The 1:8 preparation reads the whole image at full rate in blocks and
// averages them; in rects in order.
std::vector<std::string> PreparationReads(int width, int height, int block = PreparationBlock())
{
    std::vector<std::string> reads;
    for (int top = 0; top < height; top += block)
        for (int left = 0; left < width; left += block)
            reads.push_back(std::to_string(left) + "," + std::to_string(top) + "," +
                            std::to_string(std::min(left + block, width)) + "," +
                            std::to_string(std::min(top + block, height)));
    return reads;
}

TEST_F(BridgeTest, TileRequestsPreparationAndProgressFollowTheGrid)
{
    // Tiles of at most 1024 x 1024, rows first, the columns and rows of one
    // image equally wide: the smallest images that split, and one that just
    // does not.
    const std::vector<GridCase> cases = {
        {1024, 40, {"0,0,1024,40"}},
        {1025, 1025, {"0,0,513,513", "513,0,1025,513", "0,513,513,1025", "513,513,1025,1025"}},
        {2049, 300, {"0,0,683,300", "683,0,1366,300", "1366,0,2049,300"}},
    };
    const std::string descriptor = Descriptor(kPassThroughItem);
    // Each case on every thread this machine offers and on one, where the
    // preparation reads smaller blocks than the host's tiles.
    for (const bool oneThread : {false, true})
        for (const GridCase& c : cases) {
            const std::string in = Image(FlatImage(c.width, c.height, "RGB", 255, 90));
            const std::string log = dir_ / "grid.txt";
            RunOutput run = Run({"--replay", "--descriptor-in", descriptor, "--log", log}, TestModule(), in,
                                dir_ / "out.pam", oneThread ? Env{{"FX_THREADS", "1"}} : Env{});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::vector<LogLine> lines = ReadLog(log);
            const std::vector<LogLine> advances = LogOf(lines, "advance");
            const std::vector<std::string> reads =
                PreparationReads(c.width, c.height, oneThread ? 256 : PreparationBlock());
            ASSERT_EQ(advances.size(), reads.size() + c.tiles.size())
                << c.width << "x" << c.height << (oneThread ? " on one thread" : "");
            // First the 1:8 preparation, read tile by tile, then one request per tile at full rate.
            for (size_t i = 0; i < reads.size(); ++i) {
                EXPECT_TRUE(advances[i].Has("in", reads[i])) << i << ": " << advances[i].text;
                EXPECT_TRUE(advances[i].Has("inRate", "65536"));
                EXPECT_TRUE(advances[i].Has("out", "0,0,0,0"));
            }
            for (size_t i = 0; i < c.tiles.size(); ++i) {
                const LogLine& tile = advances[reads.size() + i];
                EXPECT_TRUE(tile.Has("out", c.tiles[i])) << i << ": " << tile.text;
                EXPECT_TRUE(tile.Has("inRate", "65536"));
                EXPECT_TRUE(tile.Has("inPlanes", "0-2"));
                EXPECT_TRUE(tile.Has("layout", "5"));
            }
            // Progress once before the first tile and once after each; the abort test after each.
            std::vector<std::string> progress;
            for (const LogLine& line : LogOf(lines, "progress"))
                progress.push_back(line.fields.at("done") + "/" + line.fields.at("total"));
            std::vector<std::string> expected;
            for (size_t i = 0; i <= c.tiles.size(); ++i)
                expected.push_back(std::to_string(i) + "/" + std::to_string(c.tiles.size()));
            EXPECT_EQ(progress, expected);
            EXPECT_EQ(LogOf(lines, "abort").size(), c.tiles.size());
            EXPECT_TRUE(ReadPam(dir_ / "out.pam") == ReadPam(in));
        }
}

TEST_F(BridgeTest, AbortAfterOneTileStopsTheRenderingAndKeepsTheParameters)
{
    const std::string in = Image(FlatImage(1025, 1025, "RGB", 255, 100));
    const std::string script = "5100;str:SelectedFilter=qvr3::TestInvert;int:qvr3::TestInvert.strength=77";
    auto runWith = [&](const std::string& dialog, std::vector<std::string> extra, const std::string& name) {
        std::vector<std::string> options = {"--params-out", dir_ / (name + ".params"), "--log", dir_ / (name + ".log")};
        options.insert(options.end(), extra.begin(), extra.end());
        return Run(options, TestModule(), in, dir_ / (name + ".pam"), {{"FXSUITE_TEST_DIALOG", dialog}});
    };

    RunOutput aborted = runWith(script, {"--abort-after", "1"}, "aborted");
    // Stopped by the host's abort test, not cancelled in the dialog.
    EXPECT_EQ(aborted.exitCode, 3) << aborted.err;
    EXPECT_NE(aborted.err.find("cancelled by the host's abort (--abort-after) in start"), std::string::npos)
        << aborted.err;
    const std::vector<LogLine> log = ReadLog(dir_ / "aborted.log");
    EXPECT_EQ(SelectorResult(log, "start"), -128);
    const std::vector<LogLine> advances = LogOf(log, "advance");
    const size_t reads = PreparationReads(1025, 1025).size();
    ASSERT_EQ(advances.size(), reads + 1) << "the preparation reads and the first tile, nothing after";
    EXPECT_TRUE(advances[reads].Has("out", "0,0,513,513"));

    // A cancelled dialog writes nothing back; the aborted run must leave the same handle.
    RunOutput cancelled =
        runWith("5101;str:SelectedFilter=qvr3::TestInvert;int:qvr3::TestInvert.strength=77", {}, "cancelled");
    EXPECT_EQ(SelectorResult(ReadLog(dir_ / "cancelled.log"), "start"), -128);
    EXPECT_EQ(ReadFile(dir_ / "aborted.params"), ReadFile(dir_ / "cancelled.params"));

    RunOutput applied = runWith(script, {}, "applied");
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_NE(ReadFile(dir_ / "applied.params"), ReadFile(dir_ / "cancelled.params"));
    const PamImage out = ReadPam(dir_ / "applied.pam");
    EXPECT_EQ(out.At(0, 0, 0), 155);
    EXPECT_EQ(out.At(1024, 1024, 2), 155);
}

TEST_F(BridgeTest, FailedTileRequestEndsWithCancelAndRequestsNoMore)
{
    const std::string in = Image(FlatImage(1025, 1025, "RGB", 255, 100));
    // The preparation reads come first, then the first tile; the second tile fails.
    const size_t failing = PreparationReads(1025, 1025).size() + 2;
    RunOutput run = Run({"--replay", "--descriptor-in", Descriptor(kInvertItem), "--fail-advance",
                         std::to_string(failing), "--log", dir_ / "log.txt"},
                        TestModule(), in, dir_ / "out.pam");
    const std::vector<LogLine> log = ReadLog(dir_ / "log.txt");
    EXPECT_EQ(SelectorResult(log, "start"), -128);
    EXPECT_EQ(LogOf(log, "advance").size(), failing);
    std::vector<std::string> progress;
    for (const LogLine& line : LogOf(log, "progress"))
        progress.push_back(line.fields.at("done"));
    EXPECT_EQ(progress, (std::vector<std::string>{"0", "1"})) << "the failed tile is not counted";
}

TEST_F(BridgeTest, FailedPreparationReadRendersNothingAndCancels)
{
    const std::string in = Image(FlatImage(300, 200, "RGB", 255, 100));
    RunOutput run =
        Run({"--replay", "--descriptor-in", Descriptor(kInvertItem), "--fail-advance", "1", "--log", dir_ / "log.txt"},
            TestModule(), in, dir_ / "out.pam");
    const std::vector<LogLine> log = ReadLog(dir_ / "log.txt");
    EXPECT_EQ(SelectorResult(log, "start"), -128);
    EXPECT_EQ(LogOf(log, "advance").size(), 1u) << "no tile after the failed preparation read";
    EXPECT_TRUE(LogOf(log, "progress").empty());
    // The module's -128 answers the host's failure, not a user's cancel:
    // the run ends as a failed one, as with a single-effect plug-in.
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("the host failed delivery 1 with -108 (memFullErr, --fail-advance); start returned -128"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("cancelled"), std::string::npos) << run.err;
}

// ---- 'dRes' both ways -----------------------------------------------------------

struct ResultCase {
    const char* name;
    std::vector<std::string> options;
    std::string descriptorIn;  // lines after the filter item
    std::string dialog;        // FXSUITE_TEST_DIALOG, empty: none scripted
    int startResult;
    std::string recorded;  // 'dRes' in the descriptor afterwards, empty: no Finish
    bool rendered;
    std::string events;  // kinds of windows shown, in order
    int written = -1;    // items of the last descriptor the module wrote, -1: not checked
};

TEST_F(BridgeTest, RecordedResultCodesAreReadAndWrittenBack)
{
    // The layer host ('8BIM') keeps brush and new-layer results; fxhost's
    // own signature is a host without layers.
    const std::vector<std::string> layers = {"--host-sig", "8BIM"};
    auto with = [&](std::vector<std::string> options) {
        options.insert(options.end(), layers.begin(), layers.end());
        return options;
    };
    const std::vector<ResultCase> cases = {
        {"replay without dRes", with({"--replay"}), "", "", 0, "5104", true, ""},
        {"replay of dRes 1", with({"--replay"}), "dRes long 1\n", "", 0, "5104", true, ""},
        {"replay of dRes 3 warns", with({"--replay"}), "dRes long 3\n", "", 0, "5104", true, "message"},
        {"replay of a result value", with({"--replay"}), "dRes long 5102\n", "", 0, "5104", true, ""},
        // Start writes 'dRes' 5100 alone and cancels: no Finish, so the
        // file keeps nothing of it.
        {"repeat shortcut", with({"--replay"}), "dRes long 4\n", "", -128, "", false, "", 1},
        {"dialog apply", layers, "", "5100", 0, "5104", true, "dialog"},
        {"dialog cancel", layers, "", "5101", -128, "", false, "dialog"},
        {"dialog brush", layers, "", "5102", 0, "5102", false, "dialog"},
        {"dialog new layer", layers, "", "5103", 0, "5103", false, "dialog"},
        {"brush refused without layouts", with({"--no-alternate-layouts"}), "", "5102", 0, "5104", true,
         "dialog message"},
        {"brush refused by a host without layers", {}, "", "5103", 0, "5104", true, "dialog message"},
        // A recorded apply loses nothing there: no warning; a recorded
        // brush does land on the image, and says so.
        {"replay on a host without layers", {"--replay"}, "", "", 0, "5104", true, ""},
        {"brush replayed on a host without layers", {"--replay"}, "dRes long 1\n", "", 0, "5104", true, "message"},
        // Not shown, the dialog stores no result: the block's 0 from Parameters is recorded.
        {"no dialog when play info says so", with({"--play-info", "0"}), "", "5101", 0, "0", true, ""},
        {"recorded brush replayed", with({"--play-info", "0"}), "dRes long 1\n", "", 0, "5105", true, ""},
        {"recorded new layer replayed", with({"--play-info", "0"}), "dRes long 2\n", "", 0, "5106", true, ""},
    };
    const std::string in = Image(TestPattern(24, 16, "RGB", 255, 5));
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "events.txt");
        fs::remove(dir_ / "out.txt");
        std::vector<std::string> options = c.options;
        for (const std::string& o :
             std::vector<std::string>{"--descriptor-in", Descriptor(c.descriptorIn + kInvertItem), "--descriptor-out",
                                      dir_ / "out.txt", "--log", dir_ / "log.txt"})
            options.push_back(o);
        Env env;
        if (!c.dialog.empty())
            env.emplace_back("FXSUITE_TEST_DIALOG", c.dialog);
        RunOutput run = Run(options, TestModule(), in, dir_ / "out.pam", env);
        const std::vector<LogLine> log = ReadLog(dir_ / "log.txt");
        EXPECT_EQ(SelectorResult(log, "start"), c.startResult) << run.err;
        const std::vector<LogLine> tiles = LogOf(log, "advance");
        EXPECT_EQ(tiles.size() > 1, c.rendered);
        if (c.startResult == 0) {
            EXPECT_EQ(ReadPam(dir_ / "out.pam") == ReadPam(in), !c.rendered);
        }
        EXPECT_EQ(FileExists(dir_ / "out.txt"), !c.recorded.empty());
        if (!c.recorded.empty()) {
            const std::string recorded = ReadFile(dir_ / "out.txt");
            EXPECT_NE(recorded.find("dRes long " + c.recorded + "\n"), std::string::npos) << recorded;
            EXPECT_NE(recorded.find("SelectedFilter"), std::string::npos) << recorded;
        }
        if (c.written >= 0) {
            const std::vector<LogLine> closed = LogOf(log, "descriptor");
            auto last = std::find_if(closed.rbegin(), closed.rend(),
                                     [](const LogLine& l) { return l.fields.count("close-write") != 0; });
            ASSERT_NE(last, closed.rend());
            EXPECT_TRUE(last->Has("items", std::to_string(c.written))) << last->text;
        }
        std::string kinds;
        for (const std::string& line : Events())
            kinds += (kinds.empty() ? "" : " ") + line.substr(0, line.find(' '));
        EXPECT_EQ(kinds, c.events);
    }
}

TEST_F(BridgeTest, CreateLayerWarningCanBeSilencedAndIsSilencedByItsCheckBox)
{
    const std::string in = Image(TestPattern(16, 8, "RGB", 255, 2));
    const std::string descriptor = Descriptor(std::string("dRes long 3\n") + kPassThroughItem);

    RunOutput ticked = Run({"--replay", "--descriptor-in", descriptor}, TestModule(), in, dir_ / "out.pam",
                           {{"FXSUITE_TEST_MESSAGE", "5113"}});
    ASSERT_EQ(ticked.exitCode, 0) << ticked.err;
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_NE(Events()[0].find("style=1"), std::string::npos) << Events()[0];
    EXPECT_NE(Settings().find("ShowErrorCreateLayer=0"), std::string::npos) << Settings();

    // Silenced now: applied all the same, without the box.
    fs::remove(dir_ / "events.txt");
    RunOutput silenced = Run({"--replay", "--descriptor-in", descriptor}, TestModule(), in, dir_ / "out.pam");
    ASSERT_EQ(silenced.exitCode, 0) << silenced.err;
    EXPECT_TRUE(Events().empty());

    // A store saying nothing shows it again.
    WriteSettings("language=en\n");
    RunOutput shown = Run({"--replay", "--descriptor-in", descriptor}, TestModule(), in, dir_ / "out.pam");
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(Events().size(), 1u);
}

// ---- what a replay needs of its record -----------------------------------------

TEST_F(BridgeTest, ReplayWithoutAnOfferedFilterIsRefused)
{
    const std::string in = Image(TestPattern(16, 8, "RGB", 255, 4));
    for (const std::string& items : std::vector<std::string>{"", "p000 TEXT str:SelectedFilter=qvr3::NoSuchFilter\n",
                                                             "p000 TEXT int:SelectedFilter=3\n"}) {
        RunOutput run = Run({"--replay", "--descriptor-in", Descriptor(items), "--log", dir_ / "log.txt"}, TestModule(),
                            in, dir_ / "out.pam");
        const std::vector<LogLine> log = ReadLog(dir_ / "log.txt");
        EXPECT_EQ(SelectorResult(log, "start"), -30100) << items;
        EXPECT_EQ(LogOf(log, "advance").size(), 0u) << items;
    }
}

TEST_F(BridgeTest, ReplayedValuesAreRecordedAgain)
{
    const std::string in = Image(TestPattern(16, 8, "RGB", 255, 4));
    const std::string items = std::string(kPassThroughItem) +
                              "p001 TEXT int:qvr3::TestPassThrough.slider1val=33\n"
                              "p002 TEXT dbl:qvr3::TestPassThrough.amount=2.5\n"
                              "p003 TEXT bool:qvr3::TestPassThrough.flag=1\n";
    RunOutput run = Run({"--replay", "--descriptor-in", Descriptor(items), "--descriptor-out", dir_ / "out.txt"},
                        TestModule(), in, dir_ / "out.pam");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string recorded = ReadFile(dir_ / "out.txt");
    for (const char* item : {"str:SelectedFilter=qvr3::TestPassThrough", "int:qvr3::TestPassThrough.slider1val=33",
                             "dbl:qvr3::TestPassThrough.amount=2.5", "bool:qvr3::TestPassThrough.flag="})
        EXPECT_NE(recorded.find(item), std::string::npos) << item << " in\n" << recorded;
}

// A replay names on standard error each recorded item that names no
// parameter of the effect and each parameter given twice; it still succeeds
// and renders. Items of parameters the effect has, and the host's own
// control points, are not named.
TEST_F(BridgeTest, ReplayNamesItemsNotAppliedAndParametersGivenTwice)
{
    const std::string in = Image(TestPattern(16, 8, "RGB", 255, 4));
    const std::string effect = "qvr3::TestPassThrough.";
    const std::string unknown = "int:" + effect + "nosuchkey=50";
    const std::string items = std::string(kPassThroughItem) + "p001 TEXT " + unknown + "\np002 TEXT int:" + effect +
                              "slider1val=10\np003 TEXT int:" + effect + "slider1adv_2=5\np004 TEXT pt:" + effect +
                              "ControlPoint[0].pos=(1,2)\np005 TEXT int:" + effect + "slider1val=20\n";
    RunOutput run = Run({"--replay", "--descriptor-in", Descriptor(items), "--descriptor-out", dir_ / "out.txt"},
                        TestModule(), in, dir_ / "out.pam");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "fxsuite: the recorded action gives \"" + effect +
                           "slider1val\" more than once; the last value is used\n"
                           "fxsuite: key p001: the recorded item \"" +
                           unknown + "\": it was not applied: qvr3::TestPassThrough has no parameter \"nosuchkey\"\n");
    EXPECT_NE(ReadFile(dir_ / "out.txt").find("int:" + effect + "slider1val=20"), std::string::npos);
}

TEST_F(BridgeTest, ControlPointPositionsFollowTheImageSize)
{
    const std::string in = Image(TestPattern(1000, 500, "GRAYSCALE", 255, 4));
    const std::string cp = "qvr3::TestPassThrough.ControlPoint[0].";
    const std::string cq = "qvr3::TestPassThrough.ControlPoint[1].";
    const std::string items = std::string(kPassThroughItem) + "p001 TEXT pt:" + cp +
                              "pos=(7,8)\n"
                              "p002 TEXT pt:" +
                              cp +
                              "OrigPos=(1000,500)\n"
                              "p003 TEXT pt:" +
                              cp +
                              "ImgSize=(2000,1000)\n"
                              "p004 TEXT pt:" +
                              cq +
                              "pos=(7,8)\n"
                              "p005 TEXT pt:" +
                              cq +
                              "OrigPos=(1000,500)\n"
                              "p006 TEXT pt:" +
                              cq + "ImgSize=(0,1000)\n";
    RunOutput run = Run({"--replay", "--descriptor-in", Descriptor(items), "--descriptor-out", dir_ / "out.txt"},
                        TestModule(), in, dir_ / "out.pam");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string recorded = ReadFile(dir_ / "out.txt");
    EXPECT_NE(recorded.find("pt:" + cp + "pos=(500,250)"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("pt:" + cq + "pos=(7,8)"), std::string::npos) << recorded;
}

// ---- the data block in the host's slot --------------------------------------------

TEST_F(BridgeTest, DataBlockBytesAfterEachKindOfRun)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string descriptorIn;
        std::string dialog;
        std::string bytes;
    };
    const auto block = [](uint8_t replay, uint8_t dialog, int32_t id) {
        std::string b(8, '\0');
        b[0] = char(replay);
        b[1] = char(dialog);
        for (int i = 0; i < 4; ++i)
            b[4 + i] = char(uint32_t(id) >> (8 * i));
        return b;
    };
    const std::vector<Case> cases = {
        {"replay", {"--replay"}, "", "", block(0, 0, 5104)},
        {"replay of dRes 1", {"--replay", "--host-sig", "8BIM"}, "dRes long 1\n", "", block(1, 0, 5104)},
        {"repeat shortcut", {"--replay"}, "dRes long 4\n", "", block(1, 0, 5100)},
        {"dialog apply", {}, "", "5100", block(0, 0, 5104)},
        {"dialog brush", {"--host-sig", "8BIM"}, "", "5102", block(0, 0, 5102)},
        {"dialog cancel", {}, "", "5101", block(0, 0, 5101)},
    };
    const std::string in = Image(TestPattern(12, 9, "RGB", 255, 6));
    for (const Case& c : cases) {
        std::vector<std::string> options = c.options;
        for (const std::string& o : std::vector<std::string>{
                 "--descriptor-in", Descriptor(c.descriptorIn + kPassThroughItem), "--data-out", dir_ / "block.bin"})
            options.push_back(o);
        Env env;
        if (!c.dialog.empty())
            env.emplace_back("FXSUITE_TEST_DIALOG", c.dialog);
        Run(options, TestModule(), in, dir_ / "out.pam", env);
        EXPECT_EQ(ReadFile(dir_ / "block.bin"), c.bytes) << c.name;
    }
}

TEST_F(BridgeTest, DataBlockTooShortIsRefused)
{
    const std::string in = Image(TestPattern(12, 9, "RGB", 255, 6));
    WriteFile(dir_ / "short.bin", std::string("\x01\x00\x00", 3));
    Run({"--replay", "--data-in", dir_ / "short.bin", "--descriptor-in", Descriptor(kPassThroughItem), "--log",
         dir_ / "log.txt"},
        TestModule(), in, dir_ / "out.pam");
    EXPECT_EQ(SelectorResult(ReadLog(dir_ / "log.txt"), "prepare"), -30100);
}

// ---- the production module ----------------------------------------------------------

TEST_F(BridgeTest, ProductionModuleWithoutDisplayCancelsAndWritesNothingBack)
{
    const std::string in = Image(TestPattern(12, 9, "RGB", 255, 6));
    RunOutput run =
        Run({"--params-out", dir_ / "params.bin", "--log", dir_ / "log.txt"}, ProductionModule(), in, dir_ / "out.pam");
    const std::vector<LogLine> log = ReadLog(dir_ / "log.txt");
    EXPECT_EQ(SelectorResult(log, "start"), -128);
    // The dialog's factory cancels after the one line of the window start.
    EXPECT_NE(run.err.find("fxsuite: no display, so no window can be shown"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("not available in this build"), std::string::npos) << run.err;
    EXPECT_TRUE(LogOf(log, "advance").empty());
}

TEST_F(BridgeTest, ProductionModuleWarningWithoutDisplayGoesToStandardError)
{
    const std::string in = Image(TestPattern(12, 9, "RGB", 255, 6));
    RunOutput run = Run({"--replay", "--descriptor-in", Descriptor(std::string("dRes long 3\n") + kPassThroughItem)},
                        ProductionModule(), in, dir_ / "out.pam");
    // The warning is answered as confirmed; the pass-through is not in this module, so the replay is refused.
    EXPECT_NE(run.err.find("fxsuite: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("layer"), std::string::npos) << run.err;
}

}  // namespace fxsuite_bridge_e2e
