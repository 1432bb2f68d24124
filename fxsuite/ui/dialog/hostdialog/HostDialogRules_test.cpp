/*
 * Checks the dialog's window-free rules with tables of inputs and expected answers, one test per
 * rule. The tables lean on the edges: values just outside a range, modifier mixes that must not
 * count, and empty text. The last test is different, since it drives one latch through a sequence
 * in which each step depends on the state the earlier ones left.
 */
#include "HostDialogRules.h"

#include <gtest/gtest.h>

#include "host/call/PluginDataBlock.h"

namespace fxsuite {
namespace {

// The setting matters only as zero or non-zero, so 7 acts like 1. Either flag alone is enough to
// override it.
TEST(HostDialogRules, OkCodeFollowsLayerUnlessBrushDisabledOrSmartObject)
{
    struct Case {
        int32_t layer;
        bool disableBrush;
        bool smart;
        int32_t code;
    } cases[] = {
        {1, false, false, kResultNewLayer}, {7, false, false, kResultNewLayer}, {0, false, false, kResultApply},
        {1, true, false, kResultApply},     {1, false, true, kResultApply},     {0, true, true, kResultApply},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OkResultCode(c.layer, c.disableBrush, c.smart), c.code)
            << c.layer << " " << c.disableBrush << " " << c.smart;
}

// The megapixel label passed in brings its own leading space because the formatter puts none
// before it; it does put one between the ISO label and the value. 640 by 480 is 307200 pixels,
// which rounds to 0.3.
TEST(HostDialogRules, ImageInfoLine)
{
    struct Case {
        const char* iso;
        const char* model;
        int32_t w, h;
        const char* line;
    } cases[] = {
        {"", "", 640, 480, "(640 x 480)"},
        {"200", "", 4000, 3000, "(12.0 MP, ISO 200)"},
        {"", "Kam X1", 640, 480, "(0.3 MP, Kam X1)"},
        {"1600", "Kam X1", 6000, 4000, "(24.0 MP, ISO 1600, Kam X1)"},
        {"", "", 0, 0, "(0 x 0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatImageInfo(c.iso, c.model, c.w, c.h, " MP", "ISO"), c.line);
}

TEST(HostDialogRules, ColourClassOfEveryMode)
{
    // The index is the image mode. Both modes of each pair are covered, such as 1 and 10 for class
    // 2, and the modes in between must fall to 0.
    const int32_t expected[] = {0, 2, 0, 0, 1, 0, 0, 0, 0, 3, 2, 0, 3, 1, 0};
    for (int32_t mode = 0; mode < 15; ++mode)
        EXPECT_EQ(ColourClassOfMode(mode), expected[mode]) << mode;
}

TEST(HostDialogRules, QuickSaveSlotCountHeldBetweenOneAndHundred)
{
    // The last case fixes the order of work: cut to 32 bits first, 1L << 40 would be 0 and clamp
    // to 1, not 100.
    const std::pair<long, int32_t> cases[] = {{0, 1}, {-5, 1}, {1, 1}, {4, 4}, {100, 100}, {250, 100}, {1L << 40, 100}};
    for (const auto& [stored, slots] : cases)
        EXPECT_EQ(ClampQuickSaveSlotCount(stored), slots) << stored;
}

TEST(HostDialogRules, HookKeysZoomOnlyWithCtrlAlone)
{
    // Escape and the delete keys are recognised whatever the modifiers are, while a zoom key with
    // Alt or Meta added to Ctrl, or without Ctrl, must be left to others.
    struct Case {
        int32_t key;
        int32_t mods;
        HookKey action;
    } cases[] = {
        {'+', kHookCtrl, HookKey::kZoomIn},
        {'=', kHookCtrl, HookKey::kZoomIn},
        {'+', kHookCtrl | kHookShift, HookKey::kZoomIn},
        {kKeyPadAdd, kHookCtrl, HookKey::kZoomIn},
        {kKeyNumpadAdd, kHookCtrl, HookKey::kZoomIn},
        {'-', kHookCtrl, HookKey::kZoomOut},
        {kKeyPadSubtract, kHookCtrl, HookKey::kZoomOut},
        {kKeyNumpadSubtract, kHookCtrl | kHookShift, HookKey::kZoomOut},
        {'+', 0, HookKey::kSkip},
        {'+', kHookShift, HookKey::kSkip},
        {'+', kHookAlt | kHookCtrl, HookKey::kSkip},
        {'-', kHookAlt, HookKey::kSkip},
        {kKeyNumpadAdd, kHookCtrl | kHookMeta, HookKey::kSkip},
        {'0', kHookCtrl, HookKey::kSkip},
        {'a', 0, HookKey::kSkip},
        {kKeyEscape, 0, HookKey::kEscape},
        {kKeyEscape, kHookCtrl, HookKey::kEscape},
        {kKeyBackspace, 0, HookKey::kDelete},
        {kKeyDelete, kHookShift, HookKey::kDelete},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyHookKey(c.key, c.mods), c.action) << c.key << " mods " << c.mods;
}

TEST(HostDialogRules, EscapeChainAndDelete)
{
    // The arguments are combo focus, combo took the key, and picking mode. A combo box that did
    // not take Escape must not stop it from ending the picking or cancelling.
    EXPECT_EQ(ResolveEscape(true, true, true), EscapeStep::kHandledByFocus);
    EXPECT_EQ(ResolveEscape(true, false, true), EscapeStep::kEndPicking);
    EXPECT_EQ(ResolveEscape(false, false, true), EscapeStep::kEndPicking);
    EXPECT_EQ(ResolveEscape(true, false, false), EscapeStep::kCancel);
    EXPECT_EQ(ResolveEscape(false, false, false), EscapeStep::kCancel);

    EXPECT_EQ(ResolveDelete(true, true), DeleteStep::kHandledByFocus);
    EXPECT_EQ(ResolveDelete(true, false), DeleteStep::kDeletePoints);
    EXPECT_EQ(ResolveDelete(false, false), DeleteStep::kDeletePoints);
}

TEST(HostDialogRules, ResizeHeldAtMinimum)
{
    const SizeDecision skip = HoldToMinimum(-1, -1, true, 640, 480);
    EXPECT_TRUE(skip.skip);
    // When the flags do not allow -1, the request goes on unchanged and is not raised to the
    // minimum; the toolkit's meaning of -1 survives.
    const SizeDecision pass = HoldToMinimum(-1, -1, false, 640, 480);
    EXPECT_FALSE(pass.skip);
    EXPECT_EQ(pass.width, -1);
    EXPECT_EQ(pass.height, -1);
    // Each side is held separately: 300 rises to 640 while 900 stays.
    const SizeDecision held = HoldToMinimum(300, 900, true, 640, 480);
    EXPECT_EQ(held.width, 640);
    EXPECT_EQ(held.height, 900);
}

TEST(HostDialogRules, EndChosenWhileBusyWaitsForCompletionAndLaterChoicesChangeNothing)
{
    // The first choice made while busy wins. Cancel while still busy and apply once idle are both
    // ignored, and the stored code is the one handed out.
    PendingResult r;
    EXPECT_EQ(r.TakeAtCompletion(), 0);  // a completion with nothing chosen keeps the dialog open
    EXPECT_EQ(r.Choose(kResultNewLayer, true), PendingResult::Choice::kWait);
    EXPECT_EQ(r.Choose(kResultCancel, true), PendingResult::Choice::kIgnored);
    EXPECT_EQ(r.Choose(kResultApply, false), PendingResult::Choice::kIgnored);
    EXPECT_EQ(r.Get(), kResultNewLayer);
    EXPECT_EQ(r.TakeAtCompletion(), kResultNewLayer);
    // Ended once: neither a later completion nor a click ends it again.
    EXPECT_EQ(r.TakeAtCompletion(), 0);
    EXPECT_EQ(r.Choose(kResultCancel, false), PendingResult::Choice::kIgnored);

    // An end with an idle worker leaves no code behind, so a late completion has nothing to take.
    PendingResult idle;
    EXPECT_EQ(idle.Choose(kResultCancel, false), PendingResult::Choice::kEndNow);
    EXPECT_EQ(idle.Choose(kResultApply, false), PendingResult::Choice::kIgnored);
    EXPECT_EQ(idle.TakeAtCompletion(), 0);
}

}  // namespace
}  // namespace fxsuite
