/*
 * Steps through a category's effects as a ring and turns a class name into a position in two
 * parallel lists. A position that cannot be given comes back as nullopt or -1.
 */
#include "FilterNamePanelRules.h"

#include <algorithm>

namespace fxsuite {

std::optional<NamePanelTargets> NamePanelStepTargets(int count, int current)
{
    if (count <= 0 || current < 0 || current >= count)
        return std::nullopt;
    int previous = current - 1;
    if (previous < 0)
        previous += count;
    int next = current + 1;
    if (next >= count)
        next -= count;
    return NamePanelTargets{previous, next};
}

int NamePanelIndexOf(const std::vector<std::string>& classNames, const std::vector<std::string>& displayNames,
                     const std::string& className)
{
    const auto at = std::find(classNames.begin(), classNames.end(), className);
    if (at == classNames.end())
        return -1;
    const size_t position = static_cast<size_t>(at - classNames.begin());
    if (position >= displayNames.size())
        return -1;
    // Effects that share a display name collapse to the first of them: with {Alpha, Twin, Twin},
    // position 2 becomes 1.
    const auto shown = std::find(displayNames.begin(), displayNames.end(), displayNames[position]);
    return static_cast<int>(shown - displayNames.begin());
}

}  // namespace fxsuite
