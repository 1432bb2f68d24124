/*
 * Checks the button rules with tables of inputs and expected results, without opening a window.
 * The tables for looks, clicks and picture fallbacks print their inputs on a failure, so the
 * broken row can be found from the log. Text colours are compared look by look against one kind's
 * three colours.
 */
#include "ButtonLook.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

TEST(ButtonLookTest, VisualStateForEveryCombination)
{
    // Expected inactive state by (enabled, hot, held, pressed); the active
    // flag adds 5 throughout.
    struct Case {
        bool enabled, hot, held, pressed;
        int state;
    };
    // The eight enabled rows cover every mix of hot, held and pressed. Held without hot gives 0,
    // as when a press is dragged off the button, while held with hot gives 3 even if the button is
    // not pressed.
    const Case cases[] = {
        {false, false, false, false, 4}, {false, true, true, true, 4},   {false, false, false, true, 4},
        {false, true, false, false, 4},  {true, false, false, false, 0}, {true, false, true, false, 0},
        {true, false, false, true, 2},   {true, false, true, true, 2},   {true, true, false, false, 1},
        {true, true, true, false, 3},    {true, true, false, true, 3},   {true, true, true, true, 3},
    };
    for (const Case& c : cases) {
        for (bool active : {false, true}) {
            // Filled by position, so the order here must follow the members of ButtonFlags.
            const ButtonFlags flags{active, c.enabled, c.hot, c.held, c.pressed};
            EXPECT_EQ(ButtonVisualState(flags), c.state + (active ? 5 : 0))
                << "enabled " << c.enabled << " hot " << c.hot << " held " << c.held << " pressed " << c.pressed
                << " active " << active;
        }
    }
    // All sixteen disabled combinations give 4 or 9, whatever else is set.
    for (int bits = 0; bits < 16; ++bits) {
        // The bits stand for active, hot, held and pressed. For example, 5 sets active and held,
        // and expects 9.
        const ButtonFlags flags{(bits & 1) != 0, false, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        EXPECT_EQ(ButtonVisualState(flags), flags.active ? 9 : 4);
    }
}

TEST(ButtonLookTest, HotStates)
{
    // Looks 6 and 8 are the active forms of 1 and 3.
    for (int state = 0; state < 10; ++state)
        EXPECT_EQ(IsHotState(state), state == 1 || state == 3 || state == 6 || state == 8) << state;
}

TEST(ButtonLookTest, ClickRule)
{
    struct Case {
        bool inside, pressed, toggle, clicks;
    };
    // The first four rows are all the cases of a release inside. The last two show that neither
    // flag makes a click of a release outside.
    const Case cases[] = {
        {true, false, false, true},    // a plain click
        {true, true, false, false},    // a pressed push button sends nothing
        {true, true, true, true},      // a pressed toggle still sends
        {true, false, true, true},     // and so does a released one
        {false, false, false, false},  // released outside
        {false, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonClicks(c.inside, c.pressed, c.toggle), c.clicks) << c.inside << c.pressed << c.toggle;
}

TEST(ButtonLookTest, IconicPictureFallbacks)
{
    using A = std::array<int, 10>;
    // Short names keep each row readable as ten looks in order: 0 to 4 inactive, then 5 to 9
    // active.
    const int N = kIconicNormal, H = kIconicHot, D = kIconicDown, X = kIconicHotDown;
    struct Case {
        bool hot, down, hotDown;
        A sources;
    };
    // With hot and down present but no hot-down, looks 3 and 8 expect down, which shows that it is
    // preferred to hot. A hot-down image alone changes only those two looks.
    const Case cases[] = {
        {true, true, true, A{N, H, D, X, N, N, H, D, X, N}},   {false, false, false, A{N, N, N, N, N, N, N, N, N, N}},
        {true, false, false, A{N, H, N, H, N, N, H, N, H, N}},  // hot-down falls to hot
        {false, true, false, A{N, N, D, D, N, N, N, D, D, N}},  // hot-down falls to down first
        {true, true, false, A{N, H, D, D, N, N, H, D, D, N}},  {false, false, true, A{N, N, N, X, N, N, N, N, X, N}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconicPictureSources(c.hot, c.down, c.hotDown), c.sources) << c.hot << c.down << c.hotDown;
}

TEST(ButtonLookTest, TextualKindsAndColourByState)
{
    const int heights[] = {18, 27, 18, 27, 21};
    for (int kind = 0; kind < kTextualKinds; ++kind)
        EXPECT_EQ(TextualSkinHeight(kind), heights[kind]);
    // The nearest values outside the table on both sides must give 0 instead of indexing it.
    EXPECT_EQ(TextualSkinHeight(5), 0);
    EXPECT_EQ(TextualSkinHeight(-1), 0);

    const TextualColours kind2 = TextualKindColours(2);
    // Looks 2 and 7, down without hot, keep the normal text colour. Both rows are equal because
    // the active flag has no effect on it.
    const wxColour expected[10] = {kind2.normal, kind2.hot, kind2.normal, kind2.hot, kind2.disabled,
                                   kind2.normal, kind2.hot, kind2.normal, kind2.hot, kind2.disabled};
    EXPECT_EQ(kind2.normal, wxColour(67, 67, 67));
    EXPECT_EQ(kind2.hot, wxColour(0, 0, 0));
    EXPECT_EQ(kind2.disabled, wxColour(160, 160, 160));
    for (int state = 0; state < 10; ++state)
        EXPECT_EQ(TextualTextColour(kind2, state), expected[state]) << state;
    EXPECT_EQ(TextualKindColours(0).hot, wxColour(223, 223, 223));
    EXPECT_EQ(TextualKindColours(4).disabled, wxColour(165, 165, 165));
}

}  // namespace

}  // namespace fxsuite
