// Where the name panel's two step buttons lead: the effects before and
// after the current one in the category's lists, wrapping at both ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fxsuite {

struct NamePanelTargets {
    int previous = 0;
    int next = 0;
    bool operator==(const NamePanelTargets&) const = default;
};
// None for an empty list or a current index outside it: the buttons then
// keep the targets they had.
std::optional<NamePanelTargets> NamePanelStepTargets(int count, int current);

// The current index for a class name: the first position of its display
// name; -1 when the class names do not hold it.
int NamePanelIndexOf(const std::vector<std::string>& classNames, const std::vector<std::string>& displayNames,
                     const std::string& className);

}  // namespace fxsuite
