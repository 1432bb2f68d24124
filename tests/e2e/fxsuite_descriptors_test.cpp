// Every recorded descriptor of scripts/demo/fxsuite/ replayed through
// fxhost and the shipped fxsuite.so on small 8- and 16-bit RGB images: the
// run succeeds, keeps the image's size, and at 8 bits writes what the
// effect renders in process with the descriptor's values. Each effect adds
// its descriptors to that folder; everything else about it is tested in
// process. A program of its own: it links the effects, whose toolkit
// classes the module registers again when it loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "E2eSupport.h"
#include "fxcommon/testing/ThreadsSetting.h"
#include "effects/colour/ColourEffects.h"
#include "effects/gradient/GradientEffects.h"
#include "effects/softfocus/SoftFocusEffects.h"
#include "effects/film/FilmEffects.h"
#include "effects/stylize/StylizeEffects.h"
#include "effects/tonal/TonalEffects.h"
#include "host/effect/ModuleInterface.h"
#include "host/services/IPMHost.h"
#include "imaging/pixels/testing/TestImages.h"
#include "params/DynamicParameters.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace fxsuite_descriptors_e2e {

using namespace fxsuite;

struct Descriptor {
    std::string path;
    std::string className;
    std::vector<std::pair<std::string, int32_t>> ints;         // full keys: class, dot, parameter
    std::vector<std::pair<std::string, std::string>> colours;  // "(r,g,b)"
    std::vector<std::pair<std::string, std::string>> points;   // "(x,y)"
};

// The descriptors in name order, their effect and integer items read.
std::vector<Descriptor> Descriptors()
{
    std::vector<Descriptor> all;
    for (const auto& entry : fs::directory_iterator(fxtest::SourcePath("scripts/demo/fxsuite"))) {
        if (entry.path().extension() != ".txt")
            continue;
        Descriptor d{entry.path().string(), {}, {}, {}, {}};
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);) {
            const std::string filter = "str:SelectedFilter=";
            if (const size_t at = line.find(filter); at != std::string::npos)
                d.className = line.substr(at + filter.size());
            if (const size_t at = line.find("int:"); at != std::string::npos) {
                const std::string item = line.substr(at + 4);
                const size_t eq = item.find('=');
                d.ints.emplace_back(item.substr(0, eq), std::stoi(item.substr(eq + 1)));
            }
            if (const size_t at = line.find("col:"); at != std::string::npos) {
                const std::string item = line.substr(at + 4);
                const size_t eq = item.find('=');
                d.colours.emplace_back(item.substr(0, eq), item.substr(eq + 1));
            }
            if (const size_t at = line.find("pt:"); at != std::string::npos) {
                const std::string item = line.substr(at + 3);
                const size_t eq = item.find('=');
                d.points.emplace_back(item.substr(0, eq), item.substr(eq + 1));
            }
        }
        all.push_back(d);
    }
    std::sort(all.begin(), all.end(), [](const Descriptor& a, const Descriptor& b) { return a.path < b.path; });
    return all;
}

// An image of 8 x 8 blocks of one colour each: the run hands the effect's
// update a copy at 1:8, which for such an image holds the blocks' colours
// whatever way it averages.
constexpr int kBlock = 8;
PamImage BlockImage(const PamImage& blocks)
{
    PamImage img = blocks;
    img.width *= kBlock;
    img.height *= kBlock;
    img.samples.resize(static_cast<size_t>(img.width) * img.height * img.depth);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            for (int k = 0; k < img.depth; ++k)
                img.At(x, y, k) = blocks.At(x / kBlock, y / kBlock, k);
    return img;
}

int32_t BytesOf(const PamImage& pam) { return pam.maxval > 255 ? 2 : 1; }

ImagePtr ImageOf(const PamImage& pam)
{
    ImagePtr image = MakeImage(kIPMImageRGB, BytesOf(pam), pam.width, pam.height);
    for (int y = 0; y < pam.height; ++y)
        for (int x = 0; x < pam.width; ++x)
            for (int k = 0; k < 3; ++k)
                SetSample(image.get(), x, y, k, pam.At(x, y, k));
    return image;
}

