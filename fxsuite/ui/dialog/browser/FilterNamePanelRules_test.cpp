/*
 * Checks the wrap-around targets and the name lookup on plain numbers and lists, without a window.
 */
#include "FilterNamePanelRules.h"

#include <gtest/gtest.h>

namespace fxsuite {

TEST(FilterNamePanelRules, StepTargetsWrapAround)
{
    using T = std::optional<NamePanelTargets>;
    // Each row holds the count, the current index and the expected pair, previous first. With two
    // effects, both steps from index 1 lead to 0.
    const struct {
        int count, current;
        T targets;
    } cases[] = {
        {1, 0, NamePanelTargets{0, 0}},  // a category of one leads to itself both ways
        {5, 0, NamePanelTargets{4, 1}},
        {5, 2, NamePanelTargets{1, 3}},
        {5, 4, NamePanelTargets{3, 0}},
        {2, 1, NamePanelTargets{0, 0}},
        // Nothing to step to: the buttons keep their targets.
        {0, 0, std::nullopt},
        {0, -1, std::nullopt},
        {1, 1, std::nullopt},
        {3, -1, std::nullopt},
        {3, 7, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamePanelStepTargets(c.count, c.current), c.targets) << c.count << " " << c.current;
}

TEST(FilterNamePanelRules, IndexOfAClassName)
{
    const std::vector<std::string> classes = {"qvr3::A", "qvr3::B", "qvr3::C"};
    // Parallel to the class names. The repeated Twin makes the third class resolve to 1 instead of
    // its own position 2.
    const std::vector<std::string> shown = {"Alpha", "Twin", "Twin"};
    EXPECT_EQ(NamePanelIndexOf(classes, shown, "qvr3::A"), 0);
    EXPECT_EQ(NamePanelIndexOf(classes, shown, "qvr3::B"), 1);
    EXPECT_EQ(NamePanelIndexOf(classes, shown, "qvr3::C"), 1) << "the display name's first place";
    EXPECT_EQ(NamePanelIndexOf(classes, shown, "qvr3::D"), -1);
    EXPECT_EQ(NamePanelIndexOf({}, {}, "qvr3::A"), -1);
}

}  // namespace fxsuite
