// What the end-to-end tests of the single-effect plug-ins share: recorded
// keys, a replay over in.pam, the grey and CMYK runs, registration, and a
// dialog run in a real window through the module's test build.
#pragma once

#include "E2eSupport.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace fxe2e {

// The dialog's buttons, the same in every plug-in of the general build.
constexpr const char* kOkClick = "click 465 334";
constexpr const char* kSaveClick = "click 35 340";
constexpr const char* kLoadClick = "click 85 340";

inline PamImage RgbRow(const std::vector<std::array<int, 3>>& pixels)
{
    PamImage img;
    img.width = int(pixels.size());
    img.height = 1;
    img.depth = 3;
    img.tupleType = "RGB";
    for (const std::array<int, 3>& p : pixels)
        for (int v : p)
            img.samples.push_back(uint16_t(v));
    return img;
}

// The image the dialog tests open: ramps in red (across) and green (down),
// a product pattern in blue.
inline PamImage DialogImage(int width = 300, int height = 200)
{
    PamImage img = RgbRow({});
    img.width = width;
    img.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.samples.insert(img.samples.end(),
                               {uint16_t(x * 255 / (width - 1)), uint16_t((40 + y) % 256), uint16_t((x * y) % 256)});
    return img;
}

// Rows of the dialog's control column, and where each caption stands.
constexpr int kControlRows[] = {125, 155, 185, 215, 245, 275};

// Dark text on the white settings panel, in a control's caption.
inline bool CaptionAt(const PamImage& shot, int row)
{
    for (int y = row; y < row + 12; ++y)
        for (int x = 17; x < 110; ++x)
            if (std::max({shot.At(x, y, 0), shot.At(x, y, 1), shot.At(x, y, 2)}) < 200)
                return true;
    return false;
}

// A click at the right end of the slider on a control row.
inline std::string SliderEnd(int row) { return "click 205 " + std::to_string(row + 18); }

// Recorded keys par1.. (the tenth is "para") for the slot values.
inline std::string SlotKeys(const std::vector<int>& values)
{
    std::string keys;
    for (size_t i = 0; i < values.size(); ++i)
        keys += std::string("par") + (i < 9 ? char('1' + i) : 'a') + " long " + std::to_string(values[i]) + "\n";
    return keys;
}

// Replays the module over `in` with the slots given as recorded keys.
inline RunOutput Replay(const TempDir& dir, const std::string& module, const std::string& keys,
                        std::vector<std::string> options = {}, const std::string& in = "in.pam",
                        const std::string& out = "out.pam")
{
    WriteFile(dir / "keys.txt", keys);
    std::vector<std::string> args = {"run", "--replay", "--descriptor-in", dir / "keys.txt"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {ModulePath(module), dir / in, dir / out});
    return RunFxhost(args);
}

// The grey image gives the first channel of what its RGB twin gives, and
// changes.
inline void ExpectGreyIsTheFirstChannelOfTheRgbResult(const TempDir& dir, const std::string& module,
                                                      const std::string& keys, const PamImage& grey)
{
    PamImage rgb = RgbRow({});
    rgb.width = grey.width;
    rgb.height = grey.height;
    for (uint16_t v : grey.samples)
        rgb.samples.insert(rgb.samples.end(), {v, v, v});
    WritePam(dir / "grey.pam", grey);
    WritePam(dir / "rgb.pam", rgb);
    ASSERT_EQ(Replay(dir, module, keys, {}, "grey.pam", "grey-out.pam").exitCode, 0) << module;
    ASSERT_EQ(Replay(dir, module, keys, {}, "rgb.pam", "rgb-out.pam").exitCode, 0) << module;
    const PamImage greyOut = ReadPam(dir / "grey-out.pam");
    const PamImage rgbOut = ReadPam(dir / "rgb-out.pam");
    ASSERT_EQ(greyOut.samples.size() * 3, rgbOut.samples.size());
    for (size_t i = 0; i < greyOut.samples.size(); ++i)
        ASSERT_EQ(greyOut.samples[i], rgbOut.samples[3 * i]) << module << " sample " << i;
    EXPECT_NE(greyOut.samples, grey.samples) << module;
}

// The grey image as above; the CMYK image gives the RGB result through the
// host's conversions, back in CMYK, and changes.
inline void ExpectGreyAndCmykFollowTheRgbResult(const TempDir& dir, const std::string& module, const std::string& keys,
                                                const PamImage& grey, const PamImage& cmyk)
{
    ExpectGreyIsTheFirstChannelOfTheRgbResult(dir, module, keys, grey);
    WritePam(dir / "cmyk.pam", cmyk);
    ASSERT_EQ(Replay(dir, module, keys, {}, "cmyk.pam", "cmyk-out.pam").exitCode, 0) << module;
    ASSERT_EQ(Replay(dir, module, keys, {"--mode", "rgb8"}, "cmyk.pam", "via-rgb.pam").exitCode, 0) << module;
    const RunOutput back = RunFxhost({"run", "--replay", "--mode", "cmyk8", ModulePath("sfxtest_passthrough"),
                                      dir / "via-rgb.pam", dir / "reference.pam"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    const PamImage out = ReadPam(dir / "cmyk-out.pam");
    ASSERT_EQ(out.tupleType, "CMYK");
    EXPECT_TRUE(out == ReadPam(dir / "reference.pam")) << module;
    EXPECT_FALSE(out == cmyk) << module;
}

// `fxhost info` shows the menu name, the category, the event code and the
// plug-in's keys up to the count, no further.
inline void ExpectInfo(const std::string& module, const std::string& menu, const std::string& category,
                       const std::string& event, int keys)
{
    const RunOutput info = RunFxhost({"info", ModulePath(module)});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const std::string last = "par" + std::to_string(keys);
    const std::string beyond = "par" + std::to_string(keys + 1);
    for (const std::string& line :
         {"menu: " + menu, "category: " + category, "event: class " + event + " id " + event, "key: " + last + " long"})
        EXPECT_NE(info.out.find(line), std::string::npos) << module << " lacks " << line << "\n" << info.out;
    EXPECT_EQ(info.out.find("key: " + beyond), std::string::npos) << module << "\n" << info.out;
}

// A replay without keys records the defaults under the plug-in's keys, and
// replaying those gives the same image.
inline void ExpectRecordedKeysReplay(const std::string& module, const std::vector<int>& keys)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(48, 32, "RGB", 255, 9));
    const RunOutput run = RunFxhost({"run", "--replay", "--descriptor-out", dir / "recorded.txt", ModulePath(module),
                                     dir / "in.pam", dir / "first.pam"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RecordedItems(dir / "recorded.txt"), SlotKeys(keys)) << module;
    ASSERT_EQ(Replay(dir, module, ReadFile(dir / "recorded.txt")).exitCode, 0) << module;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "first.pam")) << module;
}

// Runs the plug-in's dialog in a window with the scripted input, logging
// the host calls and recording the keys under `tag`.
inline RunOutput RunDialogWindow(const TempDir& dir, const std::string& module, const std::string& input,
                                 const std::string& tag, std::vector<std::string> options = {})
{
    std::vector<std::string> args = {"run", "--log", dir / (tag + "-log.txt"), "--descriptor-out",
                                     dir / (tag + "-keys.txt")};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {ModulePath("sfxtest_" + module + "_window"), dir / "in.pam", dir / (tag + ".pam")});
    return RunFxhost(args, {{"SFX_TEST_DIALOG", "window"}, {"SFX_TEST_INPUT", input}});
}

}  // namespace fxe2e