// The effect made in this process with the descriptor's values, updated
// with the 1:8 copy of the block image and run over it in one request, or
// in one request per tile of the given size.
PamImage RenderInProcess(const Descriptor& d, const PamImage& blocks, int tile = 0)
{
    const PamImage in = BlockImage(blocks);
    std::vector<const EffectRegistration*> families;
    for (auto list :
         {qvr3::ColourEffectRegistrations(), qvr3::TonalEffectRegistrations(), qvr3::GradientEffectRegistrations(),
          qvr3::FilmEffectRegistrations(), qvr3::StylizeEffectRegistrations(), qvr3::SoftFocusEffectRegistrations()})
        families.insert(families.end(), list.begin(), list.end());
    EffectRegistrar registrar(families);
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, d.className, &params};
    IPMEffectInterface* effect = CreateEffect(host.GetInterface(), d.className.c_str());
    EXPECT_NE(effect, nullptr) << d.className;
    if (!effect)
        return {};
    for (const auto& [key, value] : d.ints)
        params.SetInt(wxString(key), value, false);
    for (const auto& [key, text] : d.colours) {
        int r = 0, g = 0, b = 0;
        EXPECT_EQ(std::sscanf(text.c_str(), "(%d,%d,%d)", &r, &g, &b), 3) << text;
        params.SetColour(wxString(key), wxColour(r, g, b), false);
    }
    for (const auto& [key, text] : d.points) {
        int x = 0, y = 0;
        EXPECT_EQ(std::sscanf(text.c_str(), "(%d,%d)", &x, &y), 2) << text;
        params.SetPoint(wxString(key), wxPoint(x, y), false);
    }

    ImagePtr src = ImageOf(in);
    ImagePtr copy = ImageOf(blocks);
    ImagePtr dst = MakeImage(kIPMImageRGB, BytesOf(in), in.width, in.height);
    UpdateRequest update{copy.get(), 0, 1.0 / kBlock, 1, 0, {1, 0, 0}};
    EXPECT_EQ(effect->UpdateParameters(effect, &update), 0) << d.className;
    const int tw = tile > 0 ? tile : in.width, th = tile > 0 ? tile : in.height;
    for (int y = 0; y < in.height; y += th)
        for (int x = 0; x < in.width; x += tw) {
            const IPMRect rect{x, y, std::min(tw, in.width - x), std::min(th, in.height - y)};
            ProcessRequest process{src.get(), dst.get(), rect, 1.0, kProcessModeTile, 0};
            EXPECT_EQ(effect->Process(effect, &process), 0) << d.className;
        }
    effect->Release(effect);

    PamImage out = in;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            for (int k = 0; k < 3; ++k)
                out.At(x, y, k) = static_cast<uint16_t>(GetSample(dst.get(), x, y, k));
    return out;
}

// Standard error without the toolkit's complaints that the module registers
// the classes of the effects this program links again.
std::string WithoutClassRegistrations(const std::string& err)
{
    std::istringstream in(err);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find("already in RTTI table") == std::string::npos)
            kept += line + "\n";
    return kept;
}

}  // namespace fxsuite_descriptors_e2e

using namespace fxsuite_descriptors_e2e;

