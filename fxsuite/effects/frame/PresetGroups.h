// Preset comboboxes whose entries come in groups under title rows. Inside
// this system's own host (EffectBase::IsOwnHost) the stored value counts
// the title rows, one before each group; in any other host it counts the
// entries alone.
#pragma once

#include <cstdint>

namespace qvr3 {

// The stored value of the first entry of group g (0..), each group holding
// entriesPerGroup entries: with titles (1, 6, 11, 16) for four groups of
// four, without them (0, 4, 8, 12).
constexpr int32_t PresetGroupStart(bool titlesCounted, int32_t group, int32_t entriesPerGroup)
{
    return titlesCounted ? group * (entriesPerGroup + 1) + 1 : group * entriesPerGroup;
}

}  // namespace qvr3
