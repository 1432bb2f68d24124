// The checks a family's key table passes before it builds: what a key's
// range is, how a plug-in's keys become its defaults, and the controls
// refused.
#include "EffectKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace singlefx {
namespace {

TEST(EffectKeys, RangeOfEachKind)
{
    struct Case {
        Key key;
        int32_t lowest;
        int32_t highest;
    };
    const Case cases[] = {
        // Below 50 positions the last is count - 1; from 50 on, the count.
        {{.label = "a", .slot = 1, .count = 49, .byDefault = 0}, 0, 48},
        {{.label = "b", .slot = 1, .count = 50, .byDefault = 0}, 0, 50},
        {Pictures("c", 1, 6, 1), 1, 6},
        {ColourChannel("d", 1, 0), 0, 255},
        {FixedSetting(1, 40), 40, 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key.Lowest(), c.lowest) << c.key.label;
        EXPECT_EQ(c.key.Highest(), c.highest) << c.key.label;
    }
}

// Recorded keys in their own order, kept ones after; a word no key names
// starts at 0.
TEST(EffectKeys, PluginKeysGiveDefaultsAndRecordedWords)
{
    static constexpr Key kept[] = {FixedSetting(5, 9)};
    constexpr PluginKeys keys = Keys({{.label = "x", .slot = 4, .count = 100, .byDefault = 7},
                                      {.label = "y", .slot = 1, .count = 100, .byDefault = 3}},
                                     kept);
    EXPECT_EQ(keys.keyCount, 2);
    EXPECT_EQ(keys.count, 3);
    EXPECT_EQ(keys.Recorded()[0].slot, 4);
    EXPECT_EQ(std::vector<int32_t>(keys.defaults, keys.defaults + keys.defaultCount),
              (std::vector<int32_t>{3, 0, 0, 7, 9}));
}

TEST(EffectKeys, TablesTheBuildRefuses)
{
    const Key a{.label = "a", .slot = 1, .count = 100, .byDefault = 5};
    const Key b{.label = "b", .slot = 2, .count = 100, .byDefault = 5};
    EXPECT_THROW(Keys({a.WithDefault(101)}), const char*);
    EXPECT_THROW(Keys({Pictures("p", 1, 4, 0)}), const char*);
    EXPECT_THROW(Keys({a, b, a.WithLabel("again")}), const char*);
    const Key recorded[] = {a, b};
    const ControlSpec twice[] = {Control(a, 215), Control(b, 245), Control(a, 275)};
    EXPECT_THROW(CheckControls(twice, recorded), const char*);
    const ControlSpec missing[] = {Control(a, 275)};
    EXPECT_THROW(CheckControls(missing, recorded), const char*);
    const ControlSpec both[] = {Control(b, 245), Control(a, 275)};
    EXPECT_NO_THROW(CheckControls(both, recorded));
    EXPECT_THROW(Control(ColourChannel("c", 3, 0), 275), const char*);
}

}  // namespace
}  // namespace singlefx