TEST(FxsuiteDescriptors, EveryDescriptorReplaysThroughTheShippedModule)
{
    const std::vector<Descriptor> descriptors = Descriptors();
    ASSERT_FALSE(descriptors.empty());
    TempDir dir;
    const PamImage blocks = TestPattern(6, 4, "RGB", 255, 7);
    const PamImage eight = BlockImage(blocks);
    const PamImage sixteen = TestPattern(45, 31, "RGB", 65535, 8);
    WritePam(dir / "in8.pam", eight);
    WritePam(dir / "in16.pam", sixteen);
    for (const Descriptor& d : descriptors) {
        SCOPED_TRACE(d.path);
        ASSERT_FALSE(d.className.empty());
        for (const PamImage* in : {&eight, &sixteen}) {
            const bool is8 = in->maxval == 255;
            const std::string input = dir / (is8 ? "in8.pam" : "in16.pam");
            const std::string output = dir / "out.pam";
            const RunOutput r =
                RunFxhost({"run", "--replay", "--descriptor-in", d.path, ModulePath("fxsuite"), input, output},
                          {{"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "config"}});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            // Every item of a demo names what its effect reads and acts as
            // recorded: the replay says nothing but what loading the module
            // into this program says.
            EXPECT_EQ(WithoutClassRegistrations(r.err), "");
            const PamImage out = ReadPam(output);
            ASSERT_EQ(out.width, in->width);
            ASSERT_EQ(out.height, in->height);
            // 16-bit results stay 16-bit, in the host's range.
            if (!is8) {
                EXPECT_GT(out.maxval, 255);
                continue;
            }
            ASSERT_EQ(out.maxval, 255);
            EXPECT_TRUE(out == RenderInProcess(d, blocks)) << "differs from the in-process render";
        }
    }
}

// Every descriptor rendered in process on one thread and on several gives
// the same bytes at 8 and 16 bits: each band of rows starts where the
// one-thread run stands, its dither included. The image is tall enough for
// more than one round of bands with 3 threads and a short last band, and
// wide enough for the blurs to split it into strips of columns.
TEST(FxsuiteDescriptors, EveryThreadCountRendersTheSameBytes)
{
    const std::vector<Descriptor> descriptors = Descriptors();
    ASSERT_FALSE(descriptors.empty());
    for (const Descriptor& d : descriptors) {
        SCOPED_TRACE(d.path);
        for (int maxval : {255, 65535}) {
            const PamImage blocks = TestPattern(19, 27, "RGB", maxval, 11);
            PamImage one;
            {
                const fxcommon::ThreadsSetting setting(1);
                one = RenderInProcess(d, blocks);
            }
            for (int threads : {3, 4}) {
                const fxcommon::ThreadsSetting setting(threads);
                EXPECT_TRUE(RenderInProcess(d, blocks) == one) << maxval << ", " << threads << " threads";
            }
        }
    }
}

// fxhost --threads N reaches the module: a film descriptor, whose grain,
// film and blurs all run in bands, replayed on one thread and on three
// writes the same bytes at 8 and 16 bits, and a count that is not a
// positive number is refused before anything is written.
TEST(FxsuiteDescriptors, FxhostThreadsGiveTheOneThreadBytes)
{
    std::vector<Descriptor> film;
    for (const Descriptor& d : Descriptors())
        if (d.className == "qvr3::FilmEffectsFT")
            film.push_back(d);
    ASSERT_FALSE(film.empty());
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> env = {{"HOME", dir / "home"},
                                                                  {"XDG_CONFIG_HOME", dir / "config"}};
    for (int maxval : {255, 65535}) {
        const std::string input = dir / "in.pam";
        WritePam(input, BlockImage(TestPattern(19, 27, "RGB", maxval, 5)));
        std::vector<PamImage> outs;
        for (const char* threads : {"1", "3"}) {
            const std::string output = dir / (std::string("out") + threads + ".pam");
            const RunOutput r = RunFxhost({"run", "--replay", "--threads", threads, "--descriptor-in",
                                           film.front().path, ModulePath("fxsuite"), input, output},
                                          env);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            outs.push_back(ReadPam(output));
        }
        EXPECT_TRUE(outs[0] == outs[1]) << maxval;
    }
    for (const char* bad : {"0", "-2", "many"}) {
        const std::string output = dir / "refused.pam";
        const RunOutput r = RunFxhost({"run", "--replay", "--threads", bad, "--descriptor-in", film.front().path,
                                       ModulePath("fxsuite"), dir / "in.pam", output},
                                      env);
        EXPECT_NE(r.exitCode, 0) << bad;
        EXPECT_NE(r.err.find(std::string("bad value \"") + bad + "\" for --threads"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(output)) << bad;
    }
}

// The demo shows every Photo Stylizer style, and the style effects Midnight,
// Monday Morning and Pastel each in two settings of different choices.
TEST(FxsuiteDescriptors, TheDemoShowsEveryPhotoStylizerStyleAndTwoChoicesOfTheStyleEffects)
{
    struct Case {
        const char* effect;
        const char* choice;  // the key whose value the settings must differ in
        std::set<int32_t> wanted;
    };
    const Case cases[] = {
        {"qvr3::PhotoStylizer", "QVRTab", {0, 1, 2, 3, 4}},
        {"qvr3::Midnight", "colorstylecombobox", {}},
        {"qvr3::MondayMorning", "popup", {}},
        {"qvr3::Pastel", "popup", {}},
    };
    const std::vector<Descriptor> descriptors = Descriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        std::set<int32_t> shown;
        for (const Descriptor& d : descriptors)
            if (d.className == c.effect)
                for (const auto& [key, value] : d.ints)
                    if (key == std::string(c.effect) + "." + c.choice)
                        shown.insert(value);
        if (c.wanted.empty())
            EXPECT_GE(shown.size(), 2u) << "two settings of different " << c.choice;
        else
            EXPECT_EQ(shown, c.wanted);
    }
}

// Flux reads displaced pixels of its source and of a copy grown past each
// request: replayed over host tiles of 16 x 16 it writes, at 8 bits, what
// the effect renders in process tile by tile, and keeps 16-bit images
// 16-bit.
TEST(FxsuiteDescriptors, FluxReplaysOverSeveralHostTiles)
{
    std::vector<Descriptor> flux;
    for (const Descriptor& d : Descriptors())
        if (d.className == "qvr3::Flux")
            flux.push_back(d);
    ASSERT_FALSE(flux.empty());
    const Descriptor& d = flux.front();
    TempDir dir;
    const PamImage blocks = TestPattern(6, 4, "RGB", 255, 11);
    const PamImage eight = BlockImage(blocks);
    const PamImage sixteen = TestPattern(45, 31, "RGB", 65535, 12);
    WritePam(dir / "in8.pam", eight);
    WritePam(dir / "in16.pam", sixteen);
    for (const PamImage* in : {&eight, &sixteen}) {
        const bool is8 = in->maxval == 255;
        const std::string output = dir / "out.pam";
        const RunOutput r = RunFxhost({"run", "--replay", "--tile", "16,16", "--descriptor-in", d.path,
                                       ModulePath("fxsuite"), dir / (is8 ? "in8.pam" : "in16.pam"), output},
                                      {{"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "config"}});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const PamImage out = ReadPam(output);
        ASSERT_EQ(out.width, in->width);
        ASSERT_EQ(out.height, in->height);
        if (!is8) {
            EXPECT_GT(out.maxval, 255);
            continue;
        }
        EXPECT_TRUE(out == RenderInProcess(d, blocks, 16)) << "differs from the in-process render by tiles";
    }
}
