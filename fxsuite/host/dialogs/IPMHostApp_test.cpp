/*
 * Feeds hand-made key events straight into the filter and compares the states a recording target
 * received. Each filter test gets a fresh application object and target; Feed registers the
 * target, so a test that needs none calls FilterEvent itself. A last test checks the run-time
 * class names without any window.
 */
#include "IPMHostApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace fxsuite {

namespace {

struct RecordingPreview : PreviewKeyTarget {
    void SetKeyState(int32_t state) override { states.push_back(state); }
    std::vector<int32_t> states;
};

struct Key {
    wxEventType type;
    int code;
    bool shift, alt, ctrl;
};

wxKeyEvent MakeKey(const Key& k)
{
    wxKeyEvent event(k.type);
    event.m_keyCode = k.code;
    event.SetShiftDown(k.shift);
    event.SetAltDown(k.alt);
    event.SetControlDown(k.ctrl);
    return event;
}

// No wxWidgets start-up: the filter only looks at the events it is given.
class KeyFilterTest : public ::testing::Test {
protected:
    std::vector<int32_t> Feed(const std::vector<Key>& keys)
    {
        app_.SetPreviewWindow(&preview_);
        for (const Key& k : keys) {
            wxKeyEvent event = MakeKey(k);
            // -1 for each event shows that normal handling goes on and no key is swallowed.
            EXPECT_EQ(app_.FilterEvent(event), -1);
        }
        return preview_.states;
    }

    zelAppPreview app_;
    RecordingPreview preview_;
};

TEST_F(KeyFilterTest, HeldSpaceSendsOnceAndItsReleaseAgain)
{
    // Four events give two states: 8 for the first press, nothing for the two repeats, 0 for the
    // release.
    EXPECT_EQ(Feed({{wxEVT_KEY_DOWN, WXK_SPACE, false, false, false},
                    {wxEVT_KEY_DOWN, WXK_SPACE, false, false, false},
                    {wxEVT_KEY_DOWN, WXK_SPACE, false, false, false},
                    {wxEVT_KEY_UP, WXK_SPACE, false, false, false}}),
              (std::vector<int32_t>{8, 0}));
}

TEST_F(KeyFilterTest, ModifiersAreSentWithTheSpaceBit)
{
    // Space gives 8, Shift adds 2 for 10, Ctrl adds 4 for 14. The last event carries only Alt, so
    // the modifier bits become 1 and the remembered space makes 9.
    EXPECT_EQ(Feed({{wxEVT_KEY_DOWN, WXK_SPACE, false, false, false},
                    {wxEVT_KEY_DOWN, WXK_SHIFT, true, false, false},
                    {wxEVT_KEY_DOWN, WXK_CONTROL, true, false, true},
                    {wxEVT_KEY_UP, WXK_ALT, false, true, false}}),
              (std::vector<int32_t>{8, 10, 14, 9}));
}

TEST_F(KeyFilterTest, LettersSendNothingEvenWithModifiers)
{
    EXPECT_TRUE(Feed({{wxEVT_KEY_DOWN, 'A', true, true, true}, {wxEVT_KEY_UP, 'A', true, true, true}}).empty());
    // The state is still rebuilt from every key event.
    EXPECT_EQ(app_.GetKeyState(), 7);
}

TEST_F(KeyFilterTest, WithoutPreviewWindowKeysAreIgnored)
{
    // Pressed before a target is set, so the early return leaves even the state at 0.
    wxKeyEvent event = MakeKey({wxEVT_KEY_DOWN, WXK_SPACE, false, false, false});
    EXPECT_EQ(app_.FilterEvent(event), -1);
    EXPECT_EQ(app_.GetKeyState(), 0);
    wxCommandEvent other(wxEVT_BUTTON);
    app_.SetPreviewWindow(&preview_);
    EXPECT_EQ(app_.FilterEvent(other), -1);
    EXPECT_TRUE(preview_.states.empty());
}

TEST(ApplicationClasses, RunTimeClassNames)
{
    zelAppPreview app;
    EXPECT_STREQ(static_cast<const char*>(wxString(app.GetClassInfo()->GetClassName()).utf8_str()), "zelAppPreview");
    EXPECT_TRUE(app.IsKindOf(wxCLASSINFO(zelApp)));
}

}  // namespace

}  // namespace fxsuite
