/*
 * Pins down the script language that ParseInputScript reads, by feeding it literal texts and
 * comparing the resulting list of InputStep values. A text either yields its steps in order or
 * yields no value at all, with a message in the optional error string. One test walks through the
 * kinds of step, one lists texts that must be refused, and two cover steps aimed at a window by an
 * @name. The tests share no state, and each asserts the list's size before indexing into it.
 */
#include "fxcommon/testing/InputScript.h"

#include <gtest/gtest.h>

namespace fxcommon {
namespace {

TEST(InputScript, ReadsEveryKindOfStep)
{
    // This text is the start of the next one except for the space in the shot path, so that one
    // step is enough to lose the whole script; the good steps before it are not returned.
    const auto steps = ParseInputScript(
        "move 10 20; down 1 2\nup 3 4; click 467 62; rdown 5 6; rup 7 8;"
        "key return; key escape; key tab; key backspace; key space; key 7; key a;"
        "wait 250; shot /tmp/a b.png");
    ASSERT_FALSE(steps.has_value()) << "a path with a space is two words";
    // Semicolons and newlines both separate steps, and the empty step between the two semicolons
    // adds nothing: 6 pointer steps, 7 keys, then wait, shot, file and drawn make 17.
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
    // Keys with a name of their own have constants, while space, digits and letters stand for
    // their character code. They begin at index 6, after the six pointer steps.
    const int32_t keys[] = {kScriptKeyReturn, kScriptKeyEscape, kScriptKeyTab, kScriptKeyBackspace, ' ', '7', 'a'};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ((*good)[6 + i].key, keys[i]);
    EXPECT_EQ((*good)[13].millis, 250);
    EXPECT_EQ((*good)[14].path, "/tmp/dialog.png");
    EXPECT_EQ((*good)[15].path, "/tmp/a.zel");
}

TEST(InputScript, RefusesStepsItCannotRead)
{
    // Each text breaks one rule: an unknown verb, a missing or surplus word, a word that is no
    // number, a negative wait, or a bare @. After a window name a click takes no numbers or two,
    // so one or three are refused.
    for (const char* text : {"jump 1 2",
                             "click 1",
                             "click 1 2 3",
                             "key",
                             "key enterx",
                             "wait -5",
                             "wait",
                             "shot",
                             "file",
                             "move x y",
                             "drawn 5",
                             "idle now",
                             "click @",
                             "click @ok 5",
                             "click @ok 5 6 7",
                             "shot @preview",
                             "move @a x 1",
                             "place /tmp/p",
                             "place @ok",
                             "place @ok /tmp/p extra",
                             "until",
                             "until /tmp/a /tmp/b"}) {
        // Declared inside the loop, so a message left by an earlier text cannot satisfy the search
        // below.
        std::string error;
        EXPECT_FALSE(ParseInputScript(text, &error).has_value()) << text;
        EXPECT_NE(error.find("cannot read input step"), std::string::npos) << text;
    }
    // A script without steps is valid, so callers must tell an empty list from no value.
    EXPECT_TRUE(ParseInputScript("").has_value());
}

TEST(InputScript, PlaceNamesTheWindowAndTheFileItsPlaceGoesToAndUntilTheFileItWaitsFor)
{
    // The target loses its @ but keeps the colon, which is part of the window's name.
    const auto steps = ParseInputScript("place @param:slider1val /tmp/slider.txt; until /tmp/go");
    ASSERT_TRUE(steps.has_value());
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].kind, InputStep::Kind::kPlace);
    EXPECT_EQ((*steps)[0].target, "param:slider1val");
    EXPECT_EQ((*steps)[0].path, "/tmp/slider.txt");
    EXPECT_EQ((*steps)[1].kind, InputStep::Kind::kUntil);
    EXPECT_TRUE((*steps)[1].target.empty());
    EXPECT_EQ((*steps)[1].path, "/tmp/go");
}

TEST(InputScript, AimsAtNamedWindowsAndWaitsForAnIdlePreview)
{
    // Without numbers a click on a window is centred; with them, x and y hold the point and
    // centred stays false.
    const auto steps =
        ParseInputScript("idle; click @ok; down @preview 40 30; shot @preview /tmp/p.png; shot /tmp/w.png");
    ASSERT_TRUE(steps.has_value());
    ASSERT_EQ(steps->size(), 5u);
    const InputStep& idle = (*steps)[0];
    EXPECT_EQ(idle.kind, InputStep::Kind::kIdle);
    const InputStep& ok = (*steps)[1];
    EXPECT_EQ(ok.kind, InputStep::Kind::kClick);
    EXPECT_EQ(ok.target, "ok");
    EXPECT_TRUE(ok.centred);
    const InputStep& down = (*steps)[2];
    EXPECT_EQ(down.target, "preview");
    EXPECT_FALSE(down.centred);
    EXPECT_EQ(down.x, 40);
    EXPECT_EQ(down.y, 30);
    EXPECT_EQ((*steps)[3].target, "preview");
    EXPECT_EQ((*steps)[3].path, "/tmp/p.png");
    // The optional window comes before the path, so a shot with a single plain word leaves the
    // target empty.
    EXPECT_TRUE((*steps)[4].target.empty());
    EXPECT_EQ((*steps)[4].path, "/tmp/w.png");
}

}  // namespace
}  // namespace fxcommon
