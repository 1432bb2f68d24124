/*
 * Checks how ParseRunOptions turns an argument list into HostOptions. One test passes a long,
 * valid command line and compares the fields it fills; the other runs a table of bad command lines
 * and compares the exact error text. Both call the parser directly, so no module or image file has
 * to exist.
 */
#include "HostOptions.h"

#include <gtest/gtest.h>

namespace fxhost {
namespace {

// Positional arguments are scattered among the options on purpose: the first is the module, the
// second the input and the third the output, wherever they stand. Values come both as
// "--name=value" and as a separate argument.
TEST(RunOptions, ValuesArePutInPlace)
{
    HostOptions o;
    std::string error;
    // On a refusal this ends the test with the parser's message, before the optional fields below
    // are dereferenced.
    ASSERT_TRUE(ParseRunOptions({"--replay",
                                 "m.so",
                                 "--mode",
                                 "lab16",
                                 "in.tif",
                                 "--filter-rect=1,2,30,40",
                                 "--tile",
                                 "64,32",
                                 "--row-pad",
                                 "3",
                                 "--misalign",
                                 "5",
                                 "--zero-strides",
                                 "--pick-colour",
                                 "1,2,255",
                                 "--play-info",
                                 "2",
                                 "--host-sig",
                                 "ABCD",
                                 "--handle-procs",
                                 "6",
                                 "--abort-after",
                                 "0",
                                 "--resolution",
                                 "300",
                                 "--title",
                                 "",
                                 "--no-colour-space-suite",
                                 "out.png"},
                                &o, &error))
        << error;
    EXPECT_TRUE(o.replay);
    EXPECT_EQ(o.module, "m.so");
    EXPECT_EQ(o.input, "in.tif");
    EXPECT_EQ(o.output, "out.png");
    // The name is stored as its mode number: lab16 is 12.
    EXPECT_EQ(*o.mode, 12);
    EXPECT_EQ(*o.filterRect, (std::array<int32_t, 4>{1, 2, 30, 40}));
    EXPECT_EQ(o.tileWidth, 64);
    EXPECT_EQ(o.tileHeight, 32);
    EXPECT_EQ(o.rowPad, 3);
    EXPECT_EQ(o.misalign, 5);
    EXPECT_TRUE(o.zeroStrides);
    EXPECT_EQ(*o.pickColour, (std::array<int, 3>{1, 2, 255}));
    EXPECT_EQ(*o.playInfo, 2);
    // The four characters are packed with the first in the highest byte: 'A' is 0x41, so ABCD
    // gives 0x41424344.
    EXPECT_EQ(o.hostSig, 0x41424344u);
    EXPECT_EQ(o.handleProcs, 6);
    // Zero is a valid count here, whereas --fail-alloc refuses it in the next test.
    EXPECT_EQ(o.abortAfter, 0);
    EXPECT_EQ(o.resolution, 300);
    EXPECT_EQ(*o.title, "");
    EXPECT_TRUE(o.noColourSpaceSuite);
    EXPECT_FALSE(o.noColourServices);
}

// Several cases sit just past a limit: 256 for a colour value where 255 passes above, three
// characters for a signature that takes four, a zero tile width. "--replay=1" fails because the
// switch takes no value, and the message names the option without "=1".
TEST(RunOptions, BadUsageIsRefused)
{
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"m.so"}, "expected MODULE INPUT [OUTPUT]"},
        {{"m.so", "a", "b", "c"}, "expected MODULE INPUT [OUTPUT]"},
        {{"--bogus", "m.so", "in"}, "unknown option --bogus"},
        {{"m.so", "in", "--mode"}, "option --mode needs a value"},
        {{"--mode", "rgb32", "m.so", "in"}, "bad value \"rgb32\" for --mode"},
        {{"--filter-rect", "1,2,3", "m.so", "in"}, "bad value \"1,2,3\" for --filter-rect"},
        {{"--filter-rect", "1,2,-3,4", "m.so", "in"}, "bad value \"1,2,-3,4\" for --filter-rect"},
        {{"--tile", "0,5", "m.so", "in"}, "bad value \"0,5\" for --tile"},
        {{"--pick-colour", "1,2,256", "m.so", "in"}, "bad value \"1,2,256\" for --pick-colour"},
        {{"--host-sig", "8BI", "m.so", "in"}, "bad value \"8BI\" for --host-sig"},
        {{"--handle-procs", "9", "m.so", "in"}, "bad value \"9\" for --handle-procs"},
        {{"--fail-alloc", "0", "m.so", "in"}, "bad value \"0\" for --fail-alloc"},
        {{"--replay=1", "m.so", "in"}, "unknown option --replay"},
    };
    for (const Case& c : cases) {
        // Fresh options and error text for each case keep one refusal from showing up in the next.
        HostOptions o;
        std::string error;
        EXPECT_FALSE(ParseRunOptions(c.args, &o, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace fxhost
