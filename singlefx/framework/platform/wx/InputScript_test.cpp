/*
 * Feeds script texts to the parser and compares the resulting steps, or the refusal, with what is
 * expected. One test covers each kind of step with its arguments, the other a list of malformed
 * steps.
 */
#include "InputScript.h"

#include <gtest/gtest.h>

namespace singlefx {
namespace {

TEST(InputScript, ReadsEveryKindOfStep)
{
    // Only the last step is wrong: "b.png" is left over after the path, and that refuses the whole
    // script.
    const auto steps = ParseInputScript(
        "move 10 20; down 1 2\nup 3 4; click 467 62; rdown 5 6; rup 7 8;"
        "key return; key escape; key tab; key backspace; key space; key 7; key a;"
        "wait 250; shot /tmp/a b.png");
    ASSERT_FALSE(steps.has_value()) << "a path with a space is two words";
    // Also covers a new line as separator and an empty step between two semicolons, which adds
    // nothing to the count of 17.
    const auto good = ParseInputScript(
        "move 10 20; down 1 2\nup 3 4; click 467 62; rdown 5 6; rup 7 8;"
        "key return; key escape; key tab; key backspace; key space; key 7; key a;"
        "wait 250; shot /tmp/dialog.png;; file /tmp/a.zel; drawn");
    ASSERT_TRUE(good.has_value());
    ASSERT_EQ(good->size(), 17u);
    using K = InputStep::Kind;
    const K kinds[] = {K::kMove, K::kDown, K::kUp,  K::kClick, K::kRightDown, K::kRightUp, K::kKey,  K::kKey,  K::kKey,
                       K::kKey,  K::kKey,  K::kKey, K::kKey,   K::kWait,      K::kShot,    K::kFile, K::kDrawn};
    for (size_t i = 0; i < good->size(); ++i)
        EXPECT_EQ((*good)[i].kind, kinds[i]) << i;
    EXPECT_EQ((*good)[3].x, 467);
    EXPECT_EQ((*good)[3].y, 62);
    const int32_t keys[] = {kScriptKeyReturn, kScriptKeyEscape, kScriptKeyTab, kScriptKeyBackspace, ' ', '7', 'a'};
    // The seven key steps follow the six pointer steps, so they sit at 6 to 12.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ((*good)[6 + i].key, keys[i]);
    EXPECT_EQ((*good)[13].millis, 250);
    EXPECT_EQ((*good)[14].path, "/tmp/dialog.png");
    EXPECT_EQ((*good)[15].path, "/tmp/a.zel");
}

TEST(InputScript, RefusesStepsItCannotRead)
{
    // Covers missing, surplus, malformed and negative arguments, and unknown words.
    for (const char* text : {"jump 1 2", "click 1", "click 1 2 3", "key", "key enterx", "wait -5", "wait", "shot",
                             "file", "move x y", "drawn 5"}) {
        std::string error;
        EXPECT_FALSE(ParseInputScript(text, &error).has_value()) << text;
        EXPECT_NE(error.find("cannot read input step"), std::string::npos) << text;
    }
    // An empty script is valid and gives an empty list, not null.
    EXPECT_TRUE(ParseInputScript("").has_value());
}

}  // namespace
}  // namespace singlefx
